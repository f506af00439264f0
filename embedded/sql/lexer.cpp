/*
 * Turns statement text into a flat token list for the parser. Lexer walks the text once with a
 * single cursor, skipping blanks and comments before each token. Next picks the token kind from
 * the first one or two characters and hands off to the readers for strings, q-quoted strings,
 * numbers and binds. Every token keeps its byte offset and length in the text, and unquoted words
 * are upper-cased. A final End token at the text's length always closes the list. In PL/SQL mode
 * '%' is a symbol, and a dot right after a dot starts no number.
 */
#include "embedded/sql/lexer.h"

#include <cctype>

#include "embedded/engine/ora_error.h"

namespace ociembedded::sql {
namespace {

// Bytes of 0x80 and above count as letters, so a UTF-8 encoded name stays one identifier instead
// of failing as an invalid character.
bool IdentStart(unsigned char c) { return std::isalpha(c) || c >= 0x80; }
// '$', '#' and '_' may follow the first character of a name but cannot start one.
bool IdentChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

// Only ASCII a-z are folded. Other bytes, including every byte of a multibyte character, pass
// through unchanged.
std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

class Lexer {
 public:
  Lexer(std::string_view sql, bool plsql) : s_(sql), plsql_(plsql) {}

  // The End token sits at the text's length. A parser peeking past the last real token therefore
  // finds End, with an offset that error messages can point at.
  std::vector<Token> Run() {
    std::vector<Token> out;
    for (;;) {
      SkipBlanks();
      if (p_ >= s_.size()) break;
      out.push_back(Next());
    }
    Token end;
    end.offset = static_cast<int>(s_.size());
    out.push_back(end);
    return out;
  }

 private:
  void SkipBlanks() {
    while (p_ < s_.size()) {
      unsigned char c = s_[p_];
      if (std::isspace(c)) {
        ++p_;
      } else if (c == '-' && At(1) == '-') {
        while (p_ < s_.size() && s_[p_] != '\n') ++p_;
      } else if (c == '/' && At(1) == '*') {
        size_t e = s_.find("*/", p_ + 2);
        p_ = e == std::string_view::npos ? s_.size() : e + 2;
      } else {
        break;
      }
    }
  }

  // Lookahead that yields '\0' beyond the text, so callers can test the next character without a
  // bounds check.
  char At(size_t k) const { return p_ + k < s_.size() ? s_[p_ + k] : '\0'; }

  // The length runs from start to the cursor, so it also covers quotes, prefixes and suffixes that
  // the token text leaves out.
  Token Make(TokenKind k, std::string text, size_t start) {
    Token t;
    t.kind = k;
    t.text = std::move(text);
    t.offset = static_cast<int>(start);
    t.length = static_cast<int>(p_ - start);
    return t;
  }

  Token Next() {
    size_t start = p_;
    unsigned char c = s_[p_];
    // N'…' and q'…' are checked before identifiers, since N or Q would otherwise begin a word. The
    // cursor skips the N so QuotedString sees the quote, while start still covers the N.
    if ((c == 'n' || c == 'N') && At(1) == '\'') {
      ++p_;
      Token t = QuotedString(start);
      t.kind = TokenKind::NString;
      return t;
    }
    // The At(2) test keeps a q' at the very end of the text from reading a delimiter past it.
    if ((c == 'q' || c == 'Q') && At(1) == '\'' && At(2) != '\0') return QString(start);
    if (IdentStart(c)) {
      while (p_ < s_.size() && IdentChar(s_[p_])) ++p_;
      return Make(TokenKind::Ident, Upper(s_.substr(start, p_ - start)), start);
    }
    if (c == '"') {
      size_t e = s_.find('"', p_ + 1);
      // Two adjacent double quotes give 1741 (zero-length), and a quote with no closing one gives
      // 1740. Quoted names keep their case and are not checked against any word list.
      if (e == std::string_view::npos || e == p_ + 1)
        throw OraError(
            e == p_ + 1 ? 1741 : 1740,
            e == p_ + 1 ? "illegal zero-length identifier" : "missing double quote in identifier",
            static_cast<int>(start));
      p_ = e + 1;
      return Make(TokenKind::QuotedIdent, std::string(s_.substr(start + 1, e - start - 1)), start);
    }
    if (c == '\'') return QuotedString(start);
    // In PL/SQL "1..10" is a range: the second dot starts no number.
    bool range_dot = plsql_ && c == '.' && p_ > 0 && s_[p_ - 1] == '.';
    // In PL/SQL, 1..10 lexes as 1, '.', '.', 10. NumberToken stops before a dot that is followed
    // by a dot, and range_dot keeps the second dot from starting .10.
    if (std::isdigit(c) ||
        (c == '.' && !range_dot && std::isdigit(static_cast<unsigned char>(At(1)))))
      return NumberToken(start);
    // BindToken also yields ':=' as a symbol, as well as reading placeholders.
    if (c == ':') return BindToken(start);
    static const char* const kTwo[] = {"||", "<=", ">=", "<>", "!=", "^=", "~=", "=>", ":="};
    for (const char* two : kTwo) {
      if (c == two[0] && At(1) == two[1]) {
        p_ += 2;
        std::string sym = two;
        // '^=', '~=' and '<>' all become '!=', so the parser tests only one spelling of
        // inequality.
        if (sym == "^=" || sym == "~=") sym = "!=";
        if (sym == "<>") sym = "!=";
        return Make(TokenKind::Symbol, sym, start);
      }
    }
    if (std::string_view("(),.+-*/=<>@;").find(static_cast<char>(c)) != std::string_view::npos ||
        (plsql_ && c == '%')) {
      ++p_;
      return Make(TokenKind::Symbol, std::string(1, static_cast<char>(c)), start);
    }
    // Any other character, such as '?' or a '%' outside PL/SQL, is ORA-00911 at its offset.
    throw OraError(911, "invalid character", static_cast<int>(start));
  }

