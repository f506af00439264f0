/*
 * Carries out the privilege statements against the catalog tables ora$sys_privs, ora$role_privs,
 * ora$tab_privs and ora$roles through the session's SQLite connection. RunPrivilegeDdl is the
 * entry point: it builds a GrantContext from the session, its AccessControl and connection, then
 * routes GRANT and REVOKE to the system-privilege or object-privilege path and handles CREATE and
 * DROP ROLE. For other DDL it does the grant upkeep (default roles, a dropped user's grants,
 * directory grants) and returns false so the caller runs the DDL. Every permission check reads the
 * PrivilegeSnapshot from AccessControl::Grants(). SetRole only hands a new enabled-role set to
 * AccessControl.
 */
#include "embedded/engine/grant_statements.h"

#include <algorithm>
#include <set>

#include "embedded/engine/access_control.h"
#include "embedded/engine/password_hash.h"
#include "embedded/engine/privilege_checks.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {
namespace {

using K = sql::Stmt::Kind;

[[noreturn]] void Insufficient() { throw OraError(1031, "insufficient privileges"); }

// What a GRANT or REVOKE works with: the session, its rights and the connection.
struct GrantContext {
  SessionImpl& s;
  AccessControl& ac;
  sqlite3* db;
  const PrivilegeSnapshot& p() const { return ac.Grants(); }
};

// PUBLIC always counts as an existing grantee; any other name must be a user in the current
// catalog or a role.
bool Exists(const GrantContext& g, const std::string& grantee) {
  return grantee == "PUBLIC" || g.s.CurrentCatalog().users.count(grantee) || g.p().IsRole(grantee);
}

// The holder's own grant of `what` (a system privilege or a role) carries the ADMIN option.
bool HoldsWithAdmin(const GrantContext& g, const std::string& what, bool role) {
  // Walks every name Holders returns. For a role, the grant row's admin flag must be set; for a
  // system privilege, the stored map value is itself the admin flag.
  for (const std::string& h : g.ac.Holders()) {
    if (role) {
      auto it = g.p().roles.find(h);
      if (it != g.p().roles.end() && it->second.count(what) && it->second.at(what).admin)
        return true;
    } else {
      auto it = g.p().sys.find(h);
      if (it != g.p().sys.end() && it->second.count(what) && it->second.at(what)) return true;
    }
  }
  return false;
}

// ---- system privileges and roles ----

void RequireAdmin(const GrantContext& g, const std::string& what, bool role) {
  // Checks run in this order: an unrestricted session or the holder's own ADMIN grant, then GRANT
  // ANY ROLE or GRANT ANY PRIVILEGE. Failing all of them gives ORA-01932 for a role and ORA-01031
  // for a system privilege.
  if (g.ac.Unrestricted() || HoldsWithAdmin(g, what, role)) return;
  if (g.ac.HasSys(role ? "GRANT ANY ROLE" : "GRANT ANY PRIVILEGE")) return;
  if (role) throw OraError(1932, "ADMIN option not granted for role '" + what + "'");
  Insufficient();
}

// A name in a GRANT without ON: a role or a system privilege (ALL: every one).
std::vector<std::string> SystemNames(const GrantContext& g, const sql::PrivilegeItem& item) {
  // ALL expands to every system privilege and never to roles.
  if (item.name == "ALL") return SystemPrivileges();
  if (g.p().IsRole(item.name) || IsSystemPrivilege(item.name)) return {item.name};
  // A one-word name that is no object-privilege keyword is taken for a missing role (ORA-01919):
  // GRANT MANAGER TO x gives that error. An object keyword used without ON, or an unknown
  // multi-word name, gives ORA-00990.
  if (item.name.find(' ') == std::string::npos &&
      std::set<std::string>{"SELECT", "INSERT", "UPDATE", "DELETE", "EXECUTE", "REFERENCES",
                            "ALTER", "INDEX", "READ", "WRITE"}
              .count(item.name) == 0)
    throw OraError(1919, "role '" + item.name + "' does not exist", item.offset);
  throw OraError(990, "missing or invalid privilege", item.offset);
}

void GrantSystem(const GrantContext& g, const sql::GrantSpec& spec) {
  // WITH GRANT OPTION belongs to object grants; here it fails with ORA-00993.
  if (spec.with_grant) throw OraError(993, "missing GRANT keyword");
  for (const sql::PrivilegeItem& item : spec.items) {
    for (const std::string& name : SystemNames(g, item)) {
      bool role = g.p().IsRole(name);
      RequireAdmin(g, name, role);
      for (const std::string& grantee : spec.grantees) {
        // Refuses to grant role R to itself, and refuses to grant R to a role S that R already
        // reaches. Example: B is granted to A, so RoleClosure({A}) holds B, and GRANT A TO B fails
        // with ORA-01934.
        if (role && (grantee == name ||
                     (g.p().IsRole(grantee) && g.p().RoleClosure({name}).count(grantee))))
          throw OraError(1934, "circular role grant detected");
        // Upsert: max(old, new) never lowers admin_option. A plain GRANT R TO u after GRANT R TO u
        // WITH ADMIN OPTION therefore leaves the flag at 1.
        SqliteStmt st(g.db, role ? "INSERT INTO ora$role_privs VALUES (?, ?, ?, 1) "
                                   "ON CONFLICT(grantee, role) DO UPDATE SET admin_option = "
                                   "max(admin_option, excluded.admin_option)"
                                 : "INSERT INTO ora$sys_privs VALUES (?, ?, ?) "
                                   "ON CONFLICT(grantee, privilege) DO UPDATE SET admin_option = "
                                   "max(admin_option, excluded.admin_option)");
        st.Bind(1, grantee).Bind(2, name).Bind(3, int64_t(spec.with_admin ? 1 : 0)).Step();
      }
    }
  }
}

void RevokeSystem(const GrantContext& g, const sql::GrantSpec& spec) {
  for (const sql::PrivilegeItem& item : spec.items) {
    for (const std::string& name : SystemNames(g, item)) {
      bool role = g.p().IsRole(name);
      RequireAdmin(g, name, role);
      for (const std::string& grantee : spec.grantees) {
        SqliteStmt st(g.db, role ? "DELETE FROM ora$role_privs WHERE grantee = ? AND role = ?"
                                 : "DELETE FROM ora$sys_privs WHERE grantee = ? AND privilege = ?");
        st.Bind(1, grantee).Bind(2, name).Step();
        // A REVOKE naming ALL passes over privileges the grantee never had. Any other name whose
        // DELETE removed no row fails with ORA-01951 for a role or ORA-01952 for a system
        // privilege.
        if (sqlite3_changes(g.db) > 0 || item.name == "ALL") continue;
        if (role) throw OraError(1951, "ROLE '" + name + "' not granted to '" + grantee + "'");
        throw OraError(1952, "system privileges not granted to '" + grantee + "'");
      }
    }
  }
}

// ---- object privileges ----

struct Target {
  // Exactly one of object and directory identifies the target. type is the key ObjectNames looks
  // up.
  const CatObject* object = nullptr;  // null for a directory
  std::string directory;
  std::string type;  // TABLE, VIEW, SEQUENCE, PROCEDURE, DIRECTORY
};

Target FindTarget(const GrantContext& g, const sql::GrantSpec& spec) {
  Target t;
  if (spec.directory) {
    SqliteStmt st(g.db, "SELECT 1 FROM \"ora$directories\" WHERE name = ?");
    st.Bind(1, spec.name);
    if (!st.Step()) throw OraError(22930, "directory does not exist", spec.name_offset);
    t.directory = spec.name;
    t.type = "DIRECTORY";
    return t;
  }
  t.object = FindAnyObject(g.s, spec.schema, spec.name);
  if (!t.object) throw OraError(942, "table or view does not exist", spec.name_offset);
  // Functions and packages are checked as procedures, so EXECUTE is the only privilege valid on
  // them.
  t.type =
      t.object->type == "FUNCTION" || t.object->type == "PACKAGE" ? "PROCEDURE" : t.object->type;
  return t;
}

// The privileges `item` names on an object of `type`, checked as Oracle checks them.
std::vector<std::string> ObjectNames(const std::string& type, const sql::PrivilegeItem& item) {
  // The privileges each target type accepts; ALL expands to the whole list for that type.
  static const std::map<std::string, std::vector<std::string>> valid = {
      {"TABLE", {"ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES", "SELECT", "UPDATE"}},
      {"VIEW", {"DELETE", "INSERT", "REFERENCES", "SELECT", "UPDATE"}},
      {"SEQUENCE", {"ALTER", "SELECT"}},
      {"PROCEDURE", {"EXECUTE"}},
      {"DIRECTORY", {"READ", "WRITE"}}};
  auto it = valid.find(type);
  // An object type missing from this table accepts no privilege at all and gives ORA-00990.
  if (it == valid.end()) throw OraError(990, "missing or invalid privilege", item.offset);
  if (item.name == "ALL") return it->second;
  const auto& ok = it->second;
  if (std::find(ok.begin(), ok.end(), item.name) != ok.end()) return {item.name};
  // A privilege that does not fit the type gets Oracle's type-specific error where one exists, and
  // ORA-00990 otherwise.
  if (type == "TABLE" && item.name == "EXECUTE")
    throw OraError(2224, "EXECUTE privilege not allowed for tables", item.offset);
  if (type == "VIEW" && (item.name == "ALTER" || item.name == "INDEX" || item.name == "EXECUTE"))
    throw OraError(2204, "ALTER, INDEX and EXECUTE not allowed for views", item.offset);
  if (type == "SEQUENCE")
    throw OraError(2205, "only SELECT and ALTER privileges are valid for sequences", item.offset);
  if (type == "PROCEDURE")
    throw OraError(2225, "only EXECUTE and DEBUG privileges are valid for procedures", item.offset);
  throw OraError(990, "missing or invalid privilege", item.offset);
}

// Who the grant is recorded as made by: the subject when it owns the object or holds the
// privilege WITH GRANT OPTION; the owner when GRANT ANY OBJECT PRIVILEGE speaks for it.
std::string Grantor(const GrantContext& g, const Target& t, const std::string& privilege) {
  const std::string& me = g.ac.Subject();
  // When the subject owns the object, or the session is unrestricted, the grant is recorded as
  // made by the owner, even when an unrestricted session grants on another user's object.
  if (t.object && (t.object->owner == me || g.ac.Unrestricted())) return t.object->owner;
  // For a directory, an unrestricted session records itself as grantor.
  if (!t.object && g.ac.Unrestricted()) return me;
  // Otherwise the subject needs a grantable grant of this exact privilege made to itself on this
  // object or directory. Grants reaching it through roles or PUBLIC do not count, because
  // og.grantee must equal the subject.
  for (const ObjectGrant& og : g.p().objects)
    if (og.grantable && og.privilege == privilege && (og.grantee == me) &&
        (t.object ? og.obj == t.object->id : og.obj == 0 && og.directory == t.directory))
      return me;
  if (t.object && g.ac.HasSys("GRANT ANY OBJECT PRIVILEGE")) return t.object->owner;
  // With no right to grant, an object the subject cannot see reports ORA-00942 instead of
  // ORA-01031, so the error does not reveal that the object exists.
  if (t.object && !g.ac.Sees(*t.object)) throw OraError(942, "table or view does not exist");
  Insufficient();
}

// Fills the two target columns at `at` and `at + 1`: (object id, NULL) for an object and (0, name)
// for a directory. The "directory IS ?" clauses depend on this, because IS matches NULL for object
// rows.
void BindTarget(SqliteStmt& st, int at, const Target& t) {
  if (t.object) {
    st.Bind(at, t.object->id).BindNull(at + 1);
  } else {
    st.Bind(at, int64_t{0}).Bind(at + 1, t.directory);
  }
}

void GrantObject(const GrantContext& g, const sql::GrantSpec& spec) {
  if (spec.with_admin) throw OraError(993, "missing GRANT keyword");
  Target t = FindTarget(g, spec);
  for (const sql::PrivilegeItem& item : spec.items) {
    for (const std::string& priv : ObjectNames(t.type, item)) {
      std::string grantor = Grantor(g, t, priv);
      for (const std::string& grantee : spec.grantees) {
        // Raised per grantee, after any rows for earlier grantees in the list have already been
        // written.
        if (grantee == g.ac.Subject())
          throw OraError(1749, "you may not GRANT/REVOKE privileges to/from yourself");
        if (spec.with_grant && g.p().IsRole(grantee))
          throw OraError(1926, "cannot GRANT to a role WITH GRANT OPTION");
        std::vector<std::string> cols = item.columns;
        // With no column list the loop runs once with an empty string. That is stored as a NULL
        // column_name and matched through coalesce(column_name, '').
        if (cols.empty()) cols.push_back(std::string());
        for (const std::string& col : cols) {
          // Replaces any row this grantor already gave instead of adding a duplicate. RETURNING
          // brings back the old grantable flag, so a plain repeat of a grant keeps an earlier
          // grant option: a grant WITH GRANT OPTION followed by a plain grant re-inserts grantable
          // 1.
          SqliteStmt del(g.db,
                         "DELETE FROM ora$tab_privs WHERE grantee = ? AND obj = ? AND "
                         "directory IS ? AND privilege = ? AND coalesce(column_name, '') = ? AND "
                         "grantor = ? RETURNING grantable");
          del.Bind(1, grantee);
          BindTarget(del, 2, t);
          del.Bind(4, priv).Bind(5, col).Bind(6, grantor);
          bool grantable = spec.with_grant;
          while (del.Step()) grantable = grantable || del.Int(0) != 0;
          SqliteStmt ins(g.db, "INSERT INTO ora$tab_privs VALUES (?, ?, ?, ?, ?, ?, ?)");
          ins.Bind(1, grantee);
          BindTarget(ins, 2, t);
          ins.Bind(4, priv);
          if (col.empty())
            ins.BindNull(5);
          else
            ins.Bind(5, col);
          ins.Bind(6, grantor).Bind(7, int64_t(grantable ? 1 : 0)).Step();
        }
      }
    }
  }
}

// Removes `grantee`'s `privilege` granted by `grantor`, and what the grantee passed on.
int RevokeCascade(const GrantContext& g, const Target& t, const std::string& privilege,
                  const std::string& grantee, const std::string& grantor, int depth = 0) {
  // Matches every column of the privilege, because there is no column_name condition, so column
  // grants from this grantor go too.
  SqliteStmt del(g.db,
                 "DELETE FROM ora$tab_privs WHERE grantee = ? AND obj = ? AND directory IS ? "
                 "AND privilege = ? AND grantor = ?");
  del.Bind(1, grantee);
  BindTarget(del, 2, t);
  del.Bind(4, privilege).Bind(5, grantor).Step();
  int n = sqlite3_changes(g.db);
  // Stops when nothing was removed or past depth 32, which bounds the recursion when grants form a
  // cycle such as A to B and B back to A.
  if (n == 0 || depth > 32) return n;
  std::vector<std::string> passed;
  // The grantees who received the privilege from this grantee are all collected first, so this
  // SELECT has finished before the nested DELETEs run.
  SqliteStmt next(g.db,
                  "SELECT DISTINCT grantee FROM ora$tab_privs WHERE obj = ? AND directory IS ? "
                  "AND privilege = ? AND grantor = ?");
  BindTarget(next, 1, t);
  next.Bind(3, privilege).Bind(4, grantee);
  while (next.Step()) passed.push_back(next.Text(0));
  // The returned count covers only rows removed directly, not those removed by the cascade.
  for (const std::string& p : passed) RevokeCascade(g, t, privilege, p, grantee, depth + 1);
  return n;
}

void RevokeObject(const GrantContext& g, const sql::GrantSpec& spec) {
  Target t = FindTarget(g, spec);
  std::string me = g.ac.Subject();
  // Mirrors Grantor: an owner, an unrestricted session or a holder of GRANT ANY OBJECT PRIVILEGE
  // revokes grants recorded under the owner's name. Everyone else, and any session on a directory,
  // revokes grants recorded under its own name.
  bool as_owner =
      g.ac.Unrestricted() ||
      (t.object && (t.object->owner == me || g.ac.HasSys("GRANT ANY OBJECT PRIVILEGE")));
  std::string grantor = as_owner && t.object ? t.object->owner : me;
  for (const std::string& grantee : spec.grantees) {
    if (grantee == me) throw OraError(1749, "you may not GRANT/REVOKE privileges to/from yourself");
    int revoked = 0;
    for (const sql::PrivilegeItem& item : spec.items)
      for (const std::string& priv : ObjectNames(t.type, item))
        revoked += RevokeCascade(g, t, priv, grantee, grantor);
    // Counted over all items for one grantee: only when none of the named privileges removed a row
    // does it fail, with ORA-00942 for an object the subject cannot see and ORA-01927 otherwise.
    if (revoked == 0) {
      if (t.object && !g.ac.Sees(*t.object))
        throw OraError(942, "table or view does not exist", spec.name_offset);
      throw OraError(1927, "cannot REVOKE privileges you did not grant");
    }
  }
}

// ---- roles ----

void CreateRole(const GrantContext& g, const sql::Stmt& st) {
  // Roles share one namespace with users, so either kind of clash gives ORA-01921.
  if (g.s.CurrentCatalog().users.count(st.name) || g.p().IsRole(st.name))
    throw OraError(1921, "role name '" + st.name + "' conflicts with another user or role name",
                   st.name_offset);
  SqliteStmt ins(g.db, "INSERT INTO ora$roles VALUES (?, ?, ?)");
  ins.Bind(1, st.name);
  // A password role stores a fresh salt and the hash of the password with it; a role without a
  // password stores NULL in both columns.
  if (st.password_given) {
    std::string salt = NewSalt();
    ins.Bind(2, salt).Bind(3, HashPassword(salt, st.password));
  } else {
    ins.BindNull(2).BindNull(3);
  }
  ins.Step();
  // The creator may grant it on.
  SqliteStmt own(g.db, "INSERT OR REPLACE INTO ora$role_privs VALUES (?, ?, 1, 1)");
  own.Bind(1, g.ac.SessionUser()).Bind(2, st.name).Step();
}

void DropRole(const GrantContext& g, const sql::Stmt& st) {
  if (!g.p().IsRole(st.name))
    throw OraError(1919, "role '" + st.name + "' does not exist", st.name_offset);
  // Dropping a role needs an unrestricted session, the ADMIN option on the role, or DROP ANY ROLE.
  if (!g.ac.Unrestricted() && !HoldsWithAdmin(g, st.name, true)) {
    if (!g.ac.HasSys("DROP ANY ROLE")) Insufficient();
  }
  // Removes the definition, every grant of the role, and every system, role and object privilege
  // granted to it. ?1 lets each statement take the single bound name.
  for (const char* sql :
       {"DELETE FROM ora$roles WHERE name = ?1", "DELETE FROM ora$role_privs WHERE role = ?1",
        "DELETE FROM ora$role_privs WHERE grantee = ?1",
        "DELETE FROM ora$sys_privs WHERE grantee = ?1",
        "DELETE FROM ora$tab_privs WHERE grantee = ?1"}) {
    SqliteStmt del(g.db, sql);
    del.Bind(1, st.name).Step();
  }
}

// Only roles granted directly to the user can be made default, not those granted to PUBLIC or
// reached through other roles. Every direct grant row is then rewritten, so roles left out become
// non-default. Example: direct {A, B, C} with DEFAULT ROLE ALL EXCEPT B gives A=1, B=0, C=1. Names
// in EXCEPT that were never granted are ignored, while a listed role that was never granted fails
// with ORA-01955.
void DefaultRoles(const GrantContext& g, const sql::Stmt& st) {
  if (!g.s.CurrentCatalog().users.count(st.name))
    throw OraError(1918, "user '" + st.name + "' does not exist");
  const sql::GrantSpec& spec = *st.grant;
  std::set<std::string> direct;
  auto it = g.p().roles.find(st.name);
  if (it != g.p().roles.end())
    for (const auto& [role, grant] : it->second) direct.insert(role);
  std::set<std::string> on;
  if (spec.all) {
    on = direct;
    for (const std::string& r : spec.except) on.erase(r);
  } else if (!spec.none) {
    for (const auto& [role, pw] : spec.roles) {
      if (!direct.count(role))
        throw OraError(1955, "DEFAULT ROLE '" + role + "' not granted to user");
      on.insert(role);
    }
  }
  for (const std::string& r : direct) {
    SqliteStmt up(g.db,
                  "UPDATE ora$role_privs SET default_role = ? WHERE grantee = ? AND role = ?");
    up.Bind(1, int64_t(on.count(r) ? 1 : 0)).Bind(2, st.name).Bind(3, r).Step();
  }
}

// Removes the dropped user's own grants and also every object grant the user made to others.
void DropGrantsOf(sqlite3* db, const std::string& user) {
  for (const char* sql : {"DELETE FROM ora$role_privs WHERE grantee = ?1",
                          "DELETE FROM ora$sys_privs WHERE grantee = ?1",
                          "DELETE FROM ora$tab_privs WHERE grantee = ?1 OR grantor = ?1"}) {
    SqliteStmt del(db, sql);
    del.Bind(1, user).Step();
  }
}

// Runs for each DIRECTORY DDL. It clears every grant on the name first, so CREATE OR REPLACE
// leaves only the creator's READ and WRITE, and DROP ends after the clearing.
void DirectoryUpkeep(const GrantContext& g, const sql::Stmt& st) {
  SqliteStmt del(g.db, "DELETE FROM ora$tab_privs WHERE obj = 0 AND directory = ?");
  del.Bind(1, st.name).Step();
  if (st.kind == K::Drop) return;
  // Whoever creates a directory may read and write it and pass that on.
  for (const char* priv : {"READ", "WRITE"}) {
    // The row reads (grantee, obj 0, directory, privilege, no column, grantor, grantable 1), with
    // the creator as both grantee and grantor.
    SqliteStmt ins(g.db, "INSERT INTO ora$tab_privs VALUES (?, 0, ?, ?, NULL, ?, 1)");
    ins.Bind(1, g.ac.SessionUser()).Bind(2, st.name).Bind(3, std::string(priv));
    ins.Bind(4, g.ac.SessionUser()).Step();
  }
}

}  // namespace

