// SqlFunctions: the Oracle built-in functions and conversions, registered as SQLite functions
// (ora_*) on a session's connection; the translated SQL calls them. Errors surface as
// "ORA-nnnnn: text" SQLite errors that the engine turns back into OraError.
#pragma once

#include <string>
#include <string_view>

#include "embedded/engine/session_context.h"

struct sqlite3;

namespace ociembedded {

void RegisterSqlFunctions(sqlite3* db, SessionContext* ctx);

// ROWID text of a table object number and SQLite rowid ("AAAR3sAAEAAAACXAAA"), and back.
std::string EncodeRowid(int64_t obj, int64_t rowid);
// False when `text` is not a valid rowid.
bool DecodeRowid(std::string_view text, int64_t* obj, int64_t* rowid);

// Unicode-aware case mapping of UTF-8 text (Latin, Greek, Cyrillic).
std::string Utf8Upper(std::string_view s);
std::string Utf8Lower(std::string_view s);

}  // namespace ociembedded
