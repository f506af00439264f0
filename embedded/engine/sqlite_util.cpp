/*
 * Thin wrappers over the SQLite C API that turn each failing result code into an OraError.
 * SqliteStmt, Exec and QueryInt all route their failures through ErrorFromSqlite. That function
 * first looks for an embedded "ORA-nnnnn:" message and otherwise maps the SQLite result code to a
 * fixed Oracle error number and text.
 */
#include "embedded/engine/sqlite_util.h"

#include <cstdlib>
#include <cstring>

namespace ociembedded {

// The persistent flag tells SQLite that the statement is expected to be kept and reused many
// times.
SqliteStmt::SqliteStmt(sqlite3* db, std::string_view sql) {
  int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK) throw ErrorFromSqlite(db, rc);
}

bool SqliteStmt::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The error is built from the connection's message before the reset. The reset then leaves the
  // statement ready to be stepped again after the throw.
  sqlite3* db = sqlite3_db_handle(stmt_);
  OraError e = ErrorFromSqlite(db, rc);
  sqlite3_reset(stmt_);
  throw e;
}

std::string SqliteStmt::Text(int col) const {
  const unsigned char* p = sqlite3_column_text(stmt_, col);
  // A null pointer (SQL NULL) gives an empty string. The byte count is read after the text call,
  // so it matches the UTF-8 form and keeps any embedded NUL bytes.
  if (!p) return std::string();
  return std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col));
}

void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // SQLite's own message copy is freed unused, and the error text is read from the connection
  // instead.
  sqlite3_free(err);
  if (rc != SQLITE_OK) throw ErrorFromSqlite(db, rc);
}

int64_t QueryInt(sqlite3* db, const std::string& sql, int64_t fallback) {
  SqliteStmt st(db, sql);
  // fallback is returned both when there is no row and when the first column is NULL. Prepare and
  // step errors still throw.
  if (st.Step() && !st.IsNull(0)) return st.Int(0);
  return fallback;
}

bool ParseOraMessage(const char* msg, int* code, std::string* text) {
  if (!msg) return false;
  const char* p = std::strstr(msg, "ORA-");
  // The marker may sit anywhere in the message, followed by five characters and a colon. Example:
  // "ORA-01722: invalid number" gives code 1722 and text "invalid number". The length check keeps
  // p[9] and p + 10 in bounds.
  if (!p || std::strlen(p) < 10 || p[9] != ':') return false;
  *code = std::atoi(p + 4);
  *text = p + 10;
  if (!text->empty() && (*text)[0] == ' ') text->erase(0, 1);
  return true;
}

OraError ErrorFromSqlite(sqlite3* db, int rc) {
  // With no connection, only SQLite's generic text for the code is available.
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int code = 0;
  std::string text;
  if (ParseOraMessage(msg, &code, &text)) return OraError(code, text);
  // Masking drops the extended result codes, so SQLITE_IOERR_READ (266) becomes SQLITE_IOERR (10).
  int primary = rc & 0xff;
  // SQLite's own nesting limits, met by translations of deeply nested statements.
  if (msg && (std::strcmp(msg, "parser stack overflow") == 0 ||
              std::strncmp(msg, "Expression tree is too large", 28) == 0))
    return OraError(36, "maximum number of recursive SQL levels (255) exceeded");
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    return OraError(30006, "resource busy; acquire with WAIT timeout expired");
  if (primary == SQLITE_INTERRUPT)
    return OraError(1013, "user requested cancel of current operation");
  if (primary == SQLITE_NOMEM) return OraError(4030, "out of process memory");
  if (primary == SQLITE_FULL) return OraError(1653, "unable to extend table");
  if (primary == SQLITE_READONLY)
    return OraError(16000, "database or pluggable database open for read-only access");
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
    return OraError(1578, std::string("ORACLE data block corrupted (") + (msg ? msg : "") + ")");
  if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)
    return OraError(1115,
                    std::string("IO error reading block from file (") + (msg ? msg : "") + ")");
  // Any other code becomes an internal error that carries the SQLite message.
  return OraError(
      600, std::string("internal error code, arguments: [sqlite], [") + (msg ? msg : "") + "]");
}

}  // namespace ociembedded
