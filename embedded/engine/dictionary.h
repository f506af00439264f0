// Dictionary: the built-in SYS objects (DUAL and the USER_/ALL_ dictionary views), their
// described columns, the catalog tables that back them, and the per-connection TEMP views that
// implement them over those tables. Used by Database when it creates or opens a file.
#pragma once

#include <string>
#include <vector>

#include "embedded/engine/catalog.h"

struct sqlite3;

namespace ociembedded {

// The catalog table of triggers; files made before triggers existed get it at the first CREATE
// TRIGGER.
inline constexpr const char* kTriggersTable =
    "CREATE TABLE IF NOT EXISTS ora$triggers(obj INTEGER PRIMARY KEY, table_obj INTEGER, "
    "trigger_type TEXT, triggering_event TEXT, referencing_names TEXT, when_clause TEXT, "
    "status TEXT, description TEXT, body TEXT)";

// Creates the catalog tables of a new database file (inside the caller's transaction).
void CreateCatalogTables(sqlite3* db);
// Creates the TEMP views of the dictionary on a connection.
void CreateDictionaryViews(sqlite3* db);
// Adds the dictionary views and DUAL as SYS objects to a catalog snapshot.
void AddDictionaryObjects(Catalog& catalog);
// Adds one more built-in view (columns as "NAME:V128,ID:N,…") to a catalog snapshot.
void AddDictionaryView(Catalog& catalog, const std::string& name, const std::string& columns);

}  // namespace ociembedded
