// Modes of the files a database is made of. A database created by default belongs to its user
// alone (folders 0700, the database 0600, whatever the umask); its "<db>.locks" file, like the
// SQLite journals, takes the database file's read and write bits, so a database whose mode was
// widened on purpose shares its locks too. Any thread.
#pragma once

#include <string>

namespace ociembedded {

// Creates the folder and its missing parents, each 0700; the folders that exist keep their mode.
void CreatePrivateDirectories(const std::string& dir);

// Creates an empty database file, 0600; false when the file exists or cannot be made.
bool CreatePrivateDatabaseFile(const std::string& path);

// Creates the lock file beside database with the database's read and write bits (0600 when the
// database cannot be read). An existing lock file is left as it is.
void CreateLockFileLike(const std::string& lock_file, const std::string& database);

}  // namespace ociembedded
