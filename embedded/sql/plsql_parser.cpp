/*
 * Parses PL/SQL program text into a shared Unit: an anonymous block, a CREATE procedure or
 * function, or a package spec or body. The constructor tokenizes the whole text once, and each
 * grammar method then advances one cursor, i_, over that token vector. Expressions, SQL text and
 * targets are stored as Ranges of token indexes rather than trees, so later stages re-read the
 * tokens kept in the Unit. Three members carry state between methods: depth_ bounds recursion,
 * pending_label_ passes a statement's label on to the loop parser, and loops_ lists the enclosing
 * loop labels for EXIT and CONTINUE checks. Errors raised while parsing are OraError 6550 with
 * line and column text, and ParseUnit rewrites any other OraError into the same form.
 */
#include "embedded/sql/plsql_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "embedded/engine/ora_error.h"
#include "embedded/sql/stack_guard.h"

namespace ociembedded::plsql {

using sql::StackLow;

// Declared before the anonymous namespace so that Parser can call it; it is defined near the end
// of the file.
int SmallInt(const std::string& digits);

namespace {

using sql::Token;
using sql::TokenKind;

// The word list printed after "when expecting one of the following" whenever a statement is
// required but none starts here; ParseUnit also uses it for lexical errors.
const char kStatementStart[] =
    "( begin case declare end exception exit for goto if loop mod null pragma raise "
    "return select update while with <an identifier> <a double-quoted delimited-identifier> "
    "<a bind variable> << continue close current delete fetch lock insert open rollback "
    "savepoint set sql execute commit forall merge pipe purge";

// A one-shot parser: each instance holds one text and one cursor, and Run is meant to be called
// once.
class Parser {
 public:
  // text_ only views the caller's text, so that text must outlive the Parser; the Unit keeps its
  // own copy alongside the tokens.
  explicit Parser(std::string_view text) : text_(text) {
    unit_ = std::make_shared<Unit>();
    unit_->text = std::string(text);
    unit_->tokens = sql::Tokenize(text, true);
  }

  // A CREATE unit consumes its own trailing ';', while an anonymous block is followed by one here.
  // Any leftover token is an error: "BEGIN NULL; END; x" fails at x, expecting end-of-file.
  std::shared_ptr<const Unit> Run() {
    if (Peek().Is("CREATE")) {
      StoredUnit();
    } else {
      unit_->block = ParseBlock();
      Expect(";");
    }
    if (!AtEnd()) Fail(Peek(), "end-of-file");
    return unit_;
  }

 private:
  // ---- tokens ----
  const std::vector<Token>& T() const { return unit_->tokens; }
  // Lookahead is clamped to the last token, so Peek(k) never reads past the vector; this relies on
  // the tokenizer returning at least one token.
  const Token& Peek(size_t k = 0) const { return T()[std::min(i_ + k, T().size() - 1)]; }
  // The cursor never moves past the last token, so repeated Take at the end keeps returning it,
  // and loops that test AtEnd still stop.
  const Token& Take() {
    const Token& t = T()[i_];
    if (i_ + 1 < T().size()) ++i_;
    return t;
  }
  bool AtEnd() const { return Peek().kind == TokenKind::End; }
  // Matches w either as a keyword or as a symbol, so callers use the same call for "THEN" and ";".
  bool Accept(std::string_view w) {
    if (Peek().Is(w) || Peek().IsSymbol(w)) {
      Take();
      return true;
    }
    return false;
  }
  // The token is spelled as a user would see it: the end token becomes end-of-file, a string token
  // abc is shown as 'abc', and a bind b is shown as :b.
  [[noreturn]] void Fail(const Token& t, const std::string& expecting) {
    std::string sym = t.kind == TokenKind::End ? "end-of-file" : t.text;
    if (t.kind == TokenKind::String) sym = "'" + t.text + "'";
    if (t.kind == TokenKind::Bind) sym = ":" + t.text;
    throw OraError(
        6550,
        CompileErrorText(text_, t.offset,
                         "PLS-00103: Encountered the symbol \"" + sym +
                             "\" when expecting one of the following:\n\n   " + expecting),
        t.offset);
  }
  // The expected word is lowercased for the message, so a failed Expect("THEN") reports expecting
  // "then".
  void Expect(std::string_view w) {
    if (Accept(w)) return;
    std::string lower(w);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Fail(Peek(), lower);
  }
  // Accepts a plain or double-quoted identifier and returns its token text.
  std::string Name() {
    const Token& t = Peek();
    if (t.kind != TokenKind::Ident && t.kind != TokenKind::QuotedIdent)
      Fail(t, "<an identifier> <a double-quoted delimited-identifier>");
    return Take().text;
  }
  int Index() const { return static_cast<int>(i_); }

