// PlSqlBlock: the entry point from a prepared statement to the PL/SQL interpreter for anonymous
// blocks. Parsed blocks are cached per session by text, so a block executed again (array binds,
// a loop in the client) reuses its compiled SQL. Session thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "embedded/engine/plsql_runtime.h"

namespace ociembedded {

class SessionImpl;

// Runs `text` on `session`; `binds` holds every host variable by upper-cased name, updated in
// place. Throws OraError (an unhandled error gets "ORA-06512: at line n" appended).
void RunPlSqlBlock(SessionImpl& session, std::string_view text,
                   std::map<std::string, plsql::HostBind>& binds);

}  // namespace ociembedded
