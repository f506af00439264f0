/*
 * Scans SQL text lexically, without parsing it. SkipQuotedOrComment is the shared step: the
 * placeholder scan and the statement-type scan both use it to hop over string literals,
 * double-quoted identifiers, line comments and block comments, so colons and words inside them are
 * ignored. ScanPlaceholders records each bind marker with the offset of its colon. StatementTypeOf
 * maps the first keyword to a type code. NormalizeBindName puts client-given names into the same
 * form ScanPlaceholders produces, so the two compare directly.
 */
#include "embedded/oci/sql_text_scan.h"

#include <cctype>

namespace ociembedded::oci {
namespace {

bool IsNameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // Bytes of 0x80 and above count as name characters, so multibyte names stay whole.
  return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Index just past a comment or quoted run starting at `i`, or `i` when there is none.
size_t SkipQuotedOrComment(std::string_view s, size_t i) {
  size_t n = s.size();
  if (s[i] == '\'' || s[i] == '"') {
    char q = s[i];
    for (size_t j = i + 1; j < n; ++j) {
      if (s[j] == q) {
        // A doubled single quote is an escaped quote inside a literal; double-quoted identifiers
        // get no such escape.
        if (q == '\'' && j + 1 < n && s[j + 1] == '\'') {
          ++j;
          continue;
        }
        return j + 1;
      }
    }
    // An unterminated quote runs to the end of the text.
    return n;
  }
  if (s[i] == '-' && i + 1 < n && s[i + 1] == '-') {
    size_t end = s.find('\n', i);
    return end == std::string_view::npos ? n : end + 1;
  }
  if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
    size_t end = s.find("*/", i + 2);
    return end == std::string_view::npos ? n : end + 2;
  }
  // Returning `i` unchanged tells callers that no skippable run starts here.
  return i;
}

}  // namespace

std::vector<PlaceholderRef> ScanPlaceholders(std::string_view sql) {
  std::vector<PlaceholderRef> out;
  size_t i = 0, n = sql.size();
  while (i < n) {
    size_t skipped = SkipQuotedOrComment(sql, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    // A colon as the final character is passed over.
    if (sql[i] != ':' || i + 1 >= n) {
      ++i;
      continue;
    }
    size_t start = i;
    // The name of `:"Name"` keeps its case. An empty `:""` or an unterminated one skips just the
    // two characters.
    if (sql[i + 1] == '"') {
      size_t end = sql.find('"', i + 2);
      if (end != std::string_view::npos && end > i + 2) {
        out.push_back({std::string(sql.substr(i + 2, end - i - 2)), static_cast<int>(start)});
        i = end + 1;
        continue;
      }
      i += 2;
      continue;
    }
    size_t j = i + 1;
    while (j < n && IsNameChar(sql[j])) ++j;
    // "::" and ":=" are no placeholders; neither is a colon inside a name (a.b:c is not bound).
    if (j > i + 1 && (start == 0 || (!IsNameChar(sql[start - 1]) && sql[start - 1] != ':')))
      out.push_back({Upper(sql.substr(i + 1, j - i - 1)), static_cast<int>(start)});
    i = j;
  }
  return out;
}

uint16_t StatementTypeOf(std::string_view sql) {
  size_t i = 0, n = sql.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(sql[i]);
    // Leading blanks and '(' are skipped, so "(SELECT ...)" is still type 1.
    if (std::isspace(c) || c == '(') {
      ++i;
      continue;
    }
    // Text starting with a literal or quoted identifier is not skipped; it yields type 0.
    if (sql[i] == '"' || sql[i] == '\'') break;
    size_t skipped = SkipQuotedOrComment(sql, i);
    if (skipped == i) break;
    i = skipped;
  }
  size_t j = i;
  while (j < n && std::isalpha(static_cast<unsigned char>(sql[j]))) ++j;
  std::string word = Upper(sql.substr(i, j - i));
  struct Kind {
    const char* word;
    uint16_t type;
  };
  static const Kind kinds[] = {{"SELECT", 1}, {"WITH", 1},    {"UPDATE", 2}, {"DELETE", 3},
                               {"INSERT", 4}, {"CREATE", 5},  {"DROP", 6},   {"ALTER", 7},
                               {"BEGIN", 8},  {"DECLARE", 9}, {"CALL", 10},  {"MERGE", 16}};
  for (const Kind& k : kinds)
    if (word == k.word) return k.type;
  return 0;
}

std::string NormalizeBindName(std::string_view name) {
  // For example, ":id" gives "ID", and ":\"Id\"" or "\"Id\"" gives "Id".
  if (!name.empty() && name[0] == ':') name.remove_prefix(1);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    return std::string(name.substr(1, name.size() - 2));
  return Upper(name);
}

}  // namespace ociembedded::oci
