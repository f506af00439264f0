// The lock file "<db>.locks": a second SQLite file beside the database holding what every
// process must see at once, outside any data transaction (row locks, the writer queue, sequence
// blocks). Opening it, running short write transactions in it and reporting its failures.
// Same thread rules as the connection passed in.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>

#include "embedded/engine/ora_error.h"

namespace ociembedded {

// Opens a connection to the lock file (creating its tables) with WAL and a busy timeout.
sqlite3* OpenLockFile(const std::string& lock_file);

// A failed read or write of the lock file (disk full, read-only file, I/O error): ORA-01114
// naming the file, then ORA-27072 with the operating system's reason. Other failures (busy)
// get the usual mapping.
OraError LockFileError(sqlite3* db, int rc);

// Runs `body` in a write transaction of the lock file. A failure leaves no transaction open
// (whether or not SQLite already rolled it back) and SQLite I/O failures become LockFileError.
void InLockFileTransaction(sqlite3* db, const std::function<void()>& body);

// Runs one statement of the lock file outside a transaction, with the same error mapping.
void LockFileExec(sqlite3* db, const std::function<void()>& body);

}  // namespace ociembedded
