// The record set's view of its SELECT text: comments, the nesting of parentheses, and the split
// into the part before the condition, the condition and the ordering/locking tail, so that a
// record set can add to its condition or replace its tail. Pure functions; any thread.
//
// The split looks at top-level words only: a WHERE inside a subquery, a literal, a quoted name or
// a comment never counts. It is not a parser: a WHERE of a later top-level UNION, INTERSECT or
// MINUS branch is taken for the statement's own (the head then holds the earlier branches), as
// is a START WITH or CONNECT BY clause, which stays inside the condition.
#pragma once

#include <string>
#include <vector>

enum TCommentMode {
  cmRemoveComments,  // every comment goes, hints too
  cmKeepHints,       // optimizer hints ("/*+", "--+") stay, other comments go
  cmKeepComments     // the text as written
};

// Sql without "/* */" and "--" comments (a hint stays when KeepHints). Literals ('' doubles a
// quote) and double-quoted names are copied as they are, whatever they hold. A line comment ends
// before the LF (or CR LF) that ends its line; an unterminated comment runs to the end. A block
// comment between two non-blank characters leaves one blank, since the server reads it as one:
// "a/**/b" stays two words and "-/**/-" does not become a comment.
std::string RemoveSQLComments(const std::string& Sql, bool KeepHints);

// What SQLNesting gives the bytes of a literal or double-quoted name, and of a comment (their
// quotes and openers included).
constexpr int nsQuoted = -1;
constexpr int nsComment = -2;

// For each byte of Sql: the number of parentheses around it (a parenthesis counts as inside the
// pair it makes), or nsQuoted / nsComment. A closing parenthesis without its opener leaves the
// depth at 0; an unterminated literal, name or comment runs to the end.
std::vector<int> SQLNesting(const std::string& Sql);

struct TStatementParts {
  std::string Head;       // up to the condition keyword (or the tail when there is none)
  std::string Keyword;    // "having" when GROUP BY or HAVING stands before the tail, else "where"
  std::string Condition;  // after the keyword, up to the tail; "" when the keyword is absent
  std::string Tail;       // from ORDER (or else FOR) to the end; "" when neither occurs
};

// Splits Sql, taken with comments handled as Mode says and trimmed. Parts are trimmed and keep
// the case as written. Only a keyword before the tail counts. With cmKeepComments a head that
// ends in a "--" comment loses its line end to the trimming: a caller joining parts puts a line
// break between them.
TStatementParts SplitStatement(const std::string& Sql, TCommentMode Mode);
