/*
 * Creates and reads a database's privilege tables. CreatePrivilegeCatalog makes the tables for
 * roles, system grants, role grants and object grants and seeds them. LoadPrivileges reads all of
 * these into a PrivilegeSnapshot, and RequireCreateSession checks a user at logon against such a
 * snapshot. A database without ora$roles yields a snapshot marked not enforced. Role grants are
 * expanded by RoleClosure, which follows roles granted to roles.
 */
#include "embedded/engine/privilege_catalog.h"

#include <algorithm>

#include "embedded/engine/sqlite_util.h"

namespace ociembedded {
namespace {

// True when the query returns a row, that is, when a table of exactly this name exists.
bool HasTable(sqlite3* db, const char* name) {
  SqliteStmt st(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  st.Bind(1, std::string(name));
  return st.Step();
}

// INSERT OR REPLACE on the (grantee, privilege) key means that granting again rewrites the admin
// option instead of adding a second row.
void GrantSys(sqlite3* db, const std::string& grantee, const std::string& priv, bool admin) {
  SqliteStmt st(db, "INSERT OR REPLACE INTO ora$sys_privs VALUES (?, ?, ?)");
  st.Bind(1, grantee).Bind(2, priv).Bind(3, int64_t(admin ? 1 : 0)).Step();
}

// Works the same way, keyed on (grantee, role). The last column stores 1, so the role is a default
// role and counts at logon.
void GrantRole(sqlite3* db, const std::string& grantee, const std::string& role, bool admin) {
  SqliteStmt st(db, "INSERT OR REPLACE INTO ora$role_privs VALUES (?, ?, ?, 1)");
  st.Bind(1, grantee).Bind(2, role).Bind(3, int64_t(admin ? 1 : 0)).Step();
}

}  // namespace

// A depth-first walk over role grants, starting from base. out doubles as the visited set, so a
// role reached twice, or a cycle where A is granted to B and B to A, is expanded only once. The
// result includes the base roles themselves. Example: with base {DBA}, DBA holding X and X holding
// Y, the result is {DBA, X, Y}.
std::set<std::string> PrivilegeSnapshot::RoleClosure(const std::set<std::string>& base) const {
  std::set<std::string> out;
  std::vector<std::string> todo(base.begin(), base.end());
  while (!todo.empty()) {
    std::string r = todo.back();
    todo.pop_back();
    if (!out.insert(r).second) continue;
    auto it = roles.find(r);
    if (it == roles.end()) continue;
    for (const auto& [sub, g] : it->second) todo.push_back(sub);
  }
  return out;
}

// A function-local static built on the first call and shared afterwards. It is the full set that
// DBA, and the admin user unless SYS, receive with admin option.
const std::vector<std::string>& SystemPrivileges() {
  static const std::vector<std::string> privs = {"ALTER ANY PROCEDURE",
                                                 "ALTER ANY ROLE",
                                                 "ALTER ANY SEQUENCE",
                                                 "ALTER ANY TABLE",
                                                 "ALTER ANY TRIGGER",
                                                 "ALTER ANY TYPE",
                                                 "ALTER SESSION",
                                                 "ALTER USER",
                                                 "COMMENT ANY TABLE",
                                                 "CREATE ANY DIRECTORY",
                                                 "CREATE ANY INDEX",
                                                 "CREATE ANY PROCEDURE",
                                                 "CREATE ANY SEQUENCE",
                                                 "CREATE ANY SYNONYM",
                                                 "CREATE ANY TABLE",
                                                 "CREATE ANY TRIGGER",
                                                 "CREATE ANY TYPE",
                                                 "CREATE ANY VIEW",
                                                 "CREATE CLUSTER",
                                                 "CREATE INDEXTYPE",
                                                 "CREATE OPERATOR",
                                                 "CREATE PROCEDURE",
                                                 "CREATE PUBLIC SYNONYM",
                                                 "CREATE ROLE",
                                                 "CREATE SEQUENCE",
                                                 "CREATE SESSION",
                                                 "CREATE SYNONYM",
                                                 "CREATE TABLE",
                                                 "CREATE TRIGGER",
                                                 "CREATE TYPE",
                                                 "CREATE USER",
                                                 "CREATE VIEW",
                                                 "DELETE ANY TABLE",
                                                 "DROP ANY DIRECTORY",
                                                 "DROP ANY INDEX",
                                                 "DROP ANY PROCEDURE",
                                                 "DROP ANY ROLE",
                                                 "DROP ANY SEQUENCE",
                                                 "DROP ANY SYNONYM",
                                                 "DROP ANY TABLE",
                                                 "DROP ANY TRIGGER",
                                                 "DROP ANY TYPE",
                                                 "DROP ANY VIEW",
                                                 "DROP PUBLIC SYNONYM",
                                                 "DROP USER",
                                                 "EXECUTE ANY PROCEDURE",
                                                 "EXECUTE ANY TYPE",
                                                 "GRANT ANY OBJECT PRIVILEGE",
                                                 "GRANT ANY PRIVILEGE",
                                                 "GRANT ANY ROLE",
                                                 "INSERT ANY TABLE",
                                                 "LOCK ANY TABLE",
                                                 "SELECT ANY DICTIONARY",
                                                 "SELECT ANY SEQUENCE",
                                                 "SELECT ANY TABLE",
                                                 "UNLIMITED TABLESPACE",
                                                 "UPDATE ANY TABLE"};
  return privs;
}

// A linear search with exact, case-sensitive comparison, so a name must be upper case with single
// spaces, as in "CREATE TABLE".
bool IsSystemPrivilege(const std::string& name) {
  const auto& all = SystemPrivileges();
  return std::find(all.begin(), all.end(), name) != all.end();
}

// Runs the DDL as a single batch, so the tables must not exist yet. The three roles start with no
// password, their salt and hash left NULL.
void CreatePrivilegeCatalog(sqlite3* db, const std::string& admin) {
  Exec(db,
       "CREATE TABLE ora$roles(name TEXT PRIMARY KEY, salt TEXT, hash TEXT);"
       "CREATE TABLE ora$role_privs(grantee TEXT, role TEXT, admin_option INTEGER, "
       "  default_role INTEGER, PRIMARY KEY(grantee, role));"
       "CREATE TABLE ora$sys_privs(grantee TEXT, privilege TEXT, admin_option INTEGER, "
       "  PRIMARY KEY(grantee, privilege));"
       "CREATE TABLE ora$tab_privs(grantee TEXT, obj INTEGER, directory TEXT, privilege TEXT, "
       "  column_name TEXT, grantor TEXT, grantable INTEGER);"
       "CREATE INDEX ora$tab_privs_obj ON ora$tab_privs(obj);"
       "INSERT INTO ora$roles(name) VALUES ('CONNECT'), ('RESOURCE'), ('DBA');");
  // Seeding: CONNECT gets CREATE SESSION, RESOURCE gets the eight creation privileges listed, and
  // DBA gets every system privilege with admin option.
  GrantSys(db, "CONNECT", "CREATE SESSION", false);
  for (const char* p : {"CREATE TABLE", "CREATE SEQUENCE", "CREATE PROCEDURE", "CREATE TRIGGER",
                        "CREATE TYPE", "CREATE CLUSTER", "CREATE INDEXTYPE", "CREATE OPERATOR"})
    GrantSys(db, "RESOURCE", p, false);
  for (const std::string& p : SystemPrivileges()) GrantSys(db, "DBA", p, true);
  // SYS receives no direct grants here; RequireCreateSession admits SYS without any check.
  if (admin == "SYS") return;
  // Every privilege directly, not only through DBA: views and stored units see no roles.
  for (const std::string& p : SystemPrivileges()) GrantSys(db, admin, p, true);
  // The admin user also holds the three roles with admin option, as default roles.
  for (const char* r : {"CONNECT", "RESOURCE", "DBA"}) GrantRole(db, admin, r, true);
}

// version is only stored in the snapshot. Without ora$roles the snapshot comes back with enforced
// false and every map empty. NULL salt and hash read as empty strings.
PrivilegeSnapshot LoadPrivileges(sqlite3* db, int64_t version) {
  PrivilegeSnapshot p;
  p.version = version;
  if (!HasTable(db, "ora$roles")) return p;
  p.enforced = true;
  {
    SqliteStmt st(db, "SELECT name, coalesce(salt, ''), coalesce(hash, '') FROM ora$roles");
    while (st.Step()) p.role_defs[st.Text(0)] = {st.Text(1), st.Text(2)};
  }
  {
    SqliteStmt st(db, "SELECT grantee, privilege, admin_option FROM ora$sys_privs");
    while (st.Step()) p.sys[st.Text(0)][st.Text(1)] = st.Int(2) != 0;
  }
  {
    SqliteStmt st(db, "SELECT grantee, role, admin_option, default_role FROM ora$role_privs");
    while (st.Step()) p.roles[st.Text(0)][st.Text(1)] = RoleGrant{st.Int(2) != 0, st.Int(3) != 0};
  }
  // NULL obj reads as 0 and NULL directory as empty. ora$tab_privs has no key, so every row
  // becomes its own entry, duplicates included.
  SqliteStmt st(db,
                "SELECT grantee, coalesce(obj, 0), coalesce(directory, ''), privilege, "
                "coalesce(column_name, ''), grantor, grantable FROM ora$tab_privs");
  while (st.Step()) {
    ObjectGrant g;
    g.grantee = st.Text(0);
    g.obj = st.Int(1);
    g.directory = st.Text(2);
    g.privilege = st.Text(3);
    g.column = st.Text(4);
    g.grantor = st.Text(5);
    g.grantable = st.Int(6) != 0;
    p.objects.push_back(std::move(g));
  }
  return p;
}

// SYS passes without reading the tables, and so does any user of a database with no privilege
// catalog. Anyone else needs CREATE SESSION held directly, through PUBLIC, or through a default
// role granted to the user or to PUBLIC, following roles granted to roles. Example: a user with
// CONNECT as a default role has closure {CONNECT}, and sys["CONNECT"] holds CREATE SESSION, so the
// logon succeeds.
void RequireCreateSession(sqlite3* db, const std::string& user) {
  if (user == "SYS") return;
  PrivilegeSnapshot p = LoadPrivileges(db, 0);
  if (!p.enforced) return;
  std::set<std::string> base;
  for (const std::string& g : {user, std::string("PUBLIC")}) {
    auto it = p.roles.find(g);
    if (it == p.roles.end()) continue;
    // Only default roles count here; a role granted with default_role 0 gives the user nothing at
    // logon.
    for (const auto& [role, grant] : it->second)
      if (grant.default_role) base.insert(role);
  }
  std::set<std::string> holders = p.RoleClosure(base);
  holders.insert(user);
  holders.insert("PUBLIC");
  // The user and PUBLIC are added after the closure, so privileges granted to them directly are
  // checked as well.
  for (const std::string& g : holders) {
    auto it = p.sys.find(g);
    if (it != p.sys.end() && it->second.count("CREATE SESSION")) return;
  }
  // Reached only when no holder in the set has CREATE SESSION.
  throw OraError(1045, "user " + user + " lacks CREATE SESSION privilege; logon denied");
}

}  // namespace ociembedded
