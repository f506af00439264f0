/*
 * Decides, before a statement runs, whether the session's privileges allow it, and throws
 * ORA-01031 or a not-found error when they do not. CheckStatementPrivileges hands queries and DML
 * to Walker, which recurses through the statement tree and calls Need for each table, view or
 * sequence it meets, asking AccessControl for the matching object privilege. CheckDdlPrivileges
 * maps each DDL kind to the system privilege it needs through RequireSys, RequireCreate,
 * RequireAny and CheckDrop, and walks any query the DDL contains. Both return at once for an
 * unrestricted session. FindAnyObject resolves a written name the same way for every check.
 */
#include "embedded/engine/privilege_checks.h"

#include <set>
#include <vector>

#include "embedded/engine/access_control.h"
#include "embedded/engine/session_impl.h"

namespace ociembedded {
namespace {

using K = sql::Stmt::Kind;

// Thrown only after Sees has returned true for the object, so a caller who cannot see the object
// gets NotFound instead.
[[noreturn]] void Insufficient() { throw OraError(1031, "insufficient privileges"); }

// Raises the error a missing object of the same type would give, at the name's offset, so a denied
// check does not reveal that the object exists.
[[noreturn]] void NotFound(const CatObject& o, int offset) {
  if (o.type == "SEQUENCE") throw OraError(2289, "sequence does not exist", offset);
  if (o.type == "PROCEDURE" || o.type == "FUNCTION" || o.type == "PACKAGE")
    throw OraError(4043, "object " + o.name + " does not exist", offset);
  throw OraError(942, "table or view does not exist", offset);
}

// Walks a statement's tree and asks for the object privilege each named object needs.
class Walker {
 public:
  // `roles` is passed to every HasObject and Sees call. False asks whether the subject holds the
  // privilege without going through roles, which CheckReferences and CREATE VIEW need.
  Walker(SessionImpl& s, bool roles) : s_(s), ac_(Access(s)), roles_(roles) {}

  // Each query opens its own CTE scope. A WITH name is added only after its subquery has been
  // walked, so a CTE body that names itself or a later CTE is checked as a real table, while later
  // CTEs see the earlier names. Set operands and ORDER BY are walked inside the same scope. The
  // scope is popped at the end, so the names do not leak into sibling queries.
  void Query(const sql::Select& q) {
    ctes_.emplace_back();
    for (const auto& [name, sub] : q.with) {
      Query(*sub);
      ctes_.back().insert(name);
    }
    if (q.block) Block(*q.block);
    if (q.left) Query(*q.left);
    if (q.right) Query(*q.right);
    for (const auto& o : q.order_by) Expr(o.expr.get());
    ctes_.pop_back();
  }

  // Only names ending in NEXTVAL or CURRVAL are checked here, as SELECT on a sequence. For
  // example, {HR, SEQ1, NEXTVAL} checks HR.SEQ1, while {SEQ1, NEXTVAL} leaves the schema empty so
  // that FindAnyObject resolves it. Arguments and scalar subqueries are walked recursively.
  void Expr(const sql::Expr* e) {
    if (!e) return;
    if (e->kind == sql::Expr::Kind::Name && e->parts.size() >= 2 &&
        (e->parts.back() == "NEXTVAL" || e->parts.back() == "CURRVAL")) {
      std::string schema = e->parts.size() == 3 ? e->parts[0] : "";
      Need(schema, e->parts[e->parts.size() - 2], e->offset, "SELECT", {}, true);
    }
    for (const auto& a : e->args) Expr(a.get());
    if (e->sub) Query(*e->sub);
  }

  // With a column list, every column must carry the privilege: UPDATE of A and B fails if either A
  // or B is refused. An empty list asks for the privilege on the whole object. A failure becomes
  // ORA-01031 if the object is visible under the same roles setting, and the type's not-found
  // error otherwise.
  void Need(const std::string& schema, const std::string& name, int offset,
            const std::string& privilege, const std::vector<std::string>& columns,
            bool sequence = false) {
    const CatObject* o = FindAnyObject(s_, schema, name);
    if (!o || (o->type == "SEQUENCE") != sequence) return;  // the translator reported it
    bool ok = true;
    if (columns.empty()) {
      ok = ac_.HasObject(*o, privilege, std::string(), roles_);
    } else {
      for (const std::string& c : columns) ok = ok && ac_.HasObject(*o, privilege, c, roles_);
    }
    if (ok) return;
    if (ac_.Sees(*o, roles_)) Insufficient();
    NotFound(*o, offset);
  }

