/*
 * Implements the ora_lob_* functions and ora_bfilename over SQLite text and blob values, counting
 * in bytes. Each function returns NULL when any argument is NULL and reads optional integer
 * arguments through IntArg with defaults. Substr hands its result back as text or blob to match
 * the LOB it was given. A BFILE value is a blob of directory, NUL and file name, built by
 * BFileName and taken apart by SplitBFile.
 */
#include "embedded/engine/lob_functions.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "embedded/engine/ora_error.h"

namespace ociembedded {
namespace {

// Default and upper bound of the SUBSTR amount.
constexpr int64_t kMaxAmount = 32767;

std::string_view Bytes(sqlite3_value* v) {
  // A NULL value has no pointer and reads as empty.
  const void* p = sqlite3_value_type(v) == SQLITE_BLOB
                      ? sqlite3_value_blob(v)
                      : static_cast<const void*>(sqlite3_value_text(v));
  return p ? std::string_view(static_cast<const char*>(p),
                              static_cast<size_t>(sqlite3_value_bytes(v)))
           : std::string_view();
}

bool AnyNull(int n, sqlite3_value** v) {
  for (int i = 0; i < n; ++i)
    if (sqlite3_value_type(v[i]) == SQLITE_NULL) return true;
  return false;
}

// An integer argument, or `def` when absent.
int64_t IntArg(int n, sqlite3_value** v, int i, int64_t def) {
  if (i >= n) return def;
  // The argument is read as a double and truncated toward zero, so 2.9 is 2 and -0.5 is 0.
  return static_cast<int64_t>(std::trunc(sqlite3_value_double(v[i])));
}

// Result of the same kind (text or bytes) as `like`; empty is NULL.
void ResultLike(sqlite3_context* c, sqlite3_value* like, std::string_view s) {
  // An empty result is returned as NULL.
  if (s.empty()) return sqlite3_result_null(c);
  if (sqlite3_value_type(like) == SQLITE_BLOB)
    sqlite3_result_blob(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  else
    sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void GetLength(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  // The byte count, not characters, for text too.
  sqlite3_result_int64(c, sqlite3_value_bytes(v[0]));
}

// SUBSTR(lob, amount = 32767, offset = 1): NULL for an amount or offset out of range.
void Substr(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  int64_t amount = IntArg(n, v, 1, kMaxAmount), offset = IntArg(n, v, 2, 1);
  std::string_view s = Bytes(v[0]);
  // An amount running past the end is clipped by substr: ora_lob_substr('abcdef', 3, 2) starts at
  // index 1 and returns "bcd", while offset 7 on those 6 bytes gives NULL.
  if (amount < 1 || amount > kMaxAmount || offset < 1 || static_cast<uint64_t>(offset) > s.size())
    return sqlite3_result_null(c);
  ResultLike(c, v[0], s.substr(static_cast<size_t>(offset - 1), static_cast<size_t>(amount)));
}

// INSTR(lob, pattern, offset = 1, nth = 1): the position of the nth match, 0 when none.
void Instr(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  int64_t offset = IntArg(n, v, 2, 1), nth = IntArg(n, v, 3, 1);
  std::string_view s = Bytes(v[0]), p = Bytes(v[1]);
  // An empty pattern, or an offset or nth below 1, gives NULL.
  if (offset < 1 || nth < 1 || p.empty()) return sqlite3_result_null(c);
  size_t at = static_cast<size_t>(offset - 1);
  for (;;) {
    if (at > s.size()) return sqlite3_result_int64(c, 0);
    size_t found = s.find(p, at);
    if (found == std::string_view::npos) return sqlite3_result_int64(c, 0);
    if (--nth == 0) return sqlite3_result_int64(c, static_cast<int64_t>(found) + 1);
    // The next search starts one byte after the last match's start, so matches may overlap: the
    // second match of 'aa' in 'aaa' is at 2.
    at = found + 1;
  }
}

// COMPARE(a, b, amount = max, offset_a = 1, offset_b = 1): 0, -1 or 1.
void Compare(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  // The default amount covers a LOB of up to 4294967295 bytes.
  int64_t amount = IntArg(n, v, 2, 4294967295LL), oa = IntArg(n, v, 3, 1), ob = IntArg(n, v, 4, 1);
  if (amount < 1 || oa < 1 || ob < 1) return sqlite3_result_null(c);
  auto part = [&](std::string_view s, int64_t off) {
    // An offset past the end gives an empty part, which compares before any non-empty one.
    size_t start = std::min(s.size(), static_cast<size_t>(off - 1));
    return s.substr(start, static_cast<size_t>(
                               std::min<int64_t>(amount, static_cast<int64_t>(s.size() - start))));
  };
  // The comparison is bytewise, and a part that is a prefix of the other sorts first.
  int cmp = part(Bytes(v[0]), oa).compare(part(Bytes(v[1]), ob));
  sqlite3_result_int(c, cmp < 0 ? -1 : cmp > 0 ? 1 : 0);
}

void BFileName(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  std::string s(Bytes(v[0]));
  s += '\0';
  s += Bytes(v[1]);
  sqlite3_result_blob(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool SplitBFile(const std::string& stored, std::string* directory, std::string* file) {
  // The first NUL ends the directory; the file name is everything after it.
  size_t nul = stored.find('\0');
  if (nul == std::string::npos) return false;
  *directory = stored.substr(0, nul);
  *file = stored.substr(nul + 1);
  return true;
}

void RegisterLobFunctions(sqlite3* db) {
  struct Def {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
  };
  // Entries with -1 take a variable argument count; absent trailing arguments take IntArg's
  // defaults.
  const Def defs[] = {{"ora_lob_getlength", 1, GetLength},
                      {"ora_lob_substr", -1, Substr},
                      {"ora_lob_instr", -1, Instr},
                      {"ora_lob_compare", -1, Compare},
                      {"ora_bfilename", 2, BFileName}};
  for (const Def& d : defs)
    sqlite3_create_function_v2(db, d.name, d.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               d.fn, nullptr, nullptr, nullptr);
}

}  // namespace ociembedded
