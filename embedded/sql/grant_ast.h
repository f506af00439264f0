// GrantSpec: the parts of GRANT, REVOKE, SET ROLE and ALTER USER … DEFAULT ROLE that the Parser
// fills and the engine's privilege statements read. Plain data; offsets are byte offsets in the
// statement text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ociembedded::sql {

struct PrivilegeItem {
  std::string name;                  // upper-case words joined by one blank ("CREATE ANY TABLE")
  std::vector<std::string> columns;  // UPDATE (a, b)
  int offset = 0;
};

struct GrantSpec {
  std::vector<PrivilegeItem> items;  // privileges or roles
  bool on_object = false;
  bool directory = false;  // ON DIRECTORY name
  std::string schema, name;
  int name_offset = 0;
  std::vector<std::string> grantees;
  bool with_admin = false, with_grant = false;
  // SET ROLE / DEFAULT ROLE: ALL [EXCEPT …] | NONE | role [IDENTIFIED BY password], …
  bool all = false, none = false;
  std::vector<std::string> except;
  std::vector<std::pair<std::string, std::string>> roles;  // role, password as written
};

}  // namespace ociembedded::sql
