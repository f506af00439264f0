// LOB functions of SQL: DBMS_LOB.GETLENGTH, SUBSTR, INSTR and COMPARE (as ora_lob_*) and
// BFILENAME (ora_bfilename), registered on a session's connection. Offsets and amounts count bytes.
// Called on the session's thread.
#pragma once

#include <sqlite3.h>

#include <string>

namespace ociembedded {

void RegisterLobFunctions(sqlite3* db);

// A BFILE value as stored: "directory NUL file". False for anything else.
bool SplitBFile(const std::string& stored, std::string* directory, std::string* file);

}  // namespace ociembedded
