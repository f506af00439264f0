// Small RAII helpers over the SQLite C API used throughout the engine: a prepared statement that
// finalizes itself and Exec/Query shortcuts that turn SQLite failures into OraError. Same thread
// rules as the connection they use.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "embedded/engine/ora_error.h"

namespace ociembedded {

class SqliteStmt {
 public:
  SqliteStmt() = default;
  SqliteStmt(sqlite3* db, std::string_view sql);
  ~SqliteStmt() { sqlite3_finalize(stmt_); }
  SqliteStmt(SqliteStmt&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
  SqliteStmt& operator=(SqliteStmt&& o) noexcept {
    if (this != &o) {
      sqlite3_finalize(stmt_);
      stmt_ = o.stmt_;
      o.stmt_ = nullptr;
    }
    return *this;
  }
  SqliteStmt(const SqliteStmt&) = delete;
  SqliteStmt& operator=(const SqliteStmt&) = delete;

  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

  SqliteStmt& Bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  SqliteStmt& Bind(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  SqliteStmt& BindNull(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
  }
  // Steps once: true for a row, false when done. Throws on error.
  bool Step();
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) const;
  bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs SQL without results. Throws OraError built from the SQLite error.
void Exec(sqlite3* db, const std::string& sql);
// Runs a query returning one integer (or `fallback` when there is no row or it is NULL).
int64_t QueryInt(sqlite3* db, const std::string& sql, int64_t fallback = 0);

// The OraError for a SQLite failure on `db` (maps busy, constraint and our own "ORA-" messages).
OraError ErrorFromSqlite(sqlite3* db, int rc);
// Parses a message "ORA-nnnnn: text" raised by our functions and triggers into an OraError.
bool ParseOraMessage(const char* msg, int* code, std::string* text);

}  // namespace ociembedded
