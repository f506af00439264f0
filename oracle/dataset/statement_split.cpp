#include "oracle/dataset/statement_split.h"

#include <algorithm>
#include <string_view>

#include "framework/core/string_utils.h"

namespace {

enum class SpanKind { Code, Quoted, Comment, Hint };

size_t LiteralEnd(std::string_view sql, size_t open) {
  size_t i = open + 1;
  for (;;) {
    size_t quote = sql.find('\'', i);
    if (quote == std::string_view::npos) return sql.size();
    if (quote + 1 < sql.size() && sql[quote + 1] == '\'') {
      i = quote + 2;  // '' is a quote inside the literal
      continue;
    }
    return quote + 1;
  }
}

// Calls Visit(kind, begin, end) for consecutive spans that cover Sql.
template <class Visitor>
void ForEachSpan(std::string_view sql, Visitor visit) {
  const size_t n = sql.size();
  size_t code_start = 0;
  size_t i = 0;
  while (i < n) {
    const char c = sql[i];
    const char next = i + 1 < n ? sql[i + 1] : '\0';
    const bool hint = i + 2 < n && sql[i + 2] == '+';
    SpanKind kind;
    size_t end;
    if (c == '\'') {
      kind = SpanKind::Quoted;
      end = LiteralEnd(sql, i);
    } else if (c == '"') {
      kind = SpanKind::Quoted;
      end = sql.find('"', i + 1);
      end = end == std::string_view::npos ? n : end + 1;
    } else if (c == '/' && next == '*') {
      kind = hint ? SpanKind::Hint : SpanKind::Comment;
      end = sql.find("*/", i + 2);  // the opener's "*" does not close it
      end = end == std::string_view::npos ? n : end + 2;
    } else if (c == '-' && next == '-') {
      kind = hint ? SpanKind::Hint : SpanKind::Comment;
      end = sql.find('\n', i + 2);
      if (end == std::string_view::npos) {
        end = n;
      } else if (end > i + 2 && sql[end - 1] == '\r') {
        --end;  // the line end stays whole
      }
    } else {
      ++i;
      continue;
    }
    if (i > code_start) visit(SpanKind::Code, code_start, i);
    visit(kind, i, end);
    i = code_start = end;
  }
  if (n > code_start) visit(SpanKind::Code, code_start, n);
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsWordChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
         u == '$' || u == '#' || u >= 128;
}

std::string TrimmedPart(const std::string& text, size_t begin, size_t end) {
  return Trim(std::string_view(text).substr(begin, end - begin));
}

}  // namespace

std::string RemoveSQLComments(const std::string& Sql, bool KeepHints) {
  std::string out;
  out.reserve(Sql.size());
  ForEachSpan(Sql, [&](SpanKind kind, size_t begin, size_t end) {
    if (kind == SpanKind::Code || kind == SpanKind::Quoted ||
        (kind == SpanKind::Hint && KeepHints)) {
      out.append(Sql, begin, end - begin);
    } else if (Sql[begin] == '/' && !out.empty() && !IsBlank(out.back()) && end < Sql.size() &&
               !IsBlank(Sql[end])) {
      out += ' ';
    }
  });
  return out;
}

std::vector<int> SQLNesting(const std::string& Sql) {
  std::vector<int> nesting(Sql.size());
  int depth = 0;
  ForEachSpan(Sql, [&](SpanKind kind, size_t begin, size_t end) {
    if (kind != SpanKind::Code) {
      std::fill(nesting.begin() + begin, nesting.begin() + end,
                kind == SpanKind::Quoted ? nsQuoted : nsComment);
      return;
    }
    for (size_t i = begin; i < end; ++i) {
      if (Sql[i] == '(') {
        nesting[i] = ++depth;
      } else if (Sql[i] == ')') {
        nesting[i] = depth;
        depth = std::max(0, depth - 1);
      } else {
        nesting[i] = depth;
      }
    }
  });
  return nesting;
}

TStatementParts SplitStatement(const std::string& Sql, TCommentMode Mode) {
  const std::string text =
      Trim(Mode == cmKeepComments ? Sql : RemoveSQLComments(Sql, Mode == cmKeepHints));
  const std::vector<int> nesting = SQLNesting(text);

  // Only top-level words are to be found: what is nested or quoted becomes '_' (one word with
  // its neighbours is harmless: it is no keyword), a comment becomes blanks (it separates words).
  std::string mask = UpperCase(text);
  for (size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    if (nesting[i] == nsComment) {
      mask[i] = ' ';
    } else if (nesting[i] != 0 && c != '\'' && c != '"' && c != '(' && c != ')') {
      mask[i] = '_';
    }
  }

  const size_t none = text.size();
  size_t where = none, having = none, group = none, order = none, for_ = none;
  size_t group_word = none;  // a GROUP just read: only GROUP BY groups ("within group" does not)
  for (size_t i = 0; i < mask.size();) {
    if (!IsWordChar(mask[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < mask.size() && IsWordChar(mask[end])) ++end;
    const std::string_view word = std::string_view(mask).substr(i, end - i);
    if (group_word != none && word == "BY" && group == none) group = group_word;
    group_word = word == "GROUP" ? i : none;
    size_t* first = word == "WHERE"    ? &where
                    : word == "HAVING" ? &having
                    : word == "ORDER"  ? &order
                    : word == "FOR"    ? &for_
                                       : nullptr;
    if (first && *first == none) *first = i;
    i = end;
  }

  // ORDER comes before FOR in a statement; a keyword after the tail's start is not the
  // statement's own.
  const size_t tail = order != none ? order : for_;
  // HAVING without GROUP BY is valid (one group): its condition is the one to extend.
  const bool grouped = group < tail || having < tail;
  const size_t keyword = grouped ? having : where;

  TStatementParts parts;
  parts.Keyword = grouped ? "having" : "where";
  if (keyword < tail) {
    parts.Head = TrimmedPart(text, 0, keyword);
    parts.Condition = TrimmedPart(text, keyword + parts.Keyword.size(), tail);
  } else {
    parts.Head = TrimmedPart(text, 0, tail);
  }
  parts.Tail = TrimmedPart(text, tail, text.size());
  return parts;
}