  // Tokens up to (not including) the first of `stops` at nesting depth 0. CASE … END and
  // parentheses nest; a stop word inside them does not end the range.
  Range Scan(std::initializer_list<std::string_view> stops, const char* expecting) {
    // The Range starts at the current token, and last is set to the index just past the final
    // consumed token, so first == last means nothing was scanned.
    Range r{Index(), Index()};
    int parens = 0, cases = 0;
    for (;;) {
      const Token& t = Peek();
      if (t.kind == TokenKind::End) break;
      if (parens == 0 && cases == 0) {
        bool stop = false;
        // The ".." stop is matched as two consecutive "." symbols, as FOR range bounds need.
        for (std::string_view s : stops)
          if (t.Is(s) || (s == ".." ? t.IsSymbol(".") && Peek(1).IsSymbol(".") : t.IsSymbol(s)))
            stop = true;
        if (stop) break;
      }
      if (t.IsSymbol("(")) ++parens;
      if (t.IsSymbol(")")) {
        // A ")" that closes nothing, and is not itself a stop, ends the parse here rather than
        // underflowing the depth count.
        if (parens == 0) Fail(t, expecting);
        --parens;
      }
      if (t.Is("CASE")) ++cases;
      // END closes a CASE only while one is open, so a block's END is never counted.
      if (t.Is("END") && cases > 0) --cases;
      // A ";" at depth 0 always ends the range, even when it is not in stops, so a missing stop
      // word cannot swallow the next statement.
      if (parens == 0 && cases == 0 && t.IsSymbol(";")) break;
      Take();
    }
    r.last = Index();
    // An empty range is an error: for "x := ;", Expression({";"}) stops at once and fails at ";".
    if (r.empty()) Fail(Peek(), expecting);
    return r;
  }
  // Scan with the word list PL/SQL prints when an expression is missing.
  Range Expression(std::initializer_list<std::string_view> stops) {
    return Scan(stops,
                "( - + case mod new not null <an identifier> <a double-quoted "
                "delimited-identifier> <a bind variable> continue avg count current exists max "
                "min prior sql stddev sum variance execute forall merge time timestamp interval "
                "date <a string literal with a character set> <a number> <a "
                "single-quoted SQL string> pipe");
  }
  // A name, possibly qualified, indexed or a bind: x, a.b, t(i), :b.
  Range Target() {
    Range r{Index(), Index()};
    // A bind is a whole name on its own; only identifiers can be dotted.
    if (Peek().kind == TokenKind::Bind) {
      Take();
    } else {
      Name();
      while (Peek().IsSymbol(".")) {
        Take();
        Name();
      }
    }
    // At most one parenthesized group follows. The inner Expression stops only at a depth-0 ")",
    // so "t(i, j)" is taken whole, commas included.
    if (Peek().IsSymbol("(")) {
      Take();
      if (!Peek().IsSymbol(")")) Expression({")"});
      Expect(")");
    }
    r.last = Index();
    return r;
  }

  // ---- units ----
  void StoredUnit() {
    // Run has already seen CREATE at the cursor.
    Take();  // CREATE
    // OR must be followed by REPLACE; "CREATE OR PROCEDURE" fails there.
    if (Accept("OR")) {
      Expect("REPLACE");
      unit_->or_replace = true;
    }
    if (Accept("PROCEDURE")) {
      unit_->kind = Unit::Kind::Procedure;
    } else if (Accept("FUNCTION")) {
      unit_->kind = Unit::Kind::Function;
    } else if (Accept("PACKAGE")) {
      unit_->kind = Accept("BODY") ? Unit::Kind::PackageBody : Unit::Kind::Package;
    } else {
      Fail(Peek(), "PROCEDURE FUNCTION PACKAGE");
    }
    // "a.b" gives owner a and name b; a bare name leaves owner unset.
    std::string first = Name();
    if (Accept(".")) {
      unit_->owner = first;
      unit_->name = Name();
    } else {
      unit_->name = first;
    }
    // Packages take no parameters or return type; PackageUnit reads the rest of the unit,
    // including its final ";".
    if (unit_->kind == Unit::Kind::Package || unit_->kind == Unit::Kind::PackageBody)
      return PackageUnit();
    if (Accept("(")) {
      do unit_->params.push_back(Parameter());
      while (Accept(","));
      Expect(")");
    }
    if (unit_->kind == Unit::Kind::Function) {
      Expect("RETURN");
      unit_->return_type = Type();
    }
    Authid();
    if (!Peek().Is("IS") && !Peek().Is("AS")) Fail(Peek(), "( ; is with authid as");
    // body_offset is the offset of the IS or AS token.
    unit_->body_offset = Peek().offset;
    Take();
    // BlockBody starts straight at the declarations, because a stored unit has no DECLARE keyword.
    unit_->block = BlockBody();
    Expect(";");
  }

  void Authid() {
    if (!Accept("AUTHID")) return;
    // AUTHID is optional, but once present it must be followed by DEFINER or CURRENT_USER.
    if (!Accept("DEFINER") && !Accept("CURRENT_USER")) Fail(Peek(), "current_user definer");
  }

