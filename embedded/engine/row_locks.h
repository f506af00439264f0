// RowLocks: one session's row locks, kept in the database's lock file (a second SQLite file
// beside the database, "<db>.locks") so that sessions of every process see them at once, outside
// any data transaction. Each lock row names its owner "pid:start-time:session"; locks whose
// owner process died (or whose session ended in this process) are taken over. Session thread.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "embedded/engine/lock_file.h"

namespace ociembedded {

class RowLocks {
 public:
  RowLocks(const std::string& lock_file, uint64_t session_id);
  ~RowLocks();
  RowLocks(const RowLocks&) = delete;
  RowLocks& operator=(const RowLocks&) = delete;

  // Locks every (object, rowid). wait_ms < 0: the configured wait; 0: NOWAIT (ORA-00054);
  // otherwise WAIT n (ORA-30006 when it runs out). `wait_code` chooses the timeout error.
  void Acquire(const std::vector<std::pair<int64_t, int64_t>>& rows, int wait_ms, int timeout_code);
  size_t Count() const { return held_.size(); }
  bool Holds(int64_t obj, int64_t rid) const { return held_set_.count({obj, rid}) != 0; }
  void ReleaseAfter(size_t mark);
  // Releases the given rows of this session (locked by a statement that no longer wants them).
  void Release(const std::vector<std::pair<int64_t, int64_t>>& rows);
  void ReleaseAll();

  const std::string& Owner() const { return owner_; }
  // Removes every lock of `owner` (used when a session is killed from another thread).
  static void ReleaseOwner(const std::string& lock_file, const std::string& owner);
  // Whether the session that `owner` names still runs: its process exists, is not a zombie and
  // started when the owner says (pids are reused), and in this process the session is live.
  static bool OwnerAlive(const std::string& owner);
  // Called by sessions of this process as they start and end.
  static void RegisterLive(uint64_t session_id, bool live);

 private:
  bool TryOne(int64_t obj, int64_t rid, std::string* holder);
  void DeleteRows(const std::vector<std::pair<int64_t, int64_t>>& rows);
  void ForgetAfter(size_t mark);
  sqlite3* db_ = nullptr;
  uint64_t session_id_;
  std::string owner_;
  std::vector<std::pair<int64_t, int64_t>> held_;  // in locking order, for savepoints
  std::set<std::pair<int64_t, int64_t>> held_set_;
};

}  // namespace ociembedded
