/*
 * Implements ora_listagg as an SQLite window function that buffers every row and sorts only when a
 * value is asked for. Step appends each row's value and sort keys to a State held behind the
 * aggregate context. Inverse drops the oldest row of a moving window by advancing a counter. Value
 * and Final both build the text through Result, and Final also frees the State.
 */
#include "embedded/engine/listagg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ociembedded {
namespace {

// A sort key copied out of its sqlite3_value: numbers as a double, every other non-NULL type as
// text.
struct Key {
  int type = SQLITE_NULL;
  double number = 0;
  std::string text;
};

struct Entry {
  bool null = true;
  std::string value;
  std::vector<Key> keys;
};

struct State {
  std::vector<Entry> entries;  // in the order the rows arrived (the window removes the oldest)
  // Count of leading entries dropped by Inverse; those entries stay in the vector and Result
  // starts after them.
  size_t removed = 0;
  std::string separator;
  std::string flags;
};

// Oracle's order of two keys of one direction, NULLs placed by the flags.
int Compare(const Key& a, const Key& b, bool descending, bool nulls_first) {
  if (a.type == SQLITE_NULL || b.type == SQLITE_NULL) {
    if (a.type == b.type) return 0;
    // NULLs return before the direction is applied, so NULLS FIRST or LAST holds the same way for
    // both directions.
    return (a.type == SQLITE_NULL) == nulls_first ? -1 : 1;
  }
  int c;
  bool num_a = a.type == SQLITE_INTEGER || a.type == SQLITE_FLOAT;
  bool num_b = b.type == SQLITE_INTEGER || b.type == SQLITE_FLOAT;
  if (num_a && num_b)
    c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  else if (num_a != num_b)
    c = num_a ? -1 : 1;  // SQLite's order between numbers and text
  else
    c = a.text.compare(b.text) < 0 ? -1 : a.text.compare(b.text) > 0 ? 1 : 0;
  return descending ? -c : c;
}

State*& Slot(sqlite3_context* c) {
  // SQLite zeroes this pointer-sized block when it first allocates it, so the first Step of a
  // group sees nullptr.
  return *static_cast<State**>(sqlite3_aggregate_context(c, sizeof(State*)));
}

std::string Text(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<size_t>(sqlite3_value_bytes(v)))
           : std::string();
}

void Step(sqlite3_context* c, int n, sqlite3_value** v) {
  State*& s = Slot(c);
  if (!s) {
    s = new State;
    // The separator and flags come from the first row only; a NULL separator leaves it empty.
    if (n > 1 && sqlite3_value_type(v[1]) != SQLITE_NULL) s->separator = Text(v[1]);
    if (n > 2) s->flags = Text(v[2]);
  }
  Entry e;
  e.null = sqlite3_value_type(v[0]) == SQLITE_NULL;
  if (!e.null) e.value = Text(v[0]);
  // Arguments from the fourth on are the ORDER BY keys.
  for (int i = 3; i < n; ++i) {
    Key k;
    k.type = sqlite3_value_type(v[i]);
    if (k.type == SQLITE_INTEGER || k.type == SQLITE_FLOAT)
      k.number = sqlite3_value_double(v[i]);
    else if (k.type != SQLITE_NULL)
      k.text = Text(v[i]);
    e.keys.push_back(std::move(k));
  }
  s->entries.push_back(std::move(e));
}

void Inverse(sqlite3_context* c, int, sqlite3_value**) {
  State* s = Slot(c);
  // Rows leave a window oldest first, so removing one only advances the start.
  if (s && s->removed < s->entries.size()) ++s->removed;
}

void Result(sqlite3_context* c, State* s) {
  if (!s) return sqlite3_result_null(c);
  std::vector<const Entry*> rows;
  for (size_t i = s->removed; i < s->entries.size(); ++i)
    if (!s->entries[i].null) rows.push_back(&s->entries[i]);
  if (rows.empty()) return sqlite3_result_null(c);
  // stable_sort keeps rows with equal keys in arrival order.
  std::stable_sort(rows.begin(), rows.end(), [&](const Entry* a, const Entry* b) {
    for (size_t k = 0; k < a->keys.size() && k < b->keys.size(); ++k) {
      // Flags hold two letters per key: "dfal" sorts the first key descending with NULLs first and
      // the second ascending with NULLs last. A missing letter means ascending with NULLs last.
      bool desc = 2 * k < s->flags.size() && s->flags[2 * k] == 'd';
      bool first = 2 * k + 1 < s->flags.size() && s->flags[2 * k + 1] == 'f';
      int r = Compare(a->keys[k], b->keys[k], desc, first);
      if (r) return r < 0;
    }
    return false;
  });
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) out += s->separator;
    out += rows[i]->value;
    // The 4000-byte limit is checked as the text grows, so an oversized result stops early.
    if (out.size() > 4000)
      return sqlite3_result_error(c, "ORA-01489: result of string concatenation is too long", -1);
  }
  sqlite3_result_text(c, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void Value(sqlite3_context* c) { Result(c, Slot(c)); }

void Final(sqlite3_context* c) {
  // A size of 0 allocates nothing: when no row was ever stepped the slot is null and the result is
  // NULL.
  auto** slot = static_cast<State**>(sqlite3_aggregate_context(c, 0));
  State* s = slot ? *slot : nullptr;
  Result(c, s);
  delete s;
}

}  // namespace

void RegisterListagg(sqlite3* db) {
  sqlite3_create_window_function(db, "ora_listagg", -1, SQLITE_UTF8, nullptr, Step, Final, Value,
                                 Inverse, nullptr);
}

}  // namespace ociembedded