  // PACKAGE name IS declarations END; PACKAGE BODY name IS declarations [BEGIN …] END.
  void PackageUnit() {
    // Only a package spec may carry AUTHID.
    bool body = unit_->kind == Unit::Kind::PackageBody;
    if (!body) Authid();
    if (!Peek().Is("IS") && !Peek().Is("AS")) Fail(Peek(), body ? "is as" : "authid is as");
    unit_->body_offset = Peek().offset;
    Take();
    // The package's declarations and any initialization section are stored in the unit's own
    // block.
    struct Block& b = unit_->block;
    b.offset = Peek().offset;
    bool bodies = false;
    // A spec ends at END; a body may also stop at BEGIN, where its initialization section starts.
    while (!Peek().Is("END") && !(body && Peek().Is("BEGIN"))) {
      if (AtEnd()) Fail(Peek(), "end function pragma procedure subtype type <an identifier>");
      // in_package is true only for a spec, so SubprogramDecl fails on any subprogram body written
      // there.
      Declaration(b, !body, bodies);
    }
    // The initialization section follows BlockBody's rules: at least one statement, and at least
    // one WHEN after EXCEPTION.
    if (body && Accept("BEGIN")) {
      b.body = Statements();
      if (b.body.empty()) Fail(Peek(), kStatementStart);
      if (Accept("EXCEPTION")) {
        while (Accept("WHEN")) b.handlers.push_back(ExceptionHandler());
        if (b.handlers.empty()) Fail(Peek(), "when");
      }
    }
    Expect("END");
    // The optional name after END is consumed without checking it against the unit's name.
    if (Peek().kind == TokenKind::Ident || Peek().kind == TokenKind::QuotedIdent) Take();
    Expect(";");
  }

  // PROCEDURE|FUNCTION name [(params)] [RETURN type] followed by ';' (a forward or package
  // declaration) or IS|AS and a body.
  std::shared_ptr<Subprogram> SubprogramDecl(bool declaration_only) {
    // Subprograms nest through their bodies: bounded like statements.
    if (++depth_ > kMaxNesting || StackLow()) {
      // depth_ is shared with Statement, so subprogram and statement nesting count against the
      // same limit of 200.
      throw OraError(6550, CompileErrorText(text_, Peek().offset, "PLS-00123: program too large"),
                     Peek().offset);
    }
    // Up lowers depth_ when this call returns or throws.
    struct Up {
      int& d;
      ~Up() { --d; }
    } up{depth_};
    auto p = std::make_shared<Subprogram>();
    p->offset = Peek().offset;
    // The caller has already seen PROCEDURE or FUNCTION, so Take returns one of them.
    p->function = Take().Is("FUNCTION");
    p->name = Name();
    if (Accept("(")) {
      do p->params.push_back(Parameter());
      while (Accept(","));
      Expect(")");
    }
    if (p->function) {
      Expect("RETURN");
      p->return_type = Type();
    }
    // These modifiers may appear in any number and order; they are consumed and not recorded.
    while (Accept("DETERMINISTIC") || Accept("PIPELINED") || Accept("RESULT_CACHE")) {
    }
    // A ";" here ends a forward or spec declaration, which has no body.
    if (Accept(";")) return p;
    // In a package spec a body is not allowed, so only ";" can follow.
    if (declaration_only) Fail(Peek(), ";");
    if (!Peek().Is("IS") && !Peek().Is("AS")) Fail(Peek(), "( ; is as");
    Take();
    // EXIT and CONTINUE in the body cannot leave the subprogram.
    struct Outside {
      std::vector<std::string>& loops;
      std::vector<std::string> saved;
      ~Outside() { loops = std::move(saved); }
    } outside{loops_, std::move(loops_)};
    // Clears the moved-from vector so that the body starts with no enclosing loops.
    loops_.clear();
    p->body = std::make_unique<struct Block>(BlockBody());
    Expect(";");
    return p;
  }

  Param Parameter() {
    Param p;
    p.offset = Peek().offset;
    p.name = Name();
    // IN OUT sets out, and OUT alone clears in and sets out; with no mode the Param keeps its
    // default mode flags.
    if (Accept("IN")) {
      if (Accept("OUT")) p.out = true;
    } else if (Accept("OUT")) {
      p.in = false;
      p.out = true;
    }
    // NOCOPY is accepted and not recorded.
    Accept("NOCOPY");
    p.type = Type();
    // The default value runs to the next depth-0 "," or ")", so "p NUMBER := f(1, 2)" keeps f(1,
    // 2) whole.
    if (Accept(":=") || Accept("DEFAULT")) p.default_value = Expression({",", ")"});
    return p;
  }

