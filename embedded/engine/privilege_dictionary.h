// The dictionary side of privileges: the views over the grant tables (USER_/ALL_/DBA_TAB_PRIVS,
// _COL_PRIVS, _SYS_PRIVS, _ROLE_PRIVS, ROLE_*_PRIVS, SESSION_ROLES, SESSION_PRIVS, DBA_ROLES), the
// filter that keeps ALL_ views to what the session may see, and the per-connection SQL functions
// those views call. Used by the dictionary when a connection opens or a snapshot is built.
#pragma once

#include <string>

#include "embedded/engine/catalog.h"

struct sqlite3;

namespace ociembedded {

class SessionImpl;

// ora_may_see(owner, name), ora_holder(grantee), ora_role_enabled(role) and
// ora_directory_granted(name) on `db` for `session`.
void RegisterPrivilegeFunctions(sqlite3* db, SessionImpl* session);
// SQL that creates the privilege views as TEMP views.
std::string PrivilegeViewsSql();
// Adds the privilege views to a catalog snapshot.
void AddPrivilegeDictionaryObjects(Catalog& catalog);
// The condition an ALL_ view puts on its DBA_ view's rows (`owner_column` names the owner).
std::string AllViewFilter(const std::string& all_view, const std::string& owner_column);

}  // namespace ociembedded
