/*
 * Three stateless helpers that turn an Oracle error into user text. WithoutApplicationStack trims
 * the call stack from an application error, and ViolatedConstraint pulls the constraint name out
 * of a violation message. MessageFromTable picks a message-table row by action and by the side the
 * error code implies.
 */
#include "oracle/dataset/message_translator.h"

#include <cctype>

#include "framework/core/string_utils.h"

std::string WithoutApplicationStack(int ErrorCode, const std::string& Text) {
  // Only codes 20000..20999 are trimmed; every other code returns Text unchanged.
  if (ErrorCode < 20000 || ErrorCode > 20999) return Text;
  const std::size_t stack = Text.find("ORA-06512");
  if (stack == std::string::npos) return Text;
  const std::size_t line_break = Text.rfind('\n', stack);
  if (line_break == std::string::npos) return Text;
  std::size_t end = line_break;
  // A CRLF break also loses its '\r'.
  if (end > 0 && Text[end - 1] == '\r') --end;
  return Text.substr(0, end);
}

std::string ViolatedConstraint(int ErrorCode, const std::string& Text) {
  if (ErrorCode != 1 && ErrorCode != 2290 && ErrorCode != 2291 && ErrorCode != 2292) return "";
  // Groups are tried left to right, and one without a dot is skipped, so "(x) (S.C)" yields "C".
  // An unclosed '(' ends the search with "".
  for (std::size_t open = Text.find('('); open != std::string::npos;
       open = Text.find('(', open + 1)) {
    const std::size_t close = Text.find(')', open);
    if (close == std::string::npos) return "";
    const std::string group = Text.substr(open + 1, close - open - 1);
    const std::size_t dot = group.find('.');
    if (dot != std::string::npos) return group.substr(dot + 1);
  }
  return "";
}

std::string MessageFromTable(const std::vector<TMessageTableRow>& Rows, char Action,
                             int ErrorCode) {
  // Code 2291 accepts rows for side "C" and 2292 for side "P". Any other code accepts only rows
  // whose ParentChild is "*".
  const char side = ErrorCode == 2291 ? 'C' : (ErrorCode == 2292 ? 'P' : '*');
  const char action = static_cast<char>(std::toupper(static_cast<unsigned char>(Action)));
  std::string chosen;
  bool named = false;
  for (const TMessageTableRow& row : Rows) {
    const std::string parent_child = UpperCase(Trim(row.ParentChild));
    if (parent_child != "*" && !(parent_child.size() == 1 && parent_child[0] == side)) continue;
    const std::string actions = UpperCase(Trim(row.Actions));
    // A naming row overwrites chosen each time, so the last one wins. For example, rows ("*","A"),
    // ("IU","B"), ("U","C") with Action 'u' give "C". A "*" row is taken only while nothing is
    // chosen yet.
    if (actions.find(action) != std::string::npos && actions != "*") {
      chosen = row.Message;
      named = true;
    } else if (actions == "*" && !named && chosen.empty()) {
      chosen = row.Message;
    }
  }
  return chosen;
}
