// StatementImpl's LOB locators for fetched rows (the rest of the class is statement_impl.cpp).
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

}  // namespace ociembedded
