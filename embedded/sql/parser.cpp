/*
 * Turns one Oracle SQL statement into a Stmt tree by recursive descent. TokenizeStatement lexes
 * the text, and Statement dispatches on the first keyword to one routine per statement kind.
 * Queries descend through Query, SetExpression and Block, and expressions through the precedence
 * ladder Or, And, Not, Comparison, Additive, Multiplicative, UnaryExpr and Primary. All routines
 * share one cursor into the token list and leave it on the first token they did not consume. Bind
 * placeholders are collected into binds_ as they are met. Errors throw OraError at the offending
 * token's offset. StatementTypeOf and FunctionCodeOf map a finished Stmt to numeric codes.
 */
#include "embedded/sql/parser.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "embedded/engine/ora_error.h"
#include "embedded/sql/lexer.h"
#include "embedded/sql/stack_guard.h"
#include "embedded/sql/trigger_def.h"

namespace ociembedded::sql {
namespace {

// Unquoted words in this set cannot serve as names or aliases. The transparent comparator lets
// IsReserved look up a string_view without building a string.
const std::set<std::string, std::less<>>& Reserved() {
  static const std::set<std::string, std::less<>> words = {
      "ACCESS",     "ADD",     "ALL",       "ALTER",   "AND",    "ANY",       "AS",      "ASC",
      "BETWEEN",    "BY",      "CHECK",     "CLUSTER", "COLUMN", "COMPRESS",  "CONNECT", "CREATE",
      "CROSS",      "CURRENT", "DEFAULT",   "DELETE",  "DESC",   "DISTINCT",  "DROP",    "ELSE",
      "EXCLUSIVE",  "EXISTS",  "FOR",       "FROM",    "FULL",   "GRANT",     "GROUP",   "HAVING",
      "IDENTIFIED", "IN",      "INDEX",     "INNER",   "INSERT", "INTERSECT", "INTO",    "IS",
      "JOIN",       "LEFT",    "LIKE",      "LOCK",    "MINUS",  "MODE",      "NATURAL", "NOT",
      "NOWAIT",     "NULL",    "OF",        "ON",      "OPTION", "OR",        "ORDER",   "OUTER",
      "PRIOR",      "PUBLIC",  "RETURNING", "RIGHT",   "SELECT", "SET",       "SHARE",   "START",
      "TABLE",      "THEN",    "TO",        "UNION",   "UNIQUE", "UPDATE",    "USING",   "VALUES",
      "VIEW",       "WHEN",    "WHERE",     "WITH",    "RETURN", "FETCH",     "OFFSET",  "END",
      "CASE"};
  return words;
}

// PL/SQL text ('%' attributes, "1..n" ranges) lexes differently from SQL.
std::vector<Token> TokenizeStatement(std::string_view sql) {
  std::vector<Token> t = Tokenize(sql, true);
  // The text is first lexed in PL/SQL mode only to look at its leading words; t[0] always exists
  // because the End token is appended. The t[3] tests catch forms such as CREATE OR REPLACE
  // PROCEDURE. Any other statement is lexed again in SQL mode, so a '%' there is ORA-00911.
  bool plsql =
      t[0].Is("BEGIN") || t[0].Is("DECLARE") ||
      (t[0].Is("CREATE") && t.size() > 3 &&
       (t[1].Is("PROCEDURE") || t[1].Is("FUNCTION") || t[1].Is("TRIGGER") || t[1].Is("PACKAGE") ||
        t[3].Is("PROCEDURE") || t[3].Is("FUNCTION") || t[3].Is("TRIGGER") || t[3].Is("PACKAGE")));
  if (plsql) return t;
  return Tokenize(sql);
}

class Parser {
 public:
  // The constructor lexes the whole statement, so lexical errors are thrown before any parsing
  // starts.
  explicit Parser(std::string_view sql) : sql_(sql), t_(TokenizeStatement(sql)) {}

  ParseResult Run() {
    ParseResult r;
    r.stmt = Statement();
    // A trailing ';' gets 911 at the semicolon; any other leftover token gets 933.
    if (Peek().IsSymbol(";")) Fail(911, "invalid character");
    if (!AtEnd()) Fail(933, "SQL command not properly ended");
    r.binds = std::move(binds_);
    return r;
  }

 private:
  // ---- nesting ----
  // Every level of parentheses, subqueries and prefix operators passes a Nest: past Oracle's
  // limit, or when the thread's stack runs short, the statement is refused instead of crashing.
  static constexpr int kMaxTreeHeight = 1000;  // SQLite's own limit on expression depth
  // RAII depth counter. Once the depth passes kMaxSqlNesting, or StackLow reports that little
  // stack is left, the constructor raises ORA-00036 at the current token. The destructor undoes
  // the increment on every exit, including a throw. Query, TablePrimary, Or, each NOT, each prefix
  // operator and WindowClause each hold one.
  struct Nest {
    explicit Nest(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxSqlNesting || StackLow()) p_.TooDeep(kMaxSqlNesting, p_.Offset());
    }
    ~Nest() { --p_.depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    Parser& p_;
  };
  [[noreturn]] void TooDeep(int limit, int offset) {
    throw OraError(
        36, "maximum number of recursive SQL levels (" + std::to_string(limit) + ") exceeded",
        offset);
  }
  // Number of Nest objects currently alive on this parser.
  int depth_ = 0;

