/*
 * Builds a Catalog snapshot by running one query per catalog table. Objects are read first and
 * indexed by id. The later passes attach columns, sequence settings, synonym targets and
 * constraint columns through that index, so the object query must come first. Lookups by id or by
 * table scan the maps linearly. The quoting helpers produce SQLite identifiers and literals for
 * generated SQL.
 */
#include "embedded/engine/catalog.h"

#include <algorithm>

#include "embedded/engine/dictionary.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {

// Doubles each embedded double quote: a"b becomes "a""b".
std::string QuoteIdent(const std::string& name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

// Doubles each single quote: it's becomes 'it''s'.
std::string QuoteText(const std::string& text) {
  std::string r = "'";
  for (char c : text) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

std::string SqliteName(const std::string& owner, const std::string& name) {
  // Owner and name are joined inside one quoted identifier, so A and T give "A.T", a single SQLite
  // name rather than a qualified pair.
  return QuoteIdent(owner + "." + name);
}

std::string SqliteIndexName(const std::string& owner, const std::string& name) {
  // Appends a double quote and i before quoting, so owner A with index X gives "A.X""i" once
  // QuoteIdent doubles the embedded quote.
  return QuoteIdent(owner + "." + name + "\"i");
}

const CatObject* Catalog::FindById(int64_t id) const {
  // Scans objects only, so indexes and package bodies are never found by id here.
  for (const auto& [k, o] : objects)
    if (o.id == id) return &o;
  return nullptr;
}

std::vector<const CatConstraint*> Catalog::ConstraintsOf(int64_t table_id) const {
  std::vector<const CatConstraint*> r;
  for (const auto& [k, c] : constraints)
    if (c.table_id == table_id) r.push_back(&c);
  return r;
}

std::vector<const CatConstraint*> Catalog::ReferencesTo(const std::string& owner,
                                                        const std::string& table) const {
  std::vector<const CatConstraint*> r;
  for (const auto& [k, c] : constraints) {
    if (c.type != 'R') continue;
    // Finds the referenced key by its owner and name; a reference whose key constraint is absent
    // is skipped.
    auto it = constraints.find({c.r_owner, c.r_name});
    if (it != constraints.end() && it->second.owner == owner && it->second.table_name == table)
      r.push_back(&c);
  }
  return r;
}

std::shared_ptr<const Catalog> Catalog::Load(sqlite3* db, int64_t version) {
  auto cat = std::make_shared<Catalog>();
  cat->version = version;
  {
    SqliteStmt st(db, "SELECT name, user_id FROM ora$users");
    while (st.Step()) cat->users[st.Text(0)] = st.Int(1);
  }
  // Pointers into the maps stay valid as more entries are inserted, because std::map nodes do not
  // move; every later pass relies on this.
  std::map<int64_t, CatObject*> by_id;
  {
    SqliteStmt st(db, "SELECT obj, owner, name, type, text FROM ora$objects");
    while (st.Step()) {
      CatObject o;
      o.id = st.Int(0);
      o.owner = st.Text(1);
      o.name = st.Text(2);
      o.type = st.Text(3);
      o.text = st.Text(4);
      o.sqlite_name = SqliteName(o.owner, o.name);
      // Triggers are skipped before insertion, so their columns and other rows find no id and are
      // dropped.
      if (o.type == "TRIGGER") continue;  // own namespace, loaded by the trigger cache
      auto& map = o.type == "INDEX"          ? cat->indexes
                  : o.type == "PACKAGE BODY" ? cat->package_bodies
                                             : cat->objects;
      // For a duplicate owner and name, emplace keeps the existing entry, and by_id maps that
      // entry's id to it again.
      auto [it, ok] = map.emplace(Catalog::Key{o.owner, o.name}, std::move(o));
      by_id[it->second.id] = &it->second;
    }
  }
  {
    SqliteStmt st(db,
                  "SELECT obj, name, type, length, precision, scale, char_used, nullable, "
                  "default_text, column_id, hidden FROM ora$columns ORDER BY obj, column_id");
    while (st.Step()) {
      auto it = by_id.find(st.Int(0));
      // Rows for objects not loaded, such as triggers, are ignored.
      if (it == by_id.end()) continue;
      CatColumn c;
      c.name = st.Text(1);
      c.type = TypeFromName(st.Text(2), static_cast<int>(st.Int(3)), static_cast<int>(st.Int(4)),
                            static_cast<int>(st.Int(5)), st.Int(6) != 0);
      c.nullable = st.Int(7) != 0;
      c.default_text = st.Text(8);
      c.id = static_cast<int>(st.Int(9));
      c.hidden = st.Int(10) != 0;
      it->second->columns.push_back(std::move(c));
    }
  }
  {
    SqliteStmt st(db,
                  "SELECT obj, min_value, max_value, increment_by, cycle, cache, start_with FROM "
                  "ora$sequences");
    while (st.Step()) {
      auto it = by_id.find(st.Int(0));
      if (it == by_id.end()) continue;
      CatObject& o = *it->second;
      o.seq_min = st.Int(1);
      o.seq_max = st.Int(2);
      o.seq_inc = st.Int(3);
      o.seq_cycle = st.Int(4) != 0;
      o.seq_cache = st.Int(5);
      o.seq_start = st.Int(6);
    }
  }
  {
    SqliteStmt st(db, "SELECT obj, table_owner, table_name FROM ora$synonyms");
    while (st.Step()) {
      auto it = by_id.find(st.Int(0));
      if (it == by_id.end()) continue;
      it->second->target_owner = st.Text(1);
      it->second->target_name = st.Text(2);
    }
  }
  {
    SqliteStmt st(db,
                  "SELECT owner, name, obj, type, search_condition, r_owner, r_name, delete_rule, "
                  "generated FROM ora$constraints");
    while (st.Step()) {
      CatConstraint c;
      c.owner = st.Text(0);
      c.name = st.Text(1);
      c.table_id = st.Int(2);
      std::string t = st.Text(3);
      // An empty type falls back to 'C'; otherwise only the first character is kept, which
      // ReferencesTo compares with 'R'.
      c.type = t.empty() ? 'C' : t[0];
      c.search_condition = st.Text(4);
      c.r_owner = st.Text(5);
      c.r_name = st.Text(6);
      c.delete_rule = st.Text(7);
      // Only the exact text GENERATED NAME marks a constraint as system-named.
      c.generated = st.Text(8) == "GENERATED NAME";
      auto it = by_id.find(c.table_id);
      // table_name stays empty when the constrained object was not loaded.
      if (it != by_id.end()) c.table_name = it->second->name;
      cat->constraints.emplace(Catalog::Key{c.owner, c.name}, std::move(c));
    }
  }
  {
    SqliteStmt st(
        db, "SELECT owner, name, column_name FROM ora$cons_columns ORDER BY owner, name, position");
    while (st.Step()) {
      auto it = cat->constraints.find({st.Text(0), st.Text(1)});
      if (it != cat->constraints.end()) it->second.columns.push_back(st.Text(2));
    }
  }
  // Built-in dictionary objects are added last, after every catalog table has been read.
  AddDictionaryObjects(*cat);
  return cat;
}

}  // namespace ociembedded
