// StatementImpl's LOB locators for fetched rows (the rest of the class is statement_impl.cpp).
#include <cstdlib>
#include <string>

#include "embedded/engine/lob_functions.h"
#include "embedded/engine/lob_store.h"
#include "embedded/engine/sqlite_util.h"
#include "embedded/engine/statement_impl.h"

namespace ociembedded {
namespace {

bool KindOf(const SqlType& t, const Value& v, LobKind* kind) {
  switch (t.kind) {
    case TypeKind::Clob:
      *kind = LobKind::Clob;
      return true;
    case TypeKind::NClob:
      *kind = LobKind::NClob;
      return true;
    case TypeKind::Blob:
      *kind = LobKind::Blob;
      return true;
    case TypeKind::BFile:
      *kind = LobKind::BFile;
      return true;
    default:
      // A computed value fetched into a locator: its own kind.
      *kind = v.kind() == Value::Kind::Raw ? LobKind::Blob : LobKind::Clob;
      return false;
  }
}

}  // namespace

Value StatementImpl::LobLocator(size_t column, const Value& fetched) {
  if (!session_) throw OraError(3114, "not connected to ORACLE");
  LobStore& lobs = session_->Lobs();
  const Translation& tr = p_->tr;
  if (column >= tr.columns.size()) throw OraError(1007, "variable not in select list");
  LobKind kind;
  bool stored = KindOf(tr.column_types[column], fetched, &kind);
  if (kind == LobKind::BFile) {
    std::string dir, file;
    if (fetched.IsNull() || !SplitBFile(fetched.AsBytes(), &dir, &file)) return Value();
    return Value::Lob(lobs.ForFile(dir, file));
  }
  sqlite3_stmt* st = compiled_.empty() ? nullptr : compiled_[0];
  const char* table = st ? sqlite3_column_table_name(st, static_cast<int>(column)) : nullptr;
  const char* origin = st ? sqlite3_column_origin_name(st, static_cast<int>(column)) : nullptr;
  if (stored && lob_rowid_ >= 0 && table && origin) {
    if (fetched.kind() == Value::Kind::Lob && fetched.AsInteger() == 0)
      return Value::Lob(lobs.ForRow(kind, table, origin, lob_rowid_, false));
    if (fetched.IsNull()) {
      // Text and bytes cannot tell an empty LOB from NULL: ask the row.
      SqliteStmt q(session_->Connection(), "SELECT " + QuoteIdent(origin) + " IS NULL FROM " +
                                               QuoteIdent(table) + " WHERE rowid = ?");
      q.Bind(1, lob_rowid_);
      if (!q.Step() || q.Int(0) != 0) return Value();
    }
    return Value::Lob(lobs.ForRow(kind, table, origin, lob_rowid_, false));
  }
  if (fetched.IsNull()) return Value();
  if (fetched.kind() == Value::Kind::Lob) return fetched;
  return Value::Lob(lobs.ForValue(kind, fetched.AsBytes()));
}

void StatementImpl::FetchLocators(const std::vector<size_t>& columns) { requested_lobs_ = columns; }

sqlite3_stmt* StatementImpl::ChooseQueryStatement(sqlite3_stmt* plain,
                                                  const std::vector<int>** params) {
  *params = &params_[0];
  lazy_lobs_.clear();
  const Translation& tr = p_->tr;
  // Only where the locator can name the row: one table, a stored LOB column.
  if (requested_lobs_.empty() ||
      (!tr.fetch_rowid_obj && !(tr.for_update && tr.lock_objects.size() == 1)))
    return plain;
  std::vector<char> mask(tr.columns.size(), 0);
  bool any = false;
  for (size_t c : requested_lobs_) {
    LobKind kind;
    if (c >= tr.columns.size() || !KindOf(tr.column_types[c], Value(), &kind) ||
        kind == LobKind::BFile)
      continue;
    int col = static_cast<int>(c);
    if (sqlite3_column_table_name(plain, col) && sqlite3_column_origin_name(plain, col))
      mask[c] = any = 1;
  }
  if (!any) return plain;
  if (lazy_for_ != p_ || lazy_mask_ != mask) {
    sqlite3_finalize(lazy_stmt_);
    lazy_stmt_ = nullptr;
    lazy_for_ = p_;
    lazy_mask_ = mask;
    // Columns renamed by position; the subquery is flattened, so typeof() reads no contents.
    int count = sqlite3_column_count(plain);
    std::string names, list;
    for (int i = 0; i < count; ++i) {
      std::string c = "\"c" + std::to_string(i + 1) + "\"";
      names += (i ? ", " : "") + c;
      bool lazy = static_cast<size_t>(i) < mask.size() && mask[static_cast<size_t>(i)];
      list += (i ? ", " : "") + (lazy ? "typeof(" + c + ")" : c);
    }
    std::string sql =
        "WITH \"lob$q\"(" + names + ") AS (" + tr.sql[0] + ") SELECT " + list + " FROM \"lob$q\"";
    sqlite3* db = session_->Connection();
    // A subquery SQLite must run on its own would read the contents anyway, and more slowly.
    SqliteStmt plan(db, "EXPLAIN QUERY PLAN " + sql);
    bool flattened = true;
    while (plan.Step()) {
      std::string detail = plan.Text(3);
      if (detail.find("CO-ROUTINE") != std::string::npos ||
          detail.find("MATERIALIZE") != std::string::npos)
        flattened = false;
    }
    if (flattened &&
        sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &lazy_stmt_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(lazy_stmt_);
      lazy_stmt_ = nullptr;
    }
    if (lazy_stmt_) {
      lazy_params_.assign(static_cast<size_t>(sqlite3_bind_parameter_count(lazy_stmt_)), 0);
      for (size_t i = 0; i < lazy_params_.size(); ++i) {
        const char* name = sqlite3_bind_parameter_name(lazy_stmt_, static_cast<int>(i + 1));
        lazy_params_[i] = name ? std::atoi(name + 1) - 1 : static_cast<int>(i);
      }
    }
  }
  if (!lazy_stmt_) return plain;
  lazy_lobs_ = mask;
  *params = &lazy_params_;
  return lazy_stmt_;
}

}  // namespace ociembedded
