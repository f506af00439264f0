/*
 * Hands out rowids for new rows through the SQL function ora_next_rowid, which calls Next with a
 * table's object id and SQLite name. Next loads a table's mark on first use in a transaction and
 * then counts up from it in memory. Load takes the largest of the rows' ORA$RID values, the stored
 * ora$rowid_hwm entry and the table's sqlite_sequence value. Persist writes the marks used so far
 * into ora$rowid_hwm, and the commit and rollback hooks then empty the in-memory map. Persist must
 * run before COMMIT, because the commit hook clears the marks it would write.
 */
#include "embedded/engine/rowid_allocator.h"

#include <algorithm>

#include "embedded/engine/catalog.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {

namespace {

// Argument 0 is the table's object id and argument 1 its SQLite name; a NULL name becomes "". An
// OraError turns into an SQLite error with the text "ORA-<code>: <text>", which fails the
// statement that called the function.
void NextRowidFn(sqlite3_context* c, int, sqlite3_value** v) {
  auto* self = static_cast<RowidAllocator*>(sqlite3_user_data(c));
  const unsigned char* table = sqlite3_value_text(v[1]);
  try {
    sqlite3_result_int64(c, self->Next(sqlite3_value_int64(v[0]),
                                       table ? reinterpret_cast<const char*>(table) : ""));
  } catch (const OraError& e) {
    std::string msg = "ORA-" + std::to_string(e.Code()) + ": " + e.Text();
    sqlite3_result_error(c, msg.c_str(), -1);
  }
}

}  // namespace

RowidAllocator::RowidAllocator(sqlite3* conn) : conn_(conn) {
  // The allocator itself is the function's user data, so NextRowidFn can reach it; the destructor
  // registers the name again with no function, so the connection stops calling into a destroyed
  // object.
  sqlite3_create_function_v2(conn_, "ora_next_rowid", 2, SQLITE_UTF8, this, NextRowidFn, nullptr,
                             nullptr, nullptr);
  // SQLite keeps one commit hook and one rollback hook per connection, so these replace any set
  // earlier on conn_.
  sqlite3_commit_hook(conn_, OnCommit, this);
  sqlite3_rollback_hook(conn_, OnRollback, this);
}

RowidAllocator::~RowidAllocator() {
  sqlite3_commit_hook(conn_, nullptr, nullptr);
  sqlite3_rollback_hook(conn_, nullptr, nullptr);
  sqlite3_create_function_v2(conn_, "ora_next_rowid", 2, SQLITE_UTF8, nullptr, nullptr, nullptr,
                             nullptr, nullptr);
}

// Another session may write once this transaction ends: the marks are reloaded in the next one.
int RowidAllocator::OnCommit(void* self) {
  // Returning 0 lets the commit go ahead; a nonzero value would make SQLite roll the transaction
  // back instead.
  static_cast<RowidAllocator*>(self)->marks_.clear();
  return 0;
}

void RowidAllocator::OnRollback(void* self) { static_cast<RowidAllocator*>(self)->marks_.clear(); }

void RowidAllocator::CreateTable(sqlite3* db) {
  Exec(db, "CREATE TABLE IF NOT EXISTS ora$rowid_hwm(obj INTEGER PRIMARY KEY, hwm INTEGER)");
}

int64_t RowidAllocator::Next(int64_t obj, const std::string& table) {
  auto it = marks_.find(obj);
  // A table seen for the first time in this transaction gets its mark from Load; dirty is set on
  // every call so Persist writes it.
  if (it == marks_.end()) it = marks_.emplace(obj, Mark{Load(obj, table), false}).first;
  it->second.dirty = true;
  // Example: Load gives 41, so this call returns 42, the next one 43, and last holds the latest
  // value handed out.
  return ++it->second.last;
}

// The largest rowid ever used: the stored mark, the rows still there, and the sequence of a table
// created with AUTOINCREMENT.
int64_t RowidAllocator::Load(int64_t obj, const std::string& table) {
  int64_t last = QueryInt(conn_, "SELECT max(\"ORA$RID\") FROM " + QuoteIdent(table));
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(conn_, "SELECT hwm FROM ora$rowid_hwm WHERE obj = ?", -1, &st, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_int64(st, 1, obj);
    // When the prepare fails, for instance because ora$rowid_hwm is not there yet, this source is
    // skipped; finalizing a null statement does nothing.
    if (sqlite3_step(st) == SQLITE_ROW) last = std::max<int64_t>(last, sqlite3_column_int64(st, 0));
  }
  sqlite3_finalize(st);
  st = nullptr;
  // sqlite_sequence exists only once some table uses AUTOINCREMENT; without it the prepare fails
  // and this source is skipped too.
  if (sqlite3_prepare_v2(conn_, "SELECT seq FROM sqlite_sequence WHERE name = ?", -1, &st,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) last = std::max<int64_t>(last, sqlite3_column_int64(st, 0));
  }
  sqlite3_finalize(st);
  return last;
}

void RowidAllocator::Persist() {
  bool any = false;
  for (const auto& [obj, m] : marks_) any = any || m.dirty;
  if (!any) return;
  if (!table_checked_) {
    // table_checked_ keeps the CREATE TABLE IF NOT EXISTS to one run per allocator.
    CreateTable(conn_);  // databases made before the table existed
    table_checked_ = true;
  }
  SqliteStmt up(conn_,
                "INSERT INTO ora$rowid_hwm(obj, hwm) VALUES(?, ?) "
                "ON CONFLICT(obj) DO UPDATE SET hwm = max(hwm, excluded.hwm)");
  for (auto& [obj, m] : marks_) {
    if (!m.dirty) continue;
    up.Bind(1, obj).Bind(2, m.last);
    up.Step();
    up.Reset();
    // Clearing dirty makes a second Persist in the same transaction write nothing.
    m.dirty = false;
  }
}

}  // namespace ociembedded