  TypeSpec Type() {
    TypeSpec t;
    t.offset = Peek().offset;
    // The Range covers the whole dotted name, which an anchored type keeps as its anchor.
    Range name{Index(), Index()};
    t.name = Name();
    while (Peek().IsSymbol(".")) {
      Take();
      t.name += "." + Name();
    }
    name.last = Index();
    // "x%TYPE" or "t%ROWTYPE" returns at once; anchored types take no length or scale.
    if (Accept("%")) {
      t.anchor = name;
      if (Accept("ROWTYPE"))
        t.rowtype = true;
      else if (!Accept("TYPE"))
        Fail(Peek(), "type rowtype");
      return t;
    }
    // The two-word names DOUBLE PRECISION and LONG RAW are read here; DOUBLE keeps its one-word
    // name.
    if (t.name == "DOUBLE") Expect("PRECISION");
    if (t.name == "LONG" && Accept("RAW")) t.name = "LONG RAW";
    if (Accept("(")) {
      const Token& n = Take();
      if (n.kind != TokenKind::Number && !n.IsSymbol("*")) Fail(n, "<an integer literal>");
      // "*" stands for a length of 38: NUMBER(*,2) gives length 38 and scale 2.
      t.length = n.kind == TokenKind::Number ? SmallInt(n.text) : 38;
      if (Accept(",")) {
        bool neg = Accept("-");
        // A leading "-" negates the scale: NUMBER(5,-2) gives scale -2.
        t.scale = (neg ? -1 : 1) * SmallInt(Take().text);
      }
      // CHAR or BYTE length semantics are accepted and not recorded.
      Accept("CHAR");
      Accept("BYTE");
      Expect(")");
    }
    // WITH [LOCAL] TIME ZONE is consumed; the name stays TIMESTAMP.
    if (t.name == "TIMESTAMP" && Accept("WITH")) {
      Accept("LOCAL");
      Expect("TIME");
      Expect("ZONE");
    }
    return t;
  }

  // ---- blocks ----
  struct Block ParseBlock() {
    // Without DECLARE the block must start at BEGIN, which BlockBody then consumes, since its
    // declaration loop stops at once.
    if (Accept("DECLARE")) return BlockBody();
    if (!Peek().Is("BEGIN")) Fail(Peek(), "begin function pragma procedure subtype type");
    return BlockBody();
  }

  // [declarations] BEGIN statements [EXCEPTION handlers] END [name]
  struct Block BlockBody() {
    struct Block b;
    b.offset = Peek().offset;
    bool bodies = false;
    // Declarations are read until BEGIN, and running out of tokens first is an error.
    while (!Peek().Is("BEGIN")) {
      if (AtEnd()) Fail(Peek(), "begin function pragma procedure subtype type <an identifier>");
      Declaration(b, false, bodies);
    }
    Take();
    b.body = Statements();
    // A block needs at least one statement, so "BEGIN END;" fails.
    if (b.body.empty()) Fail(Peek(), kStatementStart);
    if (Accept("EXCEPTION")) {
      while (Accept("WHEN")) b.handlers.push_back(ExceptionHandler());
      if (b.handlers.empty()) Fail(Peek(), "when");
    }
    Expect("END");
    // Only the optional end label is consumed here; each caller reads its own ";".
    if (Peek().kind == TokenKind::Ident || Peek().kind == TokenKind::QuotedIdent) Take();
    return b;
  }

  Handler ExceptionHandler() {
    Handler h;
    do {
      // offsets and names grow together, one entry for each name in "WHEN a OR b.c THEN".
      h.offsets.push_back(Peek().offset);
      std::string n = Name();
      while (Accept(".")) n += "." + Name();
      h.names.push_back(n);
    } while (Accept("OR"));
    Expect("THEN");
    h.body = Statements();
    if (h.body.empty()) Fail(Peek(), kStatementStart);
    return h;
  }

