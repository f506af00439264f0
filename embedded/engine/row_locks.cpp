/*
 * Keeps one session's row locks as rows of a shared SQLite table locks(obj, rid, owner), so
 * sessions in different processes contend through the same file. Acquire tries each row in its own
 * lock-file transaction through TryOne, polling with a short backoff until a deadline. On a
 * timeout or error it releases what that call took. held_ and held_set_ mirror this object's rows
 * in locking order. An owner string combines pid, process start time and session id, so OwnerAlive
 * can tell a stale lock from a live one and TryOne can take it over.
 */
#include "embedded/engine/row_locks.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "embedded/engine/engine_config.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {
namespace {

// Function-local statics, built on first use and shared by every session of this process.
std::mutex& LiveMutex() {
  static std::mutex m;
  return m;
}
std::set<uint64_t>& LiveSet() {
  static std::set<uint64_t> s;
  return s;
}

struct ProcessStat {
  char state = '?';
  std::string start = "0";
};

// Fields 3 (state) and 22 (start time) of /proc/<pid>/stat; the name before them may hold
// blanks and parentheses, so parsing starts after the last ')'.
ProcessStat ReadProcessStat(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  ProcessStat st;
  size_t close = line.rfind(')');
  // An unreadable or short stat line leaves the defaults '?' and "0".
  if (close == std::string::npos || close + 2 >= line.size()) return st;
  // Skipping ") " makes the first word read field 3.
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && rest >> field; ++i) {
    if (i == 3) st.state = field.empty() ? '?' : field[0];
    if (i == 22) st.start = field;
  }
  return st;
}

std::string ProcessStart(long pid) { return ReadProcessStat(pid).start; }

// Recomputed after a fork: the child is another process with its own start time.
std::string SelfStart() {
  static std::mutex m;
  static long pid = -1;
  static std::string start;
  // The mutex guards the cached pid and start time across session threads.
  std::lock_guard<std::mutex> lock(m);
  long now = static_cast<long>(::getpid());
  if (pid != now) {
    pid = now;
    start = ProcessStart(now);
  }
  return start;
}

}  // namespace

RowLocks::RowLocks(const std::string& lock_file, uint64_t session_id) : session_id_(session_id) {
  db_ = OpenLockFile(lock_file);
  // For example, pid 1234, start 56789 and session 7 give owner "1234:56789:7".
  owner_ = std::to_string(::getpid()) + ":" + SelfStart() + ":" + std::to_string(session_id);
}

RowLocks::~RowLocks() {
  // ReleaseAll can throw, and a destructor must not, so the error is dropped and the connection is
  // still closed.
  try {
    ReleaseAll();
  } catch (...) {
  }
  sqlite3_close(db_);
}

void RowLocks::RegisterLive(uint64_t session_id, bool live) {
  std::lock_guard<std::mutex> lock(LiveMutex());
  if (live)
    LiveSet().insert(session_id);
  else
    LiveSet().erase(session_id);
}

bool RowLocks::OwnerAlive(const std::string& owner) {
  long pid = 0;
  char start[64] = {0};
  unsigned long long session = 0;
  // An owner string that does not parse counts as dead, so its locks can be taken over.
  if (std::sscanf(owner.c_str(), "%ld:%63[^:]:%llu", &pid, start, &session) != 3) return false;
  // In this same process, and not a forked child with another start time, liveness is decided by
  // the registered session set.
  if (pid == static_cast<long>(::getpid()) && start == SelfStart()) {
    std::lock_guard<std::mutex> lock(LiveMutex());
    return LiveSet().count(session) != 0;
  }
  // Signal 0 only probes for the process. Only ESRCH proves it is gone; other failures fall
  // through as "exists".
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
  // A killed process its parent has not reaped yet still has a pid but runs nothing.
  ProcessStat st = ReadProcessStat(pid);
  if (st.state == 'Z' || st.state == 'X') return false;
  // A different start time means the pid was reused by another process.
  return st.start == start;
}

void RowLocks::ReleaseOwner(const std::string& lock_file, const std::string& owner) {
  // Opens its own connection, since the caller is not this session's thread. Errors are ignored.
  sqlite3* db = OpenLockFile(lock_file);
  try {
    SqliteStmt st(db, "DELETE FROM locks WHERE owner = ?");
    LockFileExec(db, [&] { st.Bind(1, owner).Step(); });
  } catch (...) {
  }
  sqlite3_close(db);
}

