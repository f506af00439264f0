// Catalog: an immutable snapshot of a database's objects (tables, views, sequences, synonyms,
// indexes, constraints, users) as the translator and the DML checks see them. Loaded from the
// catalog tables of the database file; a session takes a fresh snapshot when the file's catalog
// version changed. Read-only once built: any thread may read a shared snapshot.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "embedded/engine/sql_type.h"

struct sqlite3;

namespace ociembedded {

struct CatColumn {
  std::string name;
  SqlType type;
  bool nullable = true;
  std::string default_text;  // as written, empty if none
  int id = 0;                // 1-based COLUMN_ID
  bool hidden = false;
};

struct CatObject {
  int64_t id = 0;
  std::string owner, name, type;  // TABLE, VIEW, SEQUENCE, SYNONYM, INDEX
  std::vector<CatColumn> columns;
  std::string sqlite_name;  // quoted name of the SQLite table or view
  bool builtin = false;
  std::string text;                       // view text
  std::string target_owner, target_name;  // synonym target, index table
  int64_t seq_min = 1, seq_max = 0, seq_inc = 1, seq_cache = 20, seq_start = 1;
  bool seq_cycle = false;

  const CatColumn* Column(const std::string& n) const {
    for (const CatColumn& c : columns)
      if (c.name == n) return &c;
    return nullptr;
  }
};

struct CatConstraint {
  std::string owner, name;
  char type = 'C';
  int64_t table_id = 0;
  std::string table_name;
  std::vector<std::string> columns;
  std::string r_owner, r_name;
  std::string search_condition;
  std::string delete_rule;  // CASCADE, SET NULL, NO ACTION
  bool generated = false;   // system-named
};

class Catalog {
 public:
  using Key = std::pair<std::string, std::string>;

  int64_t version = -1;
  std::map<Key, CatObject> objects;  // tables, views, sequences, synonyms (owner PUBLIC)
  std::map<Key, CatObject> indexes;
  std::map<Key, CatObject> package_bodies;  // their own namespace: named as their package
  std::map<Key, CatConstraint> constraints;
  std::map<std::string, int64_t> users;  // name -> user id

  const CatObject* Find(const std::string& owner, const std::string& name) const {
    auto it = objects.find({owner, name});
    return it == objects.end() ? nullptr : &it->second;
  }
  const CatObject* FindBody(const std::string& owner, const std::string& name) const {
    auto it = package_bodies.find({owner, name});
    return it == package_bodies.end() ? nullptr : &it->second;
  }
  const CatObject* FindById(int64_t id) const;
  std::vector<const CatConstraint*> ConstraintsOf(int64_t table_id) const;
  // Constraints of other tables that reference a key of this table.
  std::vector<const CatConstraint*> ReferencesTo(const std::string& owner,
                                                 const std::string& table) const;

  // Reads the catalog tables through `db`. Adds the built-in dictionary objects.
  static std::shared_ptr<const Catalog> Load(sqlite3* db, int64_t version);
};

// Quoted SQLite name of an Oracle object: "OWNER.NAME".
std::string SqliteName(const std::string& owner, const std::string& name);
// Quoted SQLite name of an index. Indexes have their own namespace in Oracle but share SQLite's
// with tables, so the name carries a double quote, which no Oracle name can hold. Databases made
// before this may still have indexes under SqliteName.
std::string SqliteIndexName(const std::string& owner, const std::string& name);
// Quotes a SQLite identifier.
std::string QuoteIdent(const std::string& name);
// Quotes a string literal for SQLite.
std::string QuoteText(const std::string& text);

}  // namespace ociembedded
