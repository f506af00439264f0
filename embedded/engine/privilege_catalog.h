// The stored side of roles and privileges: the catalog tables that hold roles, role grants,
// system privilege grants and object privilege grants; the predefined roles a new database gets;
// and PrivilegeSnapshot, an immutable read of all of it for one catalog version. Databases made
// before privileges existed lack the tables: their snapshot is not `enforced` and nothing is
// checked. Functions run on the connection's thread; a snapshot may be read from any thread.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ociembedded {

struct RoleGrant {
  bool admin = false;
  bool default_role = true;
};

struct ObjectGrant {
  std::string grantee;
  int64_t obj = 0;        // schema object; 0 for a directory
  std::string directory;  // directory name when obj is 0
  std::string privilege;  // SELECT, INSERT, UPDATE, DELETE, EXECUTE, REFERENCES, ALTER, INDEX,
                          // READ, WRITE
  std::string column;     // column-level INSERT/UPDATE/REFERENCES; empty: the whole object
  std::string grantor;
  bool grantable = false;
};

struct PrivilegeSnapshot {
  int64_t version = -1;
  bool enforced = false;
  std::map<std::string, std::map<std::string, bool>> sys;         // grantee -> privilege -> admin
  std::map<std::string, std::map<std::string, RoleGrant>> roles;  // grantee -> role -> grant
  std::map<std::string, std::pair<std::string, std::string>> role_defs;  // role -> salt, hash
  std::vector<ObjectGrant> objects;

  bool IsRole(const std::string& name) const { return role_defs.count(name) != 0; }
  // `base` and every role granted to them, directly or through other roles.
  std::set<std::string> RoleClosure(const std::set<std::string>& base) const;
};

// Every system privilege the engine knows (GRANT of any other name is ORA-00990).
const std::vector<std::string>& SystemPrivileges();
bool IsSystemPrivilege(const std::string& name);

// Creates the tables and the predefined roles CONNECT, RESOURCE and DBA; `admin` (unless SYS)
// gets DBA and every system privilege WITH ADMIN OPTION. Inside the creating transaction.
void CreatePrivilegeCatalog(sqlite3* db, const std::string& admin);

PrivilegeSnapshot LoadPrivileges(sqlite3* db, int64_t version);

// Logon: ORA-01045 unless `user` holds CREATE SESSION through itself, PUBLIC or a default role.
void RequireCreateSession(sqlite3* db, const std::string& user);

}  // namespace ociembedded