bool RunPrivilegeDdl(SessionImpl& s, const sql::Stmt& st) {
  GrantContext g{s, Access(s), s.Connection()};
  bool grant = st.kind == K::Grant, revoke = st.kind == K::Revoke;
  bool role = st.object_type == "ROLE" && (st.kind == K::Other || st.kind == K::Drop);
  // Without enforcement the privilege statements succeed and write nothing; other DDL gets false
  // and runs without checks.
  if (!g.p().enforced) return grant || revoke || role;  // an old database: nothing recorded
  if (grant || revoke) {
    const sql::GrantSpec& spec = *st.grant;
    // Every grantee is checked before any row is written, so an unknown grantee fails the
    // statement with nothing changed.
    for (const std::string& grantee : spec.grantees)
      if (!Exists(g, grantee))
        throw OraError(1917, "user or role '" + grantee + "' does not exist");
    if (spec.on_object)
      grant ? GrantObject(g, spec) : RevokeObject(g, spec);
    else
      grant ? GrantSystem(g, spec) : RevokeSystem(g, spec);
    return true;
  }
  // CREATE ROLE arrives as Kind Other with object_type ROLE.
  if (role && st.kind == K::Other) {
    CheckDdlPrivileges(s, st);
    CreateRole(g, st);
    return true;
  }
  if (role) {
    DropRole(g, st);
    return true;
  }
  // Ordinary DDL: its privileges are checked here and the upkeep is done, and false tells the
  // caller to run the DDL itself.
  CheckDdlPrivileges(s, st);
  if (st.kind == K::CreateUser && g.p().IsRole(st.name))
    throw OraError(1920, "user name '" + st.name + "' conflicts with another user or role name");
  if (st.kind == K::AlterUser && st.grant) DefaultRoles(g, st);
  // This runs before the DROP USER itself, so the user is still in the catalog when the grants are
  // removed.
  if (st.kind == K::Drop && st.object_type == "USER" && s.CurrentCatalog().users.count(st.name))
    DropGrantsOf(g.db, st.name);
  if (st.object_type == "DIRECTORY") DirectoryUpkeep(g, st);
  return false;
}

