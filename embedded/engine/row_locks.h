// RowLocks: one session's row locks, kept in the database's lock file (a second SQLite file
// beside the database, "<db>.locks") so that sessions of every process see them at once, outside
// any data transaction. Each lock row names its owner "pid:start-time:session"; locks whose
// owner process died (or whose session ended in this process) are taken over. Session thread.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
  bool Holds(int64_t obj, int64_t rid) const {
    for (const auto& h : held_)
      if (h.first == obj && h.second == rid) return true;
    return false;
  }
  void ReleaseAfter(size_t mark);
  void ReleaseAll();

  const std::string& Owner() const { return owner_; }
  // Removes every lock of `owner` (used when a session is killed from another thread).
  static void ReleaseOwner(const std::string& lock_file, const std::string& owner);
  // Whether this process still runs the session that `owner` names.
  static bool OwnerAlive(const std::string& owner);
  // Called by sessions of this process as they start and end.
  static void RegisterLive(uint64_t session_id, bool live);

 private:
  bool TryOne(int64_t obj, int64_t rid, std::string* holder);
  sqlite3* db_ = nullptr;
  std::string owner_;
  std::vector<std::pair<int64_t, int64_t>> held_;
};

// Opens a connection to the lock file (creating its tables) with WAL and a busy timeout.
sqlite3* OpenLockFile(const std::string& lock_file);

}  // namespace ociembedded
