/*
 * Parses a trigger header into a TriggerDef, starting at the TRIGGER keyword found at or after
 * offset `from`: name, timing, events, target table, REFERENCING names, row level, enabled state,
 * WHEN condition and body. The constructor keeps only tokens from that offset on and makes sure
 * the list ends in an End token. Run walks the clauses in their fixed order through Accept and
 * Expect. The first mismatch throws OraError with an Oracle code and the offset of the token where
 * parsing stopped. Text fields are cut from the original SQL by token offsets and trimmed, not
 * rebuilt from tokens.
 */
#include <algorithm>

#include "embedded/engine/ora_error.h"
#include "embedded/sql/lexer.h"
#include "embedded/sql/trigger_def.h"

namespace ociembedded::sql {
namespace {

// ORA-04079: a trigger header the parser cannot make sense of.
constexpr int kInvalidTrigger = 4079;
constexpr const char* kInvalidTriggerText = "invalid trigger definition";

class TriggerParser {
 public:
  TriggerParser(std::string_view sql, int from) : sql_(sql) {
    for (Token& t : Tokenize(sql, true))
      if (t.offset >= from) t_.push_back(std::move(t));
    // The End token is added when missing so that Peek always has a last token to fall back on.
    if (t_.empty() || t_.back().kind != TokenKind::End) t_.push_back(Token{});
  }

  TriggerDef Run() {
    TriggerDef d;
    Expect("TRIGGER", kInvalidTrigger, kInvalidTriggerText);
    // The description later runs from here to the body, e.g. "s.t BEFORE INSERT ON x" for "TRIGGER
    // s.t BEFORE INSERT ON x BEGIN ...".
    int header = Peek().offset;
    d.name_offset = Peek().offset;
    Name(d.schema, d.name);
    if (Accept("BEFORE")) {
      d.timing = "BEFORE";
    } else if (Accept("AFTER")) {
      d.timing = "AFTER";
    } else if (Accept("INSTEAD")) {
      Expect("OF", 4071, "missing BEFORE, AFTER or INSTEAD OF keyword");
      d.timing = "INSTEAD OF";
    } else {
      Fail(4071, "missing BEFORE, AFTER or INSTEAD OF keyword");
    }
    // At least one event is required, and OR chains more, e.g. "INSERT OR UPDATE OF a, b".
    do Event(d);
    while (Accept("OR"));
    // Checked only after every event is read, because UPDATE OF may appear in any position of the
    // OR chain.
    if (!d.update_columns.empty() && d.timing == "INSTEAD OF")
      Fail(4073, "column list not valid for this trigger type");
    Expect("ON", 969, "missing ON keyword");
    d.table_offset = Peek().offset;
    Name(d.table_schema, d.table_name);
    if (Accept("REFERENCING")) References(d);
    if (Accept("FOR")) {
      Expect("EACH", kInvalidTrigger, kInvalidTriggerText);
      Expect("ROW", kInvalidTrigger, kInvalidTriggerText);
      d.for_each_row = true;
    }
    // INSTEAD OF triggers count as row level even without FOR EACH ROW, so the WHEN check below
    // accepts them.
    if (d.timing == "INSTEAD OF") d.for_each_row = true;
    if (Accept("DISABLE"))
      d.enabled = false;
    else
      Accept("ENABLE");
    // Peek rather than Accept, so the 4077 error is reported at the offset of WHEN itself.
    if (Peek().Is("WHEN")) {
      if (!d.for_each_row) Fail(4077, "WHEN clause cannot be used with table level triggers");
      Take();
      d.when_text = Parenthesized();
    }
    const Token& b = Peek();
    // The body must start with BEGIN or DECLARE; everything from there to the end of the SQL
    // becomes the body, untokenized.
    if (!b.Is("BEGIN") && !b.Is("DECLARE")) Fail(kInvalidTrigger, kInvalidTriggerText);
    d.description =
        Trim(sql_.substr(static_cast<size_t>(header), static_cast<size_t>(b.offset - header)));
    d.body_offset = b.offset;
    d.body = Trim(sql_.substr(static_cast<size_t>(b.offset)));
    return d;
  }

 private:
  // Clamped to the last token (End), so reading past the end keeps returning End instead of
  // running off the vector.
  const Token& Peek() const { return t_[std::min(i_, t_.size() - 1)]; }
  const Token& Take() {
    const Token& t = Peek();
    // Never moves past the last token, so repeated Take at the end keeps returning End.
    if (i_ + 1 < t_.size()) ++i_;
    return t;
  }
  bool Accept(std::string_view w) {
    if (!Peek().Is(w)) return false;
    Take();
    return true;
  }
  [[noreturn]] void Fail(int code, const std::string& text) {
    throw OraError(code, text, Peek().offset);
  }
  void Expect(std::string_view w, int code, const char* text) {
    if (!Accept(w)) Fail(code, text);
  }
  std::string Ident() {
    const Token& t = Peek();
    if (t.kind != TokenKind::Ident && t.kind != TokenKind::QuotedIdent)
      Fail(904, "invalid identifier");
    return Take().text;
  }
  // With no dot, schema is left as the caller had it.
  void Name(std::string& schema, std::string& name) {
    name = Ident();
    if (Peek().IsSymbol(".")) {
      Take();
      schema = name;
      name = Ident();
    }
  }
  void Event(TriggerDef& d) {
    if (Accept("INSERT")) {
      d.on_insert = true;
    } else if (Accept("DELETE")) {
      d.on_delete = true;
    } else if (Accept("UPDATE")) {
      d.on_update = true;
      if (Accept("OF")) {
        // The comma is consumed only when present; any other token ends the column list.
        do d.update_columns.push_back(Ident());
        while (Peek().IsSymbol(",") && (Take(), true));
      }
    } else {
      Fail(4072, "invalid trigger type");
    }
  }
  // Reads one or more NEW/OLD pairs with an optional AS. A later pair of the same kind overwrites
  // the earlier name, and an empty REFERENCING clause is an error.
  void References(TriggerDef& d) {
    bool any = false;
    for (;;) {
      bool is_new = Peek().Is("NEW");
      if (!is_new && !Peek().Is("OLD")) break;
      Take();
      Accept("AS");
      (is_new ? d.new_name : d.old_name) = Ident();
      any = true;
    }
    if (!any) Fail(kInvalidTrigger, kInvalidTriggerText);
  }
  // The text between a '(' and its matching ')'.
  std::string Parenthesized() {
    if (!Peek().IsSymbol("(")) Fail(906, "missing left parenthesis");
    // Text starts one byte past the '(', and depth counts nested parentheses so "(a in (1,2))"
    // ends at the outer ')'.
    int start = Take().offset + 1;
    int depth = 1;
    while (Peek().kind != TokenKind::End) {
      const Token& t = Take();
      if (t.IsSymbol("(")) ++depth;
      if (t.IsSymbol(")") && --depth == 0)
        return Trim(sql_.substr(static_cast<size_t>(start), static_cast<size_t>(t.offset - start)));
    }
    // Reached End with the depth still above zero.
    Fail(907, "missing right parenthesis");
  }
  // All-whitespace input gives an empty string.
  static std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
  }

  std::string_view sql_;
  std::vector<Token> t_;
  size_t i_ = 0;
};

}  // namespace

TriggerDef ParseTrigger(std::string_view sql, int from) { return TriggerParser(sql, from).Run(); }

}  // namespace ociembedded::sql
