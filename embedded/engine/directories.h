// Directory objects for BFILEs: CREATE [OR REPLACE] DIRECTORY name AS 'path' and DROP DIRECTORY,
// kept in the catalog table ora$directories (shown by ALL_DIRECTORIES). Run inside the DDL
// transaction of the calling session.
#pragma once

#include <sqlite3.h>

#include "embedded/sql/ast.h"

namespace ociembedded {

void DirectoryDdl(sqlite3* db, const sql::Stmt& s);

}  // namespace ociembedded