  // `bodies`: a subprogram body was declared; only subprograms and pragmas may follow it.
  void Declaration(struct Block& b, bool in_package, bool& bodies) {
    Decl d;
    d.offset = Peek().offset;
    if (Peek().Is("PROCEDURE") || Peek().Is("FUNCTION")) {
      d.kind = Decl::Kind::Subprogram;
      auto sub = SubprogramDecl(in_package);
      // Once any subprogram body has been declared, bodies stays true for the rest of the section.
      bodies = bodies || sub->body;
      // A name may be declared once and defined once; more would be an overload.
      for (const Decl& prior : b.decls)
        if (prior.kind == Decl::Kind::Subprogram && prior.name == sub->name &&
            (prior.sub->body || !sub->body))
          throw OraError(6550,
                         CompileErrorText(text_, sub->offset,
                                          "PLS-00999: implementation restriction (may be "
                                          "temporary) overloaded subprograms are not supported"),
                         sub->offset);
      d.name = sub->name;
      d.sub = std::move(sub);
      b.decls.push_back(std::move(d));
      return;
    }
    if (bodies && !Peek().Is("PRAGMA")) Fail(Peek(), "begin end function pragma procedure");
    if (Accept("PRAGMA")) {
      d.kind = Decl::Kind::Pragma;
      Expect("EXCEPTION_INIT");
      Expect("(");
      d.pragma_exception = Name();
      Expect(",");
      bool neg = Accept("-");
      const Token& n = Take();
      if (n.kind != TokenKind::Number) Fail(n, "<an integer literal>");
      d.pragma_code = (neg ? -1 : 1) * SmallInt(n.text);
      Expect(")");
    } else if (Accept("TYPE")) {
      d.name = Name();
      Expect("IS");
      // A REF CURSOR type is recorded under the name SYS_REFCURSOR; its RETURN type is parsed and
      // dropped.
      if (Accept("REF")) {
        Expect("CURSOR");
        d.kind = Decl::Kind::TableType;
        d.type.name = "SYS_REFCURSOR";
        if (Accept("RETURN")) Type();
      } else {
        // Only "TABLE OF t [NOT NULL] INDEX BY t" is read; the element NOT NULL and the index type
        // are parsed but not recorded.
        Expect("TABLE");
        Expect("OF");
        d.kind = Decl::Kind::TableType;
        d.type = Type();
        if (Accept("NOT")) Expect("NULL");
        Expect("INDEX");
        Expect("BY");
        Type();
      }
    } else if (Accept("CURSOR")) {
      d.kind = Decl::Kind::Cursor;
      d.name = Name();
      Expect("IS");
      // A cursor's query is kept as the token range up to ";".
      d.init = Scan({";"}, "select with (");
    } else {
      d.name = Name();
      if (Accept("EXCEPTION")) {
        d.kind = Decl::Kind::Exception;
      } else {
        d.constant = Accept("CONSTANT");
        d.type = Type();
        if (Accept("NOT")) {
          Expect("NULL");
          d.not_null = true;
        }
        if (Accept(":=") || Accept("DEFAULT")) d.init = Expression({";"});
        // CONSTANT and NOT NULL both need an initializer, and both report the same PLS-00218 text.
        if ((d.constant || d.not_null) && d.init.empty())
          throw OraError(6550,
                         CompileErrorText(text_, d.offset,
                                          "PLS-00218: a variable declared NOT NULL must "
                                          "have an initialization assignment"),
                         d.offset);
      }
    }
    // Subprograms return earlier because SubprogramDecl consumes their ";"; every other
    // declaration ends here.
    Expect(";");
    b.decls.push_back(std::move(d));
  }

  // ---- statements ----
  bool AtListEnd() const {
    // The words that close a statement list in any construct are left unconsumed, so the enclosing
    // parser checks which of them is allowed.
    const Token& t = Peek();
    return AtEnd() || t.Is("END") || t.Is("ELSE") || t.Is("ELSIF") || t.Is("WHEN") ||
           t.Is("EXCEPTION");
  }

  StmtList Statements() {
    // The list may come back empty; each caller that needs a statement checks for that itself.
    StmtList out;
    while (!AtListEnd()) out.push_back(Statement());
    return out;
  }

  StmtP New(Stmt::Kind k, int offset) {
    auto s = std::make_unique<Stmt>();
    s->kind = k;
    s->offset = offset;
    return s;
  }

  StmtP Statement() {
    std::string label;
    // A label is the four-symbol form "<< name >>", read as two "<" and two ">" tokens.
    if (Peek().IsSymbol("<") && Peek(1).IsSymbol("<")) {
      Take();
      Take();
      label = Name();
      Expect(">");
      Expect(">");
    }
    // Nesting is bounded so that hostile input cannot exhaust the stack.
    if (++depth_ > kMaxNesting || StackLow()) {
      throw OraError(6550, CompileErrorText(text_, Peek().offset, "PLS-00123: program too large"),
                     Peek().offset);
    }
    // Each Statement overwrites pending_label_, so a label reaches only the loop it directly
    // precedes.
    pending_label_ = label;
    StmtP s = Unlabelled();
    pending_label_.clear();
    // depth_ is lowered only on a normal return; a throw ends the whole parse.
    --depth_;
    s->label = label;
    return s;
  }

