// ALTER TABLE … MODIFY, ALTER TABLE … RENAME COLUMN / RENAME TO, and RENAME: changes of a
// column's declared type, default and nullability, and of names, kept in step between the
// SQLite schema and the catalog tables. Runs inside the DDL transaction of ExecuteDdl.
#include <algorithm>

#include "embedded/engine/session_impl.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {
namespace {

// Types whose values convert into each other when a column changes from one to the other.
int Family(const SqlType& t) {
  // Numeric types share one family and the four character types another; every other kind is its
  // own family. So VARCHAR2 to CHAR is allowed with data present, but DATE to TIMESTAMP is not.
  if (t.IsNumeric()) return 1;
  if (t.kind == TypeKind::Varchar2 || t.kind == TypeKind::Char || t.kind == TypeKind::NVarchar2 ||
      t.kind == TypeKind::NChar)
    return 2;
  return 100 + static_cast<int>(t.kind);
}

const CatColumn& ColumnOf(const CatObject& table, const std::string& name, int offset) {
  const CatColumn* c = table.Column(name);
  if (!c) throw OraError(904, "\"" + name + "\": invalid identifier", offset);
  return *c;
}

}  // namespace

void SessionImpl::ModifyColumn(const CatObject& table_in, const sql::ColumnDef& d) {
  // The table is looked up again because earlier items of the same ALTER TABLE may have changed
  // it. It is copied because catalog_ is replaced further down.
  const CatObject table = *catalog_->Find(table_in.owner, table_in.name);  // after earlier items
  const CatColumn col = ColumnOf(table, d.name, d.offset);
  const std::string where =
      " WHERE obj = " + std::to_string(table.id) + " AND name = " + QuoteText(d.name);
  const std::string column = QuoteIdent(d.name);
  if (d.type_given) {
    SqlType type = DeclaredType(d, ctx_.char_db);
    // Only whether one non-NULL value exists matters, hence LIMIT 1.
    bool has_values = QueryInt(conn_, "SELECT count(*) FROM (SELECT 1 FROM " + table.sqlite_name +
                                          " WHERE " + column + " IS NOT NULL LIMIT 1)") > 0;
    if (has_values && Family(type) != Family(col.type))
      throw OraError(1439, "column to be modified must be empty to change datatype");
    // Examples with data present: NUMBER(10,2) to NUMBER(8,2) fails because 8 < 10. NUMBER to
    // NUMBER(10) fails because the old precision is unlimited. NUMBER(10,2) to NUMBER passes,
    // since precision 0 and scale -127 mean unlimited. A change between numeric kinds also fails.
    if (has_values && type.IsNumeric() &&
        (type.kind != col.type.kind ||
         (type.precision > 0 && (col.type.precision == 0 || type.precision < col.type.precision)) ||
         (type.scale != -127 && (col.type.scale == -127 || type.scale < col.type.scale))))
      throw OraError(1440, "column to be modified must be empty to decrease precision or scale");
    if (has_values && type.length > 0) {
      // With character semantics the length is counted in characters, otherwise in bytes of the
      // stored text, so a two-byte UTF-8 character counts 1 or 2.
      std::string len = type.char_semantics ? "ora_length(" + column + ")"
                                            : "length(CAST(" + column + " AS BLOB))";
      if (QueryInt(conn_, "SELECT count(*) FROM " + table.sqlite_name + " WHERE " + len + " > " +
                              std::to_string(type.length)) > 0)
        throw OraError(1441, "cannot decrease column length because some value is too big");
    }
    // The replacement column is added under a temporary "$new" name, the old one dropped and the
    // new one renamed back, so it ends up last among the SQLite table's columns.
    if (std::string(StorageType(type)) != StorageType(col.type)) {
      // SQLite keeps a column's storage class: an empty column is replaced by a new one.
      std::string fresh = QuoteIdent(d.name + "$new");
      Exec(conn_,
           "ALTER TABLE " + table.sqlite_name + " ADD COLUMN " + fresh + " " + StorageType(type));
      Exec(conn_, "ALTER TABLE " + table.sqlite_name + " DROP COLUMN " + column);
      Exec(conn_, "ALTER TABLE " + table.sqlite_name + " RENAME COLUMN " + fresh + " TO " + column);
    }
    // Existing CHAR values are padded to the new length.
    if (has_values && type.IsFixedChar() && type.length > 0)
      Exec(conn_, "UPDATE " + table.sqlite_name + " SET " + column + " = ora_rpad(" + column +
                      ", " + std::to_string(type.length) + ") WHERE " + column + " IS NOT NULL");
    SqliteStmt up(conn_,
                  "UPDATE ora$columns SET type = ?, length = ?, precision = ?, scale = ?, "
                  "char_used = ?" +
                      where);
    up.Bind(1, TypeName(type)).Bind(2, int64_t(type.length)).Bind(3, int64_t(type.precision));
    up.Bind(4, int64_t(type.scale)).Bind(5, int64_t(type.char_semantics ? 1 : 0)).Step();
  }
  if (d.default_expr) {
    SqlType ignored;
    // The translated default is thrown away; translating it only makes a bad expression fail
    // inside this DDL transaction.
    TranslateDefault(d.default_text, Env(), &ignored);  // ORA-00984 and the like, now
    SqliteStmt up(conn_, "UPDATE ora$columns SET default_text = ?" + where);
    up.Bind(1, d.default_text).Step();
  }
  if (d.not_null) {
    // The catalog is reloaded so AddConstraint sees the changes made above, and it checks existing
    // rows for NULLs (ORA-02296).
    if (!col.nullable)
      throw OraError(1442, "column to be modified to NOT NULL is already NOT NULL", d.offset);
    BumpVersion();
    catalog_ = Catalog::Load(conn_, CatalogVersion());
    sql::ConstraintDef k;
    k.name = d.not_null_name;
    k.type = 'N';
    k.columns = {d.name};
    AddConstraint(*catalog_->Find(table.owner, table.name), k, true);
  } else if (d.null_given) {
    if (col.nullable)
      throw OraError(1451, "column to be modified to NULL cannot be modified to NULL", d.offset);
    // Names are collected first and dropped after the loop. Only single-column check constraints
    // whose text is exactly the "COL" IS NOT NULL form written by AddConstraint are removed; a
    // primary key column refuses with ORA-01451.
    std::vector<std::string> drop;
    for (const CatConstraint* k : catalog_->ConstraintsOf(table.id)) {
      if (k->type == 'P' && std::count(k->columns.begin(), k->columns.end(), d.name))
        throw OraError(1451, "column to be modified to NULL cannot be modified to NULL", d.offset);
      if (k->type == 'C' && k->columns == std::vector<std::string>{d.name} &&
          k->search_condition == QuoteIdent(d.name) + " IS NOT NULL")
        drop.push_back(k->name);
    }
    for (const std::string& name : drop) DropConstraint(table.owner, name);
    // The column becomes nullable even when no such constraint was found.
    Exec(conn_, "UPDATE ora$columns SET nullable = 1" + where);
  }
  BumpVersion();
  catalog_ = Catalog::Load(conn_, CatalogVersion());
}

