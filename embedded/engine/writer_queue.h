// WriterQueue: hands the database's single writer slot (SQLite's BEGIN IMMEDIATE) to waiting
// sessions of every process in the order they asked for it. Waiters take a ticket in the lock
// file; only the oldest live ticket tries for the slot, so a writer cannot be overtaken however
// its retries fall. Tickets of sessions that no longer run are skipped. One per session;
// session thread only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

namespace ociembedded {

class WriterQueue {
 public:
  WriterQueue(std::string lock_file, std::string owner, uint64_t session_id);
  ~WriterQueue();
  WriterQueue(const WriterQueue&) = delete;
  WriterQueue& operator=(const WriterQueue&) = delete;

  // Begins a write transaction on `conn`, waiting in line up to `wait_ms` (then ORA-30006).
  // `poll` runs between tries and may throw to give up (break, kill).
  void BeginWrite(sqlite3* conn, int wait_ms, const std::function<void()>& poll);

 private:
  bool TrySlot(sqlite3* conn);
  bool QueueEmpty();
  int64_t Enqueue();
  void Leave(int64_t ticket) noexcept;
  // The oldest live ticket; tickets of dead owners met on the way are removed.
  int64_t Head(bool check_owner);
  sqlite3* LockDb();

  std::string lock_file_;
  std::string owner_;
  uint64_t session_id_;
  sqlite3* db_ = nullptr;  // opened at the first contention
};

}  // namespace ociembedded