  StmtP Unlabelled() {
    const Token& t = Peek();
    int off = t.offset;
    // NULL counts as a statement only when ";" follows immediately.
    if (t.Is("NULL") && Peek(1).IsSymbol(";")) {
      Take();
      Take();
      return New(Stmt::Kind::Null, off);
    }
    // A nested block is a statement and needs its own ";".
    if (t.Is("BEGIN") || t.Is("DECLARE")) {
      auto s = New(Stmt::Kind::Block, off);
      s->block = std::make_unique<struct Block>(ParseBlock());
      Expect(";");
      return s;
    }
    if (t.Is("IF")) return If();
    if (t.Is("CASE")) return CaseStatement();
    if (t.Is("LOOP") || t.Is("WHILE") || t.Is("FOR")) return LoopStatement();
    if (t.Is("EXIT") || t.Is("CONTINUE")) return Exit();
    if (t.Is("SELECT") || t.Is("WITH")) return SelectInto();
    // DML is kept as a raw token range through SqlStatement.
    if (t.Is("INSERT") || t.Is("UPDATE") || t.Is("DELETE") || t.Is("MERGE") || t.Is("LOCK"))
      return SqlStatement(Stmt::Kind::Sql);
    if (t.Is("COMMIT")) return Transaction(Stmt::Kind::Commit);
    if (t.Is("ROLLBACK")) return Transaction(Stmt::Kind::Rollback);
    if (t.Is("SAVEPOINT")) return Transaction(Stmt::Kind::Savepoint);
    if (t.Is("RAISE")) {
      Take();
      auto s = New(Stmt::Kind::Raise, off);
      // A bare "RAISE;" leaves name empty.
      if (!Peek().IsSymbol(";")) {
        s->name = Name();
        while (Accept(".")) s->name += "." + Name();
      }
      Expect(";");
      return s;
    }
    if (t.Is("RETURN")) {
      Take();
      auto s = New(Stmt::Kind::Return, off);
      if (!Peek().IsSymbol(";")) s->expr = Expression({";"});
      Expect(";");
      return s;
    }
    if (t.Is("OPEN")) return Open();
    // EXECUTE counts as a statement only when IMMEDIATE follows.
    if (t.Is("EXECUTE") && Peek(1).Is("IMMEDIATE")) return ExecuteImmediate();
    if (t.Is("FETCH")) {
      Take();
      auto s = New(Stmt::Kind::Fetch, off);
      s->target = Target();
      Expect("INTO");
      do s->into.push_back(Target());
      while (Accept(","));
      Expect(";");
      return s;
    }
    if (t.Is("CLOSE")) {
      Take();
      auto s = New(Stmt::Kind::Close, off);
      s->target = Target();
      Expect(";");
      return s;
    }
    // Anything starting with a name or a bind is either an assignment or a procedure call.
    if (t.kind == TokenKind::Ident || t.kind == TokenKind::QuotedIdent || t.kind == TokenKind::Bind)
      return AssignOrCall();
    // Fail does not return, so this path needs no return value.
    Fail(t, kStatementStart);
  }

  StmtP AssignOrCall() {
    int off = Peek().offset;
    // Target has already consumed the name and one parenthesized group, if there was one.
    Range target = Target();
    if (Accept(":=")) {
      auto s = New(Stmt::Kind::Assign, off);
      s->target = target;
      s->expr = Expression({";"});
      Expect(";");
      return s;
    }
    auto s = New(Stmt::Kind::Call, off);
    // Target() took "name(args)" as an indexed name: re-read the arguments.
    int k = target.first;
    while (k < target.last && !T()[static_cast<size_t>(k)].IsSymbol("(")) ++k;
    s->target = Range{target.first, k};
    // A bind can be assigned to but not called.
    if (T()[static_cast<size_t>(target.first)].kind == TokenKind::Bind)
      Fail(Peek(), ":= . ( @ % ; indicator");
    if (k < target.last) {
      size_t save = i_;
      i_ = static_cast<size_t>(k) + 1;
      s->has_args = true;
      if (!Peek().IsSymbol(")")) {
        do {
          Arg a;
          if ((Peek().kind == TokenKind::Ident || Peek().kind == TokenKind::QuotedIdent) &&
              Peek(1).IsSymbol("=>")) {
            a.name = Take().text;
            Take();
          }
          a.value = Expression({",", ")"});
          s->args.push_back(a);
        } while (Accept(","));
      }
      Expect(")");
      // If the second read of the arguments ends anywhere other than where Target stopped, the
      // cursor returns to Target's end, so the ";" check below sees the same position.
      if (static_cast<int>(i_) != target.last) i_ = save;
    }
    // Any token other than ";" after a call is an error, for example "x y;".
    if (!Peek().IsSymbol(";")) Fail(Peek(), ":= . ( @ % ;");
    Take();
    return s;
  }

  StmtP If() {
    // conds and branches grow together, one entry for the IF and one for each ELSIF.
    auto s = New(Stmt::Kind::If, Take().offset);
    do {
      s->conds.push_back(Expression({"THEN"}));
      Expect("THEN");
      s->branches.push_back(Statements());
      if (s->branches.back().empty()) Fail(Peek(), kStatementStart);
    } while (Accept("ELSIF"));
    if (Accept("ELSE")) {
      s->has_else = true;
      s->else_body = Statements();
      if (s->else_body.empty()) Fail(Peek(), kStatementStart);
    }
    Expect("END");
    Expect("IF");
    Expect(";");
    return s;
  }

  // CASE [selector] WHEN a THEN … [ELSE …] END CASE: kept as conditions over the selector.
  StmtP CaseStatement() {
    auto s = New(Stmt::Kind::Case, Take().offset);
    // A selector is read only when the next token is not WHEN; that is how a simple CASE is told
    // apart from a searched one.
    if (!Peek().Is("WHEN")) s->expr = Expression({"WHEN"});
    while (Accept("WHEN")) {
      s->conds.push_back(Expression({"THEN"}));
      Expect("THEN");
      s->branches.push_back(Statements());
    }
    // At least one WHEN is required.
    if (s->conds.empty()) Fail(Peek(), "when");
    if (Accept("ELSE")) {
      s->has_else = true;
      s->else_body = Statements();
    }
    Expect("END");
    Expect("CASE");
    Expect(";");
    return s;
  }

