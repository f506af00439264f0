// ArgumentsView: the SQL function ora_arguments(owner, name) behind ALL_/USER_/DBA_ARGUMENTS. It
// returns the unit's DescribeProcedure entries as a JSON array (NULL for a name that describes
// nothing), which the view unfolds with json_each. Registered per connection; session thread only.
#pragma once

struct sqlite3;

namespace ociembedded {

class SessionImpl;

void RegisterArgumentsView(sqlite3* db, SessionImpl* session);

}  // namespace ociembedded
