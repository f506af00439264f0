// PlSqlBlock: runs the anonymous PL/SQL blocks the data-access layer sends — nested BEGIN … END
// with EXCEPTION handlers (NO_DATA_FOUND, TOO_MANY_ROWS, ZERO_DIVIDE, DUP_VAL_ON_INDEX, OTHERS),
// NULL, IF/ELSIF/ELSE, bind assignments (:x := expr), SELECT … INTO binds, and SQL statements.
// Bind variables are IN OUT, shared by name. Session thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "embedded/engine/value.h"

namespace ociembedded {

class SessionImpl;

// Runs `text` on `session`; `binds` holds every bind by upper-cased name, updated in place.
// Throws OraError (an unhandled error gets "ORA-06512: at line n" appended).
void RunPlSqlBlock(SessionImpl& session, std::string_view text,
                   std::map<std::string, Value>& binds);

}  // namespace ociembedded