  StmtP LoopStatement() {
    int off = Peek().offset;
    // The label, or "" when there is none, is pushed so that an EXIT inside can name this loop;
    // Pop removes it when this call returns or throws.
    loops_.push_back(pending_label_);
    pending_label_.clear();
    struct Pop {
      std::vector<std::string>& v;
      ~Pop() { v.pop_back(); }
    } pop{loops_};
    StmtP s;
    if (Accept("WHILE")) {
      s = New(Stmt::Kind::While, off);
      s->expr = Expression({"LOOP"});
    } else if (Accept("FOR")) {
      s = ForHeader(off);
    } else {
      s = New(Stmt::Kind::Loop, off);
    }
    Expect("LOOP");
    s->body = Statements();
    if (s->body.empty()) Fail(Peek(), kStatementStart);
    Expect("END");
    Expect("LOOP");
    // Only a plain identifier is taken as the end label.
    if (Peek().kind == TokenKind::Ident) Take();
    Expect(";");
    return s;
  }

  StmtP ForHeader(int off) {
    // The loop variable is the single token at the cursor.
    Range var{Index(), Index() + 1};
    Name();
    Expect("IN");
    // "( SELECT" or "( WITH" marks an implicit cursor query. Scan stops only at a depth-0 ")", so
    // the query's own parentheses stay inside its range.
    if (Peek().IsSymbol("(") && (Peek(1).Is("SELECT") || Peek(1).Is("WITH"))) {
      auto s = New(Stmt::Kind::ForCursor, off);
      s->target = var;
      Take();
      s->sql = Scan({")"}, "select");
      Expect(")");
      return s;
    }
    auto s = New(Stmt::Kind::ForRange, off);
    s->target = var;
    s->reverse = Accept("REVERSE");
    // A cursor name followed by LOOP: a cursor FOR loop over a declared cursor.
    if ((Peek().kind == TokenKind::Ident) && Peek(1).Is("LOOP")) {
      s->kind = Stmt::Kind::ForCursor;
      s->name = Take().text;
      return s;
    }
    // In "FOR i IN 1..10 LOOP", lo covers the tokens before the two "." symbols and hi covers
    // those from there to LOOP.
    s->lo = Expression({".."});
    Expect(".");
    Expect(".");
    s->hi = Expression({"LOOP"});
    return s;
  }

  StmtP Exit() {
    const Token& t = Take();
    auto s = New(t.Is("EXIT") ? Stmt::Kind::Exit : Stmt::Kind::Continue, t.offset);
    // A following identifier is taken as a label unless it is WHEN.
    if (Peek().kind == TokenKind::Ident && !Peek().Is("WHEN")) s->name = Take().text;
    // An unlabelled EXIT is valid inside any loop, and a labelled one only when an enclosing loop
    // carries that label. With no loops the error is PLS-00376; with an unknown label inside a
    // loop it is PLS-00373.
    bool known = s->name.empty() && !loops_.empty();
    for (const std::string& l : loops_) known = known || l == s->name;
    if (!known) {
      std::string pls = s->name.empty() || loops_.empty()
                            ? "PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside "
                              "a loop"
                            : "PLS-00373: EXIT label '" + s->name + "' must label a LOOP statement";
      throw OraError(6550, CompileErrorText(text_, s->offset, pls), s->offset);
    }
    if (Accept("WHEN")) s->expr = Expression({";"});
    Expect(";");
    return s;
  }

  // SELECT list INTO targets FROM …: the SQL keeps everything but the INTO clause.
  StmtP SelectInto() {
    auto s = New(Stmt::Kind::SelectInto, Peek().offset);
    // The head runs to INTO, or to FROM when INTO is missing.
    Range head = Scan({"INTO", "FROM"}, "from");
    // Reaching FROM with no INTO gives PLS-00428.
    if (!Peek().Is("INTO")) {
      throw OraError(6550,
                     CompileErrorText(text_, s->offset,
                                      "PLS-00428: an INTO clause is expected in this "
                                      "SELECT statement"),
                     s->offset);
    }
    Take();
    do s->into.push_back(Target());
    while (Accept(","));
    if (!Peek().Is("FROM")) Fail(Peek(), ", from");
    // The tail runs from FROM to ";". For "SELECT a INTO x FROM t;", sql holds "SELECT a" and lo
    // holds "FROM t".
    Range tail = Scan({";"}, ";");
    Expect(";");
    s->sql = head;
    s->lo = tail;  // the FROM … part
    return s;
  }

  StmtP SqlStatement(Stmt::Kind k) {
    auto s = New(k, Peek().offset);
    // The whole statement, up to its depth-0 ";", is kept as raw SQL.
    s->sql = Scan({";"}, ";");
    Expect(";");
    return s;
  }