bool RowLocks::TryOne(int64_t obj, int64_t rid, std::string* holder) {
  SqliteStmt ins(db_, "INSERT INTO locks(obj, rid, owner) VALUES(?, ?, ?) ON CONFLICT DO NOTHING");
  ins.Bind(1, obj).Bind(2, rid).Bind(3, owner_).Step();
  // ON CONFLICT DO NOTHING leaves changes() at 1 only when this insert took the lock.
  if (sqlite3_changes(db_) == 1) {
    held_.emplace_back(obj, rid);
    held_set_.emplace(obj, rid);
    return true;
  }
  SqliteStmt sel(db_, "SELECT owner FROM locks WHERE obj = ? AND rid = ?");
  sel.Bind(1, obj).Bind(2, rid);
  if (!sel.Step()) return TryOne(obj, rid, holder);  // released meanwhile
  *holder = sel.Text(0);
  // A lock already held by this owner counts as taken, without recording it twice.
  if (*holder == owner_) return true;
  // A dead holder loses all of its locks, not only this one, and the insert is tried again.
  if (!OwnerAlive(*holder)) {
    SqliteStmt del(db_, "DELETE FROM locks WHERE owner = ?");
    del.Bind(1, *holder).Step();
    return TryOne(obj, rid, holder);
  }
  return false;
}

void RowLocks::Acquire(const std::vector<std::pair<int64_t, int64_t>>& rows, int wait_ms,
                       int timeout_code) {
  if (rows.empty()) return;
  int budget = wait_ms < 0 ? Config().lock_wait_ms : wait_ms;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget);
  // Only locks taken by this call are released on failure; earlier ones stay held.
  size_t mark = held_.size();
  for (const auto& row : rows) {
    const int64_t obj = row.first, rid = row.second;
    std::string holder;
    int pause_ms = 1;
    for (;;) {
      bool ok = false;
      size_t before = held_.size();
      try {
        InLockFileTransaction(db_, [&] { ok = TryOne(obj, rid, &holder); });
      } catch (...) {
        ForgetAfter(before);  // the insert was rolled back with the transaction
        try {
          ReleaseAfter(mark);
        } catch (...) {  // kept in held_: released with the transaction
        }
        throw;
      }
      if (ok) break;
      // The wait hook runs once per row, after the first failed try, and never for NOWAIT.
      if (pause_ms == 1 && wait_ms != 0)
        if (auto hook = Config().on_wait) hook(session_id_, "row lock");
      if (wait_ms == 0 || std::chrono::steady_clock::now() >= deadline) {
        ReleaseAfter(mark);
        // timeout_code 54 makes even a WAIT timeout report ORA-00054.
        if (wait_ms == 0 || timeout_code == 54)
          throw OraError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
        throw OraError(30006, "resource busy; acquire with WAIT timeout expired");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      // The pause runs 1, 2, 4, then 5 ms between tries.
      pause_ms = std::min(pause_ms * 2, 5);
    }
  }
}

// Forgets held rows from mark on in memory only; the lock file is not touched.
void RowLocks::ForgetAfter(size_t mark) {
  for (size_t i = mark; i < held_.size(); ++i) held_set_.erase(held_[i]);
  held_.resize(mark);
}

void RowLocks::ReleaseAfter(size_t mark) {
  if (mark >= held_.size()) return;
  std::vector<std::pair<int64_t, int64_t>> rows(held_.begin() + static_cast<long>(mark),
                                                held_.end());
  DeleteRows(rows);
  ForgetAfter(mark);
}

void RowLocks::Release(const std::vector<std::pair<int64_t, int64_t>>& rows) {
  if (rows.empty()) return;
  DeleteRows(rows);
  // Rebuilds held_ without the released rows, keeping the rest in locking order.
  std::set<std::pair<int64_t, int64_t>> gone(rows.begin(), rows.end());
  std::vector<std::pair<int64_t, int64_t>> kept;
  for (const auto& h : held_)
    if (!gone.count(h)) kept.push_back(h);
  held_ = std::move(kept);
  for (const auto& r : rows) held_set_.erase(r);
}

void RowLocks::DeleteRows(const std::vector<std::pair<int64_t, int64_t>>& rows) {
  SqliteStmt del(db_, "DELETE FROM locks WHERE obj = ? AND rid = ? AND owner = ?");
  InLockFileTransaction(db_, [&] {
    for (const auto& [obj, rid] : rows) {
      del.Bind(1, obj).Bind(2, rid).Bind(3, owner_).Step();
      // Reset after each step so the one prepared statement can be bound again for the next row.
      sqlite3_reset(del.get());
    }
  });
}

void RowLocks::ReleaseAll() {
  if (held_.empty()) return;
  // A single delete by owner clears every lock of this session in the file.
  SqliteStmt del(db_, "DELETE FROM locks WHERE owner = ?");
  LockFileExec(db_, [&] { del.Bind(1, owner_).Step(); });
  held_.clear();
  held_set_.clear();
}

}  // namespace ociembedded
