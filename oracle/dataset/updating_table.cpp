#include "oracle/dataset/updating_table.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "framework/core/string_utils.h"
#include "oracle/dataset/statement_split.h"

namespace {

// Characters of a (possibly qualified, linked or quoted) name.
bool IsNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
         u == '$' || u == '#' || u == '.' || u == '@' || u == '"' || u >= 128;
}

bool IsBlank(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u <= ' ' || u == 127;
}

// The text of a statement with its comments gone, and where each byte stands.
struct Statement {
  explicit Statement(const std::string& sql)
      : text(RemoveSQLComments(sql, false)), nesting(SQLNesting(text)) {}

  bool IsFromAt(size_t i, int depth) const {
    if (i + 4 > text.size() || (i > 0 && (IsNameChar(text[i - 1]) || text[i - 1] == '('))) {
      return false;
    }
    if (i + 4 < text.size() && IsNameChar(text[i + 4])) return false;
    for (size_t k = 0; k < 4; ++k) {
      if (nesting[i + k] != depth || (text[i + k] & ~0x20) != "FROM"[k]) return false;
    }
    return true;
  }

  // The first FROM standing at Depth from Start on, before the parentheses of Depth close.
  size_t FindFrom(size_t start, int depth) const {
    for (size_t i = start; i < text.size(); ++i) {
      if (nesting[i] >= 0 && nesting[i] < depth) break;
      if (IsFromAt(i, depth)) return i;
    }
    return std::string::npos;
  }

  // The end of a name read from I: name characters, a double-quoted part whole.
  size_t NameEnd(size_t i) const {
    while (i < text.size()) {
      if (text[i] == '"') {
        size_t close = text.find('"', i + 1);
        i = close == std::string::npos ? text.size() : close + 1;
      } else if (IsNameChar(text[i])) {
        ++i;
      } else {
        break;
      }
    }
    return i;
  }

  // Just after the parenthesis that closes the one at Open (the end of the text when none does).
  size_t PairEnd(size_t open) const {
    for (size_t i = open + 1; i < text.size(); ++i) {
      if (text[i] == ')' && nesting[i] == nesting[open]) return i + 1;
    }
    return text.size();
  }

  size_t SkipBlanks(size_t i) const {
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
  }

  bool OpensPair(size_t i) const { return i < text.size() && text[i] == '(' && nesting[i] > 0; }

  std::string text;
  std::vector<int> nesting;
};

std::string WithoutQuotes(std::string s) {
  std::erase(s, '"');
  return s;
}

// Upper-cased with control characters blanked; the length stays (positions are shared with the
// text as written).
std::string SearchCopy(std::string_view s) {
  std::string upper = AnsiUpperCase(s);
  if (upper.size() != s.size()) upper = UpperCase(s);
  for (char& c : upper) {
    if (IsBlank(c)) c = ' ';
  }
  return upper;
}

bool IsClauseWord(const std::string& word) {
  static const char* const words[] = {
      // what follows a table without an alias
      "WHERE", "ORDER", "GROUP", "FOR", "START", "CONNECT", "HAVING", "MODEL", "UNION", "MINUS",
      "INTERSECT", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "NATURAL", "OUTER",
      // flashback, sampling, partitions, pivoting, row limiting
      "AS", "SAMPLE", "PARTITION", "PIVOT", "UNPIVOT", "OFFSET", "FETCH"};
  const std::string upper = UpperCase(word);
  for (const char* w : words) {
    if (upper == w) return true;
  }
  return false;
}

}  // namespace

std::string UpdatingTableName(const std::string& Sql) {
  const Statement st(Sql);
  const std::string& text = st.text;
  size_t start = 0;
  int depth = 0;
  for (;;) {
    const size_t from = st.FindFrom(start, depth);
    if (from == std::string::npos) return "";
    // Between FROM and the name everything but a parenthesis counts as a blank.
    auto skip = [&](size_t i) {
      while (i < text.size() && !IsNameChar(text[i]) && text[i] != '(') ++i;
      return i;
    };
    size_t i = skip(from + 4);
    if (st.OpensPair(i)) {
      // An inline view: its own first FROM names the table.
      while (st.OpensPair(i)) {
        depth = st.nesting[i];
        i = skip(i + 1);
      }
      start = i;
      continue;
    }
    const size_t end = st.NameEnd(i);
    const std::string name = AnsiUpperCase(std::string_view(text).substr(i, end - i));
    if (name == "TABLE" || name == "THE") {
      const size_t open = st.SkipBlanks(end);
      if (!st.OpensPair(open)) return name;
      return name + text.substr(open, st.PairEnd(open) - open);
    }
    return WithoutQuotes(name);
  }
}

std::string TableAlias(const std::string& Sql, const std::string& UpdatingTable) {
  const Statement st(Sql);
  const std::string& text = st.text;
  const size_t from = st.FindFrom(0, 0);
  if (from == std::string::npos) return UpdatingTable;
  size_t i = st.SkipBlanks(from + 4);
  if (st.OpensPair(i)) {
    i = st.PairEnd(i);  // an inline view: its alias follows it
  } else {
    if (UpdatingTable.empty()) return UpdatingTable;
    // The rest starts at the blank after FROM and gets one more at its end, so that " NAME "
    // finds a name at either end.
    const std::string rest = SearchCopy(std::string_view(text).substr(from + 4)) + ' ';
    const std::string name = SearchCopy(UpdatingTable);
    size_t at = rest.find(' ' + name + ' ');
    if (at != std::string::npos) {
      ++at;
    } else {
      at = rest.find(name);
      if (at == std::string::npos) return UpdatingTable;
    }
    i = std::min(from + 4 + at + name.size(), text.size());  // a name may end in the added blank
    while (i < text.size() && IsNameChar(text[i])) ++i;      // to the end of the word found
  }
  i = st.SkipBlanks(i);
  const std::string alias = text.substr(i, st.NameEnd(i) - i);
  return alias.empty() || IsClauseWord(alias) ? UpdatingTable : alias;
}