  // Checks the target first, then everything the statement reads: its query, VALUES rows, WHERE
  // and RETURNING. UPDATE gathers the columns of all SET clauses into one list. MERGE asks for
  // UPDATE (plus DELETE when a DELETE WHERE is present) for matched clauses and INSERT for
  // unmatched ones, then SELECT on the source. Other kinds return without any check.
  void Statement(const sql::Stmt& st) {
    switch (st.kind) {
      case K::Select:
        Query(*st.query);
        break;
      case K::Insert:
        Need(st.schema, st.name, st.name_offset, "INSERT", st.columns);
        break;
      case K::Update: {
        std::vector<std::string> cols;
        for (const auto& u : st.sets) cols.insert(cols.end(), u.columns.begin(), u.columns.end());
        Need(st.schema, st.name, st.name_offset, "UPDATE", cols);
        for (const auto& u : st.sets) Expr(u.value.get());
        break;
      }
      case K::Delete:
        Need(st.schema, st.name, st.name_offset, "DELETE", {});
        break;
      case K::Merge:
        for (const auto& c : st.merge_clauses) {
          if (c.matched) {
            std::vector<std::string> cols;
            for (const auto& u : c.sets)
              cols.insert(cols.end(), u.columns.begin(), u.columns.end());
            Need(st.schema, st.name, st.name_offset, "UPDATE", cols);
            if (c.delete_where) Need(st.schema, st.name, st.name_offset, "DELETE", {});
            for (const auto& u : c.sets) Expr(u.value.get());
          } else {
            Need(st.schema, st.name, st.name_offset, "INSERT", c.columns);
            for (const auto& v : c.values) Expr(v.get());
          }
        }
        if (st.merge_source) From(*st.merge_source);
        Expr(st.merge_on.get());
        break;
      default:
        return;
    }
    // Select already walked its query in the switch. This covers the subquery of INSERT ... SELECT
    // and similar statements.
    if (st.kind != K::Select && st.query) Query(*st.query);
    for (const auto& row : st.values)
      for (const auto& v : row) Expr(v.get());
    Expr(st.where.get());
    for (const auto& r : st.returning.exprs) Expr(r.get());
  }

 private:
  void Block(const sql::QueryBlock& b) {
    for (const auto& t : b.from) From(*t);
    for (const auto& i : b.items) Expr(i.expr.get());
    Expr(b.where.get());
    for (const auto& g : b.group_by) Expr(g.get());
    Expr(b.having.get());
  }

  // A name without a schema that matches any enclosing CTE reads no stored object and is skipped.
  // A schema-qualified name always goes to Need.
  void From(const sql::TableRef& t) {
    switch (t.kind) {
      case sql::TableRef::Kind::Table:
        if (t.schema.empty() && IsCte(t.name)) return;
        Need(t.schema, t.name, t.offset, "SELECT", {});
        break;
      case sql::TableRef::Kind::Subquery:
        Query(*t.sub);
        break;
      case sql::TableRef::Kind::Join:
        From(*t.left);
        From(*t.right);
        Expr(t.on.get());
        break;
    }
  }

  bool IsCte(const std::string& name) const {
    for (const auto& level : ctes_)
      if (level.count(name)) return true;
    return false;
  }

