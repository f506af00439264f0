// Fuzz target for the analysis of a record set's SELECT text (comments, the split into head,
// condition and tail, the updating table and its alias), which reads whatever SQL a form holds.
// Must never crash; removing comments is idempotent and never lengthens the text; the trimmed
// parts of a split put together give the text again, blanks aside; the table name and the alias
// come from the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/string_utils.h"
#include "oracle/dataset/statement_split.h"
#include "oracle/dataset/updating_table.h"

namespace {

bool Blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (!Blank(c)) out += c;
  }
  return out;
}

bool Trimmed(const std::string& s) { return s.empty() || (!Blank(s.front()) && !Blank(s.back())); }

void CheckSplit(const std::string& sql, TCommentMode mode) {
  const std::string text =
      mode == cmKeepComments ? sql : RemoveSQLComments(sql, mode == cmKeepHints);
  const TStatementParts p = SplitStatement(sql, mode);
  if (p.Keyword != "where" && p.Keyword != "having") std::abort();
  if (!Trimmed(p.Head) || !Trimmed(p.Condition) || !Trimmed(p.Tail)) std::abort();
  const std::string all = WithoutBlanks(text), head = WithoutBlanks(p.Head),
                    condition = WithoutBlanks(p.Condition), tail = WithoutBlanks(p.Tail);
  if (!all.starts_with(head) || all.size() < head.size() + tail.size() || !all.ends_with(tail))
    std::abort();
  const std::string middle = all.substr(head.size(), all.size() - head.size() - tail.size());
  if (middle.empty() ? !condition.empty()
                     : !SameText(middle.substr(0, p.Keyword.size()), p.Keyword) ||
                           middle.substr(p.Keyword.size()) != condition)
    std::abort();
}

void CheckAlias(const std::string& sql, const std::string& clean, const std::string& table) {
  const std::string alias = TableAlias(sql, table);
  if (alias != table && (alias.empty() || clean.find(alias) == std::string::npos)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string sql(reinterpret_cast<const char*>(Data), Size);

  const std::string clean = RemoveSQLComments(sql, false);
  const std::string hinted = RemoveSQLComments(sql, true);
  if (clean.size() > sql.size() || hinted.size() > sql.size()) std::abort();
  if (RemoveSQLComments(clean, false) != clean || RemoveSQLComments(hinted, true) != hinted ||
      RemoveSQLComments(hinted, false) != clean)
    std::abort();

  const std::vector<int> nesting = SQLNesting(sql);
  if (nesting.size() != sql.size()) std::abort();
  for (int n : nesting) {
    if (n < nsComment) std::abort();
  }

  CheckSplit(sql, cmRemoveComments);
  CheckSplit(sql, cmKeepHints);
  CheckSplit(sql, cmKeepComments);

  // A table name is a word of the text after a FROM; a collection brings its expression as written.
  const std::string table = UpdatingTableName(sql);
  if (!table.empty()) {
    if (UpperCase(clean).find("FROM") == std::string::npos) std::abort();
    // (A quoted name such as "THE(x" also looks like one, upper-cased and without quotes.)
    for (const char* word : {"TABLE(", "THE("}) {
      const std::string_view w(word);
      if (!table.starts_with(w)) continue;
      const std::string expression = table.substr(w.size() - 1);
      std::string unquoted = AnsiUpperCase(clean);
      std::erase(unquoted, '"');
      if (clean.find(expression) == std::string::npos &&
          unquoted.find(expression) == std::string::npos)
        std::abort();
    }
    if (!table.starts_with("TABLE(") && !table.starts_with("THE(") &&
        table.find('"') != std::string::npos)
      std::abort();
  }
  CheckAlias(sql, clean, table);
  // Names that do not come from the text, or come from anywhere in it.
  CheckAlias(sql, clean, sql.substr(Size / 3, 8));
  CheckAlias(sql, clean, "T ");
  return 0;
}