  Token QuotedString(size_t start) {
    std::string v;
    ++p_;  // opening quote
    for (;;) {
      // Running off the end without a closing quote reports 1756 at the string's start.
      if (p_ >= s_.size())
        throw OraError(1756, "quoted string not properly terminated", static_cast<int>(start));
      char ch = s_[p_++];
      if (ch == '\'') {
        // A doubled quote inside the string stands for one quote: 'it''s' yields it's.
        if (p_ < s_.size() && s_[p_] == '\'') {
          v += '\'';
          ++p_;
          continue;
        }
        break;
      }
      v += ch;
    }
    return Make(TokenKind::String, std::move(v), start);
  }

  // q'[...]' alternative quoting.
  Token QString(size_t start) {
    // Skips the q and the quote; the next character is the delimiter. The four bracket openers
    // close with their partners, and any other character closes with itself.
    p_ += 2;
    char open = s_[p_++];
    char close = open == '['   ? ']'
                 : open == '(' ? ')'
                 : open == '{' ? '}'
                 : open == '<' ? '>'
                               : open;
    size_t body = p_;
    for (;;) {
      if (p_ + 1 >= s_.size())
        throw OraError(1756, "quoted string not properly terminated", static_cast<int>(start));
      // The body ends only at the closing delimiter followed by a quote, so q'[a]b]' yields a]b,
      // and quotes inside the body need no doubling.
      if (s_[p_] == close && s_[p_ + 1] == '\'') break;
      ++p_;
    }
    std::string v(s_.substr(body, p_ - body));
    p_ += 2;
    return Make(TokenKind::String, std::move(v), start);
  }

  Token NumberToken(size_t start) {
    while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
    // A dot followed by another dot is left alone, which keeps a PL/SQL range such as 1..10 apart.
    if (p_ < s_.size() && s_[p_] == '.' && At(1) != '.') {
      ++p_;
      while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
    }
    // An exponent is taken only when digits follow the optional sign. For 1e or 1e+ the cursor
    // goes back, and the e starts the next token.
    if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
      size_t save = p_;
      ++p_;
      if (p_ < s_.size() && (s_[p_] == '+' || s_[p_] == '-')) ++p_;
      if (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) {
        while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
      } else {
        p_ = save;
      }
    }
    // The text is taken before any f or d suffix. The suffix is consumed only when no identifier
    // character follows it: 1.5f yields 1.5, while 1dx yields 1 and leaves DX as its own
    // identifier.
    std::string text(s_.substr(start, p_ - start));
    // Binary float/double suffixes are accepted and ignored.
    if (p_ < s_.size() && (s_[p_] == 'f' || s_[p_] == 'F' || s_[p_] == 'd' || s_[p_] == 'D') &&
        !(p_ + 1 < s_.size() && IdentChar(s_[p_ + 1])))
      ++p_;
    return Make(TokenKind::Number, std::move(text), start);
  }

  Token BindToken(size_t start) {
    if (At(1) == '=') {
      p_ += 2;
      return Make(TokenKind::Symbol, ":=", start);
    }
    ++p_;
    // A quoted bind name keeps its case: :"x" yields x, while :x yields X.
    if (p_ < s_.size() && s_[p_] == '"') {
      size_t e = s_.find('"', p_ + 1);
      if (e == std::string_view::npos)
        throw OraError(1740, "missing double quote in identifier", static_cast<int>(start));
      std::string name(s_.substr(p_ + 1, e - p_ - 1));
      p_ = e + 1;
      return Make(TokenKind::Bind, std::move(name), start);
    }
    // Digits count as name characters, so a positional bind such as :1 yields 1. A ':' with no
    // name after it is ORA-00911.
    size_t b = p_;
    while (p_ < s_.size() && IdentChar(s_[p_])) ++p_;
    if (p_ == b) throw OraError(911, "invalid character", static_cast<int>(start));
    return Make(TokenKind::Bind, Upper(s_.substr(b, p_ - b)), start);
  }

  // The lexer only views the caller's text, which must outlive Run.
  std::string_view s_;
  size_t p_ = 0;
  bool plsql_ = false;
};

}  // namespace

// A fresh Lexer is built for each call, so Tokenize keeps no state between calls.
std::vector<Token> Tokenize(std::string_view sql, bool plsql) { return Lexer(sql, plsql).Run(); }

}  // namespace ociembedded::sql