  StmtP Transaction(Stmt::Kind k) {
    auto s = New(k, Take().offset);
    // WORK is optional after any transaction keyword.
    Accept("WORK");
    if (k == Stmt::Kind::Savepoint) {
      s->name = Name();
    } else if (k == Stmt::Kind::Rollback && Accept("TO")) {
      Accept("SAVEPOINT");
      s->name = Name();
    } else if (k == Stmt::Kind::Commit && Accept("COMMENT")) {
      // The one token after COMMENT is consumed and not recorded.
      Take();
    }
    Expect(";");
    return s;
  }

  // EXECUTE IMMEDIATE text [INTO targets] [USING [IN|OUT|IN OUT] e, …]
  // [RETURNING|RETURN INTO targets]
  StmtP ExecuteImmediate() {
    auto s = New(Stmt::Kind::ExecuteImmediate, Take().offset);
    // Unlabelled has already checked that IMMEDIATE comes next.
    Take();  // IMMEDIATE
    // The statement text runs until any of the clause keywords or ";".
    s->expr = Expression({"INTO", "USING", "RETURNING", "RETURN"});
    if (Accept("INTO")) {
      do s->into.push_back(Target());
      while (Accept(","));
    }
    if (Accept("USING")) {
      do {
        Arg a;
        if (Accept("IN")) {
          a.out = Accept("OUT");
        } else if (Accept("OUT")) {
          a.in = false;
          a.out = true;
        }
        // A USING value ends at ",", at RETURNING or RETURN, or at ";".
        a.value = Expression({",", "RETURNING", "RETURN"});
        s->args.push_back(a);
      } while (Accept(","));
    }
    if (Accept("RETURNING") || Accept("RETURN")) {
      Expect("INTO");
      do s->returning.push_back(Target());
      while (Accept(","));
    }
    Expect(";");
    return s;
  }

  StmtP Open() {
    int off = Take().offset;
    Range target = Target();
    // "OPEN c FOR query" keeps the query range; without FOR it opens a declared cursor, whose
    // arguments Target has already read.
    if (Accept("FOR")) {
      auto s = New(Stmt::Kind::OpenFor, off);
      s->target = target;
      s->sql = Scan({";"}, "select");
      Expect(";");
      return s;
    }
    auto s = New(Stmt::Kind::Open, off);
    s->target = target;
    Expect(";");
    return s;
  }

  // The shared limit on nesting depth_ for statements and subprograms, reported as PLS-00123.
  static constexpr int kMaxNesting = 200;
  std::string_view text_;
  std::shared_ptr<Unit> unit_;
  // Index of the current token in unit_->tokens.
  size_t i_ = 0;
  // Nesting of the statements and subprograms being parsed at the moment.
  int depth_ = 0;
  std::string pending_label_;       // the <<label>> of the statement being parsed
  std::vector<std::string> loops_;  // labels of the enclosing loops ("" unlabelled)
};

}  // namespace

int SmallInt(const std::string& digits) {
  // strtol with base 10; text with no leading digits gives 0.
  long v = std::strtol(digits.c_str(), nullptr, 10);
  // The value is clamped to plus or minus one million so that it fits in an int: "99999999" gives
  // 1000000.
  return static_cast<int>(std::clamp<long>(v, -1000000, 1000000));
}

// Counts the newlines before offset, with the offset capped at the text's length, so an offset on
// the third line gives 3.
int LineOf(std::string_view text, int offset) {
  int line = 1;
  for (int i = 0; i < offset && i < static_cast<int>(text.size()); ++i)
    if (text[static_cast<size_t>(i)] == '\n') ++line;
  return line;
}

std::string CompileErrorText(std::string_view text, int offset, const std::string& pls) {
  int col = 1;
  for (int i = std::min(offset, static_cast<int>(text.size())) - 1;
       i >= 0 && text[static_cast<size_t>(i)] != '\n'; --i)
    ++col;
  return "line " + std::to_string(LineOf(text, offset)) + ", column " + std::to_string(col) +
         ":\n" + pls;
}

std::shared_ptr<const Unit> ParseUnit(std::string_view text) {
  try {
    // A new Parser for each call, so calls share no state.
    return Parser(text).Run();
  } catch (OraError& e) {
    // Errors from the parser already carry the 6550 form and pass through unchanged.
    if (e.Code() == 6550) throw;
    // Lexical errors (unterminated string, bad character) in PL/SQL's form.
    throw OraError(
        6550,
        CompileErrorText(
            text, e.ParseOffset(),
            "PLS-00103: Encountered the symbol \"" +
                std::string(text.substr(static_cast<size_t>(std::min<int>(
                                            e.ParseOffset(), static_cast<int>(text.size()))),
                                        1)) +
                "\" when expecting one of the following:\n\n   " + kStatementStart),
        e.ParseOffset());
  }
}

}  // namespace ociembedded::plsql
