// LISTAGG of SQL as the aggregate and window function ora_listagg(value, separator, flags,
// key…), registered on a session's connection. It orders the values itself (flags: per key,
// a/d for the direction and f/l for NULLS FIRST/LAST), since the connection's SQLite cannot
// order an aggregate's input. Called on the session's thread.
#pragma once

#include <sqlite3.h>

namespace ociembedded {

void RegisterListagg(sqlite3* db);

}  // namespace ociembedded
