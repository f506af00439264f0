/*
 * Hands out the writer slot in ticket order. BeginWrite first tries BEGIN IMMEDIATE directly when
 * nobody waits. Otherwise it inserts a ticket into the lock file's writers table and tries only
 * while its ticket is the head. It polls and sleeps 500 µs between rounds until the deadline.
 * Leave removes the ticket whether the wait succeeds or throws. Head discards tickets whose owners
 * are no longer alive.
 */
#include "embedded/engine/writer_queue.h"

#include <chrono>
#include <thread>

#include "embedded/engine/engine_config.h"
#include "embedded/engine/lock_file.h"
#include "embedded/engine/row_locks.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {
namespace {

[[noreturn]] void TimedOut() {
  throw OraError(30006, "resource busy; acquire with WAIT timeout expired");
}

}  // namespace

WriterQueue::WriterQueue(std::string lock_file, std::string owner, uint64_t session_id)
    : lock_file_(std::move(lock_file)), owner_(std::move(owner)), session_id_(session_id) {}

WriterQueue::~WriterQueue() { sqlite3_close(db_); }

sqlite3* WriterQueue::LockDb() {
  if (!db_) db_ = OpenLockFile(lock_file_);
  return db_;
}

bool WriterQueue::TrySlot(sqlite3* conn) {
  // No busy handler here: waiting is the queue's job, and SQLite's own retries are not fair.
  sqlite3_busy_timeout(conn, 0);
  int rc = sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(conn, Config().lock_wait_ms);
  if (rc == SQLITE_OK) return true;
  // Masking to the primary code counts every extended SQLITE_BUSY variant as busy; any other
  // failure is thrown.
  if ((rc & 0xff) == SQLITE_BUSY) return false;
  throw ErrorFromSqlite(conn, rc);
}

bool WriterQueue::QueueEmpty() {
  sqlite3* db = LockDb();
  SqliteStmt st(db, "SELECT 1 FROM writers LIMIT 1");
  bool any = false;
  LockFileExec(db, [&] { any = st.Step(); });
  return !any;
}

int64_t WriterQueue::Enqueue() {
  sqlite3* db = LockDb();
  SqliteStmt ins(db, "INSERT INTO writers(owner) VALUES(?)");
  int64_t ticket = 0;
  InLockFileTransaction(db, [&] {
    ins.Bind(1, owner_).Step();
    // The new row's rowid is the ticket, so tickets grow in the order the sessions asked.
    ticket = sqlite3_last_insert_rowid(db);
  });
  return ticket;
}

void WriterQueue::Leave(int64_t ticket) noexcept {
  try {
    SqliteStmt del(db_, "DELETE FROM writers WHERE ticket = ?");
    LockFileExec(db_, [&] { del.Bind(1, ticket).Step(); });
  } catch (...) {
    // Left behind, the ticket is skipped as its owner's once this session ends.
  }
}

int64_t WriterQueue::Head(bool check_owner) {
  SqliteStmt head(db_, "SELECT ticket, owner FROM writers ORDER BY ticket LIMIT 1");
  for (;;) {
    int64_t ticket = 0;
    std::string owner;
    LockFileExec(db_, [&] {
      if (head.Step()) {
        ticket = head.Int(0);
        owner = head.Text(1);
      }
      head.Reset();
    });
    // Ticket 0 means the queue is empty. A dead owner's ticket is deleted, and the loop reads the
    // next head.
    if (ticket == 0 || owner == owner_ || !check_owner || RowLocks::OwnerAlive(owner))
      return ticket;
    SqliteStmt del(db_, "DELETE FROM writers WHERE ticket = ?");
    LockFileExec(db_, [&] { del.Bind(1, ticket).Step(); });
  }
}

void WriterQueue::BeginWrite(sqlite3* conn, int wait_ms, const std::function<void()>& poll) {
  if (QueueEmpty() && TrySlot(conn)) return;
  // The deadline starts before the ticket is taken, so enqueueing counts toward wait_ms.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  int64_t ticket = Enqueue();
  if (auto hook = Config().on_wait) hook(session_id_, "writer slot");
  try {
    for (unsigned round = 0;; ++round) {
      // The owner of the head is checked now and then: it normally runs and polls itself.
      if (Head(round % 16 == 15) == ticket && TrySlot(conn)) break;
      poll();
      if (std::chrono::steady_clock::now() >= deadline) TimedOut();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  } catch (...) {
    Leave(ticket);
    throw;
  }
  Leave(ticket);
}

}  // namespace ociembedded
