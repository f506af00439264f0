// Lexer: splits Oracle SQL text into tokens with their byte offsets, so parse errors can point at
// the caller's text. Unquoted identifiers and keywords come out upper-cased. Pure function of the
// text; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ociembedded::sql {

enum class TokenKind { Ident, QuotedIdent, String, NString, Number, Bind, Symbol, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // identifier upper-cased (quoted: as written), string contents, symbol
  int offset = 0;    // byte offset in the statement text
  int length = 0;

  bool Is(std::string_view word) const { return kind == TokenKind::Ident && text == word; }
  bool IsSymbol(std::string_view s) const { return kind == TokenKind::Symbol && text == s; }
};

// Throws OraError 911 (invalid character) or 1756 (quoted string not properly terminated).
// `plsql` also accepts '%' (attributes such as x%TYPE, SQL%ROWCOUNT) as a symbol.
std::vector<Token> Tokenize(std::string_view sql, bool plsql = false);

}  // namespace ociembedded::sql
