// The privilege checks of the statements a session runs: queries and DML against the object
// privileges of the session (ORA-00942 for an object it may not see, ORA-01031 for one it sees
// but may not use so), DDL against the system privileges it needs, stored units against EXECUTE.
// Called by the session before it runs a statement; session thread only.
#pragma once

#include <string>

#include "embedded/engine/catalog.h"
#include "embedded/sql/ast.h"

namespace ociembedded {

class SessionImpl;

// Queries, INSERT, UPDATE, DELETE and MERGE (after translation: the names exist).
void CheckStatementPrivileges(SessionImpl& s, const sql::Stmt& stmt);
// DDL other than the privilege statements themselves, inside the DDL transaction.
void CheckDdlPrivileges(SessionImpl& s, const sql::Stmt& stmt);
// Whether the session may call the stored unit `unit`.
bool MayExecute(SessionImpl& s, const CatObject& unit);
// An object by its name as written, through synonyms, of any type; null if there is none.
const CatObject* FindAnyObject(SessionImpl& s, const std::string& schema, const std::string& name);

}  // namespace ociembedded