  // ---- token helpers ----
  const Token& Peek(size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
  // Take returns the current token and advances, but never past the End token, so at the end both
  // Peek and Take keep yielding End. Peek's clamp likewise makes any lookahead beyond the list
  // read End.
  const Token& Take() {
    const Token& t = t_[i_];
    if (i_ + 1 < t_.size()) ++i_;
    return t;
  }
  bool AtEnd() const { return Peek().kind == TokenKind::End; }
  bool Accept(std::string_view word) {
    if (Peek().Is(word)) {
      Take();
      return true;
    }
    return false;
  }
  bool AcceptSym(std::string_view s) {
    if (Peek().IsSymbol(s)) {
      Take();
      return true;
    }
    return false;
  }
  [[noreturn]] void Fail(int code, const std::string& text) {
    throw OraError(code, text, Peek().offset);
  }
  [[noreturn]] void MissingExpr() { Fail(936, "missing expression"); }
  // A nonzero code overrides the keyword-specific messages below, and keywords that are not listed
  // get 905.
  void Expect(std::string_view word, int code = 0, const char* text = nullptr) {
    if (!Accept(word)) {
      if (code) Fail(code, text);
      if (word == "FROM") Fail(923, "FROM keyword not found where expected");
      if (word == "INTO") Fail(925, "missing INTO keyword");
      if (word == "SET") Fail(971, "missing SET keyword");
      if (word == "BY") Fail(924, "missing BY keyword");
      if (word == "VALUES") Fail(926, "missing VALUES keyword");
      if (word == "THEN") Fail(905, "missing keyword");
      Fail(905, "missing keyword");
    }
  }
  // Symbols that are not listed fall back to 933, the same code a leftover token at the end gets.
  void ExpectSym(std::string_view s) {
    if (AcceptSym(s)) return;
    if (s == ")") Fail(907, "missing right parenthesis");
    if (s == "(") Fail(906, "missing left parenthesis");
    if (s == "=") Fail(920, "invalid relational operator");
    if (s == ",") Fail(917, "missing comma");
    Fail(933, "SQL command not properly ended");
  }
  bool IsName(const Token& t) const {
    return t.kind == TokenKind::QuotedIdent || (t.kind == TokenKind::Ident && !IsReserved(t.text));
  }
  // An unquoted reserved word is rejected. With the default code the message names the word, as in
  // "FROM": invalid identifier; with another code the caller's text is used. Quoted identifiers
  // are always accepted.
  std::string Identifier(int code = 904, const char* text = "invalid identifier") {
    const Token& t = Peek();
    if (t.kind == TokenKind::QuotedIdent || t.kind == TokenKind::Ident) {
      if (t.kind == TokenKind::Ident && IsReserved(t.text)) {
        if (code == 904) Fail(904, "\"" + t.text + "\": invalid identifier");
        Fail(code, text);
      }
      return Take().text;
    }
    if (code == 904) Fail(904, "invalid identifier");
    Fail(code, text);
  }
  // Identifier that may be reserved (after a dot, for column names in some places).
  std::string AnyIdentifier() {
    // After a dot, reserved words are taken as names too, so a column named like a keyword can
    // still be qualified.
    const Token& t = Peek();
    if (t.kind == TokenKind::QuotedIdent || t.kind == TokenKind::Ident) return Take().text;
    Fail(904, "invalid identifier");
  }
  int Offset() const { return Peek().offset; }
  // End offset of the last consumed token. Before anything is consumed, it is the end of the first
  // token.
  int PrevEnd() const {
    const Token& p = t_[i_ == 0 ? 0 : i_ - 1];
    return p.offset + p.length;
  }
  // Source text from start up to the last consumed token, keeping the caller's case and spacing.
  // It is empty when nothing past start was consumed.
  std::string TextFrom(int start) const {
    int end = PrevEnd();
    return end > start ? std::string(sql_.substr(start, end - start)) : std::string();
  }
  // Reads an optional '-' and then a Number token, converted by strtoll up to its first non-digit,
  // so 1.9 gives 1. A token that is not a number gives ORA-02017.
  long long Integer() {
    bool neg = AcceptSym("-");
    if (Peek().kind != TokenKind::Number) Fail(2017, "integer value required");
    long long v = std::strtoll(Take().text.c_str(), nullptr, 10);
    return neg ? -v : v;
  }

  // ---- statements ----
  StmtP Statement() {
    // The reference stays valid because the token vector never changes after it is built. A
    // leading '(' is taken as a parenthesized query.
    const Token& t = Peek();
    if (t.Is("SELECT") || t.Is("WITH") || t.IsSymbol("(")) {
      auto s = NewStmt(Stmt::Kind::Select);
      s->query = Query();
      return s;
    }
    if (t.Is("INSERT")) return Insert();
    if (t.Is("UPDATE")) return Update();
    if (t.Is("DELETE")) return Delete();
    if (t.Is("MERGE")) return Merge();
    if (t.Is("CREATE")) return Create();
    if (t.Is("DROP")) return Drop();
    if (t.Is("ALTER")) return Alter();
    if (t.Is("TRUNCATE")) return Truncate();
    if (t.Is("COMMENT")) return Comment();
    if (t.Is("GRANT") || t.Is("REVOKE")) return GrantRevoke();
    if (t.Is("COMMIT")) return Commit();
    if (t.Is("ROLLBACK")) return Rollback();
    if (t.Is("SAVEPOINT")) {
      auto s = NewStmt(Stmt::Kind::Savepoint);
      Take();
      s->savepoint = Identifier();
      return s;
    }
    // Only SET ROLE and SET TRANSACTION are statements; the options of SET TRANSACTION are
    // consumed and dropped.
    if (t.Is("SET") && Peek(1).Is("ROLE")) return SetRole();
    if (t.Is("SET") && Peek(1).Is("TRANSACTION")) {
      auto s = NewStmt(Stmt::Kind::SetTransaction);
      while (!AtEnd()) Take();
      return s;
    }
    if (t.Is("LOCK")) return LockTable();
    if (t.Is("BEGIN") || t.Is("DECLARE")) return PlSql();
    // RENAME keeps the old name in name and the new one in alias.
    if (t.Is("RENAME")) {
      auto s = NewStmt(Stmt::Kind::Rename);
      Take();
      s->name = Identifier();
      Expect("TO");
      s->alias = Identifier();
      return s;
    }
    Fail(900, "invalid SQL statement");
  }

  StmtP NewStmt(Stmt::Kind k) {
    auto s = std::make_unique<Stmt>();
    s->kind = k;
    // The statement offset is the token under the cursor, normally the first keyword. Create later
    // overwrites it with the CREATE keyword's offset.
    s->offset = Offset();
    return s;
  }

  // One name fills name alone. Two names fill schema and then name, and the second part may be
  // reserved. A database link is read through its dotted parts and then refused with ORA-03001 at
  // the token after it.
  void QualifiedName(std::string& schema, std::string& name, int* offset = nullptr) {
    if (offset) *offset = Offset();
    name = Identifier(903, "invalid table name");
    if (AcceptSym(".")) {
      schema = name;
      name = AnyIdentifier();
    }
    if (AcceptSym("@")) {
      Identifier();
      while (AcceptSym(".")) AnyIdentifier();
      throw OraError(3001, "unimplemented feature", Peek().offset);
    }
  }

  // The block is not parsed. Every token up to the end is consumed, and only binds are recorded:
  // each occurrence separately, in text order, with the flag false (RETURNING INTO targets set it
  // true). DECLARE is remembered so that StatementTypeOf can tell the two block forms apart.
  StmtP PlSql() {
    auto s = NewStmt(Stmt::Kind::PlSqlBlock);
    if (Peek().Is("DECLARE")) s->object_type = "DECLARE";
    while (!AtEnd()) {
      const Token& t = Take();
      if (t.kind == TokenKind::Bind) binds_.push_back({t.text, t.offset, false});
    }
    return s;
  }

  StmtP Insert() {
    auto s = NewStmt(Stmt::Kind::Insert);
    Take();
    Expect("INTO");
    QualifiedName(s->schema, s->name, &s->name_offset);
    // An alias must be an unreserved name, so VALUES and SELECT never become one.
    if (IsName(Peek()) && !Peek().Is("VALUES")) s->alias = Take().text;
    // A '(' followed by SELECT or WITH is the source query, not a column list, so INSERT INTO t
    // (SELECT …) takes the subquery.
    if (Peek().IsSymbol("(") && !(Peek(1).Is("SELECT") || Peek(1).Is("WITH"))) {
      Take();
      do s->columns.push_back(ColumnRef());
      while (AcceptSym(","));
      ExpectSym(")");
    }
    // Only one VALUES row is read. A comma and a second row after it are left for Run, which
    // reports 933.
    if (Accept("VALUES")) {
      ExpectSym("(");
      std::vector<ExprP> row;
      do row.push_back(Expression());
      while (AcceptSym(","));
      ExpectSym(")");
      s->values.push_back(std::move(row));
    } else if (Peek().Is("SELECT") || Peek().Is("WITH") || Peek().IsSymbol("(")) {
      s->query = Query();
    } else {
      Fail(926, "missing VALUES keyword");
    }
    Returning(*s);
    return s;
  }

  // Qualifiers are dropped, so t.col and s.t.col both yield COL.
  std::string ColumnRef() {
    std::string c = Identifier();
    while (AcceptSym(".")) c = AnyIdentifier();  // t.col: the qualifier is not needed
    return c;
  }

  // Each INTO bind is appended to binds_ with the flag true, and its index there is stored in
  // returning.into, so into[i] names the bind for exprs[i]. The counts must match: fewer binds
  // give 947 and more give 913, reported at the token after the list.
  void Returning(Stmt& s) {
    if (!Accept("RETURNING") && !Accept("RETURN")) return;
    do s.returning.exprs.push_back(Expression());
    while (AcceptSym(","));
    Expect("INTO");
    do {
      if (Peek().kind != TokenKind::Bind) Fail(1745, "invalid host/bind variable name");
      const Token& b = Take();
      s.returning.into.push_back(static_cast<int>(binds_.size()));
      binds_.push_back({b.text, b.offset, true});
    } while (AcceptSym(","));
    if (s.returning.into.size() != s.returning.exprs.size())
      Fail(s.returning.into.size() < s.returning.exprs.size() ? 947 : 913,
           s.returning.into.size() < s.returning.exprs.size() ? "not enough values"
                                                              : "too many values");
  }

  StmtP Update() {
    auto s = NewStmt(Stmt::Kind::Update);
    Take();
    QualifiedName(s->schema, s->name, &s->name_offset);
    if (IsName(Peek())) s->alias = Take().text;
    Expect("SET");
    do {
      UpdateSet u;
      u.offset = Offset();
      // The (a, b) = (subquery) form requires a query inside the parentheses. The value is wrapped
      // in a Subquery expression at the offset of the '('.
      if (AcceptSym("(")) {
        do u.columns.push_back(ColumnRef());
        while (AcceptSym(","));
        ExpectSym(")");
        ExpectSym("=");
        int off = Offset();
        ExpectSym("(");
        auto e = std::make_unique<Expr>(Expr::Kind::Subquery, off);
        e->sub = Query();
        ExpectSym(")");
        u.value = std::move(e);
      } else {
        u.columns.push_back(ColumnRef());
        ExpectSym("=");
        u.value = Expression();
      }
      s->sets.push_back(std::move(u));
    } while (AcceptSym(","));
    // WHERE uses Condition, so a bare value there is ORA-00920.
    if (Accept("WHERE")) s->where = Condition();
    Returning(*s);
    return s;
  }

  StmtP Delete() {
    auto s = NewStmt(Stmt::Kind::Delete);
    Take();
    // FROM is optional after DELETE.
    Accept("FROM");
    QualifiedName(s->schema, s->name, &s->name_offset);
    if (IsName(Peek())) s->alias = Take().text;
    if (Accept("WHERE")) s->where = Condition();
    Returning(*s);
    return s;
  }

  StmtP Merge() {
    auto s = NewStmt(Stmt::Kind::Merge);
    Take();
    Expect("INTO");
    QualifiedName(s->schema, s->name, &s->name_offset);
    if (IsName(Peek())) s->alias = Take().text;
    Expect("USING");
    // The source may be a table or a parenthesized subquery, either with an alias. The ON
    // condition must be in parentheses.
    s->merge_source = TablePrimary();
    Expect("ON");
    ExpectSym("(");
    s->merge_on = Condition();
    ExpectSym(")");
    while (Accept("WHEN")) {
      MergeClause c;
      // WHEN MATCHED requires UPDATE SET with single columns, followed by an optional WHERE and
      // then an optional DELETE WHERE. WHEN NOT MATCHED requires INSERT … VALUES. Clauses may
      // repeat and are kept in written order.
      c.matched = !Accept("NOT");
      Expect("MATCHED");
      Expect("THEN");
      if (c.matched) {
        Expect("UPDATE");
        Expect("SET");
        do {
          UpdateSet u;
          u.offset = Offset();
          u.columns.push_back(ColumnRef());
          ExpectSym("=");
          u.value = Expression();
          c.sets.push_back(std::move(u));
        } while (AcceptSym(","));
        if (Accept("WHERE")) c.update_where = Condition();
        if (Accept("DELETE")) {
          Expect("WHERE");
          c.delete_where = Condition();
        }
      } else {
        Expect("INSERT");
        if (AcceptSym("(")) {
          do c.columns.push_back(ColumnRef());
          while (AcceptSym(","));
          ExpectSym(")");
        }
        Expect("VALUES");
        ExpectSym("(");
        do c.values.push_back(Expression());
        while (AcceptSym(","));
        ExpectSym(")");
        if (Accept("WHERE")) c.insert_where = Condition();
      }
      s->merge_clauses.push_back(std::move(c));
    }
    return s;
  }

  StmtP Commit() {
    auto s = NewStmt(Stmt::Kind::Commit);
    Take();
    Accept("WORK");
    // The comment string and the WRITE, WAIT, NOWAIT, IMMEDIATE and BATCH words are consumed and
    // dropped; the statement keeps no trace of them.
    if (Accept("COMMENT")) {
      if (Peek().kind == TokenKind::String) Take();
    }
    while (Peek().Is("WRITE") || Peek().Is("WAIT") || Peek().Is("NOWAIT") ||
           Peek().Is("IMMEDIATE") || Peek().Is("BATCH"))
      Take();
    return s;
  }

  StmtP Rollback() {
    auto s = NewStmt(Stmt::Kind::Rollback);
    Take();
    Accept("WORK");
    // TO [SAVEPOINT] name fills savepoint; a plain ROLLBACK leaves it empty.
    if (Accept("TO")) {
      Accept("SAVEPOINT");
      s->savepoint = Identifier();
    }
    return s;
  }

  StmtP LockTable() {
    auto s = NewStmt(Stmt::Kind::LockTable);
    Take();
    Expect("TABLE");
    QualifiedName(s->schema, s->name, &s->name_offset);
    Expect("IN");
    // The mode words up to MODE are joined with single blanks, as in ROW EXCLUSIVE. Without MODE
    // the loop stops at the end, and Expect reports 905.
    while (!Peek().Is("MODE") && !AtEnd())
      s->lock_mode += (s->lock_mode.empty() ? "" : " ") + Take().text;
    Expect("MODE");
    if (Accept("NOWAIT")) s->nowait = true;
    return s;
  }

  StmtP Truncate() {
    auto s = NewStmt(Stmt::Kind::Truncate);
    Take();
    Expect("TABLE");
    QualifiedName(s->schema, s->name, &s->name_offset);
    while (Peek().Is("DROP") || Peek().Is("REUSE") || Peek().Is("STORAGE")) Take();
    return s;
  }

  StmtP Comment() {
    auto s = NewStmt(Stmt::Kind::Comment);
    Take();
    Expect("ON");
    // The object word is taken without a check. For a column with two names, the table lands in
    // schema and the column in name; with three names, the table is in name and the column in
    // alias.
    s->object_type = Take().text;  // TABLE or COLUMN
    QualifiedName(s->schema, s->name, &s->name_offset);
    if (AcceptSym(".")) {  // schema.table.column
      s->alias = AnyIdentifier();
    }
    Expect("IS");
    // Only a string literal is accepted here; anything else gives 1780.
    if (Peek().kind != TokenKind::String) Fail(1780, "string literal required");
    s->comment_text = Take().text;
    return s;
  }

  // GRANT privileges|roles [ON [DIRECTORY] object] TO grantees [WITH ADMIN|GRANT OPTION];
  // REVOKE … FROM grantees.
  StmtP GrantRevoke() {
    bool grant = Peek().Is("GRANT");
    auto s = NewStmt(grant ? Stmt::Kind::Grant : Stmt::Kind::Revoke);
    Take();
    auto g = std::make_shared<GrantSpec>();
    do g->items.push_back(Privilege());
    while (AcceptSym(","));
    if (Accept("ON")) {
      g->on_object = true;
      g->directory = Accept("DIRECTORY");
      QualifiedName(g->schema, g->name, &g->name_offset);
    }
    Expect(grant ? "TO" : "FROM");
    do {
      // PUBLIC is reserved, so it is accepted by name before Identifier would refuse it. Other
      // grantees that fail as names give 987.
      if (Accept("PUBLIC"))
        g->grantees.push_back("PUBLIC");
      else
        g->grantees.push_back(Identifier(987, "missing or invalid username(s)"));
    } while (AcceptSym(","));
    // WITH ADMIN OPTION and WITH GRANT OPTION apply only to GRANT. REVOKE accepts CASCADE
    // CONSTRAINTS, and both forms accept FORCE; these words are dropped.
    if (grant && Accept("WITH")) {
      if (Accept("ADMIN"))
        g->with_admin = true;
      else if (Accept("GRANT"))
        g->with_grant = true;
      else
        Fail(905, "missing keyword");
      Expect("OPTION");
    }
    if (!grant && Accept("CASCADE")) Expect("CONSTRAINTS");
    Accept("FORCE");
    s->grant = std::move(g);
    return s;
  }

  // One privilege or role of GRANT/REVOKE: words up to a comma, ON, TO or FROM; columns after.
  PrivilegeItem Privilege() {
    PrivilegeItem it;
    it.offset = Offset();
    // Consecutive words, reserved ones included, make one privilege, so CREATE ANY TABLE stays a
    // single item. The loop stops at ON, TO or FROM, or at any non-word such as a comma or '('. No
    // word at all gives 990.
    while (Peek().kind == TokenKind::Ident || Peek().kind == TokenKind::QuotedIdent) {
      if (Peek().Is("ON") || Peek().Is("TO") || Peek().Is("FROM")) break;
      it.name += (it.name.empty() ? "" : " ") + Take().text;
    }
    if (it.name.empty()) Fail(990, "missing or invalid privilege");
    // ALL PRIVILEGES is stored as ALL.
    if (it.name == "ALL PRIVILEGES") it.name = "ALL";
    if (AcceptSym("(")) {
      do it.columns.push_back(Identifier());
      while (AcceptSym(","));
      ExpectSym(")");
    }
    return it;
  }

  // A password after IDENTIFIED BY keeps its case, quoted or not.
  std::string Password() {
    const Token& p = Peek();
    if (p.kind != TokenKind::Ident && p.kind != TokenKind::QuotedIdent)
      Fail(988, "missing or invalid password(s)");
    const Token& pw = Take();
    // An unquoted password keeps its case by copying the source text, since the token's text was
    // upper-cased.
    return pw.kind == TokenKind::QuotedIdent ? pw.text
                                             : std::string(sql_.substr(pw.offset, pw.length));
  }

  // ALL [EXCEPT r, …] | NONE | r [IDENTIFIED BY p], … (SET ROLE; DEFAULT ROLE takes no passwords).
  std::shared_ptr<GrantSpec> RoleList(bool passwords) {
    auto g = std::make_shared<GrantSpec>();
    // ALL [EXCEPT …], NONE and a role list exclude each other. A role's IDENTIFIED BY password is
    // read only when passwords is true.
    if (Accept("ALL")) {
      g->all = true;
      if (Accept("EXCEPT")) {
        do g->except.push_back(Identifier(1937, "missing or invalid role name"));
        while (AcceptSym(","));
      }
    } else if (Accept("NONE")) {
      g->none = true;
    } else {
      do {
        std::string role = Identifier(1937, "missing or invalid role name");
        std::string pw;
        if (passwords && Accept("IDENTIFIED")) {
          Expect("BY");
          pw = Password();
        }
        g->roles.emplace_back(role, pw);
      } while (AcceptSym(","));
    }
    return g;
  }

  // SET ROLE …: an Other statement whose object type says what it is.
  StmtP SetRole() {
    auto s = NewStmt(Stmt::Kind::Other);
    // Statement has already checked that these two tokens are SET and ROLE.
    Take();
    Take();
    s->object_type = "SET ROLE";
    s->grant = RoleList(true);
    return s;
  }

  // CREATE ROLE name [NOT IDENTIFIED | IDENTIFIED BY password].
  StmtP CreateRole() {
    auto s = NewStmt(Stmt::Kind::Other);
    s->object_type = "ROLE";
    s->name_offset = Offset();
    s->name = Identifier(1937, "missing or invalid role name");
    // NOT IDENTIFIED and a missing clause both leave password_given false.
    if (Accept("NOT")) {
      Expect("IDENTIFIED");
    } else if (Accept("IDENTIFIED")) {
      Expect("BY");
      s->password = Password();
      s->password_given = true;
    }
    return s;
  }

  // ---- DDL ----
  StmtP Create() {
    int start = Offset();
    Take();
    bool or_replace = false;
    if (Accept("OR")) {
      Expect("REPLACE");
      or_replace = true;
    }
    // These modifiers are accepted in this fixed order and for any object type. GLOBAL TEMPORARY,
    // FORCE and NOFORCE are dropped; PUBLIC and UNIQUE are copied as flags onto whatever statement
    // results.
    bool is_public = Accept("PUBLIC");
    bool unique = Accept("UNIQUE");
    Accept("FORCE");
    Accept("NOFORCE");
    if (Accept("GLOBAL")) {
      Expect("TEMPORARY");
    }
    StmtP s;
    // PROCEDURE, FUNCTION, PACKAGE and TRIGGER are only peeked, not accepted, because their
    // routines read the keyword and its offset themselves.
    if (Accept("TABLE"))
      s = CreateTable();
    else if (Accept("VIEW"))
      s = CreateView();
    else if (Accept("SEQUENCE"))
      s = CreateSequence(Stmt::Kind::CreateSequence);
    else if (Accept("INDEX"))
      s = CreateIndex();
    else if (Accept("SYNONYM"))
      s = CreateSynonym();
    else if (Accept("USER"))
      s = CreateUser();
    else if (Accept("DIRECTORY"))
      s = CreateDirectory();
    else if (Accept("ROLE"))
      s = CreateRole();
    else if (Peek().Is("PROCEDURE") || Peek().Is("FUNCTION") || Peek().Is("PACKAGE"))
      s = CreateProgram();
    else if (Peek().Is("TRIGGER"))
      s = CreateTrigger();
    else
      Fail(901, "invalid CREATE command");
    // The routines' NewStmt offsets point past the modifiers. These lines restore the CREATE
    // offset and copy the modifiers over.
    s->offset = start;
    s->or_replace = or_replace;
    s->is_public = is_public;
    s->unique = unique;
    return s;
  }

  // CREATE DIRECTORY name AS 'path': an Other statement whose object type says what it is.
  StmtP CreateDirectory() {
    auto s = NewStmt(Stmt::Kind::Other);
    s->object_type = "DIRECTORY";
    s->name_offset = Offset();
    s->name = Identifier();
    Expect("AS");
    if (Peek().kind != TokenKind::String) Fail(1780, "string literal required");
    // The directory path goes into view_text.
    s->view_text = Take().text;
    return s;
  }

  // The PL/SQL source is compiled by the engine; here only its name and text are taken.
  StmtP CreateProgram() {
    auto s = NewStmt(Stmt::Kind::CreateProgram);
    // from is the object keyword's offset. view_text therefore holds the source from PROCEDURE,
    // FUNCTION or PACKAGE to the end of the text, without CREATE OR REPLACE.
    int from = Offset();
    s->object_type = Take().text;
    if (s->object_type == "PACKAGE" && Accept("BODY")) s->object_type = "PACKAGE BODY";
    QualifiedName(s->schema, s->name, &s->name_offset);
    while (!AtEnd()) Take();
    s->view_text = std::string(sql_.substr(static_cast<size_t>(from)));
    return s;
  }

  // The header is checked here; the body is compiled by the engine, as for stored units.
  StmtP CreateTrigger() {
    auto s = NewStmt(Stmt::Kind::CreateProgram);
    int from = Offset();
    // ParseTrigger reads the header from the full text, starting at TRIGGER. This parser's own
    // tokens are then skipped to the end.
    auto def = std::make_shared<TriggerDef>(ParseTrigger(sql_, from));
    s->object_type = "TRIGGER";
    s->schema = def->schema;
    s->name = def->name;
    s->name_offset = def->name_offset;
    s->trigger = std::move(def);
    while (!AtEnd()) Take();
    s->view_text = std::string(sql_.substr(static_cast<size_t>(from)));
    return s;
  }

  StmtP CreateTable() {
    auto s = NewStmt(Stmt::Kind::CreateTable);
    QualifiedName(s->schema, s->name, &s->name_offset);
    // CREATE TABLE t AS query has no column list. With a column list, AS may still follow the
    // storage options.
    if (Accept("AS")) {
      s->query = Query();
      return s;
    }
    ExpectSym("(");
    do {
      // An item that starts with a constraint keyword is a table constraint. Anything else is a
      // column, whose inline constraints also land in s.constraints.
      if (Peek().Is("CONSTRAINT") || Peek().Is("PRIMARY") || Peek().Is("UNIQUE") ||
          Peek().Is("FOREIGN") || Peek().Is("CHECK"))
        s->constraints.push_back(TableConstraint());
      else
        ColumnDefinition(*s);
    } while (AcceptSym(","));
    ExpectSym(")");
    TableOptions();
    if (Accept("AS")) s->query = Query();
    return s;
  }

  // Tokens are skipped until the end or an AS outside parentheses; parentheses are balanced, so an
  // AS inside (…) does not stop the scan. TABLESPACE x STORAGE (INITIAL 1M) AS SELECT … stops at
  // AS.
  void TableOptions() {
    // Storage clauses mean nothing here; skip them up to the end or AS.
    while (!AtEnd() && !Peek().Is("AS")) {
      if (AcceptSym("(")) {
        int depth = 1;
        while (depth && !AtEnd()) {
          if (Peek().IsSymbol("(")) ++depth;
          if (Peek().IsSymbol(")")) --depth;
          Take();
        }
      } else {
        Take();
      }
    }
  }

  // Normalizes the type name and fills length and scale. INTEGER, INT and SMALLINT become
  // NUMBER(38,0). DECIMAL(10,2) first becomes NUMBER(38,0), and then the parentheses set 10 and 2.
  // DOUBLE PRECISION becomes FLOAT(126), REAL becomes FLOAT(63), and BINARY_FLOAT and
  // BINARY_DOUBLE become FLOAT with no length. Unknown names give 902 at the type's offset.
  void DataType(ColumnDef& c) {
    int off = Offset();
    std::string t = Identifier(902, "invalid datatype");
    if (t == "INTERVAL") return IntervalType(c);
    if (t == "LONG" && Accept("RAW"))
      t = "LONG RAW";
    else if (t == "DOUBLE") {
      Expect("PRECISION");
      t = "FLOAT";
      c.length = 126;
    } else if (t == "CHARACTER" || t == "CHAR" || t == "NCHAR") {
      if (Accept("VARYING"))
        t = t == "NCHAR" ? "NVARCHAR2" : "VARCHAR2";
      else if (t == "CHARACTER")
        t = "CHAR";
    } else if (t == "NATIONAL") {
      if (!Accept("CHARACTER")) Expect("CHAR");
      t = Accept("VARYING") ? "NVARCHAR2" : "NCHAR";
    }
    static const std::set<std::string> known = {
        "VARCHAR2", "VARCHAR",   "NVARCHAR2", "CHAR",   "NCHAR",        "NUMBER",       "INTEGER",
        "INT",      "SMALLINT",  "DECIMAL",   "DEC",    "NUMERIC",      "FLOAT",        "REAL",
        "DATE",     "TIMESTAMP", "RAW",       "LONG",   "LONG RAW",     "CLOB",         "NCLOB",
        "BLOB",     "BFILE",     "ROWID",     "UROWID", "BINARY_FLOAT", "BINARY_DOUBLE"};
    if (!known.count(t)) throw OraError(902, "invalid datatype", off);
    if (t == "VARCHAR") t = "VARCHAR2";
    if (t == "INT" || t == "SMALLINT" || t == "INTEGER") {
      t = "NUMBER";
      c.length = 38;
      c.scale = 0;
    }
    if (t == "DECIMAL" || t == "DEC" || t == "NUMERIC") {
      t = "NUMBER";
      c.scale = 0;
      c.length = 38;
    }
    if (t == "REAL") {
      t = "FLOAT";
      c.length = 63;
    }
    if (t == "BINARY_FLOAT" || t == "BINARY_DOUBLE") t = "FLOAT";
    c.type = t;
    if (AcceptSym("(")) {
      // NUMBER(*) means precision 38, and NUMBER(p) gets scale 0. NUMBER with no parentheses keeps
      // length -1 and scale -1000.
      if (t == "NUMBER" && AcceptSym("*")) {
        c.length = 38;
      } else {
        c.length = static_cast<int>(Integer());
      }
      // CHAR or BYTE after the length sets the semantics and marks them as given. With neither
      // word, char_semantics_given stays false.
      if (t == "VARCHAR2" || t == "CHAR" || t == "NVARCHAR2" || t == "NCHAR") {
        if (Accept("CHAR")) {
          c.char_semantics = true;
          c.char_semantics_given = true;
        } else if (Accept("BYTE"))
          c.char_semantics_given = true;
      }
      if (AcceptSym(","))
        c.scale = static_cast<int>(Integer());
      else if (t == "NUMBER")
        c.scale = 0;
      ExpectSym(")");
    }
    // TIMESTAMP's length is its fractional precision, which is 6 unless given. WITH [LOCAL] TIME
    // ZONE is read after the parentheses and changes only c.type.
    if (t == "TIMESTAMP") {
      if (c.length < 0) c.length = 6;
      if (Accept("WITH")) {
        if (Accept("LOCAL"))
          c.type = "TIMESTAMP WITH LOCAL TIME ZONE";
        else
          c.type = "TIMESTAMP WITH TIME ZONE";
        Expect("TIME");
        Expect("ZONE");
      }
    }
    // VARCHAR2, NVARCHAR2 and RAW need a length; without one they give 906 at the next token. CHAR
    // and NCHAR default to a length of 1.
    if ((t == "VARCHAR2" || t == "NVARCHAR2" || t == "RAW") && c.length < 0)
      throw OraError(906, "missing left parenthesis", Offset());
    if ((t == "CHAR" || t == "NCHAR") && c.length < 0) c.length = 1;
  }

  // INTERVAL YEAR [(p)] TO MONTH, INTERVAL DAY [(p)] TO SECOND [(f)].
  void IntervalType(ColumnDef& c) {
    // The leading precision goes into length, and the fractional-seconds precision goes into
    // scale.
    bool ym = Accept("YEAR");
    if (!ym) Expect("DAY");
    if (AcceptSym("(")) {
      c.length = static_cast<int>(Integer());
      ExpectSym(")");
    }
    Expect("TO");
    Expect(ym ? "MONTH" : "SECOND");
    if (!ym && AcceptSym("(")) {
      c.scale = static_cast<int>(Integer());
      ExpectSym(")");
    }
    c.type = ym ? "INTERVAL YEAR TO MONTH" : "INTERVAL DAY TO SECOND";
  }

  // INTERVAL 'text' first [(p [, f])] [TO last [(f)]]: a literal whose qualifier is kept as
  // "<first> <p> <last> <f>" (-1: not given) for the engine to read the text by.
  ExprP IntervalLiteral() {
    // Primary calls this only when a string follows INTERVAL, so the second Take is that string.
    // The result is a Func named INTERVAL LITERAL whose two arguments are the text and a qualifier
    // string.
    int off = Take().offset;
    auto e = std::make_unique<Expr>(Expr::Kind::Func, off);
    e->text = "INTERVAL LITERAL";
    auto s = std::make_unique<Expr>(Expr::Kind::String, Peek().offset);
    s->text = Take().text;
    e->args.push_back(std::move(s));
    static const std::set<std::string> fields = {"YEAR", "MONTH",  "DAY",
                                                 "HOUR", "MINUTE", "SECOND"};
    // A field must be an unquoted word from the set, so a quoted "YEAR" fails with 30089.
    auto field = [&] {
      if (!fields.count(Peek().text) || Peek().kind != TokenKind::Ident)
        Fail(30089, "missing or invalid <datetime field>");
      return Take().text;
    };
    std::string first = field(), last = first;
    int64_t p = -1, f = -1;
    if (AcceptSym("(")) {
      p = Integer();
      if (first == "SECOND" && AcceptSym(",")) f = Integer();
      ExpectSym(")");
    }
    if (Accept("TO")) {
      last = field();
      if (last == "SECOND" && AcceptSym("(")) {
        f = Integer();
        ExpectSym(")");
      }
    }
    auto q = std::make_unique<Expr>(Expr::Kind::String, off);
    // INTERVAL '1-2' YEAR TO MONTH gives YEAR -1 MONTH -1. INTERVAL '10' DAY(3) gives DAY 3 DAY
    // -1. INTERVAL '1.5' SECOND(2,3) gives SECOND 2 SECOND 3.
    q->text = first + " " + std::to_string(p) + " " + last + " " + std::to_string(f);
    e->args.push_back(std::move(q));
    e->end = PrevEnd();
    return e;
  }

  void ColumnDefinition(Stmt& s) {
    ColumnDef c;
    c.offset = Offset();
    c.name = Identifier();
    DataType(c);
    ColumnConstraints(s, c);
    s.column_defs.push_back(std::move(c));
  }

  // MODIFY c [type] [DEFAULT x] [[CONSTRAINT n] NOT NULL | NULL]: at least one of them.
  void ModifyColumn(Stmt& s) {
    ColumnDef c;
    c.offset = Offset();
    c.name = Identifier();
    // The type is absent when the name is followed directly by DEFAULT, NOT, NULL, CONSTRAINT, a
    // comma, ')' or the end.
    c.type_given =
        !(Peek().Is("DEFAULT") || Peek().Is("NOT") || Peek().Is("NULL") ||
          Peek().Is("CONSTRAINT") || AtEnd() || Peek().IsSymbol(",") || Peek().IsSymbol(")"));
    if (c.type_given) DataType(c);
    // Counting constraints before and after catches any inline key, reference or check, which
    // MODIFY refuses with 3001 at the column.
    size_t constraints = s.constraints.size();
    ColumnConstraints(s, c);
    if (s.constraints.size() != constraints)  // keys and checks go with ADD CONSTRAINT
      throw OraError(3001, "unimplemented feature", c.offset);
    // MODIFY c with nothing after it gives 905.
    if (!c.type_given && !c.default_expr && !c.not_null && !c.null_given)
      Fail(905, "missing keyword");
    s.modify_columns.push_back(std::move(c));
  }

  // Reads inline clauses in any order until a word that starts none of them. A CONSTRAINT name
  // applies to the clause that follows it, and a name followed by no constraint gives 2253.
  // DEFAULT keeps both the parsed expression and its source text.
  void ColumnConstraints(Stmt& s, ColumnDef& c) {
    for (;;) {
      if (Accept("DEFAULT")) {
        int start = Offset();
        c.default_expr = Expression();
        c.default_text = TextFrom(start);
        continue;
      }
      std::string name;
      if (Accept("CONSTRAINT")) name = Identifier();
      if (Accept("NOT")) {
        Expect("NULL");
        c.not_null = true;
        c.not_null_name = name;
      } else if (Accept("NULL")) {
        c.null_given = true;
      } else if (Accept("PRIMARY")) {
        Expect("KEY");
        // Inline PRIMARY KEY and UNIQUE become one-column table constraints, built in the order of
        // ConstraintDef's members.
        ConstraintDef k{name, 'P', {c.name}, "", "", {}, false, false, nullptr, "", false};
        s.constraints.push_back(std::move(k));
      } else if (Accept("UNIQUE")) {
        ConstraintDef k{name, 'U', {c.name}, "", "", {}, false, false, nullptr, "", false};
        s.constraints.push_back(std::move(k));
      } else if (Peek().Is("REFERENCES")) {
        ConstraintDef k;
        k.name = name;
        k.type = 'R';
        k.columns = {c.name};
        References(k);
        s.constraints.push_back(std::move(k));
      } else if (Peek().Is("CHECK")) {
        ConstraintDef k;
        k.name = name;
        Check(k);
        s.constraints.push_back(std::move(k));
      } else {
        if (!name.empty()) Fail(2253, "constraint definition not allowed here");
        break;
      }
      // State words such as ENABLE or DISABLE after a clause apply to the last constraint in the
      // list, and are ignored when the list is empty.
      ConstraintState(s.constraints.empty() ? nullptr : &s.constraints.back());
    }
  }

  // Skips constraint-state keywords in any order and number. INITIALLY is skipped alone, leaving
  // IMMEDIATE or DEFERRED for the next pass, and USING INDEX is skipped only as a pair. DISABLE is
  // the only word that changes k.
  void ConstraintState(ConstraintDef* k) {
    for (;;) {
      if (Accept("ENABLE") || Accept("VALIDATE") || Accept("NOVALIDATE") || Accept("DEFERRABLE") ||
          Accept("IMMEDIATE") || Accept("DEFERRED"))
        continue;
      if (Accept("DISABLE")) {
        if (k) k->disabled = true;
        continue;
      }
      if (Peek().Is("INITIALLY")) {
        Take();
        continue;
      }
      if (Peek().Is("USING") && Peek(1).Is("INDEX")) {
        Take();
        Take();
        continue;
      }
      break;
    }
  }

  void Check(ConstraintDef& k) {
    Expect("CHECK");
    k.type = 'C';
    ExpectSym("(");
    int start = Offset();
    k.check = Condition();
    // check_text is the condition as written, without the surrounding parentheses.
    k.check_text = TextFrom(start);
    ExpectSym(")");
  }

  void References(ConstraintDef& k) {
    Expect("REFERENCES");
    QualifiedName(k.ref_schema, k.ref_table);
    if (AcceptSym("(")) {
      do k.ref_columns.push_back(Identifier());
      while (AcceptSym(","));
      ExpectSym(")");
    }
    // ON DELETE takes CASCADE or SET NULL; any other word there gives 905 through Expect("SET").
    if (Accept("ON")) {
      Expect("DELETE");
      if (Accept("CASCADE"))
        k.on_delete_cascade = true;
      else {
        Expect("SET");
        Expect("NULL");
        k.on_delete_set_null = true;
      }
    }
  }

  std::vector<std::string> ColumnList() {
    std::vector<std::string> cols;
    ExpectSym("(");
    do cols.push_back(Identifier());
    while (AcceptSym(","));
    ExpectSym(")");
    return cols;
  }

  ConstraintDef TableConstraint() {
    ConstraintDef k;
    if (Accept("CONSTRAINT")) k.name = Identifier();
    if (Accept("PRIMARY")) {
      Expect("KEY");
      k.type = 'P';
      k.columns = ColumnList();
    } else if (Accept("UNIQUE")) {
      k.type = 'U';
      k.columns = ColumnList();
    } else if (Accept("FOREIGN")) {
      Expect("KEY");
      k.type = 'R';
      k.columns = ColumnList();
      References(k);
    } else if (Peek().Is("CHECK")) {
      Check(k);
    } else {
      // A CONSTRAINT name followed by no constraint keyword reports 902 here.
      Fail(902, "invalid datatype");
    }
    ConstraintState(&k);
    return k;
  }

  StmtP CreateView() {
    auto s = NewStmt(Stmt::Kind::CreateView);
    QualifiedName(s->schema, s->name, &s->name_offset);
    if (AcceptSym("(")) {
      do s->columns.push_back(Identifier());
      while (AcceptSym(","));
      ExpectSym(")");
    }
    Expect("AS");
    int start = Offset();
    s->query = Query();
    if (Accept("WITH")) {
      if (Accept("READ")) {
        Expect("ONLY");
        s->view_restriction = "READ ONLY";
      } else {
        Expect("CHECK");
        Expect("OPTION");
        s->view_restriction = "CHECK OPTION";
      }
      if (Accept("CONSTRAINT")) Identifier();
    }
    // view_text runs from the query's first token through the WITH clause and its constraint name,
    // if any, as written.
    s->view_text = std::string(sql_.substr(start, PrevEnd() - start));
    return s;
  }

  // Shared by CREATE and ALTER SEQUENCE. Options come in any order, and a later one overrides an
  // earlier one. NOMINVALUE and NOMAXVALUE clear the bound, NOCACHE stores 0, and ORDER and
  // NOORDER are dropped. The first other word ends the list, and Run reports 933 if anything is
  // left.
  StmtP CreateSequence(Stmt::Kind kind) {
    auto s = NewStmt(kind);
    QualifiedName(s->schema, s->name, &s->name_offset);
    for (;;) {
      if (Accept("START")) {
        Expect("WITH");
        s->seq_start = Integer();
      } else if (Accept("INCREMENT")) {
        Expect("BY");
        s->seq_increment = Integer();
      } else if (Accept("MINVALUE"))
        s->seq_min = Integer();
      else if (Accept("MAXVALUE"))
        s->seq_max = Integer();
      else if (Accept("NOMINVALUE"))
        s->seq_min.reset();
      else if (Accept("NOMAXVALUE"))
        s->seq_max.reset();
      else if (Accept("CACHE"))
        s->seq_cache = Integer();
      else if (Accept("NOCACHE"))
        s->seq_cache = 0;
      else if (Accept("CYCLE"))
        s->seq_cycle = true;
      else if (Accept("NOCYCLE"))
        s->seq_cycle = false;
      else if (Accept("ORDER") || Accept("NOORDER")) {
      } else
        break;
    }
    return s;
  }

  StmtP CreateIndex() {
    auto s = NewStmt(Stmt::Kind::CreateIndex);
    QualifiedName(s->schema, s->name, &s->name_offset);
    Expect("ON");
    QualifiedName(s->index_table_schema, s->index_table);
    ExpectSym("(");
    do {
      s->index_columns.push_back(Identifier());
      // Index columns are plain names; ASC or DESC is accepted and dropped.
      if (!Accept("ASC")) Accept("DESC");
    } while (AcceptSym(","));
    ExpectSym(")");
    TableOptions();
    return s;
  }

  StmtP CreateSynonym() {
    auto s = NewStmt(Stmt::Kind::CreateSynonym);
    QualifiedName(s->schema, s->name, &s->name_offset);
    Expect("FOR");
    // The synonym's target goes into the index_table fields.
    QualifiedName(s->index_table_schema, s->index_table);
    return s;
  }

  // Shared by CREATE and ALTER USER; options may repeat in any order. Tablespace, quota and
  // profile clauses are parsed and dropped. In QUOTA 10M ON users the lexer yields 10 and M as
  // separate tokens, and the unit word is skipped.
  void UserOptions(Stmt& s) {
    for (;;) {
      if (Accept("IDENTIFIED")) {
        if (Accept("EXTERNALLY")) {
          s.externally = true;
        } else if (Accept("BY")) {
          const Token& p = Peek();
          if (p.kind != TokenKind::Ident && p.kind != TokenKind::QuotedIdent)
            Fail(988, "missing or invalid password(s)");
          const Token& pw = Take();
          // Passwords keep their case, quoted or not.
          s.password = pw.kind == TokenKind::QuotedIdent
                           ? pw.text
                           : std::string(sql_.substr(pw.offset, pw.length));
          s.password_given = true;
        } else {
          Fail(905, "missing keyword");
        }
      } else if (Accept("PASSWORD")) {
        Expect("EXPIRE");
        s.expire = true;
      } else if (Accept("ACCOUNT")) {
        if (Accept("LOCK"))
          s.lock = 1;
        else {
          Expect("UNLOCK");
          s.lock = 2;
        }
      } else if (Peek().Is("DEFAULT") && Peek(1).Is("ROLE")) {
        // DEFAULT ROLE is tested before the DEFAULT TABLESPACE branch below, since both start with
        // DEFAULT.
        Take();
        Take();
        s.grant = RoleList(false);
      } else if (Accept("DEFAULT") || Accept("TEMPORARY")) {
        Expect("TABLESPACE");
        Identifier();
      } else if (Accept("QUOTA")) {
        if (!Accept("UNLIMITED")) {
          Integer();
          if (Peek().kind == TokenKind::Ident && !Peek().Is("ON")) Take();
        }
        Expect("ON");
        Identifier();
      } else if (Accept("PROFILE")) {
        Identifier();
      } else {
        break;
      }
    }
  }

  StmtP CreateUser() {
    auto s = NewStmt(Stmt::Kind::CreateUser);
    s->name = Identifier();
    // CREATE USER must have IDENTIFIED right after the user name; otherwise it gives 1935.
    if (!Peek().Is("IDENTIFIED")) Fail(1935, "missing user or role name");
    UserOptions(*s);
    return s;
  }

  StmtP Drop() {
    auto s = NewStmt(Stmt::Kind::Drop);
    Take();
    if (Accept("PUBLIC")) s->is_public = true;
    // The object word is taken first. MATERIALIZED is joined with the next word, and PACKAGE BODY
    // is merged into one type, before the check against known; words not in known give 950.
    std::string type = Take().text;
    if (type == "MATERIALIZED") type += " " + Take().text;
    if (type == "PACKAGE" && Accept("BODY")) type = "PACKAGE BODY";
    static const std::set<std::string> known = {
        "TABLE",    "VIEW",      "SEQUENCE", "INDEX", "SYNONYM", "USER",        "PROCEDURE",
        "FUNCTION", "DIRECTORY", "TRIGGER",  "ROLE",  "PACKAGE", "PACKAGE BODY"};
    if (!known.count(type)) Fail(950, "invalid DROP option");
    s->object_type = type;
    QualifiedName(s->schema, s->name, &s->name_offset);
    // CASCADE [CONSTRAINTS] sets cascade; PURGE and FORCE are dropped.
    if (Accept("CASCADE")) {
      s->cascade = true;
      Accept("CONSTRAINTS");
    }
    Accept("PURGE");
    Accept("FORCE");
    return s;
  }

  StmtP Alter() {
    Take();
    if (Accept("SESSION")) return AlterSession();
    if (Accept("USER")) {
      auto s = NewStmt(Stmt::Kind::AlterUser);
      s->name = Identifier();
      UserOptions(*s);
      return s;
    }
    if (Accept("SEQUENCE")) return CreateSequence(Stmt::Kind::AlterSequence);
    if (Accept("TABLE")) return AlterTable();
    if (Accept("TRIGGER")) return AlterTrigger();
    Fail(940, "invalid ALTER command");
  }

  // ALTER TRIGGER t ENABLE | DISABLE | COMPILE: an Other statement of object type TRIGGER.
  StmtP AlterTrigger() {
    auto s = NewStmt(Stmt::Kind::Other);
    s->object_type = "TRIGGER";
    QualifiedName(s->schema, s->name, &s->name_offset);
    if (!Peek().Is("ENABLE") && !Peek().Is("DISABLE") && !Peek().Is("COMPILE"))
      Fail(922, "missing or invalid option");
    // The action word is stored as a STATUS setting.
    s->settings.emplace_back("STATUS", Take().text);
    return s;
  }

  StmtP AlterSession() {
    auto s = NewStmt(Stmt::Kind::AlterSession);
    if (!Accept("SET")) Fail(922, "missing or invalid option");
    while (!AtEnd()) {
      std::string name = Identifier(922, "missing or invalid option");
      ExpectSym("=");
      std::string value;
      const Token& v = Take();
      if (v.kind == TokenKind::End) Fail(922, "missing or invalid option");
      // The value is the token text: a quoted string without its quotes, or a word upper-cased.
      // Further words join it until one is followed by '='. SET ISOLATION_LEVEL = READ COMMITTED
      // NLS_SORT = BINARY gives (ISOLATION_LEVEL, READ COMMITTED) and (NLS_SORT, BINARY).
      value = v.text;
      // ISOLATION_LEVEL = READ COMMITTED and the like: several words.
      while (Peek().kind == TokenKind::Ident && !Peek(1).IsSymbol("=")) value += " " + Take().text;
      s->settings.emplace_back(name, value);
    }
    // ALTER SESSION SET with nothing after it ends here with 922.
    if (s->settings.empty()) Fail(922, "missing or invalid option");
    return s;
  }

  StmtP AlterTable() {
    auto s = NewStmt(Stmt::Kind::AlterTable);
    QualifiedName(s->schema, s->name, &s->name_offset);
    if (Accept("ADD")) {
      // Without parentheses, ADD takes exactly one column or constraint; with them, it takes a
      // comma list.
      bool paren = AcceptSym("(");
      do {
        if (Peek().Is("CONSTRAINT") || Peek().Is("PRIMARY") || Peek().Is("UNIQUE") ||
            Peek().Is("FOREIGN") || Peek().Is("CHECK"))
          s->constraints.push_back(TableConstraint());
        else
          ColumnDefinition(*s);
      } while (paren && AcceptSym(","));
      if (paren) ExpectSym(")");
    } else if (Accept("DROP")) {
      if (Accept("CONSTRAINT")) {
        s->drop_constraint = Identifier();
        Accept("CASCADE");
      } else if (Accept("COLUMN")) {
        s->drop_columns.push_back(Identifier());
      } else if (AcceptSym("(")) {
        do s->drop_columns.push_back(Identifier());
        while (AcceptSym(","));
        ExpectSym(")");
      } else if (Accept("PRIMARY")) {
        Expect("KEY");
        // DROP PRIMARY KEY stores a fixed marker in drop_constraint instead of a constraint name.
        s->drop_constraint = "\x01P";
      } else {
        Fail(905, "missing keyword");
      }
      if (Accept("CASCADE")) Accept("CONSTRAINTS");
    } else if (Accept("MODIFY")) {
      bool paren = AcceptSym("(");
      do ModifyColumn(*s);
      while (paren && AcceptSym(","));
      if (paren) ExpectSym(")");
    } else if (Accept("RENAME")) {
      // RENAME COLUMN fills rename_column. RENAME TO leaves it empty, and only new_name is set.
      if (Accept("COLUMN")) {
        s->rename_column = Identifier();
        Expect("TO");
      } else {
        Expect("TO");
      }
      s->new_name = Identifier();
    } else if ((Peek().Is("ENABLE") || Peek().Is("DISABLE")) && Peek(1).Is("ALL") &&
               Peek(2).Is("TRIGGERS")) {
      // ENABLE or DISABLE ALL TRIGGERS is stored like ALTER TRIGGER, as object type TRIGGER with a
      // STATUS setting; ALL and TRIGGERS are then skipped.
      s->object_type = "TRIGGER";
      s->settings.emplace_back("STATUS", Take().text);
      Take();
      Take();
    } else {
      // Any other ALTER TABLE action gives 3001.
      throw OraError(3001, "unimplemented feature", Offset());
    }
    return s;
  }

  // ---- queries ----
  SelectP Query() {
    Nest nest(*this);
    auto q = std::make_unique<Select>();
    q->offset = Offset();
    // The WITH names are parsed before the body and then moved onto the body's Select, so the
    // returned node carries them.
    if (Accept("WITH")) {
      do {
        std::string name = Identifier();
        Expect("AS");
        ExpectSym("(");
        SelectP sub = Query();
        ExpectSym(")");
        q->with.emplace_back(name, std::move(sub));
      } while (AcceptSym(","));
    }
    SelectP body = SetExpression();
    if (!q->with.empty()) {
      body->with = std::move(q->with);
    }
    if (Accept("ORDER")) {
      bool siblings = Accept("SIBLINGS");
      Expect("BY");
      // An ORDER BY after a parenthesized query, or after a query that already has its own ORDER
      // BY, goes on a new outer Select with that query as left and no set_op, so (SELECT … ORDER
      // BY a) ORDER BY b keeps both orders. Otherwise it applies to body itself, which for a set
      // operation is the whole combination.
      if (body->parenthesized || !body->order_by.empty()) {
        auto outer = std::make_unique<Select>();
        outer->offset = body->offset;
        outer->left = std::move(body);
        body = std::move(outer);
      }
      body->order_by = OrderBy();
      body->order_siblings = siblings;
    }
    if (Accept("FOR")) {
      Expect("UPDATE");
      ForUpdate& f = body->for_update;
      f.present = true;
      if (Accept("OF")) {
        // FOR UPDATE OF items are read as single primaries, not as full expressions.
        do f.of.push_back(Primary());
        while (AcceptSym(","));
      }
      // NOWAIT, WAIT n and SKIP LOCKED exclude each other. With none of them, wait_seconds stays
      // -1.
      if (Accept("NOWAIT"))
        f.nowait = true;
      else if (Accept("WAIT"))
        f.wait_seconds = static_cast<int>(Integer());
      else if (Accept("SKIP")) {
        Expect("LOCKED");
        f.skip_locked = true;
      }
    }
    return body;
  }

  std::vector<OrderItem> OrderBy() {
    std::vector<OrderItem> items;
    do {
      OrderItem o;
      o.expr = Expression();
      if (Accept("DESC"))
        o.desc = true;
      else
        Accept("ASC");
      if (Accept("NULLS")) {
        if (Accept("FIRST"))
          o.nulls = 1;
        else {
          Expect("LAST");
          o.nulls = 2;
        }
      }
      items.push_back(std::move(o));
    } while (AcceptSym(","));
    return items;
  }

  // Set operators share one precedence and group to the left: A UNION B MINUS C is (A UNION B)
  // MINUS C. EXCEPT is stored as MINUS.
  SelectP SetExpression() {
    SelectP left = QueryTerm();
    for (;;) {
      std::string op;
      if (Accept("UNION"))
        op = Accept("ALL") ? "UNION ALL" : "UNION";
      else if (Accept("INTERSECT"))
        op = "INTERSECT";
      else if (Accept("MINUS") || Accept("EXCEPT"))
        op = "MINUS";
      else
        break;
      auto node = std::make_unique<Select>();
      node->offset = left->offset;
      node->set_op = op;
      node->left = std::move(left);
      node->right = QueryTerm();
      left = std::move(node);
    }
    return left;
  }

  SelectP QueryTerm() {
    // A parenthesized term is a full query, so it may carry its own WITH and ORDER BY. It is
    // marked parenthesized for Query's ORDER BY wrapping.
    if (Peek().IsSymbol("(")) {
      Take();
      SelectP q = Query();
      ExpectSym(")");
      q->parenthesized = true;
      return q;
    }
    auto q = std::make_unique<Select>();
    q->offset = Offset();
    if (!Peek().Is("SELECT")) Fail(928, "missing SELECT keyword");
    q->block = Block();
    return q;
  }

  std::unique_ptr<QueryBlock> Block() {
    auto b = std::make_unique<QueryBlock>();
    b->offset = Offset();
    Expect("SELECT");
    if (Accept("DISTINCT") || Accept("UNIQUE"))
      b->distinct = true;
    else
      Accept("ALL");
    do b->items.push_back(SelectListItem());
    while (AcceptSym(","));
    // SELECT … INTO is refused here with 905 at INTO.
    if (Peek().Is("INTO")) throw OraError(905, "missing keyword", Offset());
    Expect("FROM");
    do b->from.push_back(TableReference());
    while (AcceptSym(","));
    if (Accept("WHERE")) b->where = Condition();
    // GROUP BY, HAVING and the hierarchical clauses are read in a loop, in whatever order they
    // appear. Hierarchy refuses to follow GROUP BY or HAVING.
    for (;;) {
      if (Accept("GROUP")) {
        Expect("BY");
        do b->group_by.push_back(Expression());
        while (AcceptSym(","));
      } else if (Accept("HAVING")) {
        b->having = Condition();
      } else if (Peek().Is("CONNECT") || Peek().Is("START")) {
        Hierarchy(*b);
      } else {
        break;
      }
    }
    return b;
  }

  // START WITH and CONNECT BY, in either order, each once.
  void Hierarchy(QueryBlock& b) {
    // Entering when the block already has a hierarchy, GROUP BY or HAVING gives 933. START WITH
    // and CONNECT BY may come in either order, each once. START WITH alone gives 905.
    if (b.connect_by || b.start_with || !b.group_by.empty() || b.having)
      Fail(933, "SQL command not properly ended");
    while (Peek().Is("CONNECT") || Peek().Is("START")) {
      if (Accept("START")) {
        if (b.start_with) Fail(933, "SQL command not properly ended");
        Expect("WITH");
        b.start_with = Condition();
      } else {
        Take();
        if (b.connect_by) Fail(933, "SQL command not properly ended");
        Expect("BY");
        b.nocycle = Accept("NOCYCLE");
        b.connect_by = Condition();
      }
    }
    if (!b.connect_by) Fail(905, "missing keyword");
  }

  SelectItem SelectListItem() {
    SelectItem it;
    it.offset = Offset();
    if (Peek().IsSymbol("*")) {
      Take();
      it.expr = std::make_unique<Expr>(Expr::Kind::Star, it.offset);
      return it;
    }
    // t.* and s.t.* become Star nodes with the qualifiers in parts. The tests use IsName, so a
    // reserved word cannot qualify a star.
    if (IsName(Peek()) && Peek(1).IsSymbol(".") && Peek(2).IsSymbol("*")) {
      auto e = std::make_unique<Expr>(Expr::Kind::Star, it.offset);
      e->parts.push_back(Take().text);
      Take();
      Take();
      it.expr = std::move(e);
      return it;
    }
    if (IsName(Peek()) && Peek(1).IsSymbol(".") && IsName(Peek(2)) && Peek(3).IsSymbol(".") &&
        Peek(4).IsSymbol("*")) {
      auto e = std::make_unique<Expr>(Expr::Kind::Star, it.offset);
      e->parts.push_back(Take().text);
      Take();
      e->parts.push_back(Take().text);
      Take();
      Take();
      it.expr = std::move(e);
      return it;
    }
    it.expr = Expression();
    // text is the item's source text without any alias.
    it.text = TextFrom(it.offset);
    // After AS, a reserved word is allowed as an alias. Without AS only an unreserved name is
    // taken, so FROM is never swallowed as an alias.
    if (Accept("AS")) {
      it.alias = AnyIdentifier();
    } else if (IsName(Peek())) {
      it.alias = Take().text;
    }
    return it;
  }

  // Joins nest to the left: a JOIN b JOIN c gives Join(Join(a, b), c). LEFT, RIGHT and FULL take
  // an optional OUTER. CROSS and NATURAL take no condition; every other join needs ON or USING,
  // else 905. Comma-separated references become separate entries of the block's from list.
  TableRefP TableReference() {
    TableRefP left = TablePrimary();
    for (;;) {
      std::string type;
      int off = Offset();
      if (Accept("JOIN"))
        type = "INNER";
      else if (Peek().Is("INNER") && Peek(1).Is("JOIN")) {
        Take();
        Take();
        type = "INNER";
      } else if (Peek().Is("LEFT") || Peek().Is("RIGHT") || Peek().Is("FULL")) {
        type = Take().text;
        Accept("OUTER");
        Expect("JOIN");
      } else if (Peek().Is("CROSS") && Peek(1).Is("JOIN")) {
        Take();
        Take();
        type = "CROSS";
      } else if (Peek().Is("NATURAL")) {
        Take();
        Accept("INNER");
        Expect("JOIN");
        type = "NATURAL";
      } else {
        break;
      }
      auto j = std::make_unique<TableRef>();
      j->kind = TableRef::Kind::Join;
      j->offset = off;
      j->join_type = type;
      j->left = std::move(left);
      j->right = TablePrimary();
      if (type != "CROSS" && type != "NATURAL") {
        if (Accept("ON")) {
          j->on = Condition();
        } else if (Accept("USING")) {
          j->using_cols = ColumnList();
        } else {
          Fail(905, "missing keyword");
        }
      }
      left = std::move(j);
    }
    return left;
  }

  TableRefP TablePrimary() {
    Nest nest(*this);
    auto t = std::make_unique<TableRef>();
    t->offset = Offset();
    // After '(', a SELECT, a WITH or another '(' means a subquery. Otherwise the parentheses hold
    // a join, which is returned as it is, without an alias.
    if (AcceptSym("(")) {
      if (Peek().Is("SELECT") || Peek().Is("WITH") || Peek().IsSymbol("(")) {
        t->kind = TableRef::Kind::Subquery;
        t->sub = Query();
        ExpectSym(")");
      } else {
        TableRefP inner = TableReference();
        ExpectSym(")");
        return inner;
      }
    } else {
      if (!IsName(Peek())) Fail(903, "invalid table name");
      QualifiedName(t->schema, t->name);
    }
    // PARTITION is not reserved, so it is excluded by name from becoming an alias.
    if (IsName(Peek()) && !Peek().Is("PARTITION")) t->alias = Take().text;
    return t;
  }

  // ---- expressions ----
  // A condition must be a predicate; "where a" or "where a b" is ORA-00920.
  ExprP Condition() {
    ExprP e = Or();
    RequirePredicate(*e);
    return e;
  }
  // Both sides of AND and OR, and the operand of NOT, are checked in turn; comparisons and the
  // predicate kinds pass. Anything else, such as WHERE a or WHERE a + 1, gives 920 at the first
  // token after the expression, found from its end offset. When that end is unset or out of range,
  // the current token is used.
  void RequirePredicate(const Expr& e) {
    switch (e.kind) {
      case Expr::Kind::Binary:
        if (e.op == "AND" || e.op == "OR") {
          RequirePredicate(*e.args[0]);
          RequirePredicate(*e.args[1]);
          return;
        }
        if (e.op == "=" || e.op == "!=" || e.op == "<" || e.op == "<=" || e.op == ">" ||
            e.op == ">=")
          return;
        break;
      case Expr::Kind::Unary:
        if (e.op == "NOT") return RequirePredicate(*e.args[0]);
        break;
      case Expr::Kind::Exists:
      case Expr::Kind::InList:
      case Expr::Kind::InSelect:
      case Expr::Kind::Between:
      case Expr::Kind::Like:
      case Expr::Kind::IsNull:
      case Expr::Kind::Compare:
        return;
      default:
        break;
    }
    throw OraError(
        920, "invalid relational operator",
        e.end > 0 && e.end <= static_cast<int>(sql_.size()) ? NextOffsetAfter(e.end) : Offset());
  }
  // A linear scan. The End token sits at the text's length, so any position up to that length
  // finds a token.
  int NextOffsetAfter(int pos) const {
    for (const Token& t : t_)
      if (t.offset >= pos) return t.offset;
    return static_cast<int>(sql_.size());
  }
  ExprP Expression() { return Or(); }

  // A chain of 1000 '+' operators over single terms reaches height 1001, and it is refused with
  // ORA-00036 at the last operand.
  ExprP Binary(std::string op, ExprP a, ExprP b) {
    auto e = std::make_unique<Expr>(Expr::Kind::Binary, a->offset);
    e->op = std::move(op);
    e->end = b->end;
    // Operator chains grow the tree without recursing here; whatever walks it later does.
    e->height = 1 + std::max(Height(*a), Height(*b));
    if (e->height > kMaxTreeHeight) TooDeep(kMaxTreeHeight, b->offset);
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
  }

  // Heights of nodes built by recursion are counted on demand; chains already carry theirs, so
  // this only descends as far as the parser itself recursed.
  static int Height(const Expr& e) {
    // Heights are cached in the nodes through const_cast, so each node is counted once.
    if (e.height > 0) return e.height;
    int below = 0;
    for (const ExprP& a : e.args)
      if (a) below = std::max(below, Height(*a));
    const_cast<Expr&>(e).height = below + 1;
    return below + 1;
  }

  // Precedence from low to high: OR, AND, NOT, comparisons and predicates, then + - and ||, then *
  // and /, then prefix operators, AT TIME ZONE and primaries. Each binary level loops
  // left-associatively through Binary. The Nest here makes each nested expression, whether in
  // parentheses, an argument or a condition, count one level.
  ExprP Or() {
    Nest nest(*this);
    ExprP e = And();
    while (Accept("OR")) e = Binary("OR", std::move(e), And());
    return e;
  }
  ExprP And() {
    ExprP e = Not();
    while (Accept("AND")) e = Binary("AND", std::move(e), Not());
    return e;
  }
  ExprP Not() {
    // Each NOT recurses with its own Nest, so NOT NOT NOT x costs one level for each NOT.
    if (Peek().Is("NOT")) {
      Nest nest(*this);
      int off = Take().offset;
      auto e = std::make_unique<Expr>(Expr::Kind::Unary, off);
      e->op = "NOT";
      e->args.push_back(Not());
      e->end = e->args[0]->end;
      return e;
    }
    return Comparison();
  }

  ExprP Comparison() {
    if (Peek().Is("EXISTS")) {
      int off = Take().offset;
      ExpectSym("(");
      auto e = std::make_unique<Expr>(Expr::Kind::Exists, off);
      e->sub = Query();
      ExpectSym(")");
      e->end = PrevEnd();
      return e;
    }
    // Comparisons chain left to right in the loop: a = b becomes a Binary, and predicates such as
    // IS NULL or LIKE wrap whatever has been built so far.
    ExprP left = Additive();
    for (;;) {
      const Token& t = Peek();
      if (t.kind == TokenKind::Symbol && (t.text == "=" || t.text == "!=" || t.text == "<" ||
                                          t.text == "<=" || t.text == ">" || t.text == ">=")) {
        std::string op = Take().text;
        // ANY, ALL and SOME need a subquery. SOME is stored as ANY, and a value list gives 3001.
        if (Peek().Is("ANY") || Peek().Is("ALL") || Peek().Is("SOME")) {
          auto e = std::make_unique<Expr>(Expr::Kind::Compare, left->offset);
          e->op = op;
          e->quantifier = Take().text;
          if (e->quantifier == "SOME") e->quantifier = "ANY";
          ExpectSym("(");
          if (Peek().Is("SELECT") || Peek().Is("WITH")) {
            e->sub = Query();
          } else {
            throw OraError(3001, "unimplemented feature", Offset());
          }
          ExpectSym(")");
          e->args.push_back(std::move(left));
          e->end = PrevEnd();
          left = std::move(e);
          continue;
        }
        ExprP right = Additive();
        left = Binary(op, std::move(left), std::move(right));
        continue;
      }
      bool neg = false;
      // NOT here only negates a following IN, LIKE or BETWEEN. A NOT anywhere else ends the loop
      // and is left to the caller.
      if (t.Is("NOT") && (Peek(1).Is("IN") || Peek(1).Is("LIKE") || Peek(1).Is("BETWEEN"))) {
        Take();
        neg = true;
      }
      if (Accept("IS")) {
        auto e = std::make_unique<Expr>(Expr::Kind::IsNull, left->offset);
        e->negated = Accept("NOT");
        // IS [NOT] followed by anything but NULL gives 908.
        Expect("NULL", 908, "missing NULL keyword");
        e->args.push_back(std::move(left));
        e->end = PrevEnd();
        left = std::move(e);
      } else if (Accept("IN")) {
        left = InPredicate(std::move(left), neg);
      } else if (Accept("LIKE") || Accept("LIKEC") || Accept("LIKE2") || Accept("LIKE4")) {
        auto e = std::make_unique<Expr>(Expr::Kind::Like, left->offset);
        e->negated = neg;
        e->args.push_back(std::move(left));
        e->args.push_back(Additive());
        if (Accept("ESCAPE")) e->args.push_back(Additive());
        e->end = PrevEnd();
        left = std::move(e);
      } else if (Accept("BETWEEN")) {
        auto e = std::make_unique<Expr>(Expr::Kind::Between, left->offset);
        e->negated = neg;
        e->args.push_back(std::move(left));
        e->args.push_back(Additive());
        // BETWEEN's bounds are additive expressions, so this AND belongs to BETWEEN and is not a
        // logical AND.
        Expect("AND", 905, "missing keyword");
        e->args.push_back(Additive());
        e->end = PrevEnd();
        left = std::move(e);
      } else {
        if (neg) Fail(920, "invalid relational operator");
        break;
      }
    }
    return left;
  }

  ExprP InPredicate(ExprP left, bool neg) {
    ExpectSym("(");
    if (Peek().Is("SELECT") || Peek().Is("WITH")) {
      auto e = std::make_unique<Expr>(Expr::Kind::InSelect, left->offset);
      e->negated = neg;
      // Before a subquery, a tuple on the left is spread into args, so (a, b) IN (SELECT x, y …)
      // gives args [a, b]. Against a value list, the Tuple node stays as args[0].
      if (left->kind == Expr::Kind::Tuple)
        e->args = std::move(left->args);
      else
        e->args.push_back(std::move(left));
      e->sub = Query();
      ExpectSym(")");
      e->end = PrevEnd();
      return e;
    }
    auto e = std::make_unique<Expr>(Expr::Kind::InList, left->offset);
    e->negated = neg;
    e->args.push_back(std::move(left));
    do e->args.push_back(Expression());
    while (AcceptSym(","));
    ExpectSym(")");
    e->end = PrevEnd();
    return e;
  }

  ExprP Additive() {
    ExprP e = Multiplicative();
    for (;;) {
      if (Peek().IsSymbol("+") || Peek().IsSymbol("-") || Peek().IsSymbol("||")) {
        std::string op = Take().text;
        e = Binary(op, std::move(e), Multiplicative());
      } else {
        return e;
      }
    }
  }

  ExprP Multiplicative() {
    ExprP e = UnaryExpr();
    for (;;) {
      if (Peek().IsSymbol("*") || Peek().IsSymbol("/")) {
        std::string op = Take().text;
        e = Binary(op, std::move(e), UnaryExpr());
      } else {
        return e;
      }
    }
  }

  ExprP UnaryExpr() {
    // Each prefix operator recurses with its own Nest. CONNECT_BY_ROOT counts as an operator only
    // when an operand can follow it; otherwise it is read as a name.
    if (Peek().IsSymbol("-") || Peek().IsSymbol("+") || Peek().Is("PRIOR") ||
        (Peek().Is("CONNECT_BY_ROOT") && StartsOperand(Peek(1)))) {
      Nest nest(*this);
      int off = Offset();
      std::string op = Take().text;
      auto e = std::make_unique<Expr>(Expr::Kind::Unary, off);
      e->op = op;
      e->args.push_back(UnaryExpr());
      e->end = e->args[0]->end;
      return e;
    }
    return AtTimeZone(Primary());
  }

  // Whether t can begin the operand of a prefix operator (CONNECT_BY_ROOT may also be a name).
  bool StartsOperand(const Token& t) const {
    // Among words, NULL and CASE start an operand although they are reserved. Numbers, strings,
    // binds and quoted names always start one, and End never does.
    if (t.kind == TokenKind::Symbol) return t.text == "(" || t.text == "-" || t.text == "+";
    if (t.kind == TokenKind::Ident) return !IsReserved(t.text) || t.Is("NULL") || t.Is("CASE");
    return t.kind != TokenKind::End;
  }

  // x AT TIME ZONE zone | x AT LOCAL: a call of "AT TIME ZONE" (a NULL zone meaning the session's).
  ExprP AtTimeZone(ExprP x) {
    // Applies repeatedly, so x AT TIME ZONE 'UTC' AT LOCAL nests two calls. The zone is a single
    // primary, and AT LOCAL passes a Null argument instead.
    while (Peek().Is("AT") && (Peek(1).Is("TIME") || Peek(1).Is("LOCAL"))) {
      int off = Offset();
      Take();
      auto e = std::make_unique<Expr>(Expr::Kind::Func, off);
      e->text = "AT TIME ZONE";
      e->args.push_back(std::move(x));
      if (Accept("LOCAL")) {
        e->args.push_back(std::make_unique<Expr>(Expr::Kind::Null, off));
      } else {
        Take();
        Expect("ZONE");
        e->args.push_back(Primary());
      }
      e->end = e->args[1]->end;
      x = std::move(e);
    }
    return x;
  }

  ExprP Primary() {
    const Token& t = Peek();
    int off = t.offset;
    ExprP e;
    switch (t.kind) {
      case TokenKind::Number:
        e = std::make_unique<Expr>(Expr::Kind::Number, off);
        e->text = Take().text;
        break;
      case TokenKind::String:
      case TokenKind::NString:
        if (t.text.empty()) {
          e = std::make_unique<Expr>(Expr::Kind::Null, off);
          Take();
        } else {
          e = std::make_unique<Expr>(Expr::Kind::String, off);
          e->text = Take().text;
        }
        break;
      case TokenKind::Bind:
        e = std::make_unique<Expr>(Expr::Kind::Bind, off);
        // Binds are numbered by occurrence from 0, so :a, :b, :a get the indexes 0, 1 and 2.
        e->index = static_cast<int>(binds_.size());
        binds_.push_back({t.text, t.offset, false});
        e->text = Take().text;
        break;
      case TokenKind::Symbol:
        if (t.text == "(") {
          Take();
          if (Peek().Is("SELECT") || Peek().Is("WITH")) {
            e = std::make_unique<Expr>(Expr::Kind::Subquery, off);
            e->sub = Query();
            ExpectSym(")");
          } else {
            // A single expression in parentheses is returned itself, with its end moved past the
            // ')'. A comma makes a Tuple instead.
            ExprP first = Expression();
            if (AcceptSym(",")) {
              e = std::make_unique<Expr>(Expr::Kind::Tuple, off);
              e->args.push_back(std::move(first));
              do e->args.push_back(Expression());
              while (AcceptSym(","));
            } else {
              e = std::move(first);
            }
            ExpectSym(")");
          }
          e->end = PrevEnd();
          return e;
        }
        // Any symbol other than '(' cannot start an expression, which gives 936. MissingExpr never
        // returns, so no case falls through.
        MissingExpr();
      case TokenKind::Ident:
        if (t.Is("NULL")) {
          Take();
          e = std::make_unique<Expr>(Expr::Kind::Null, off);
          break;
        }
        if (t.Is("CASE")) return CaseExpr();
        // DATE '…' and TIMESTAMP '…' become Func nodes named DATE LITERAL and TIMESTAMP LITERAL,
        // with the string as their only argument.
        if (t.Is("DATE") && Peek(1).kind == TokenKind::String) {
          Take();
          e = std::make_unique<Expr>(Expr::Kind::Func, off);
          e->text = "DATE LITERAL";
          auto s = std::make_unique<Expr>(Expr::Kind::String, Peek().offset);
          s->text = Take().text;
          e->args.push_back(std::move(s));
          break;
        }
        if (t.Is("INTERVAL") && Peek(1).kind == TokenKind::String) return IntervalLiteral();
        if (t.Is("CURSOR") && Peek(1).kind == TokenKind::Symbol && Peek(1).text == "(") {
          Take();
          Take();
          e = std::make_unique<Expr>(Expr::Kind::Cursor, off);
          int start = Peek().offset;
          // CURSOR( must be followed by a query. The query's source text and start offset are kept
          // in text and index.
          if (!Peek().Is("SELECT") && !Peek().Is("WITH")) MissingExpr();
          e->sub = Query();
          e->index = start;
          e->text = std::string(
              sql_.substr(static_cast<size_t>(start), static_cast<size_t>(PrevEnd() - start)));
          ExpectSym(")");
          break;
        }
        if (t.Is("TIMESTAMP") && Peek(1).kind == TokenKind::String) {
          Take();
          e = std::make_unique<Expr>(Expr::Kind::Func, off);
          e->text = "TIMESTAMP LITERAL";
          auto s = std::make_unique<Expr>(Expr::Kind::String, Peek().offset);
          s->text = Take().text;
          e->args.push_back(std::move(s));
          break;
        }
        // A reserved word cannot start an expression, except DEFAULT, which passes on as a name.
        if (IsReserved(t.text) && !t.Is("DEFAULT")) MissingExpr();
        return NameOrCall();
      case TokenKind::QuotedIdent:
        return NameOrCall();
      case TokenKind::End:
        MissingExpr();
    }
    e->end = PrevEnd();
    return e;
  }

  ExprP CaseExpr() {
    int off = Take().offset;
    auto e = std::make_unique<Expr>(Expr::Kind::Case, off);
    if (!Peek().Is("WHEN")) {
      e->has_operand = true;
      e->args.push_back(Expression());
    }
    if (!Peek().Is("WHEN")) Fail(905, "missing keyword");
    while (Accept("WHEN")) {
      // A simple CASE compares values, so its WHEN operands are expressions; a searched CASE needs
      // predicates there. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives args [x, 1, 'a', 'b'].
      e->args.push_back(e->has_operand ? Expression() : Condition());
      Expect("THEN", 905, "missing keyword");
      e->args.push_back(Expression());
    }
    if (Accept("ELSE")) {
      e->has_else = true;
      e->args.push_back(Expression());
    }
    Expect("END", 905, "missing keyword");
    e->end = PrevEnd();
    return e;
  }

  ExprP NameOrCall() {
    int off = Offset();
    std::vector<std::string> parts;
    bool quoted_first = Peek().kind == TokenKind::QuotedIdent;
    parts.push_back(Take().text);
    while (Peek().IsSymbol(".") &&
           (Peek(1).kind == TokenKind::Ident || Peek(1).kind == TokenKind::QuotedIdent)) {
      Take();
      parts.push_back(Take().text);
    }
    // A '(' after a name makes a call, unless the first part was quoted or the '(' starts the (+)
    // outer-join marker. text holds the last part, and parts holds the whole dotted name.
    if (Peek().IsSymbol("(") && !quoted_first && !Peek(1).IsSymbol("+")) {
      Take();
      auto f = std::make_unique<Expr>(Expr::Kind::Func, off);
      f->text = parts.back();
      f->parts = parts;
      // CAST keeps the target type in text, its length in index and its scale as a string in op.
      // CAST(x AS NUMBER(10,2)) gives NUMBER, 10 and "2"; CAST(x AS VARCHAR2(20)) gives VARCHAR2,
      // 20 and "-1000".
      if (f->text == "CAST") {
        f->kind = Expr::Kind::Cast;
        f->args.push_back(Expression());
        Expect("AS", 905, "missing keyword");
        ColumnDef c;
        DataType(c);
        f->text = c.type;
        f->index = c.length;
        f->op = std::to_string(c.scale);
        ExpectSym(")");
        f->end = PrevEnd();
        return f;
      }
      if (f->text == "TRIM") return TrimCall(std::move(f));
      // EXTRACT(field FROM x) gives args [field as a String, x]. The field word is not checked
      // here.
      if (f->text == "EXTRACT") {
        std::string field = Identifier();
        Expect("FROM");
        auto s = std::make_unique<Expr>(Expr::Kind::String, off);
        s->text = field;
        f->args.push_back(std::move(s));
        f->args.push_back(Expression());
        ExpectSym(")");
        f->end = PrevEnd();
        return f;
      }
      // f(*) sets star, and f() leaves args empty. DISTINCT or UNIQUE sets distinct, and ALL is
      // dropped.
      if (AcceptSym("*")) {
        f->star = true;
      } else if (!Peek().IsSymbol(")")) {
        if (Accept("DISTINCT") || Accept("UNIQUE"))
          f->distinct = true;
        else
          Accept("ALL");
        do f->args.push_back(Expression());
        while (AcceptSym(","));
      }
      ExpectSym(")");
      // WITHIN GROUP takes only an ORDER BY and may be followed by OVER.
      if (Peek().Is("WITHIN") && Peek(1).Is("GROUP")) {
        Take();
        Take();
        ExpectSym("(");
        f->within = std::make_unique<Window>();
        f->within->offset = Offset();
        Expect("ORDER");
        Expect("BY");
        f->within->order_by = OrderBy();
        ExpectSym(")");
      }
      if (Accept("OVER")) f->over = WindowClause();
      f->end = PrevEnd();
      return f;
    }
    auto e = std::make_unique<Expr>(Expr::Kind::Name, off);
    e->parts = std::move(parts);
    // col(+) marks an outer-join column; the (, + and ) are read as three tokens.
    if (Peek().IsSymbol("(") && Peek(1).IsSymbol("+") && Peek(2).IsSymbol(")")) {
      Take();
      Take();
      Take();
      e->outer_join = true;
    }
    e->end = PrevEnd();
    return e;
  }

  // (PARTITION BY … ORDER BY … ROWS|RANGE [BETWEEN] bound [AND bound]) after OVER.
  std::unique_ptr<Window> WindowClause() {
    Nest nest(*this);
    auto w = std::make_unique<Window>();
    w->offset = Offset();
    ExpectSym("(");
    if (Accept("PARTITION")) {
      Expect("BY");
      do w->partition_by.push_back(Expression());
      while (AcceptSym(","));
    }
    if (Accept("ORDER")) {
      Expect("BY");
      w->order_by = OrderBy();
      // A frame is read only after ORDER BY. ROWS or RANGE without BETWEEN sets start alone and
      // leaves end empty.
      if (Peek().Is("ROWS") || Peek().Is("RANGE")) {
        w->unit = Take().text;
        w->between = Accept("BETWEEN");
        w->start = Bound();
        if (w->between) {
          Expect("AND");
          w->end = Bound();
        }
      }
    }
    ExpectSym(")");
    return w;
  }
  FrameBound Bound() {
    FrameBound b;
    if (Accept("UNBOUNDED")) {
      if (Accept("PRECEDING"))
        b.kind = "UNBOUNDED PRECEDING";
      else if (Accept("FOLLOWING"))
        b.kind = "UNBOUNDED FOLLOWING";
      else
        Fail(905, "missing keyword");
    } else if (Accept("CURRENT")) {
      Expect("ROW");
      b.kind = "CURRENT ROW";
    } else {
      // n PRECEDING or n FOLLOWING takes an additive expression, so 1 + 1 PRECEDING is valid,
      // while AND ends the offset.
      b.offset = Additive();
      if (Accept("PRECEDING"))
        b.kind = "PRECEDING";
      else if (Accept("FOLLOWING"))
        b.kind = "FOLLOWING";
      else
        Fail(905, "missing keyword");
    }
    return b;
  }

  ExprP TrimCall(ExprP f) {
    // TRIM([LEADING|TRAILING|BOTH] [chars] FROM expr) or TRIM(expr)
    std::string mode = "BOTH";
    // TRIM(LEADING '0' FROM x) gives op LEADING and args [x, '0']. TRIM(x) gives op BOTH and args
    // [x]. TRIM(FROM x) has no characters argument. The subject is always args[0].
    if (Peek().Is("LEADING") || Peek().Is("TRAILING") || Peek().Is("BOTH")) mode = Take().text;
    ExprP chars;
    ExprP subject;
    if (Accept("FROM")) {
      subject = Expression();
    } else {
      ExprP first = Expression();
      if (Accept("FROM")) {
        chars = std::move(first);
        subject = Expression();
      } else {
        subject = std::move(first);
      }
    }
    ExpectSym(")");
    f->op = mode;
    f->args.push_back(std::move(subject));
    if (chars) f->args.push_back(std::move(chars));
    f->end = PrevEnd();
    return f;
  }

  // sql_ only views the caller's text, which must outlive the parser. t_ always ends with the End
  // token, and i_ never moves past it.
  std::string_view sql_;
  std::vector<Token> t_;
  size_t i_ = 0;
  // Every placeholder met, in text order. Primary, Returning and PlSql append to it, and Run moves
  // the list into the result.
  std::vector<BindRef> binds_;
};

}  // namespace

// Public form of the reserved-word test the parser uses.
bool IsReserved(std::string_view word) { return Reserved().count(word) != 0; }

// A new Parser is built for each call, so concurrent calls share no state apart from the constant
// reserved-word set.
ParseResult Parse(std::string_view sql) { return Parser(sql).Run(); }

// Maps a statement to a fixed numeric type code; kinds that are not listed, such as COMMIT, give
// 0. A DECLARE block and a BEGIN block get different codes, and ALTER TRIGGER shares the code of
// the ALTER statements.
unsigned StatementTypeOf(const Stmt& s) {
  switch (s.kind) {
    case Stmt::Kind::Select:
      return 1;
    case Stmt::Kind::Update:
      return 2;
    case Stmt::Kind::Delete:
      return 3;
    case Stmt::Kind::Insert:
      return 4;
    case Stmt::Kind::CreateTable:
    case Stmt::Kind::CreateView:
    case Stmt::Kind::CreateSequence:
    case Stmt::Kind::CreateIndex:
    case Stmt::Kind::CreateSynonym:
    case Stmt::Kind::CreateUser:
    case Stmt::Kind::CreateProgram:
      return 5;
    case Stmt::Kind::Drop:
      return 6;
    case Stmt::Kind::AlterTable:
    case Stmt::Kind::AlterUser:
    case Stmt::Kind::AlterSession:
    case Stmt::Kind::AlterSequence:
      return 7;
    case Stmt::Kind::PlSqlBlock:
      return s.object_type == "DECLARE" ? 9 : 8;
    case Stmt::Kind::Merge:
      return 16;
    case Stmt::Kind::Other:
      return s.object_type == "TRIGGER" ? 7 : 0;  // ALTER TRIGGER
    default:
      return 0;
  }
}

// Maps a statement to a fixed numeric function code, choosing among DROP and CREATE program codes
// by object type. A DROP of an unknown type, and any Other statement except ALTER TRIGGER, give 0.
unsigned FunctionCodeOf(const Stmt& s) {
  switch (s.kind) {
    case Stmt::Kind::Select:
      return 4;
    case Stmt::Kind::Insert:
      return 3;
    case Stmt::Kind::Update:
      return 5;
    case Stmt::Kind::Delete:
      return 9;
    case Stmt::Kind::Merge:
      return 189;
    case Stmt::Kind::CreateTable:
      return 1;
    case Stmt::Kind::CreateView:
      return 10;
    case Stmt::Kind::CreateSequence:
      return 13;
    case Stmt::Kind::CreateIndex:
      return 20;
    case Stmt::Kind::CreateSynonym:
      return 30;
    case Stmt::Kind::CreateUser:
      return 19;
    case Stmt::Kind::Drop: {
      const std::string& t = s.object_type;
      if (t == "TABLE") return 8;
      if (t == "VIEW") return 7;
      if (t == "SEQUENCE") return 16;
      if (t == "INDEX") return 21;
      if (t == "SYNONYM") return 31;
      if (t == "USER") return 11;
      if (t == "PROCEDURE") return 68;
      if (t == "FUNCTION") return 93;
      if (t == "TRIGGER") return 61;
      if (t == "PACKAGE") return 96;
      if (t == "PACKAGE BODY") return 99;
      return 0;
    }
    case Stmt::Kind::AlterTable:
      return 26;
    case Stmt::Kind::AlterUser:
      return 53;
    case Stmt::Kind::AlterSession:
      return 52;
    case Stmt::Kind::AlterSequence:
      return 14;
    case Stmt::Kind::Truncate:
      return 85;
    case Stmt::Kind::Comment:
      return 38;
    case Stmt::Kind::Grant:
      return 28;
    case Stmt::Kind::Revoke:
      return 29;
    case Stmt::Kind::Commit:
      return 54;
    case Stmt::Kind::Rollback:
      return 55;
    case Stmt::Kind::Savepoint:
      return 56;
    case Stmt::Kind::SetTransaction:
      return 33;
    case Stmt::Kind::LockTable:
      return 35;
    case Stmt::Kind::Rename:
      return 37;
    case Stmt::Kind::PlSqlBlock:
      return 34;
    case Stmt::Kind::CreateProgram:
      if (s.object_type == "TRIGGER") return 59;
      if (s.object_type == "PACKAGE") return 94;
      if (s.object_type == "PACKAGE BODY") return 97;
      return s.object_type == "FUNCTION" ? 91 : 24;
    case Stmt::Kind::Other:
      return s.object_type == "TRIGGER" ? 60 : 0;
  }
  return 0;
}

}  // namespace ociembedded::sql
