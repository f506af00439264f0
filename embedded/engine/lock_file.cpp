/*
 * Opens the lock-file connection and runs work in it so that any failure leaves no transaction
 * open, and disk-level SQLite failures surface as ORA-01114 followed by ORA-27072. Guarded is the
 * shared wrapper. InLockFileTransaction puts its body between BEGIN IMMEDIATE and COMMIT, while
 * LockFileExec runs the body bare. OpenLockFile uses LockFileExec to switch on WAL and create the
 * locks, seqs and writers tables. LockFileError takes the errno from OsError, which falls back to
 * a fixed errno per result code when SQLite recorded none.
 */
#include "embedded/engine/lock_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "embedded/engine/sqlite_util.h"

namespace ociembedded {
namespace {

bool IsFileFailure(int rc) {
  // Extended result codes keep the primary code in the low byte, so SQLITE_IOERR_WRITE masks down
  // to SQLITE_IOERR and one comparison covers every variant.
  int primary = rc & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY ||
         primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// The errno behind a failure; SQLite does not keep one for every kind.
int OsError(sqlite3* db, int rc) {
  int sys = db ? sqlite3_system_errno(db) : 0;
  if (sys != 0) return sys;
  switch (rc & 0xff) {
    case SQLITE_FULL:
      return ENOSPC;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return EACCES;
    default:
      return EIO;
  }
}

void RollbackQuietly(sqlite3* db) {
  // SQLite may have rolled back already (disk full): then there is nothing to undo.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

OraError LockFileError(sqlite3* db, int rc) {
  if (!IsFileFailure(rc)) return ErrorFromSqlite(db, rc);
  // A null handle gives "?" as the file name in the message.
  const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
  OraError e(1114,
             std::string("IO error writing block to file ") + (name ? name : "?") + " (block # 1)");
  int sys = OsError(db, rc);
  e.AddLine(27072, "File I/O error\nLinux-x86_64 Error: " + std::to_string(sys) + ": " +
                       std::strerror(sys));
  return e;
}

namespace {

// The failure is read before the rollback, which would overwrite it.
template <typename Body>
void Guarded(sqlite3* db, Body&& body) {
  try {
    body();
  } catch (const OraError& e) {
    int rc = sqlite3_extended_errcode(db);
    // Failures that are not file failures rethrow the caught error unchanged.
    OraError mapped = IsFileFailure(rc) ? LockFileError(db, rc) : e;
    RollbackQuietly(db);
    throw mapped;
  } catch (...) {
    RollbackQuietly(db);
    throw;
  }
}

}  // namespace

void InLockFileTransaction(sqlite3* db, const std::function<void()>& body) {
  Guarded(db, [&] {
    // IMMEDIATE takes the write lock at once, so a busy lock file fails here, after the busy
    // timeout, rather than partway through body.
    Exec(db, "BEGIN IMMEDIATE");
    body();
    Exec(db, "COMMIT");
  });
}

void LockFileExec(sqlite3* db, const std::function<void()>& body) { Guarded(db, body); }

sqlite3* OpenLockFile(const std::string& lock_file) {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(lock_file.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // LockFileError reads the message and errno from the handle before it is closed.
  if (rc != SQLITE_OK) {
    OraError e = LockFileError(db, rc);
    sqlite3_close(db);
    throw e;
  }
  // Waits up to 5000 ms on a locked file before a statement returns SQLITE_BUSY.
  sqlite3_busy_timeout(db, 5000);
  try {
    LockFileExec(db, [db] {
      Exec(db,
           "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
           "CREATE TABLE IF NOT EXISTS locks(obj INTEGER, rid INTEGER, owner TEXT, PRIMARY "
           "KEY(obj, rid)) WITHOUT ROWID;"
           "CREATE INDEX IF NOT EXISTS locks_owner ON locks(owner);"
           "CREATE TABLE IF NOT EXISTS seqs(obj INTEGER PRIMARY KEY, next INTEGER);"
           "CREATE TABLE IF NOT EXISTS writers(ticket INTEGER PRIMARY KEY AUTOINCREMENT, "
           "owner TEXT);");
    });
  } catch (...) {
    // A failed setup closes the connection, so the caller never receives a half-prepared handle.
    sqlite3_close(db);
    throw;
  }
  return db;
}

}  // namespace ociembedded
