#include "embedded/engine/plsql_block.h"

#include <set>

#include "embedded/engine/session_impl.h"
#include "embedded/engine/statement.h"
#include "embedded/sql/lexer.h"

namespace ociembedded {
namespace {

using sql::Token;
using sql::TokenKind;

class Runner {
 public:
  Runner(SessionImpl& s, std::string_view text, std::map<std::string, Value>& binds)
      : s_(s), text_(text), t_(sql::Tokenize(text)), binds_(binds) {}

  void Run() {
    if (Peek().Is("DECLARE")) throw OraError(3001, "unimplemented feature", Peek().offset);
    Block(true);
    if (Peek().IsSymbol(";")) Take();
    if (!AtEnd())
      throw OraError(6550, "line " + Line(Peek().offset) +
                               ", column 1:\nPLS-00103: Encountered the symbol \"" + Peek().text +
                               "\"");
  }

 private:
  const Token& Peek(size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
  const Token& Take() {
    const Token& t = t_[i_];
    if (i_ + 1 < t_.size()) ++i_;
    return t;
  }
  bool AtEnd() const { return Peek().kind == TokenKind::End; }
  void Expect(std::string_view w) {
    if (!Peek().Is(w) && !Peek().IsSymbol(w))
      throw OraError(6550,
                     "line " + Line(Peek().offset) +
                         ", column 1:\nPLS-00103: Encountered the symbol \"" +
                         (AtEnd() ? std::string("end-of-file") : Peek().text) + "\"",
                     Peek().offset);
    Take();
  }
  std::string Line(int offset) const {
    int line = 1;
    for (int i = 0; i < offset && i < static_cast<int>(text_.size()); ++i)
      if (text_[static_cast<size_t>(i)] == '\n') ++line;
    return std::to_string(line);
  }
  std::string Text(int from, int to) const {
    return std::string(text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
  }
  // Index of the next ';' at this nesting level (parentheses only: SQL has no blocks).
  size_t StatementEnd() const {
    int depth = 0;
    for (size_t k = i_; k < t_.size(); ++k) {
      if (t_[k].IsSymbol("(")) ++depth;
      if (t_[k].IsSymbol(")")) --depth;
      if (depth == 0 && t_[k].IsSymbol(";")) return k;
      if (t_[k].kind == TokenKind::End) return k;
    }
    return t_.size() - 1;
  }

  // Runs SQL text with the binds it names; returns the statement for fetching.
  std::unique_ptr<Statement> Sql(const std::string& sql) {
    auto st = s_.Prepare(sql);
    std::vector<Value> in;
    for (const Placeholder& p : st->Placeholders()) {
      auto it = binds_.find(p.name);
      in.push_back(it == binds_.end() ? Value() : it->second);
    }
    st->Execute(in);
    return st;
  }

  Value Eval(int from, int to) {
    auto st = Sql("SELECT " + Text(from, to) + " FROM DUAL");
    Row r;
    st->Fetch(r);
    return r.empty() ? Value() : r[0];
  }

  bool Condition(int from, int to) {
    Value v = [&] {
      auto st = Sql("SELECT CASE WHEN " + Text(from, to) + " THEN 1 ELSE 0 END FROM DUAL");
      Row r;
      st->Fetch(r);
      return r.empty() ? Value() : r[0];
    }();
    return v.kind() == Value::Kind::Integer && v.AsInteger() == 1;
  }

  // BEGIN stmts [EXCEPTION handlers] END
  void Block(bool run) {
    Expect("BEGIN");
    try {
      Statements(run, {"EXCEPTION", "END"});
    } catch (const OraError& e) {
      if (!Peek().Is("EXCEPTION") && !SkipTo("EXCEPTION")) throw;
      Handlers(run, &e);
      Expect("END");
      if (Peek().kind == TokenKind::Ident && !Peek().IsSymbol(";")) Take();
      return;
    }
    if (Peek().Is("EXCEPTION")) Handlers(false, nullptr);
    Expect("END");
    if (Peek().kind == TokenKind::Ident) Take();
  }

  // After an error inside a block: skips to the block's EXCEPTION keyword at this level.
  bool SkipTo(std::string_view word) {
    int depth = 0;
    for (size_t k = i_; k < t_.size(); ++k) {
      const Token& t = t_[k];
      if (t.Is("BEGIN") || (t.Is("IF") && !(k > 0 && t_[k - 1].Is("END"))) || t.Is("CASE") ||
          t.Is("LOOP"))
        ++depth;
      if (t.Is("END")) {
        if (depth == 0) return false;
        --depth;
      }
      if (depth == 0 && t.Is(word)) {
        i_ = k;
        return true;
      }
    }
    return false;
  }

  static bool Matches(const std::string& name, const OraError& e) {
    int c = e.Code();
    return name == "OTHERS" || (name == "NO_DATA_FOUND" && c == 1403) ||
           (name == "TOO_MANY_ROWS" && c == 1422) || (name == "ZERO_DIVIDE" && c == 1476) ||
           (name == "DUP_VAL_ON_INDEX" && c == 1) ||
           (name == "VALUE_ERROR" && (c == 6502 || c == 1722)) ||
           (name == "INVALID_NUMBER" && c == 1722);
  }

  void Handlers(bool run, const OraError* error) {
    Expect("EXCEPTION");
    bool handled = false;
    while (Peek().Is("WHEN")) {
      Take();
      bool match = false;
      do {
        std::string name = Take().text;
        if (error && Matches(name, *error)) match = true;
      } while (Peek().Is("OR") && (Take(), true));
      Expect("THEN");
      bool take = run && error && match && !handled;
      Statements(take, {"WHEN", "END"});
      handled = handled || take;
    }
    if (run && error && !handled) throw *error;
  }

  void Statements(bool run, std::set<std::string> stop) {
    while (!AtEnd() && !(Peek().kind == TokenKind::Ident && stop.count(Peek().text)))
      OneStatement(run);
  }

  void OneStatement(bool run) {
    const Token& t = Peek();
    if (t.Is("BEGIN") || t.Is("DECLARE")) {
      if (t.Is("DECLARE")) throw OraError(3001, "unimplemented feature", t.offset);
      Block(run);
      Expect(";");
      return;
    }
    if (t.Is("NULL")) {
      Take();
      Expect(";");
      return;
    }
    if (t.Is("IF")) return If(run);
    if (t.kind == TokenKind::Bind && Peek(1).IsSymbol(":=")) {
      std::string name = Take().text;
      Take();
      size_t end = StatementEnd();
      int from = Peek().offset, to = t_[end].offset;
      i_ = end;
      Expect(";");
      if (run) binds_[name] = Eval(from, to);
      return;
    }
    if (t.Is("SELECT")) return SelectInto(run);
    if (t.Is("INSERT") || t.Is("UPDATE") || t.Is("DELETE") || t.Is("MERGE") || t.Is("COMMIT") ||
        t.Is("ROLLBACK") || t.Is("SAVEPOINT") || t.Is("LOCK")) {
      size_t end = StatementEnd();
      int from = t.offset, to = t_[end].offset;
      i_ = end;
      Expect(";");
      if (run) Sql(Text(from, to));
      return;
    }
    throw OraError(3001, "unimplemented feature", t.offset);
  }

  void If(bool run) {
    Expect("IF");
    bool done = false;
    for (;;) {
      int from = Peek().offset;
      while (!AtEnd() && !Peek().Is("THEN")) Take();
      int to = Peek().offset;
      Expect("THEN");
      bool take = run && !done && Condition(from, to);
      Statements(take, {"ELSIF", "ELSE", "END"});
      done = done || take;
      if (Peek().Is("ELSIF")) {
        Take();
        continue;
      }
      break;
    }
    if (Peek().Is("ELSE")) {
      Take();
      Statements(run && !done, {"END"});
    }
    Expect("END");
    Expect("IF");
    Expect(";");
  }

  void SelectInto(bool run) {
    int from = Peek().offset;
    size_t end = StatementEnd();
    size_t into = i_;
    while (into < end && !t_[into].Is("INTO")) ++into;
    if (into == end)
      throw OraError(6550, "PLS-00428: an INTO clause is expected in this SELECT statement", from);
    std::vector<std::string> targets;
    size_t k = into + 1;
    for (; k < end && !t_[k].Is("FROM"); ++k)
      if (t_[k].kind == TokenKind::Bind) targets.push_back(t_[k].text);
    std::string sql = Text(from, t_[into].offset) + " " + Text(t_[k].offset, t_[end].offset);
    i_ = end;
    Expect(";");
    if (!run) return;
    auto st = Sql(sql);
    Row r, extra;
    if (!st->Fetch(r)) throw OraError(1403, "no data found");
    if (st->Fetch(extra))
      throw OraError(1422, "exact fetch returns more than requested number of rows");
    for (size_t c = 0; c < targets.size() && c < r.size(); ++c) binds_[targets[c]] = r[c];
  }

  SessionImpl& s_;
  std::string_view text_;
  std::vector<Token> t_;
  size_t i_ = 0;
  std::map<std::string, Value>& binds_;
};

}  // namespace

void RunPlSqlBlock(SessionImpl& session, std::string_view text,
                   std::map<std::string, Value>& binds) {
  Runner r(session, text, binds);
  try {
    r.Run();
  } catch (OraError& e) {
    if (e.Code() != 3001 && e.Code() != 6550) e.AddLine(6512, "at line 1");
    throw;
  }
}

}  // namespace ociembedded
