/*
 * Executes CREATE [OR REPLACE] DIRECTORY and DROP DIRECTORY against the ora$directories table,
 * which maps a directory name to the path carried in the statement's view_text.
 */
#include "embedded/engine/directories.h"

#include "embedded/engine/ora_error.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {

void DirectoryDdl(sqlite3* db, const sql::Stmt& s) {
  // Files made before directories existed get the table with their first directory.
  Exec(db, "CREATE TABLE IF NOT EXISTS \"ora$directories\"(name TEXT PRIMARY KEY, path TEXT)");
  SqliteStmt find(db, "SELECT 1 FROM \"ora$directories\" WHERE name = ?");
  find.Bind(1, s.name);
  bool exists = find.Step();
  if (s.kind == sql::Stmt::Kind::Drop) {
    if (!exists) throw OraError(4043, "object " + s.name + " does not exist", s.name_offset);
    SqliteStmt del(db, "DELETE FROM \"ora$directories\" WHERE name = ?");
    del.Bind(1, s.name);
    del.Step();
    return;
  }
  // Under OR REPLACE, INSERT OR REPLACE overwrites the path because name is the primary key.
  if (exists && !s.or_replace)
    throw OraError(955, "name is already used by an existing object", s.name_offset);
  SqliteStmt put(db, "INSERT OR REPLACE INTO \"ora$directories\"(name, path) VALUES (?, ?)");
  put.Bind(1, s.name).Bind(2, s.view_text);
  put.Step();
}

}  // namespace ociembedded
