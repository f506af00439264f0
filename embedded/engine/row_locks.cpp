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

std::mutex& LiveMutex() {
  static std::mutex m;
  return m;
}
std::set<uint64_t>& LiveSet() {
  static std::set<uint64_t> s;
  return s;
}

std::string ProcessStart(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  size_t close = line.rfind(')');
  if (close == std::string::npos) return "0";
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && rest >> field; ++i) {
    if (i == 22) return field;
  }
  return "0";
}

// Recomputed after a fork: the child is another process with its own start time.
std::string SelfStart() {
  static std::mutex m;
  static long pid = -1;
  static std::string start;
  std::lock_guard<std::mutex> lock(m);
  long now = static_cast<long>(::getpid());
  if (pid != now) {
    pid = now;
    start = ProcessStart(now);
  }
  return start;
}

}  // namespace

sqlite3* OpenLockFile(const std::string& lock_file) {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(lock_file.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    OraError e = ErrorFromSqlite(db, rc);
    sqlite3_close(db);
    throw e;
  }
  sqlite3_busy_timeout(db, 5000);
  try {
    Exec(db,
         "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
         "CREATE TABLE IF NOT EXISTS locks(obj INTEGER, rid INTEGER, owner TEXT, PRIMARY KEY(obj, "
         "rid)) WITHOUT ROWID;"
         "CREATE INDEX IF NOT EXISTS locks_owner ON locks(owner);"
         "CREATE TABLE IF NOT EXISTS seqs(obj INTEGER PRIMARY KEY, next INTEGER);");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  return db;
}

RowLocks::RowLocks(const std::string& lock_file, uint64_t session_id) {
  db_ = OpenLockFile(lock_file);
  owner_ = std::to_string(::getpid()) + ":" + SelfStart() + ":" + std::to_string(session_id);
}

RowLocks::~RowLocks() {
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
  if (std::sscanf(owner.c_str(), "%ld:%63[^:]:%llu", &pid, start, &session) != 3) return false;
  if (pid == static_cast<long>(::getpid()) && start == SelfStart()) {
    std::lock_guard<std::mutex> lock(LiveMutex());
    return LiveSet().count(session) != 0;
  }
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
  return ProcessStart(pid) == start;
}

void RowLocks::ReleaseOwner(const std::string& lock_file, const std::string& owner) {
  sqlite3* db = OpenLockFile(lock_file);
  try {
    SqliteStmt st(db, "DELETE FROM locks WHERE owner = ?");
    st.Bind(1, owner).Step();
  } catch (...) {
  }
  sqlite3_close(db);
}

bool RowLocks::TryOne(int64_t obj, int64_t rid, std::string* holder) {
  SqliteStmt ins(db_, "INSERT INTO locks(obj, rid, owner) VALUES(?, ?, ?) ON CONFLICT DO NOTHING");
  ins.Bind(1, obj).Bind(2, rid).Bind(3, owner_).Step();
  if (sqlite3_changes(db_) == 1) {
    held_.emplace_back(obj, rid);
    return true;
  }
  SqliteStmt sel(db_, "SELECT owner FROM locks WHERE obj = ? AND rid = ?");
  sel.Bind(1, obj).Bind(2, rid);
  if (!sel.Step()) return TryOne(obj, rid, holder);  // released meanwhile
  *holder = sel.Text(0);
  if (*holder == owner_) return true;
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
  size_t mark = held_.size();
  for (const auto& [obj, rid] : rows) {
    std::string holder;
    int pause_ms = 1;
    for (;;) {
      Exec(db_, "BEGIN IMMEDIATE");
      bool ok = false;
      try {
        ok = TryOne(obj, rid, &holder);
        Exec(db_, "COMMIT");
      } catch (...) {
        Exec(db_, "ROLLBACK");
        throw;
      }
      if (ok) break;
      if (wait_ms == 0 || std::chrono::steady_clock::now() >= deadline) {
        ReleaseAfter(mark);
        if (wait_ms == 0 || timeout_code == 54)
          throw OraError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
        throw OraError(30006, "resource busy; acquire with WAIT timeout expired");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      pause_ms = std::min(pause_ms * 2, 50);
    }
  }
}

void RowLocks::ReleaseAfter(size_t mark) {
  if (mark >= held_.size()) return;
  Exec(db_, "BEGIN IMMEDIATE");
  try {
    SqliteStmt del(db_, "DELETE FROM locks WHERE obj = ? AND rid = ? AND owner = ?");
    for (size_t i = mark; i < held_.size(); ++i) {
      del.Bind(1, held_[i].first).Bind(2, held_[i].second).Bind(3, owner_).Step();
      sqlite3_reset(del.get());
    }
    Exec(db_, "COMMIT");
  } catch (...) {
    Exec(db_, "ROLLBACK");
    throw;
  }
  held_.resize(mark);
}

void RowLocks::ReleaseAll() {
  if (held_.empty()) return;
  SqliteStmt del(db_, "DELETE FROM locks WHERE owner = ?");
  del.Bind(1, owner_).Step();
  held_.clear();
}

}  // namespace ociembedded