void SessionImpl::RenameColumn(const CatObject& table, const std::string& from,
                               const std::string& to) {
  // The source column must exist (ORA-00904) and the target name must be free (ORA-00957).
  ColumnOf(table, from, 0);
  if (table.Column(to)) throw OraError(957, "duplicate column name");
  Exec(conn_, "ALTER TABLE " + table.sqlite_name + " RENAME COLUMN " + QuoteIdent(from) + " TO " +
                  QuoteIdent(to));
  const std::string id = std::to_string(table.id), f = QuoteText(from), t = QuoteText(to);
  Exec(conn_, "UPDATE ora$columns SET name = " + t + " WHERE obj = " + id + " AND name = " + f);
  // The constraint column lists are changed only for constraints on this table.
  Exec(conn_, "UPDATE ora$cons_columns SET column_name = " + t + " WHERE column_name = " + f +
                  " AND (owner, name) IN (SELECT owner, name FROM ora$constraints WHERE obj = " +
                  id + ")");
  // Only conditions whose text is exactly the NOT NULL form for the old name are rewritten.
  Exec(conn_, "UPDATE ora$constraints SET search_condition = " +
                  QuoteText(QuoteIdent(to) + " IS NOT NULL") + " WHERE obj = " + id +
                  " AND search_condition = " + QuoteText(QuoteIdent(from) + " IS NOT NULL"));
  // The index column lists are changed only for indexes on this table.
  Exec(conn_, "UPDATE ora$ind_columns SET column_name = " + t + " WHERE column_name = " + f +
                  " AND obj IN (SELECT obj FROM ora$indexes WHERE table_obj = " + id + ")");
  BumpVersion();
  catalog_ = Catalog::Load(conn_, CatalogVersion());
}

// Tables, views, sequences and private synonyms; what names them elsewhere (views, synonyms,
// stored units) is not followed, as Oracle leaves such objects to fail when next used.
void SessionImpl::RenameObject(const CatObject& o, const std::string& to) {
  // The new name must be free among the owner's objects other than indexes and triggers.
  CheckNameFree(o.owner, to, 0);
  const std::string target = SqliteName(o.owner, to);
  if (o.type == "TABLE") {
    Exec(conn_, "ALTER TABLE " + o.sqlite_name + " RENAME TO " + target);
  } else if (o.type == "VIEW") {
    std::string ddl;
    {
      // A view is renamed by reading its stored SQL under the owner.name key and replacing the
      // first occurrence of the old SQLite name with the new one. The old view is then dropped and
      // the edited text run again; ORA-03001 results when the name is not found in that text.
      SqliteStmt st(conn_, "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?");
      st.Bind(1, o.owner + "." + o.name);
      if (st.Step()) ddl = st.Text(0);
    }
    size_t at = ddl.find(o.sqlite_name);
    if (at == std::string::npos) throw OraError(3001, "unimplemented feature");
    ddl.replace(at, o.sqlite_name.size(), target);
    Exec(conn_, "DROP VIEW " + o.sqlite_name);
    Exec(conn_, ddl);
  } else if (o.type != "SEQUENCE" && o.type != "SYNONYM") {
    throw OraError(3001, "unimplemented feature");
  }
  SqliteStmt up(conn_, "UPDATE ora$objects SET name = ? WHERE obj = ?");
  up.Bind(1, to).Bind(2, o.id).Step();
  BumpVersion();
  catalog_ = Catalog::Load(conn_, CatalogVersion());
}

}  // namespace ociembedded