  SessionImpl& s_;
  AccessControl& ac_;
  bool roles_;
  // One set of CTE names for each nested Query call; Query pushes and pops them.
  std::vector<std::set<std::string>> ctes_;
};

void RequireSys(AccessControl& ac, const std::string& privilege) {
  if (!ac.HasSys(privilege)) Insufficient();
}

// CREATE x in `owner`'s schema: CREATE x for one's own, CREATE ANY x for another's.
void RequireCreate(AccessControl& ac, const std::string& owner, const std::string& what) {
  // For example, subject HR creating a table in HR needs CREATE TABLE, and creating one in SCOTT
  // needs CREATE ANY TABLE.
  RequireSys(ac, owner == ac.Subject() ? "CREATE " + what : "CREATE ANY " + what);
}

// Work on an object of another schema that only an ANY privilege allows (DROP, TRUNCATE…).
void RequireAny(SessionImpl& s, AccessControl& ac, const std::string& schema,
                const std::string& name, int offset, const std::string& privilege) {
  // An unresolved name, or an object the subject owns, passes and leaves any not-found error to
  // the statement. Otherwise the ANY privilege is required, and visibility decides between
  // ORA-01031 and not-found.
  const CatObject* o = FindAnyObject(s, schema, name);
  if (!o || o->owner == ac.Subject() || ac.HasSys(privilege)) return;
  if (ac.Sees(*o)) Insufficient();
  NotFound(*o, offset);
}

std::string OwnerOf(SessionImpl& s, const std::string& schema) {
  return schema.empty() ? s.Context().schema : schema;
}

void CheckReferences(SessionImpl& s, const sql::Stmt& st) {
  Walker direct(s, false);  // REFERENCES must be granted to the owner itself
  // Only constraints of type 'R' name another table. Each one needs REFERENCES on that table,
  // reported at the statement's offset.
  for (const auto& k : st.constraints)
    if (k.type == 'R') direct.Need(k.ref_schema, k.ref_table, st.offset, "REFERENCES", {});
}

// USER and DIRECTORY need fixed system privileges, and a public synonym needs DROP PUBLIC SYNONYM.
// Any other drop in the subject's own schema passes. FUNCTION and every PACKAGE type are checked
// as PROCEDURE, so dropping another schema's package body needs DROP ANY PROCEDURE. INDEX needs
// DROP ANY INDEX without any lookup.
void CheckDrop(SessionImpl& s, AccessControl& ac, const sql::Stmt& st) {
  const std::string& type = st.object_type;
  if (type == "USER") return RequireSys(ac, "DROP USER");
  if (type == "DIRECTORY") return RequireSys(ac, "DROP ANY DIRECTORY");
  if (type == "ROLE") return;  // the role statements check their own
  if (type == "SYNONYM" && st.is_public) return RequireSys(ac, "DROP PUBLIC SYNONYM");
  if (OwnerOf(s, st.schema) == ac.Subject()) return;
  std::string what =
      type == "FUNCTION" || type.rfind("PACKAGE", 0) == 0 ? std::string("PROCEDURE") : type;
  if (type == "INDEX") {
    if (!ac.HasSys("DROP ANY INDEX")) Insufficient();
    return;
  }
  // Uses a plain Find, not FindAnyObject, so a synonym being dropped is judged itself and not
  // through its target. An object that is not found passes.
  const CatObject* o = s.CurrentCatalog().Find(OwnerOf(s, st.schema), st.name);
  if (!o || ac.HasSys("DROP ANY " + what)) return;
  if (ac.Sees(*o)) Insufficient();
  NotFound(*o, st.name_offset);
}

}  // namespace

// An unqualified name is looked up in the current schema, then PUBLIC, then SYS, where only
// builtin objects count. A qualified name is looked up in its own schema only. Synonyms are
// followed for at most 16 hops. A chain that still ends on a synonym, or points to nothing, yields
// null, so a cycle such as A -> B -> A returns null instead of looping.
const CatObject* FindAnyObject(SessionImpl& s, const std::string& schema, const std::string& name) {
  const Catalog& cat = s.CurrentCatalog();
  const CatObject* o = nullptr;
  if (!schema.empty()) {
    o = cat.Find(schema, name);
  } else {
    o = cat.Find(s.Context().schema, name);
    if (!o) o = cat.Find("PUBLIC", name);
    if (!o) {
      o = cat.Find("SYS", name);
      if (o && !o->builtin) o = nullptr;
    }
  }
  for (int depth = 0; o && o->type == "SYNONYM" && depth < 16; ++depth)
    o = cat.Find(o->target_owner, o->target_name);
  return o && o->type != "SYNONYM" ? o : nullptr;
}

void CheckStatementPrivileges(SessionImpl& s, const sql::Stmt& stmt) {
  // Unrestricted sessions skip the walk; all others are checked with roles enabled.
  if (Access(s).Unrestricted()) return;
  Walker(s, true).Statement(stmt);
}

bool MayExecute(SessionImpl& s, const CatObject& unit) {
  return Access(s).HasObject(unit, "EXECUTE");
}

// CREATE TABLE ... AS SELECT checks its query with roles. CREATE VIEW checks it without roles.
// ALTER SEQUENCE asks Need for a sequence. CREATE INDEX needs CREATE ANY INDEX only for another
// schema, and always needs INDEX on the table.
void CheckDdlPrivileges(SessionImpl& s, const sql::Stmt& st) {
  AccessControl& ac = Access(s);
  if (ac.Unrestricted()) return;
  std::string owner = OwnerOf(s, st.schema);
  switch (st.kind) {
    case K::CreateTable:
      RequireCreate(ac, owner, "TABLE");
      if (st.query) Walker(s, true).Query(*st.query);
      CheckReferences(s, st);
      break;
    case K::CreateView:
      RequireCreate(ac, owner, "VIEW");
      // The view runs with its owner's rights, so the owner must hold them without roles.
      Walker(s, false).Query(*st.query);
      break;
    case K::CreateSequence:
      RequireCreate(ac, owner, "SEQUENCE");
      break;
    case K::AlterSequence:
      Walker(s, true).Need(st.schema, st.name, st.name_offset, "ALTER", {}, true);
      break;
    case K::CreateIndex:
      if (owner != ac.Subject()) RequireSys(ac, "CREATE ANY INDEX");
      Walker(s, true).Need(st.index_table_schema, st.index_table, st.offset, "INDEX", {});
      break;
    case K::CreateSynonym:
      if (st.is_public)
        RequireSys(ac, "CREATE PUBLIC SYNONYM");
      else
        RequireCreate(ac, owner, "SYNONYM");
      break;
    case K::CreateUser:
      RequireSys(ac, "CREATE USER");
      break;
    case K::AlterUser:
      // Anyone may change their own password; everything else needs ALTER USER.
      if (st.name != ac.SessionUser() || st.grant || st.lock || st.expire || st.externally)
        RequireSys(ac, "ALTER USER");
      break;
    case K::Drop:
      CheckDrop(s, ac, st);
      break;
    case K::CreateProgram:
      RequireCreate(ac, owner,
                    st.object_type == "FUNCTION" || st.object_type.rfind("PACKAGE", 0) == 0
                        ? std::string("PROCEDURE")
                        : st.object_type);
      break;
    case K::AlterTable:
      Walker(s, true).Need(st.schema, st.name, st.name_offset, "ALTER", {});
      CheckReferences(s, st);
      break;
    case K::Truncate:
      RequireAny(s, ac, st.schema, st.name, st.name_offset, "DROP ANY TABLE");
      break;
    case K::Comment:
      // With no alias, `schema` holds the table and `name` the column, so the table is resolved
      // unqualified. Otherwise `schema` and `name` name the table.
      if (st.object_type == "COLUMN")  // [schema.]table.column: see SessionImpl::Comment
        RequireAny(s, ac, st.alias.empty() ? "" : st.schema, st.alias.empty() ? st.schema : st.name,
                   st.name_offset, "COMMENT ANY TABLE");
      else
        RequireAny(s, ac, st.schema, st.name, st.name_offset, "COMMENT ANY TABLE");
      break;
    case K::Other:
      // Separate ifs, but only one can match because each compares the same object_type. TYPE
      // follows the CREATE / CREATE ANY rule of RequireCreate.
      if (st.object_type == "DIRECTORY") RequireSys(ac, "CREATE ANY DIRECTORY");
      if (st.object_type == "ROLE") RequireSys(ac, "CREATE ROLE");
      // CREATE TRIGGER is a stored-unit statement; an Other of type TRIGGER alters one.
      if (st.object_type == "TRIGGER" && owner != ac.Subject()) RequireSys(ac, "ALTER ANY TRIGGER");
      if (st.object_type == "TYPE") RequireCreate(ac, owner, st.object_type);
      break;
    default:
      break;
  }
}

}  // namespace ociembedded
