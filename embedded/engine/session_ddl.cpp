// The data definition statements of a session: each commits the open transaction, then runs in
// a transaction of its own that updates the SQLite schema and the catalog tables together and
// bumps the catalog version.
#include <algorithm>
#include <set>

#include "embedded/engine/directories.h"
#include "embedded/engine/grant_statements.h"
#include "embedded/engine/password_hash.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/sqlite_util.h"
#include "embedded/engine/triggers.h"
#include "embedded/engine/updatable_view.h"

namespace ociembedded {
namespace {

using K = sql::Stmt::Kind;

// Joins quoted names with an optional prefix: {"A", "B"} with "NEW." gives NEW."A", NEW."B".
std::string Cols(const std::vector<std::string>& cols, const std::string& prefix = "") {
  std::string r;
  for (const std::string& c : cols) r += (r.empty() ? "" : ", ") + prefix + QuoteIdent(c);
  return r;
}

// Pairs names by position and needs b to have at least as many entries as a. Example:
// Match({"DEPT"}, "NEW.", {"ID"}, "") gives "ID" = NEW."DEPT".
std::string Match(const std::vector<std::string>& a, const std::string& pa,
                  const std::vector<std::string>& b, const std::string& pb) {
  std::string r;
  for (size_t i = 0; i < a.size(); ++i)
    r += (i ? " AND " : "") + pb + QuoteIdent(b[i]) + " = " + pa + QuoteIdent(a[i]);
  return r;
}

// The triggers of a constraint are named owner.constraint$suffix: ci and cu on the child table, pd
// and pu on the parent table, ki and ku for checks. DropConstraint and DropTableObject drop them
// by these names.
std::string Trigger(const std::string& owner, const std::string& cons, const std::string& suffix) {
  return QuoteIdent(owner + "." + cons + "$" + suffix);
}

}  // namespace

// For NUMBER, a scale of -1000 means none was given, and -127 is stored as the unlimited scale.
// NUMBER(10) gives precision 10, scale 0; NUMBER gives 0, -127; NUMBER(5,2) gives 5, 2. A length
// of 0 or above 38 is refused, and any other non-positive length leaves the precision at 0.
SqlType DeclaredType(const sql::ColumnDef& c, bool char_db) {
  SqlType t = TypeFromName(c.type, 0, 0, -127, false);
  if (t.kind == TypeKind::Number) {
    t.precision = c.length > 0 ? c.length : 0;
    t.scale = c.scale == -1000 ? (c.length > 0 ? 0 : -127) : c.scale;
    if (c.length > 38 || c.length == 0)
      throw OraError(1727, "numeric precision specifier is out of range (1 to 38)");
    if (c.scale != -1000 && (c.scale < -84 || c.scale > 127))
      throw OraError(1728, "numeric scale specifier is out of range (-84 to 127)");
  } else if (t.kind == TypeKind::Float) {
    // FLOAT defaults to precision 126 with unlimited scale.
    t.precision = c.length > 0 ? c.length : 126;
    t.scale = -127;
    if (c.length > 126) throw OraError(1724, "floating point precision is out of range (1 to 126)");
  } else if (t.IsTimestamp()) {
    // TIMESTAMP defaults to 6 fractional digits. Intervals default to 2 leading digits; DAY TO
    // SECOND adds 6 fractional digits, and YEAR TO MONTH has scale 0.
    t.precision = c.length >= 0 ? c.length : 6;
  } else if (t.IsInterval()) {
    t.precision = c.length >= 0 ? c.length : 2;
    t.scale = t.kind == TypeKind::IntervalDS ? (c.scale >= 0 ? c.scale : 6) : 0;
    if (t.precision > 9 || t.scale > 9)
      throw OraError(30088, "datetime/interval precision is out of range", c.offset);
  } else if (t.kind == TypeKind::Varchar2 || t.kind == TypeKind::NVarchar2 ||
             t.kind == TypeKind::Char || t.kind == TypeKind::NChar || t.kind == TypeKind::Raw) {
    t.length = c.length;
    // The limits are 2000 for CHAR, NCHAR and RAW, and 4000 for VARCHAR2 and NVARCHAR2. An
    // explicit BYTE or CHAR beats the database default; the N types are always in characters and
    // RAW always in bytes.
    int max = t.kind == TypeKind::Char || t.kind == TypeKind::NChar ? 2000 : 4000;
    if (t.kind == TypeKind::Raw) max = 2000;
    if (c.length <= 0 || c.length > max)
      throw OraError(910, "specified length too long for its datatype", c.offset);
    t.char_semantics = c.char_semantics_given ? c.char_semantics : char_db;
    if (t.kind == TypeKind::NVarchar2 || t.kind == TypeKind::NChar) t.char_semantics = true;
    if (t.kind == TypeKind::Raw) t.char_semantics = false;
  }
  return t;
}

void SessionImpl::BumpVersion() {
  // Every Catalog::Load after this reads the new version, so a reload sees the changes made so far
  // in the transaction.
  Exec(conn_, "UPDATE ora$meta SET value = value + 1 WHERE key = 'version'");
}

int64_t SessionImpl::NewObject(const std::string& owner, const std::string& name,
                               const std::string& type, const std::string& text) {
  // The counter is read and increased within the DDL's write transaction, so a rollback gives the
  // number back.
  int64_t obj = QueryInt(conn_, "SELECT value FROM ora$meta WHERE key = 'next_obj'");
  Exec(conn_, "UPDATE ora$meta SET value = value + 1 WHERE key = 'next_obj'");
  SqliteStmt st(conn_,
                "INSERT INTO ora$objects(obj, owner, name, type, created, last_ddl, text) "
                "VALUES(?, ?, ?, ?, datetime('now','localtime'), datetime('now','localtime'), ?)");
  st.Bind(1, obj).Bind(2, owner).Bind(3, name).Bind(4, type).Bind(5, text).Step();
  return obj;
}

std::string SessionImpl::NewConstraintName() {
  int64_t n = QueryInt(conn_, "SELECT value FROM ora$meta WHERE key = 'next_cons'");
  Exec(conn_, "UPDATE ora$meta SET value = value + 1 WHERE key = 'next_cons'");
  char buf[32];
  // Numbers are zero-padded to seven digits: 42 gives SYS_C0000042, and larger numbers simply
  // widen.
  std::snprintf(buf, sizeof buf, "SYS_C%07lld", static_cast<long long>(n));
  return buf;
}

void SessionImpl::DropSqliteIndex(const std::string& owner, const std::string& name) {
  // Both naming forms are dropped with IF EXISTS, so whichever one exists goes without an error.
  Exec(conn_, "DROP INDEX IF EXISTS " + SqliteIndexName(owner, name));
  Exec(conn_, "DROP INDEX IF EXISTS " + SqliteName(owner, name));  // made by earlier builds
}

void SessionImpl::CheckNameFree(const std::string& owner, const std::string& name, int offset) {
  SqliteStmt st(conn_,
                "SELECT 1 FROM ora$objects WHERE owner = ? AND name = ? AND type NOT IN ('INDEX', "
                "'TRIGGER')");
  st.Bind(1, owner).Bind(2, name);
  if (st.Step()) throw OraError(955, "name is already used by an existing object", offset);
}

void SessionImpl::ExecuteDdl(const sql::Stmt& s) {
  // SET ROLE neither commits nor opens a DDL transaction.
  if (s.object_type == "SET ROLE") return SetRole(*this, s);  // session control: no commit
  Commit();  // DDL ends the transaction, as on Oracle
  BeginWrite();
  try {
    DdlBody(s);
    BumpVersion();
    // The rowid marks are persisted before COMMIT, because the commit hook empties them.
    rowids_->Persist();
    Exec(conn_, "COMMIT");
  } catch (...) {
    // Any failure rolls back every change of the statement, including catalog rows; the ROLLBACK's
    // own result is ignored and the original error is rethrown.
    sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  catalog_ = db_->CatalogFor(conn_, CatalogVersion());
  // The compilation warning is raised only after the COMMIT, so the object stays created.
  if (compile_warning_) {
    compile_warning_ = false;
    throw OraError(24344, "success with compilation error");
  }
}

void SessionImpl::DdlBody(const sql::Stmt& s) {
  // Privilege, directory and trigger statements are recognised before the switch on the statement
  // kind.
  if (RunPrivilegeDdl(*this, s)) return;
  if (s.object_type == "DIRECTORY") return DirectoryDdl(conn_, s);
  if (s.object_type == "TRIGGER") return TriggerDdl(s);
  switch (s.kind) {
    case K::CreateTable:
      CreateTable(s);
      break;
    case K::CreateView:
      CreateView(s);
      break;
    case K::CreateSequence:
      CreateSequence(s);
      break;
    case K::AlterSequence:
      AlterSequence(s);
      break;
    case K::CreateIndex:
      CreateIndex(s);
      break;
    case K::CreateSynonym:
      CreateSynonym(s);
      break;
    case K::CreateUser:
      CreateUser(s);
      break;
    case K::AlterUser:
      AlterUser(s);
      break;
    case K::Drop:
      Drop(s);
      break;
    case K::CreateProgram:
      CreateProgram(s);
      break;
    case K::AlterTable:
      AlterTable(s);
      break;
    case K::Truncate:
      Truncate(s);
      break;
    case K::Comment:
      Comment(s);
      break;
    case K::Rename: {
      // RENAME looks the object up in the current schema, and the parser puts the new name in
      // alias.
      const CatObject* o = catalog_->Find(Owner(""), s.name);
      if (!o) throw OraError(4043, "object " + s.name + " does not exist");
      RenameObject(*o, s.alias);
      break;
    }
    default:
      throw OraError(3001, "unimplemented feature", s.offset);
  }
}

void SessionImpl::CreateTable(const sql::Stmt& s) {
  std::string owner = Owner(s.schema);
  // The owner must be an existing user (ORA-01918).
  if (!catalog_->users.count(owner))
    throw OraError(1918, "user '" + owner + "' does not exist", s.name_offset);
  CheckNameFree(owner, s.name, s.name_offset);
  std::vector<CatColumn> cols;
  std::vector<std::string> defaults_sql;
  Translation query;
  // CREATE TABLE AS SELECT takes its columns from the query first: unknown types become text of
  // 4000, and a CHAR of length 0 gets length 1. Explicit column definitions follow, and any name
  // seen before gives ORA-00957.
  if (s.query) {
    query = TranslateQuery(*s.query, Env());
    for (size_t i = 0; i < query.columns.size(); ++i) {
      CatColumn c;
      c.name = query.columns[i].name;
      c.type = query.column_types[i];
      if (c.type.kind == TypeKind::Unknown) c.type = SqlType::Text(4000);
      if (c.type.IsFixedChar() && c.type.length == 0) c.type.length = 1;
      c.id = static_cast<int>(i + 1);
      cols.push_back(std::move(c));
    }
  }
  for (const sql::ColumnDef& d : s.column_defs) {
    for (const CatColumn& c : cols)
      if (c.name == d.name) throw OraError(957, "duplicate column name", d.offset);
    CatColumn c;
    c.name = d.name;
    c.type = DeclaredType(d, ctx_.char_db);
    c.nullable = !d.not_null;
    c.default_text = d.default_text;
    // Column ids are 1-based in the order the columns were collected.
    c.id = static_cast<int>(cols.size() + 1);
    cols.push_back(std::move(c));
  }
  // A statement with neither a query nor column definitions has no columns and is refused.
  if (cols.empty()) throw OraError(904, "invalid identifier", s.offset);
  if (cols.size() > 1000)
    throw OraError(1792, "maximum number of columns in a table or view is 1000");
  std::string ddl =
      "CREATE TABLE " + SqliteName(owner, s.name) + "(\"ORA$RID\" INTEGER PRIMARY KEY";
  for (const CatColumn& c : cols) ddl += ", " + QuoteIdent(c.name) + " " + StorageType(c.type);
  ddl += ")";
  Exec(conn_, ddl);
  int64_t obj = NewObject(owner, s.name, "TABLE", "");
  SqliteStmt ins(
      conn_,
      "INSERT INTO ora$columns(obj, column_id, name, type, length, precision, scale, char_used, "
      "nullable, default_text) VALUES(?,?,?,?,?,?,?,?,?,?)");
  for (const CatColumn& c : cols) {
    ins.Bind(1, obj)
        .Bind(2, int64_t(c.id))
        .Bind(3, c.name)
        .Bind(4, TypeName(c.type))
        .Bind(5, int64_t(c.type.length))
        .Bind(6, int64_t(c.type.precision))
        .Bind(7, int64_t(c.type.scale));
    ins.Bind(8, int64_t(c.type.char_semantics ? 1 : 0)).Bind(9, int64_t(c.nullable ? 1 : 0));
    if (c.default_text.empty())
      ins.BindNull(10);
    else
      ins.Bind(10, c.default_text);
    ins.Step();
    // The statement is reset before reuse; every parameter is bound again on the next row.
    sqlite3_reset(ins.get());
  }
  // Validate default expressions now, as Oracle does at CREATE time.
  for (const sql::ColumnDef& d : s.column_defs) {
    if (d.default_text.empty()) continue;
    SqlType ignored;
    TranslateDefault(d.default_text, Env(), &ignored);
  }
  // Reload so constraints see the new table.
  BumpVersion();
  // The reload gives Find the new table with its id and columns, which the constraints need.
  catalog_ = Catalog::Load(conn_, CatalogVersion());
  const CatObject table = *catalog_->Find(owner, s.name);
  for (const sql::ColumnDef& d : s.column_defs) {
    if (!d.not_null) continue;
    sql::ConstraintDef k;
    k.name = d.not_null_name;
    k.type = 'N';
    k.columns = {d.name};
    // Constraints are added while the table is still empty, so nothing is validated; the rows
    // copied below then pass through the new unique indexes and triggers.
    AddConstraint(table, k, false);
  }
  for (const sql::ConstraintDef& k : s.constraints) AddConstraint(table, k, false);
  if (s.query) {
    std::string names;
    for (const CatColumn& c : cols) names += (names.empty() ? "" : ", ") + QuoteIdent(c.name);
    // Each copied row gets its ORA$RID from ora_next_rowid with the new object id; the query's
    // columns line up with the table's columns in order.
    Exec(conn_, "INSERT INTO " + SqliteName(owner, s.name) + "(\"ORA$RID\", " + names +
                    ") SELECT ora_next_rowid(" + std::to_string(table.id) + ", " +
                    QuoteText(owner + "." + s.name) + "), * FROM (" + query.sql[0] + ")");
  }
}

void SessionImpl::AddConstraint(const CatObject& table_in, const sql::ConstraintDef& k,
                                bool validate_existing) {
  // A copy is taken because catalog_ is replaced at the end, which could leave a reference into it
  // dangling.
  const CatObject table = table_in;  // the catalog snapshot is replaced below
  std::string owner = table.owner;
  bool generated = k.name.empty();
  // Without a name one is generated, and the constraint row records "GENERATED NAME".
  std::string name = generated ? NewConstraintName() : k.name;
  {
    SqliteStmt st(conn_, "SELECT 1 FROM ora$constraints WHERE owner = ? AND name = ?");
    st.Bind(1, owner).Bind(2, name);
    // Constraint names must be unique per owner across all tables (ORA-02264).
    if (st.Step()) throw OraError(2264, "name already used by an existing constraint");
  }
  for (const std::string& c : k.columns)
    if (!table.Column(c)) throw OraError(904, "\"" + c + "\": invalid identifier");
  // NOT NULL is stored as a check constraint 'C' whose condition is "COL" IS NOT NULL.
  // ModifyColumn, RenameColumn and DropConstraint match that exact text.
  std::string type(1, k.type == 'N' ? 'C' : k.type);
  std::string search, r_owner, r_name, rule;
  std::string tname = table.sqlite_name;
  if (k.type == 'N') {
    // No trigger or index is made for NOT NULL; the column's nullable flag is cleared.
    search = QuoteIdent(k.columns[0]) + " IS NOT NULL";
    Exec(conn_, "UPDATE ora$columns SET nullable = 0 WHERE obj = " + std::to_string(table.id) +
                    " AND name = " + QuoteText(k.columns[0]));
    if (validate_existing && QueryInt(conn_, "SELECT count(*) FROM " + tname + " WHERE " +
                                                 QuoteIdent(k.columns[0]) + " IS NULL") > 0)
      throw OraError(2296, "cannot enable (" + owner + "." + name + ") - null values found");
  } else if (k.type == 'P' || k.type == 'U') {
    // A second primary key is refused, and so is any primary or unique key with the same column
    // list in the same order. (A, B) and (B, A) count as different.
    for (const CatConstraint* other : catalog_->ConstraintsOf(table.id)) {
      if (k.type == 'P' && other->type == 'P')
        throw OraError(2260, "table can have only one primary key");
      if ((other->type == 'P' || other->type == 'U') && other->columns == k.columns)
        throw OraError(2261, "such unique or primary key already exists in the table");
    }
    // The unique index carries the constraint's name. Duplicate existing rows make it fail with a
    // constraint error, detected from the low byte of the extended code; a unique key also reports
    // "primary key violated".
    int rc = sqlite3_exec(conn_,
                          ("CREATE UNIQUE INDEX " + SqliteIndexName(owner, name) + " ON " + tname +
                           "(" + Cols(k.columns) + ")")
                              .c_str(),
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      if ((sqlite3_extended_errcode(conn_) & 0xff) == SQLITE_CONSTRAINT)
        throw OraError(2437, "cannot validate (" + owner + "." + name + ") - primary key violated");
      throw ErrorFromSqlite(conn_, rc);
    }
    // Primary key columns lose their nullable flag. A unique index accepts any number of NULLs, so
    // existing NULLs are looked for separately when validating.
    if (k.type == 'P')
      for (const std::string& c : k.columns)
        Exec(conn_, "UPDATE ora$columns SET nullable = 0 WHERE obj = " + std::to_string(table.id) +
                        " AND name = " + QuoteText(c));
    if (k.type == 'P' && validate_existing) {
      std::string nulls;
      for (const std::string& c : k.columns)
        nulls += (nulls.empty() ? "" : " OR ") + QuoteIdent(c) + " IS NULL";
      if (QueryInt(conn_, "SELECT count(*) FROM " + tname + " WHERE " + nulls) > 0)
        throw OraError(2437, "cannot validate (" + owner + "." + name + ") - primary key violated");
    }
    // The index is registered as an INDEX object under the constraint's name. This lets
    // DropConstraint remove it and makes DROP INDEX refuse it with ORA-02429.
    int64_t idx = NewObject(owner, name, "INDEX", "");
    Exec(conn_, "INSERT INTO ora$indexes VALUES(" + std::to_string(idx) + ", " +
                    std::to_string(table.id) + ", 'UNIQUE')");
    for (size_t i = 0; i < k.columns.size(); ++i)
      Exec(conn_, "INSERT INTO ora$ind_columns VALUES(" + std::to_string(idx) + ", " +
                      QuoteText(k.columns[i]) + ", " + std::to_string(i + 1) + ")");
  } else if (k.type == 'R') {
    const CatObject& parent = ResolveObject(Env(), k.ref_schema, k.ref_table, 0);
    if (parent.type != "TABLE") throw OraError(942, "table or view does not exist");
    const CatConstraint* key = nullptr;
    std::vector<std::string> pcols = k.ref_columns;
    // Without referenced columns the parent's primary key is used; otherwise the key must list the
    // same columns in the same order. When several match, the last one wins.
    for (const CatConstraint* c : catalog_->ConstraintsOf(parent.id)) {
      if (pcols.empty() && c->type == 'P')
        key = c;
      else if (!pcols.empty() && (c->type == 'P' || c->type == 'U') && c->columns == pcols)
        key = c;
    }
    // The table being created may reference itself.
    if (!key) throw OraError(2270, "no matching unique or primary key for this column-list");
    pcols = key->columns;
    // Example: a two-column foreign key pointing at a one-column primary key gives ORA-02256.
    if (pcols.size() != k.columns.size())
      throw OraError(2256, "number of referencing columns must match referenced columns");
    r_owner = key->owner;
    r_name = key->name;
    rule = k.on_delete_cascade ? "CASCADE" : k.on_delete_set_null ? "SET NULL" : "NO ACTION";
    std::string full = owner + "." + name;
    std::string not_null;
    for (const std::string& c : k.columns)
      not_null +=
          (not_null.empty() ? "" : " AND ") + std::string("NEW.") + QuoteIdent(c) + " IS NOT NULL";
    std::string parent_exists =
        "SELECT 1 FROM " + parent.sqlite_name + " WHERE " + Match(k.columns, "NEW.", pcols, "");
    std::string raise_parent = "SELECT RAISE(ABORT, 'ORA-02291: integrity constraint (" + full +
                               ") violated - parent key not found') WHERE NOT EXISTS (" +
                               parent_exists + ");";
    // Inserts and updates of the foreign key columns abort with ORA-02291 when no parent row
    // matches.
    Exec(conn_, "CREATE TRIGGER " + Trigger(owner, name, "ci") + " BEFORE INSERT ON " + tname +
                    " FOR EACH ROW WHEN " + not_null + " BEGIN " + raise_parent + " END");
    Exec(conn_, "CREATE TRIGGER " + Trigger(owner, name, "cu") + " BEFORE UPDATE OF " +
                    Cols(k.columns) + " ON " + tname + " FOR EACH ROW WHEN " + not_null +
                    " BEGIN " + raise_parent + " END");
    // Child rows whose foreign key columns equal the deleted or updated parent row's OLD key
    // values.
    std::string child_match = Match(pcols, "OLD.", k.columns, "");
    std::string on_delete;
    // On a parent delete, CASCADE deletes the children, SET NULL clears their key columns, and
    // otherwise the delete fails with ORA-02292 while children exist.
    if (k.on_delete_cascade) {
      on_delete = "DELETE FROM " + tname + " WHERE " + child_match + ";";
    } else if (k.on_delete_set_null) {
      std::string sets;
      for (const std::string& c : k.columns)
        sets += (sets.empty() ? "" : ", ") + QuoteIdent(c) + " = NULL";
      on_delete = "UPDATE " + tname + " SET " + sets + " WHERE " + child_match + ";";
    } else {
      on_delete = "SELECT RAISE(ABORT, 'ORA-02292: integrity constraint (" + full +
                  ") violated - child record found') WHERE EXISTS (SELECT 1 FROM " + tname +
                  " WHERE " + child_match + ");";
    }
    Exec(conn_, "CREATE TRIGGER " + Trigger(owner, name, "pd") + " BEFORE DELETE ON " +
                    parent.sqlite_name + " FOR EACH ROW BEGIN " + on_delete + " END");
    // IS NOT treats NULLs as equal, so the check fires only when a referenced key value really
    // changes. Such a change is refused while children exist, whatever the delete rule.
    std::string changed;
    for (const std::string& c : pcols)
      changed += (changed.empty() ? "" : " OR ") + std::string("OLD.") + QuoteIdent(c) +
                 " IS NOT NEW." + QuoteIdent(c);
    Exec(conn_, "CREATE TRIGGER " + Trigger(owner, name, "pu") + " BEFORE UPDATE OF " +
                    Cols(pcols) + " ON " + parent.sqlite_name + " FOR EACH ROW WHEN " + changed +
                    " BEGIN SELECT RAISE(ABORT, 'ORA-02292: integrity constraint (" + full +
                    ") violated - child record found') WHERE EXISTS (SELECT 1 FROM " + tname +
                    " WHERE " + child_match + "); END");
    // Existing child rows with a complete key and no parent fail validation with ORA-02298.
    if (validate_existing) {
      std::string orphan = "SELECT count(*) FROM " + tname + " AS c WHERE " +
                           [&] {
                             std::string nn;
                             for (const std::string& c : k.columns)
                               nn += (nn.empty() ? "" : " AND ") + std::string("c.") +
                                     QuoteIdent(c) + " IS NOT NULL";
                             return nn;
                           }() +
                           " AND NOT EXISTS (SELECT 1 FROM " + parent.sqlite_name + " WHERE " +
                           Match(k.columns, "c.", pcols, "") + ")";
      if (QueryInt(conn_, orphan) > 0)
        throw OraError(2298, "cannot validate (" + full + ") - parent keys not found");
    }
  } else if (k.type == 'C') {
    search = k.check_text;
    std::string cond = TranslateCheck(*k.check, table, Env());
    // Column references were emitted bare; in the triggers they are NEW's.
    std::string full = owner + "." + name;
    std::string raise = "SELECT RAISE(ABORT, 'ORA-02290: check constraint (" + full +
                        ") violated') WHERE NOT coalesce((" + cond + "), 1);";
    std::string body = raise;
    // Rewrite bare "COL" references as NEW."COL".
    std::string rewritten;
    {
      size_t i = 0;
      // String literals, with their doubled quotes, are copied unchanged, so the constraint name
      // inside the RAISE message is left alone. A quoted identifier that names a column of the
      // table, and does not follow a '.', gets NEW. in front: ("SAL" > 0) becomes (NEW."SAL" > 0).
      while (i < body.size()) {
        if (body[i] == '\'') {
          size_t e = i + 1;
          while (e < body.size() &&
                 !(body[e] == '\'' && (e + 1 >= body.size() || body[e + 1] != '\'')))
            e += body[e] == '\'' ? 2 : 1;
          rewritten += body.substr(i, e - i + 1);
          i = e + 1;
          continue;
        }
        if (body[i] == '"') {
          size_t e = body.find('"', i + 1);
          std::string ident = body.substr(i + 1, e - i - 1);
          bool is_col = table.Column(ident) != nullptr && (i == 0 || body[i - 1] != '.');
          rewritten += (is_col ? "NEW." : "") + body.substr(i, e - i + 1);
          i = e + 1;
          continue;
        }
        rewritten += body[i++];
      }
    }
    Exec(conn_, "CREATE TRIGGER " + Trigger(owner, name, "ki") + " BEFORE INSERT ON " + tname +
                    " FOR EACH ROW BEGIN " + rewritten + " END");
    // The update trigger fires on every update, not only on updates of the columns named in the
    // check.
    Exec(conn_, "CREATE TRIGGER " + Trigger(owner, name, "ku") + " BEFORE UPDATE ON " + tname +
                    " FOR EACH ROW BEGIN " + rewritten + " END");
    // Existing rows are checked with the bare condition, without NEW.
    if (validate_existing && QueryInt(conn_, "SELECT count(*) FROM " + tname +
                                                 " WHERE NOT coalesce((" + cond + "), 1)") > 0)
      throw OraError(2293, "cannot validate (" + full + ") - check constraint violated");
  }
  SqliteStmt ins(conn_,
                 "INSERT INTO ora$constraints(owner, name, obj, type, search_condition, r_owner, "
                 "r_name, delete_rule, "
                 "status, generated) VALUES(?,?,?,?,?,?,?,?,'ENABLED',?)");
  ins.Bind(1, owner).Bind(2, name).Bind(3, table.id).Bind(4, type);
  if (search.empty())
    ins.BindNull(5);
  else
    ins.Bind(5, search);
  if (r_owner.empty())
    ins.BindNull(6).BindNull(7);
  else
    ins.Bind(6, r_owner).Bind(7, r_name);
  if (rule.empty())
    ins.BindNull(8);
  else
    ins.Bind(8, rule);
  ins.Bind(9, std::string(generated ? "GENERATED NAME" : "USER NAME")).Step();
  SqliteStmt cc(conn_,
                "INSERT INTO ora$cons_columns(owner, name, column_name, position) VALUES(?,?,?,?)");
  std::vector<std::string> cols = k.columns;
  // The columns of a check are found in its text: upper-cased, whole words only, each at most
  // once, in table column order. With columns EMPNO, SAL, COMM, CHECK (sal > comm) records SAL at
  // position 1 and COMM at 2; SALARY would not match SAL.
  if (k.type == 'C') {
    cols.clear();
    std::string upper = k.check_text;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    auto word = [](char ch) {
      return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '$' || ch == '#';
    };
    for (const CatColumn& c : table.columns) {
      for (size_t p = upper.find(c.name); p != std::string::npos; p = upper.find(c.name, p + 1)) {
        size_t e = p + c.name.size();
        if ((p == 0 || !word(upper[p - 1])) && (e >= upper.size() || !word(upper[e]))) {
          cols.push_back(c.name);
          break;
        }
      }
    }
  }
  for (size_t i = 0; i < cols.size(); ++i) {
    cc.Bind(1, owner).Bind(2, name).Bind(3, cols[i]).Bind(4, int64_t(i + 1)).Step();
    sqlite3_reset(cc.get());
  }
  BumpVersion();
  catalog_ = Catalog::Load(conn_, CatalogVersion());
}

void SessionImpl::DropConstraint(const std::string& owner, const std::string& name) {
  // All six trigger suffixes are dropped whatever the constraint's type; IF EXISTS skips the ones
  // it never had.
  for (const char* suffix : {"ci", "cu", "pd", "pu", "ki", "ku"})
    Exec(conn_, "DROP TRIGGER IF EXISTS " + Trigger(owner, name, suffix));
  auto it = catalog_->constraints.find({owner, name});
  if (it != catalog_->constraints.end()) {
    const CatConstraint& k = it->second;
    if (k.type == 'P' || k.type == 'U') {
      // A primary or unique key named as the target of a foreign key gives ORA-02273; otherwise
      // its index and the index's catalog rows go with it.
      for (const CatConstraint* ref : catalog_->ReferencesTo(k.owner, k.table_name))
        if (ref->r_owner == owner && ref->r_name == name)
          throw OraError(2273, "this unique/primary key is referenced by some foreign keys");
      DropSqliteIndex(owner, name);
      Exec(conn_,
           "DELETE FROM ora$ind_columns WHERE obj IN (SELECT obj FROM ora$objects WHERE owner = " +
               QuoteText(owner) + " AND name = " + QuoteText(name) + " AND type = 'INDEX')");
      Exec(conn_,
           "DELETE FROM ora$indexes WHERE obj IN (SELECT obj FROM ora$objects WHERE owner = " +
               QuoteText(owner) + " AND name = " + QuoteText(name) + " AND type = 'INDEX')");
      Exec(conn_, "DELETE FROM ora$objects WHERE owner = " + QuoteText(owner) +
                      " AND name = " + QuoteText(name) + " AND type = 'INDEX'");
    }
    // Dropping a primary key or a single-column NOT NULL check makes its columns nullable again.
    if (k.type == 'P' ||
        (k.type == 'C' && k.search_condition.find("IS NOT NULL") != std::string::npos &&
         k.columns.size() == 1)) {
      for (const std::string& c : k.columns)
        Exec(conn_, "UPDATE ora$columns SET nullable = 1 WHERE obj = " +
                        std::to_string(k.table_id) + " AND name = " + QuoteText(c));
    }
  }
  // The constraint rows are deleted even when the constraint is not in the loaded catalog.
  Exec(conn_, "DELETE FROM ora$constraints WHERE owner = " + QuoteText(owner) +
                  " AND name = " + QuoteText(name));
  Exec(conn_, "DELETE FROM ora$cons_columns WHERE owner = " + QuoteText(owner) +
                  " AND name = " + QuoteText(name));
}

void SessionImpl::CreateView(const sql::Stmt& s) {
  std::string owner = Owner(s.schema);
  const CatObject* existing = catalog_->Find(owner, s.name);
  if (existing) {
    // OR REPLACE can replace only a view. The old view's SQLite view and catalog rows are removed,
    // and the new one gets a new object id.
    if (!s.or_replace || existing->type != "VIEW")
      throw OraError(955, "name is already used by an existing object", s.name_offset);
    Exec(conn_, "DROP VIEW IF EXISTS " + existing->sqlite_name);
    Exec(conn_, "DELETE FROM ora$columns WHERE obj = " + std::to_string(existing->id));
    Exec(conn_, "DELETE FROM ora$objects WHERE obj = " + std::to_string(existing->id));
  }
  Translation q = TranslateQuery(*s.query, Env());
  // Both more and fewer names than query columns give ORA-01730.
  if (!s.columns.empty() && s.columns.size() != q.columns.size())
    throw OraError(s.columns.size() < q.columns.size() ? 1730 : 1730,
                   "invalid number of column names specified");
  std::vector<std::string> names;
  for (size_t i = 0; i < q.columns.size(); ++i) {
    // Names come from the view's column list when one was given, otherwise from the query.
    std::string n = s.columns.empty() ? q.columns[i].name : s.columns[i];
    if (std::find(names.begin(), names.end(), n) != names.end())
      throw OraError(957, "duplicate column name");
    names.push_back(n);
  }
  std::string alias;
  for (const std::string& n : names) alias += (alias.empty() ? "" : ", ") + QuoteIdent(n);
  std::string body = q.sql[0];
  bool with_rowid = ViewWithRowid(s, names, &body);
  // The hidden rowid column goes last, and is recorded below with hidden = 1, type ROWID and the
  // id after the visible columns.
  if (with_rowid) alias += std::string(", ") + QuoteIdent(kViewRowidColumn);
  Exec(conn_, "CREATE VIEW " + SqliteName(owner, s.name) + "(" + alias + ") AS " + body);
  int64_t obj = NewObject(owner, s.name, "VIEW", s.view_text);
  if (with_rowid)
    Exec(conn_,
         "INSERT INTO ora$columns(obj, column_id, name, type, length, precision, scale, "
         "char_used, nullable, hidden) VALUES(" +
             std::to_string(obj) + ", " + std::to_string(names.size() + 1) + ", " +
             QuoteText(kViewRowidColumn) + ", 'ROWID', 10, 0, 0, 0, 1, 1)");
  SqliteStmt ins(conn_,
                 "INSERT INTO ora$columns(obj, column_id, name, type, length, precision, scale, "
                 "char_used, nullable) "
                 "VALUES(?,?,?,?,?,?,?,?,1)");
  for (size_t i = 0; i < names.size(); ++i) {
    SqlType t = q.column_types[i];
    // Unknown types are recorded as text of 4000, and every view column is recorded as nullable.
    if (t.kind == TypeKind::Unknown) t = SqlType::Text(4000);
    ins.Bind(1, obj)
        .Bind(2, int64_t(i + 1))
        .Bind(3, names[i])
        .Bind(4, TypeName(t))
        .Bind(5, int64_t(t.length));
    ins.Bind(6, int64_t(t.precision))
        .Bind(7, int64_t(t.scale))
        .Bind(8, int64_t(t.char_semantics ? 1 : 0))
        .Step();
    sqlite3_reset(ins.get());
  }
}

// A view whose rows each come from one row of a key-preserved table carries that row's rowid in
// a hidden column: the view's ROWID, by which DML through the view finds the row.
bool SessionImpl::ViewWithRowid(const sql::Stmt& s, const std::vector<std::string>& names,
                                std::string* body) {
  // The view text is parsed again so the extra select item goes into a fresh tree, leaving s
  // untouched. Only a simple view with a rowid base table gets base_alias.ROWID added, and the
  // query is translated again.
  sql::ParseResult p = sql::Parse("CREATE VIEW V AS " + s.view_text);
  sql::Select& q = *p.stmt->query;
  UpdatableView v = AnalyzeViewQuery(q, names, s.view_restriction, Env());
  if (!v.simple || v.rowid_base < 0) return false;
  sql::SelectItem item;
  item.expr = std::make_unique<sql::Expr>(sql::Expr::Kind::Name);
  item.expr->parts = {v.bases[static_cast<size_t>(v.rowid_base)].alias, "ROWID"};
  q.block->items.push_back(std::move(item));
  *body = TranslateQuery(q, Env()).sql[0];
  return true;
}

void SessionImpl::CreateSequence(const sql::Stmt& s) {
  std::string owner = Owner(s.schema);
  CheckNameFree(owner, s.name, s.name_offset);
  int64_t inc = s.seq_increment.value_or(1);
  if (inc == 0) throw OraError(4002, "INCREMENT must be a non-zero integer");
  // Defaults: increment 1. Ascending sequences start at the minimum, 1; descending ones end at -1
  // and start there, so INCREMENT BY -1 starts at -1.
  int64_t min = s.seq_min.value_or(inc > 0 ? 1 : -999999999999999999LL);
  int64_t max = s.seq_max.value_or(inc > 0 ? 999999999999999999LL : -1);
  int64_t start = s.seq_start.value_or(inc > 0 ? min : max);
  if (min >= max) throw OraError(4004, "MINVALUE must be less than MAXVALUE");
  if (start < min) throw OraError(4006, "START WITH cannot be less than MINVALUE");
  if (start > max) throw OraError(4008, "START WITH cannot be more than MAXVALUE");
  int64_t cache = s.seq_cache.value_or(20);
  int64_t obj = NewObject(owner, s.name, "SEQUENCE", "");
  SqliteStmt ins(conn_, "INSERT INTO ora$sequences VALUES(?,?,?,?,?,?,?)");
  // Values are bound in the order obj, min, max, increment, cycle, cache, start.
  ins.Bind(1, obj).Bind(2, min).Bind(3, max).Bind(4, inc).Bind(
      5, int64_t(s.seq_cycle.value_or(false) ? 1 : 0));
  ins.Bind(6, cache).Bind(7, start).Step();
  db_->CreateSequenceState(obj, start);
}

void SessionImpl::AlterSequence(const sql::Stmt& s) {
  const CatObject& seq = ResolveObject(Env(), s.schema, s.name, s.name_offset, true);
  // START WITH cannot be changed (ORA-02283); only the clauses given go into the SET list, and
  // substr(2) strips the leading ", ".
  if (s.seq_start) throw OraError(2283, "cannot alter starting sequence number");
  std::string sets;
  if (s.seq_increment) sets += ", increment_by = " + std::to_string(*s.seq_increment);
  if (s.seq_min) sets += ", min_value = " + std::to_string(*s.seq_min);
  if (s.seq_max) sets += ", max_value = " + std::to_string(*s.seq_max);
  if (s.seq_cache) sets += ", cache = " + std::to_string(*s.seq_cache);
  if (s.seq_cycle) sets += std::string(", cycle = ") + (*s.seq_cycle ? "1" : "0");
  if (!sets.empty())
    Exec(conn_,
         "UPDATE ora$sequences SET " + sets.substr(2) + " WHERE obj = " + std::to_string(seq.id));
}

void SessionImpl::CreateIndex(const sql::Stmt& s) {
  std::string owner = Owner(s.schema);
  const CatObject& table = ResolveObject(Env(), s.index_table_schema, s.index_table, s.offset);
  if (table.type != "TABLE") throw OraError(942, "table or view does not exist");
  {
    // Index names are checked only among the owner's indexes, separately from CheckNameFree.
    SqliteStmt st(conn_,
                  "SELECT 1 FROM ora$objects WHERE owner = ? AND name = ? AND type = 'INDEX'");
    st.Bind(1, owner).Bind(2, s.name);
    if (st.Step()) throw OraError(955, "name is already used by an existing object", s.name_offset);
  }
  for (const std::string& c : s.index_columns)
    if (!table.Column(c)) throw OraError(904, "\"" + c + "\": invalid identifier");
  int rc = sqlite3_exec(conn_,
                        ("CREATE " + std::string(s.unique ? "UNIQUE " : "") + "INDEX " +
                         SqliteIndexName(owner, s.name) + " ON " + table.sqlite_name + "(" +
                         Cols(s.index_columns) + ")")
                            .c_str(),
                        nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // Duplicate keys in existing rows make CREATE UNIQUE INDEX fail with ORA-01452.
    if ((sqlite3_extended_errcode(conn_) & 0xff) == SQLITE_CONSTRAINT)
      throw OraError(1452, "cannot CREATE UNIQUE INDEX; duplicate keys found");
    throw ErrorFromSqlite(conn_, rc);
  }
  int64_t obj = NewObject(owner, s.name, "INDEX", "");
  Exec(conn_, "INSERT INTO ora$indexes VALUES(" + std::to_string(obj) + ", " +
                  std::to_string(table.id) + ", " + QuoteText(s.unique ? "UNIQUE" : "NONUNIQUE") +
                  ")");
  for (size_t i = 0; i < s.index_columns.size(); ++i)
    Exec(conn_, "INSERT INTO ora$ind_columns VALUES(" + std::to_string(obj) + ", " +
                    QuoteText(s.index_columns[i]) + ", " + std::to_string(i + 1) + ")");
}

void SessionImpl::CreateSynonym(const sql::Stmt& s) {
  // Public synonyms belong to PUBLIC. OR REPLACE can replace only a synonym, and the target's
  // existence is not checked here.
  std::string owner = s.is_public ? "PUBLIC" : Owner(s.schema);
  const CatObject* existing = catalog_->Find(owner, s.name);
  if (existing) {
    if (!s.or_replace || existing->type != "SYNONYM")
      throw OraError(955, "name is already used by an existing object", s.name_offset);
    Exec(conn_, "DELETE FROM ora$synonyms WHERE obj = " + std::to_string(existing->id));
    Exec(conn_, "DELETE FROM ora$objects WHERE obj = " + std::to_string(existing->id));
  }
  // The target defaults to the session's current schema; the parser puts its name in index_table.
  std::string target_owner = s.index_table_schema.empty() ? ctx_.schema : s.index_table_schema;
  int64_t obj = NewObject(owner, s.name, "SYNONYM", "");
  SqliteStmt ins(conn_, "INSERT INTO ora$synonyms VALUES(?,?,?)");
  ins.Bind(1, obj).Bind(2, target_owner).Bind(3, s.index_table).Step();
}

void SessionImpl::CreateUser(const sql::Stmt& s) {
  if (catalog_->users.count(s.name))
    throw OraError(1920, "user name '" + s.name + "' conflicts with another user or role name");
  int64_t id = QueryInt(conn_, "SELECT value FROM ora$meta WHERE key = 'next_user'");
  Exec(conn_, "UPDATE ora$meta SET value = value + 1 WHERE key = 'next_user'");
  std::string salt = NewSalt();
  SqliteStmt ins(conn_,
                 "INSERT INTO ora$users(name, user_id, salt, hash, external, status, created) "
                 "VALUES(?,?,?,?,?,?,datetime('now','localtime'))");
  // An external user gets an empty hash, which Logon refuses for password logons.
  ins.Bind(1, s.name).Bind(2, id).Bind(3, salt).Bind(
      4, s.externally ? std::string() : HashPassword(salt, s.password));
  ins.Bind(5, int64_t(s.externally ? 1 : 0));
  // The lock and expire options combine into LOCKED, EXPIRED, EXPIRED & LOCKED or OPEN.
  std::string status = s.lock == 1 ? "LOCKED" : "OPEN";
  if (s.expire) status = s.lock == 1 ? "EXPIRED & LOCKED" : "EXPIRED";
  ins.Bind(6, status).Step();
}

void SessionImpl::AlterUser(const sql::Stmt& s) {
  SqliteStmt st(conn_, "SELECT status FROM ora$users WHERE name = ?");
  st.Bind(1, s.name);
  if (!st.Step()) throw OraError(1918, "user '" + s.name + "' does not exist");
  std::string status = st.Text(0);
  bool locked = status.find("LOCKED") != std::string::npos;
  bool expired = status.find("EXPIRED") != std::string::npos;
  // A new password also clears the external flag, the expiry and the expired state.
  if (s.password_given) {
    std::string salt = NewSalt();
    SqliteStmt up(
        conn_,
        "UPDATE ora$users SET salt = ?, hash = ?, external = 0, expiry = NULL WHERE name = ?");
    up.Bind(1, salt).Bind(2, HashPassword(salt, s.password)).Bind(3, s.name).Step();
    expired = false;
  }
  if (s.externally)
    Exec(conn_, "UPDATE ora$users SET external = 1, hash = '' WHERE name = " + QuoteText(s.name));
  if (s.expire) expired = true;
  if (s.lock == 1) locked = true;
  // A lock value of 1 locks the account and 2 unlocks it.
  if (s.lock == 2) locked = false;
  std::string next =
      expired ? (locked ? "EXPIRED & LOCKED" : "EXPIRED") : (locked ? "LOCKED" : "OPEN");
  // A status naming GRACE is kept only when nothing set it expired and no password was given.
  if (!expired && status.find("GRACE") != std::string::npos && !s.password_given) next = status;
  SqliteStmt up(conn_, "UPDATE ora$users SET status = ? WHERE name = ?");
  up.Bind(1, next).Bind(2, s.name).Step();
}

void SessionImpl::DropTableObject(const CatObject& t, bool cascade) {
  // Foreign keys of other tables pointing here need CASCADE (ORA-02449) and are then dropped; the
  // table's references to itself are skipped.
  DropTriggersOn(conn_, t.id);
  for (const CatConstraint* ref : catalog_->ReferencesTo(t.owner, t.name)) {
    if (ref->table_id == t.id) continue;
    if (!cascade) throw OraError(2449, "unique/primary keys in table referenced by foreign keys");
    DropConstraint(ref->owner, ref->name);
  }
  // The pd and pu triggers of this table's foreign keys sit on the parent tables and would outlive
  // DROP TABLE, so all of them are dropped by name.
  for (const CatConstraint* k : catalog_->ConstraintsOf(t.id))
    for (const char* suffix : {"ci", "cu", "pd", "pu", "ki", "ku"})
      Exec(conn_, "DROP TRIGGER IF EXISTS " + Trigger(k->owner, k->name, suffix));
  Exec(conn_, "DROP TABLE " + t.sqlite_name);
  std::string id = std::to_string(t.id);
  // Rows in ora$cons_columns, ora$ind_columns and the index objects are deleted first, since their
  // subqueries read ora$constraints and ora$indexes.
  Exec(conn_,
       "DELETE FROM ora$cons_columns WHERE (owner, name) IN (SELECT owner, name FROM "
       "ora$constraints WHERE obj = " +
           id + ")");
  Exec(conn_, "DELETE FROM ora$constraints WHERE obj = " + id);
  Exec(conn_,
       "DELETE FROM ora$ind_columns WHERE obj IN (SELECT obj FROM ora$indexes WHERE table_obj = " +
           id + ")");
  Exec(conn_,
       "DELETE FROM ora$objects WHERE obj IN (SELECT obj FROM ora$indexes WHERE table_obj = " + id +
           ")");
  Exec(conn_, "DELETE FROM ora$indexes WHERE table_obj = " + id);
  Exec(conn_, "DELETE FROM ora$columns WHERE obj = " + id);
  Exec(conn_, "DELETE FROM ora$objects WHERE obj = " + id);
}

void SessionImpl::Drop(const sql::Stmt& s) {
  const std::string& type = s.object_type;
  if (type == "PROCEDURE" || type == "FUNCTION" || type.rfind("PACKAGE", 0) == 0)
    return DropProgram(s);
  if (type == "USER") {
    if (!catalog_->users.count(s.name))
      throw OraError(1918, "user '" + s.name + "' does not exist", s.name_offset);
    // SYS and the current user cannot be dropped (ORA-01940); a user owning non-builtin objects
    // needs CASCADE (ORA-01922).
    if (s.name == "SYS" || s.name == ctx_.user)
      throw OraError(1940, "cannot drop a user that is currently connected");
    // The objects are copied because catalog_ is reloaded after each drop, so later tables no
    // longer see foreign keys of tables already gone.
    std::vector<CatObject> owned;
    for (const auto& [key, o] : catalog_->objects)
      if (o.owner == s.name && !o.builtin) owned.push_back(o);
    if (!owned.empty() && !s.cascade)
      throw OraError(1922, "CASCADE must be specified to drop '" + s.name + "'");
    for (const CatObject& obj : owned) {
      const CatObject* o = &obj;
      if (o->type == "TABLE")
        DropTableObject(*o, true);
      else if (o->type == "VIEW")
        Exec(conn_, "DROP VIEW IF EXISTS " + o->sqlite_name);
      DropTriggersOn(conn_, o->id);
      if (o->type == "SEQUENCE") db_->DropSequenceState(o->id);
      Exec(conn_, "DELETE FROM ora$objects WHERE obj = " + std::to_string(o->id));
      Exec(conn_, "DELETE FROM ora$columns WHERE obj = " + std::to_string(o->id));
      Exec(conn_, "DELETE FROM ora$synonyms WHERE obj = " + std::to_string(o->id));
      Exec(conn_, "DELETE FROM ora$sequences WHERE obj = " + std::to_string(o->id));
      catalog_ = Catalog::Load(conn_, CatalogVersion());
    }
    // Triggers and package bodies of the user are removed, then the user row itself.
    Exec(conn_, "DELETE FROM ora$objects WHERE type IN ('TRIGGER', 'PACKAGE BODY') AND owner = " +
                    QuoteText(s.name));
    Exec(conn_, "DELETE FROM ora$users WHERE name = " + QuoteText(s.name));
    return;
  }
  if (type == "INDEX") {
    std::string owner = Owner(s.schema);
    int64_t obj = 0;
    {  // finished before the DROP, which SQLite refuses while a read is pending
      SqliteStmt st(conn_,
                    "SELECT obj FROM ora$objects WHERE owner = ? AND name = ? AND type = 'INDEX'");
      st.Bind(1, owner).Bind(2, s.name);
      if (!st.Step()) throw OraError(1418, "specified index does not exist", s.name_offset);
      obj = st.Int(0);
    }
    // An index with the same name as one of the owner's constraints belongs to a primary or unique
    // key and cannot be dropped (ORA-02429).
    if (catalog_->constraints.count({owner, s.name}))
      throw OraError(2429, "cannot drop index used for enforcement of unique/primary key");
    DropSqliteIndex(owner, s.name);
    Exec(conn_, "DELETE FROM ora$ind_columns WHERE obj = " + std::to_string(obj));
    Exec(conn_, "DELETE FROM ora$indexes WHERE obj = " + std::to_string(obj));
    Exec(conn_, "DELETE FROM ora$objects WHERE obj = " + std::to_string(obj));
    return;
  }
  std::string owner = s.is_public ? "PUBLIC" : Owner(s.schema);
  const CatObject* o = catalog_->Find(owner, s.name);
  // Builtin objects and type mismatches are reported as not existing: DROP VIEW on a table gives
  // ORA-00942, DROP SEQUENCE on a table gives ORA-02289.
  if (!o || o->builtin || (type == "TABLE" && o->type != "TABLE") ||
      (type == "VIEW" && o->type != "VIEW")) {
    if (type == "SEQUENCE") throw OraError(2289, "sequence does not exist", s.name_offset);
    if (type == "SYNONYM")
      throw OraError(1434, "private synonym to be dropped does not exist", s.name_offset);
    throw OraError(942, "table or view does not exist", s.name_offset);
  }
  if (type == "SEQUENCE" && o->type != "SEQUENCE")
    throw OraError(2289, "sequence does not exist", s.name_offset);
  if (type == "SYNONYM" && o->type != "SYNONYM")
    throw OraError(1434, "private synonym to be dropped does not exist", s.name_offset);
  std::string id = std::to_string(o->id);
  if (o->type == "TABLE") {
    DropTableObject(*o, s.cascade);
    return;
  }
  if (o->type == "VIEW") {
    Exec(conn_, "DROP VIEW " + o->sqlite_name);
    DropTriggersOn(conn_, o->id);
  }
  if (o->type == "SEQUENCE") {
    Exec(conn_, "DELETE FROM ora$sequences WHERE obj = " + id);
    db_->DropSequenceState(o->id);
  }
  // These deletes run for every remaining type; tables holding no row for the object match
  // nothing.
  Exec(conn_, "DELETE FROM ora$synonyms WHERE obj = " + id);
  Exec(conn_, "DELETE FROM ora$columns WHERE obj = " + id);
  Exec(conn_, "DELETE FROM ora$objects WHERE obj = " + id);
}

void SessionImpl::AlterTable(const sql::Stmt& s) {
  // The table is copied at the start, so t.columns and has_rows below always describe the table
  // before this statement.
  const CatObject t = ResolveObject(Env(), s.schema, s.name, s.name_offset);
  if (t.type != "TABLE") throw OraError(942, "table or view does not exist", s.name_offset);
  std::string id = std::to_string(t.id);
  bool has_rows =
      QueryInt(conn_, "SELECT count(*) FROM (SELECT 1 FROM " + t.sqlite_name + " LIMIT 1)") > 0;
  // New column ids continue after the existing ones: a three-column table gets 4, 5, and so on.
  int next_id = static_cast<int>(t.columns.size());
  for (const sql::ColumnDef& d : s.column_defs) {
    if (t.Column(d.name))
      throw OraError(1430, "column being added already exists in table", d.offset);
    SqlType type = DeclaredType(d, ctx_.char_db);
    // A NOT NULL column without a default can be added only to an empty table (ORA-01758).
    if (d.not_null && d.default_text.empty() && has_rows)
      throw OraError(1758, "table must be empty to add mandatory (NOT NULL) column");
    Exec(conn_, "ALTER TABLE " + t.sqlite_name + " ADD COLUMN " + QuoteIdent(d.name) + " " +
                    StorageType(type));
    SqliteStmt ins(
        conn_,
        "INSERT INTO ora$columns(obj, column_id, name, type, length, precision, scale, char_used, "
        "nullable, default_text) VALUES(?,?,?,?,?,?,?,?,?,?)");
    ins.Bind(1, t.id)
        .Bind(2, int64_t(++next_id))
        .Bind(3, d.name)
        .Bind(4, TypeName(type))
        .Bind(5, int64_t(type.length));
    ins.Bind(6, int64_t(type.precision))
        .Bind(7, int64_t(type.scale))
        .Bind(8, int64_t(type.char_semantics ? 1 : 0));
    // The column is inserted as nullable. NOT NULL comes afterwards through AddConstraint, which
    // clears the flag and checks the rows once the default has filled them.
    ins.Bind(9, int64_t(1));
    if (d.default_text.empty())
      ins.BindNull(10);
    else
      ins.Bind(10, d.default_text);
    ins.Step();
    // Every existing row gets the translated default, since the new column is NULL everywhere.
    if (!d.default_text.empty() && has_rows) {
      SqlType ignored;
      Exec(conn_, "UPDATE " + t.sqlite_name + " SET " + QuoteIdent(d.name) + " = " +
                      TranslateDefault(d.default_text, Env(), &ignored));
    }
    BumpVersion();
    // The reload makes the new column visible to AddConstraint and to the later items.
    catalog_ = Catalog::Load(conn_, CatalogVersion());
    if (d.not_null) {
      sql::ConstraintDef k;
      k.name = d.not_null_name;
      k.type = 'N';
      k.columns = {d.name};
      AddConstraint(*catalog_->Find(t.owner, t.name), k, true);
    }
  }
  for (const sql::ConstraintDef& k : s.constraints) {
    // Each constraint gets a fresh catalog snapshot, since AddConstraint reloads the catalog.
    const CatObject* cur = catalog_->Find(t.owner, t.name);
    AddConstraint(*cur, k, true);
  }
  for (const sql::ColumnDef& d : s.modify_columns) ModifyColumn(t, d);
  if (!s.new_name.empty()) {
    // An empty rename_column means RENAME TO, which renames the table; otherwise new_name is the
    // column's new name.
    if (s.rename_column.empty())
      RenameObject(t, s.new_name);
    else
      RenameColumn(t, s.rename_column, s.new_name);
  }
  if (!s.drop_constraint.empty()) {
    std::string name = s.drop_constraint;
    // This marker makes the code drop the table's primary key, whatever its name; ORA-02441 when
    // there is none.
    if (name == "\x01P") {
      name.clear();
      for (const CatConstraint* k : catalog_->ConstraintsOf(t.id))
        if (k->type == 'P') name = k->name;
      if (name.empty()) throw OraError(2441, "Cannot drop nonexistent primary key");
    } else if (!catalog_->constraints.count({t.owner, name}) ||
               catalog_->constraints.at({t.owner, name}).table_id != t.id) {
      throw OraError(2443, "Cannot drop constraint  - nonexistent constraint");
    }
    DropConstraint(t.owner, name);
  }
  for (const std::string& c : s.drop_columns) {
    if (!t.Column(c)) throw OraError(904, "\"" + c + "\": invalid identifier");
    // Every constraint listing the column is dropped before the column goes.
    for (const CatConstraint* k : catalog_->ConstraintsOf(t.id))
      if (std::find(k->columns.begin(), k->columns.end(), c) != k->columns.end())
        DropConstraint(k->owner, k->name);
    SqliteStmt idx(
        conn_,
        "SELECT o.owner, o.name FROM ora$ind_columns ic JOIN ora$objects o ON o.obj = ic.obj "
        "JOIN ora$indexes i ON i.obj = ic.obj WHERE i.table_obj = ? AND ic.column_name = ?");
    idx.Bind(1, t.id).Bind(2, c);
    std::vector<std::pair<std::string, std::string>> drop;
    while (idx.Step()) drop.emplace_back(idx.Text(0), idx.Text(1));
    for (const auto& [o, n] : drop) {
      DropSqliteIndex(o, n);
      Exec(conn_, "DELETE FROM ora$objects WHERE owner = " + QuoteText(o) +
                      " AND name = " + QuoteText(n) + " AND type = 'INDEX'");
    }
    // A table with at most one column cannot lose it (ORA-12983).
    if (t.columns.size() <= 1) throw OraError(12983, "cannot drop all columns in a table");
    Exec(conn_, "ALTER TABLE " + t.sqlite_name + " DROP COLUMN " + QuoteIdent(c));
    Exec(conn_, "DELETE FROM ora$columns WHERE obj = " + id + " AND name = " + QuoteText(c));
    // Column ids are renumbered densely: ids 1, 2, 3 with 2 dropped become 1, 2.
    Exec(conn_,
         "UPDATE ora$columns SET column_id = (SELECT count(*) FROM ora$columns c2 WHERE c2.obj = "
         "ora$columns.obj "
         "AND c2.column_id <= ora$columns.column_id) WHERE obj = " +
             id);
  }
}

void SessionImpl::Truncate(const sql::Stmt& s) {
  const CatObject& t = ResolveObject(Env(), s.schema, s.name, s.name_offset);
  if (t.type != "TABLE") throw OraError(942, "table or view does not exist", s.name_offset);
  // Foreign keys of other tables block TRUNCATE (ORA-02266); a table's references to itself do
  // not.
  for (const CatConstraint* ref : catalog_->ReferencesTo(t.owner, t.name))
    if (ref->table_id != t.id)
      throw OraError(2266, "unique/primary keys in table referenced by enabled foreign keys");
  // The rows are deleted inside the DDL transaction, so delete triggers on the table fire;
  // ora$rowid_hwm is left alone.
  Exec(conn_, "DELETE FROM " + t.sqlite_name);
}

void SessionImpl::Comment(const sql::Stmt& s) {
  if (s.object_type == "COLUMN") {
    // COMMENT ON COLUMN [schema.]table.column: the parser put table in name (or schema) and column
    // in alias.
    std::string schema = s.alias.empty() ? "" : s.schema;
    // Example: for emp.sal, alias is empty, so the table is EMP (from schema) and the column is
    // SAL (from name). For scott.emp.sal the schema is SCOTT, the table EMP and the column SAL.
    std::string table = s.alias.empty() ? s.schema : s.name;
    std::string column = s.alias.empty() ? s.name : s.alias;
    const CatObject& t = ResolveObject(Env(), schema, table, s.name_offset);
    if (!t.Column(column)) throw OraError(904, "\"" + column + "\": invalid identifier");
    SqliteStmt up(conn_, "UPDATE ora$columns SET comments = ? WHERE obj = ? AND name = ?");
    up.Bind(1, s.comment_text).Bind(2, t.id).Bind(3, column).Step();
    return;
  }
  // Any object that resolves can carry a comment.
  const CatObject& t = ResolveObject(Env(), s.schema, s.name, s.name_offset);
  SqliteStmt up(conn_, "UPDATE ora$objects SET comments = ? WHERE obj = ?");
  up.Bind(1, s.comment_text).Bind(2, t.id).Step();
}

}  // namespace ociembedded
