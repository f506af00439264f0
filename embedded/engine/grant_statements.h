// The statements that change who may do what: GRANT and REVOKE (system privileges, roles, object
// privileges), CREATE and DROP ROLE, ALTER USER … DEFAULT ROLE, SET ROLE; and the grant upkeep of
// other DDL (a directory's creator may read and write it; a dropped user or directory takes its
// grants along). Session thread only.
#pragma once

#include "embedded/sql/ast.h"

namespace ociembedded {

class SessionImpl;

// Inside the DDL transaction, before the DDL runs: checks its privileges and does the grant
// upkeep. True when the statement was a privilege statement and is done.
bool RunPrivilegeDdl(SessionImpl& s, const sql::Stmt& stmt);

// SET ROLE: changes the session's enabled roles (no transaction involved).
void SetRole(SessionImpl& s, const sql::Stmt& stmt);

}  // namespace ociembedded
