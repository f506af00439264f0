// PlSqlSqlCall: stored PL/SQL functions called from SQL. The translator asks
// StoredFunctionType whether a name is one; the call then runs through the SQLite function
// ora_plsql_call('NAME', args…), which runs the interpreter on the same session. Session thread
// only.
#pragma once

#include <string>
#include <vector>

#include "embedded/engine/sql_type.h"

struct sqlite3;

namespace ociembedded {

class SessionImpl;

void RegisterPlSqlCall(sqlite3* db, SessionImpl* session);
bool StoredFunctionType(SessionImpl& session, const std::vector<std::string>& parts,
                        SqlType* result);

}  // namespace ociembedded