// Builds the complete set of enabled roles and passes it to Enable, replacing whatever was enabled
// before; SET ROLE NONE passes an empty set.
void SetRole(SessionImpl& s, const sql::Stmt& st) {
  AccessControl& ac = Access(s);
  const PrivilegeSnapshot& p = ac.Grants();
  if (!p.enforced) return;
  const sql::GrantSpec& spec = *st.grant;
  std::set<std::string> granted = ac.GrantedRoles();
  std::set<std::string> on;
  if (spec.all) {
    // ALL: the roles granted directly, except those that need a password.
    for (const std::string& g : {ac.SessionUser(), std::string("PUBLIC")}) {
      auto it = p.roles.find(g);
      if (it == p.roles.end()) continue;
      for (const auto& [role, grant] : it->second) {
        auto def = p.role_defs.find(role);
        if (def != p.role_defs.end() && def->second.second.empty()) on.insert(role);
      }
    }
    // Each EXCEPT name must be among GrantedRoles, or the statement fails with ORA-01924.
    for (const std::string& r : spec.except) {
      if (!granted.count(r)) throw OraError(1924, "role '" + r + "' not granted or does not exist");
      on.erase(r);
    }
  } else if (!spec.none) {
    for (const auto& [role, pw] : spec.roles) {
      if (!p.IsRole(role) || !granted.count(role))
        throw OraError(1924, "role '" + role + "' not granted or does not exist");
      const auto& [salt, hash] = p.role_defs.find(role)->second;  // IsRole above
      // A role with a stored hash needs the right password, or the statement fails with ORA-01979;
      // a role without a hash accepts any password or none.
      if (!hash.empty() && (pw.empty() || !VerifyPassword(salt, hash, pw)))
        throw OraError(1979, "missing or invalid password for role '" + role + "'");
      on.insert(role);
    }
  }
  ac.Enable(std::move(on));
}

}  // namespace ociembedded
