// Statement execution: blocks and their exception handlers, control flow, embedded SQL with the
// implicit cursor attributes, explicit and REF cursors, RAISE and RETURN. An error leaving a
// statement records that statement's line for the "ORA-06512: at line n" of its unit.
#include <atomic>
#include <cmath>

#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/plsql_lobs.h"
#include "embedded/engine/plsql_packages.h"
#include "embedded/engine/plsql_value_text.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/triggers.h"
#include "embedded/sql/plsql_parser.h"

namespace ociembedded::plsql {
namespace {

// One predefined exception: its name, its error code and its standard message.
struct Predefined {
  const char* name;
  int code;
  const char* text;
};

// Serves handler matching, RAISE of a predefined name, and the message text for exceptions bound
// to a code.
const Predefined kPredefined[] = {
    {"NO_DATA_FOUND", 1403, "no data found"},
    {"TOO_MANY_ROWS", 1422, "exact fetch returns more than requested number of rows"},
    {"ZERO_DIVIDE", 1476, "divisor is equal to zero"},
    {"DUP_VAL_ON_INDEX", 1, "unique constraint violated"},
    {"VALUE_ERROR", 6502, "PL/SQL: numeric or value error"},
    {"INVALID_NUMBER", 1722, "invalid number"},
    {"INVALID_CURSOR", 1001, "invalid cursor"},
    {"CURSOR_ALREADY_OPEN", 6511, "PL/SQL: cursor already open"},
    {"LOGIN_DENIED", 1017, "invalid username/password; logon denied"},
    {"NOT_LOGGED_ON", 1012, "not logged on"},
    {"PROGRAM_ERROR", 6501, "PL/SQL: program error"},
    {"STORAGE_ERROR", 6500, "PL/SQL: storage error"},
    {"TIMEOUT_ON_RESOURCE", 51, "timeout occurred while waiting for a resource"},
    {"ROWTYPE_MISMATCH", 6504,
     "PL/SQL: Return types of Result Set variables or query do not match"},
    {"CASE_NOT_FOUND", 6592, "CASE not found while executing CASE statement"},
    {"SYS_INVALID_ROWID", 1410, "invalid ROWID"},
};

// Looks a name up by exact string comparison; nullptr when it is not predefined.
const Predefined* FindPredefined(const std::string& name) {
  for (const Predefined& p : kPredefined)
    if (name == p.name) return &p;
  return nullptr;
}

// The first entry with the code gives the message; a code not in the table gives empty text.
std::string StandardText(int code) {
  for (const Predefined& p : kPredefined)
    if (p.code == code) return p.text;
  return "";
}

// Equality for simple CASE: NULL matches nothing, not even NULL. If either side is numeric both
// compare as doubles, otherwise as text in the session's formats, so 1 and '1.0' match.
bool Equal(const Value& a, const Value& b, const SessionContext& ctx) {
  if (a.IsNull() || b.IsNull()) return false;
  bool na = a.kind() == Value::Kind::Integer || a.kind() == Value::Kind::Real;
  bool nb = b.kind() == Value::Kind::Integer || b.kind() == Value::Kind::Real;
  if (na || nb) return ValueToNumber(a).AsDouble() == ValueToNumber(b).AsDouble();
  return ValueToText(a, ctx) == ValueToText(b, ctx);
}

// Loop bounds are rounded to zero decimals. NULL raises VALUE_ERROR and a value outside int64
// raises numeric overflow.
int64_t Bound(const Value& v) {
  if (v.IsNull()) throw OraError(6502, "PL/SQL: numeric or value error");
  Number n = RoundNumber(ValueToNumber(v), 0);
  if (!n.is_int) throw OraError(1426, "numeric overflow");
  return n.i;
}

// Cap on loop iterations shared by every interpreter in the process; zero or less turns the check
// off.
std::atomic<int64_t> g_iteration_limit{0};

// An exception by name: declared in scope, or pkg.name / owner.pkg.name of a package.
Var* FindException(Interpreter& in, Frame& f, const std::string& name) {
  // Names in scope are tried first; a qualified name is tried as a package's public variable only
  // when not found and when the frame is not merely being checked.
  Var* v = in.FindVar(f, name);
  size_t dot = name.rfind('.');
  if (!v && dot != std::string::npos && !f.checking) {
    std::string pkg = name.substr(0, dot), owner;
    // With two dots the first part is the owner: a.b.c gives owner a, package b and name c; with
    // one dot the owner stays empty.
    if (size_t first = pkg.find('.'); first != std::string::npos) {
      owner = pkg.substr(0, first);
      pkg = pkg.substr(first + 1);
    }
    int index = 0;
    if (const CatObject* o = FindPackageObject(in.Session(), owner, pkg))
      v = PublicVariable(in.Session(), *o, name.substr(dot + 1), &index);
  }
  // A name that resolves to something other than an exception counts as not found.
  return v && v->kind == Var::Kind::Exception ? v : nullptr;
}

}  // namespace

// Gives the frame in which a cursor's query is compiled. When the cursor records code other than
// the current frame's, other is filled with that code and its saved context while keeping f's
// session, owner and name; otherwise f itself is used. The result may point to other, so other
// must outlive its use.
Frame* CursorFrame(Frame& f, const CursorState& cs, Frame& other) {
  if (!cs.code || cs.code == f.code) return &f;
  other.session = f.session;
  other.code = cs.code;
  other.outer = cs.context;
  other.owner = f.owner;
  other.name = f.name;
  return &other;
}

// Takes effect for every interpreter in the process; RunBody checks it before each iteration.
void SetLoopIterationLimit(int64_t limit) { g_iteration_limit = limit; }

// Returns 0 for a name that is not predefined, which callers use as false.
int PredefinedException(const std::string& name) {
  const Predefined* p = FindPredefined(name);
  return p ? p->code : 0;
}

// User exceptions give 1, NO_DATA_FOUND gives 100, and every other error gives its code negated,
// so ORA-01476 gives -1476.
int SqlCodeOf(const OraError& e) {
  if (dynamic_cast<const UserException*>(&e)) return 1;
  if (e.Code() == 1403) return 100;
  return -e.Code();
}

// Records the statement's offset before running it. On an error only the first, innermost Exec to
// see it sets error_line, so the reported line is that of the statement that actually failed.
void Interpreter::Exec(Frame& f, const Stmt& s) {
  f.stmt_offset = s.offset;
  try {
    ExecInner(f, s);
  } catch (const OraError&) {
    if (f.error_line < 0) f.error_line = LineOf(f.code->unit->text, s.offset);
    throw;
  }
}

void Interpreter::ExecList(Frame& f, const StmtList& list) {
  for (const StmtP& s : list) Exec(f, *s);
}

// Each block opens a new scope that the guard pops on every way out, exceptions included.
void Interpreter::ExecBlock(Frame& f, const Block& b) {
  f.scopes.emplace_back();
  f.scopes.back().vars.reserve(b.decls.size());
  struct Pop {
    Frame& f;
    ~Pop() { f.scopes.pop_back(); }
  } pop{f};
  for (const Decl& d : b.decls) {
    try {
      // A failing declaration is attributed to its own line; it fails before the body's try, so
      // the block's own handlers never see it.
      Declare(f, f.scopes.back(), d);
    } catch (const OraError&) {
      if (f.error_line < 0) f.error_line = LineOf(f.code->unit->text, d.offset);
      throw;
    }
  }
  // Runs once all declarations are in scope and before any body statement.
  CheckForwardDeclarations(f, f.scopes.back());
  try {
    ExecList(f, b.body);
  } catch (const OraError&) {
    // A block without handlers lets the error pass unchanged, keeping its recorded line.
    if (b.handlers.empty()) throw;
    Handle(f, b, std::current_exception());
  }
}

// Runs the first handler whose name list matches the error; an error no handler matches is
// rethrown unchanged.
void Interpreter::Handle(Frame& f, const Block& b, std::exception_ptr error) {
  const OraError* err = nullptr;
  const UserException* user = nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const UserException& e) {
    err = &e;
    user = &e;
  } catch (const OraError& e) {
    err = &e;
  }
  // A compile error found while running is not for the handlers.
  if (err->Code() == 6550) std::rethrow_exception(error);
  for (const Handler& h : b.handlers) {
    bool match = false;
    for (size_t i = 0; i < h.names.size() && !match; ++i) {
      const std::string& n = h.names[i];
      if (n == "OTHERS") {
        match = true;
      } else if (int code = PredefinedException(n)) {
        match = !user && err->Code() == code;
      } else if (Var* v = FindException(*this, f, n)) {
        match = (user && user->Id() == v->exception_id) ||
                (!user && v->exception_code && err->Code() == v->exception_code);
      } else {
        // An unknown handler name becomes a compile error at its position, raised only when
        // matching reaches it.
        int off = h.offsets[i];
        throw OraError(6550,
                       CompileErrorText(f.code->unit->text, off,
                                        "PLS-00201: identifier '" + n + "' must be declared"),
                       off);
      }
    }
    if (!match) continue;
    // The error is pushed so SQLCODE, SQLERRM and a bare RAISE inside the handler see it;
    // error_line is reset so an error raised in the handler records its own line.
    f.handling.push_back(error);
    f.error_line = -1;
    struct Pop {
      Frame& f;
      ~Pop() { f.handling.pop_back(); }
    } pop{f};
    ExecList(f, h.body);
    // A handler that finishes normally ends the block normally.
    return;
  }
  std::rethrow_exception(error);
}

// Runs one loop iteration and returns whether to go on. Cancellation and the iteration cap are
// checked first, so a cancel request stops even an empty endless loop.
bool Interpreter::RunBody(Frame& f, const Stmt& s) {
  if (s_.TakeBreak()) throw OraError(1013, "user requested cancel of current operation");
  if (int64_t limit = g_iteration_limit.load(std::memory_order_relaxed);
      limit > 0 && ++iterations_ > limit)
    throw OraError(6500, "PL/SQL: storage error");
  try {
    ExecList(f, s.body);
  } catch (const ExitSignal& e) {
    // An EXIT or CONTINUE with a label belongs to the loop with that label and passes through
    // others; an unlabeled one applies to the innermost loop.
    if (!e.label.empty() && e.label != s.label) throw;
    // CONTINUE returns true to keep looping and EXIT returns false.
    return e.is_continue;
  }
  return true;
}

void Interpreter::Loop(Frame& f, const Stmt& s) {
  if (s.kind == Stmt::Kind::Loop) {
    while (RunBody(f, s)) {
    }
    return;
  }
  // The WHILE condition is checked before each iteration, and a NULL condition ends the loop.
  while (Condition(f, s.expr))
    if (!RunBody(f, s)) return;
}

void Interpreter::ForRange(Frame& f, const Stmt& s) {
  // Bounds are evaluated once, before the loop, so changes made in the body do not alter the
  // number of iterations.
  int64_t lo = Bound(Eval(f, s.lo)), hi = Bound(Eval(f, s.hi));
  f.scopes.emplace_back();
  struct Pop {
    Frame& f;
    ~Pop() { f.scopes.pop_back(); }
  } pop{f};
  Var v;
  // The loop variable lives alone in a new scope, marked constant, and is removed with that scope
  // when the loop ends.
  v.name = f.code->unit->tokens[static_cast<size_t>(s.target.first)].text;
  v.type.base = VarType::Base::Integer;
  v.constant = true;
  f.scopes.back().vars.push_back(std::move(v));
  // lo greater than hi runs the body zero times, in either direction.
  if (lo > hi) return;
  // Stops before stepping past the last value, so bounds at the integer limits do not overflow.
  for (int64_t i = s.reverse ? hi : lo;; s.reverse ? --i : ++i) {
    f.scopes.back().vars[0].value = Value::Integer(i);
    // For 1..3 the body runs with i = 1, 2, 3 and returns after 3 without stepping to 4.
    if (!RunBody(f, s) || i == (s.reverse ? lo : hi)) return;
  }
}

// Loops over either an inline query or a named cursor's query, exposing each row as a record whose
// field names are the query's column names.
void Interpreter::ForCursor(Frame& f, const Stmt& s) {
  Range query = s.sql;
  Frame other;
  Frame* qf = &f;
  if (!s.name.empty()) {
    Var* c = FindVar(f, s.name);
    if (!c || c->kind != Var::Kind::Cursor || !c->cursor)
      throw OraError(6550,
                     CompileErrorText(f.code->unit->text, s.offset,
                                      "PLS-00201: identifier '" + s.name + "' must be declared"),
                     s.offset);
    query = c->cursor->query;
    // A named cursor's query is compiled in the frame where the cursor was declared.
    qf = CursorFrame(f, *c->cursor, other);
  }
  Compiled& c = CompileSql(*qf, query);
  std::unique_ptr<Statement> st = RunSql(*qf, c);
  // The guard releases the statement however the loop ends; it is declared before the scope guard,
  // so the scope is popped first and the statement released last.
  struct Done {
    Interpreter& in;
    Compiled& c;
    std::unique_ptr<Statement>& st;
    ~Done() { in.Release(c, std::move(st)); }
  } done{*this, c, st};
  f.scopes.emplace_back();
  struct Pop {
    Frame& f;
    ~Pop() { f.scopes.pop_back(); }
  } pop{f};
  Var rec;
  rec.kind = Var::Kind::Record;
  rec.name = f.code->unit->tokens[static_cast<size_t>(s.target.first)].text;
  for (const ColumnInfo& col : st->Columns()) rec.fields.push_back(col.name);
  f.scopes.back().vars.push_back(std::move(rec));
  Row row;
  while (st->Fetch(row)) {
    // Each fetched row replaces the record's values in place.
    f.scopes.back().vars[0].record = row;
    if (!RunBody(f, s)) return;
  }
}

// Requires exactly one row and assigns it to the INTO targets.
void Interpreter::SelectInto(Frame& f, const Stmt& s) {
  Compiled& c = CompileSql(f, s.sql, s.lo);
  std::unique_ptr<Statement> st = RunSql(f, c);
  Row row, extra;
  bool one = false, two = false;
  try {
    one = st->Fetch(row);
    // Locators name the row just fetched, so they are made before the next Fetch.
    if (one) LocateTargets(f, s.into, *st, row);
    // The second fetch only detects a surplus row; its values are never assigned.
    two = one && st->Fetch(extra);
  } catch (...) {
    Release(c, std::move(st));
    throw;
  }
  Release(c, std::move(st));
  // The implicit cursor attributes are set before raising, so a handler sees SQL%ROWCOUNT = 0 and
  // SQL%FOUND false.
  if (!one) {
    f.sql_rowcount = 0;
    f.sql_found = 0;
    throw OraError(1403, "no data found");
  }
  // Fetching stops at the second row, so the row count is at most 2.
  f.sql_rowcount = two ? 2 : 1;
  f.sql_found = 1;
  if (two) throw OraError(1422, "exact fetch returns more than requested number of rows");
  AssignRow(f, s.into, row, s.offset);
}

// LOB columns fetched into CLOB/BLOB variables or host binds become locators of the row; other
// targets (VARCHAR2 variables, records) keep the value.
void Interpreter::LocateTargets(Frame& f, const std::vector<Range>& targets, Statement& st,
                                Row& row) {
  // Targets pair with columns by position; when the counts differ no locators are made.
  if (targets.size() != row.size()) return;
  std::vector<bool> wanted(row.size(), false);
  for (size_t i = 0; i < row.size(); ++i) {
    const auto& tok = f.code->unit->tokens[static_cast<size_t>(targets[i].first)];
    bool single = targets[i].last == targets[i].first + 1;
    Var* v = single && tok.kind == sql::TokenKind::Ident ? FindVar(f, tok.text) : nullptr;
    // Host binds and scalar variables of LOB or Any type take locators; all other targets keep the
    // fetched values.
    wanted[i] = (single && tok.kind == sql::TokenKind::Bind) ||
                (v && v->kind == Var::Kind::Scalar &&
                 (v->type.base == VarType::Base::Lob || v->type.base == VarType::Base::Any));
  }
  LocateRow(s_, st, row, wanted);
}

// A nonzero SqlCallDepth means the PL/SQL is running inside a SQL statement, where DML and
// transaction control are refused.
void Interpreter::CheckWritable(bool transaction) {
  if (s_.PackageState<SqlCallDepth>().depth == 0) return;
  if (transaction)
    throw OraError(14552, "cannot perform a DDL, commit or rollback inside a query or DML");
  throw OraError(14551, "cannot perform a DML operation inside a query");
}

void Interpreter::DmlStatement(Frame& f, const Stmt& s) {
  // A LOCK statement skips the DML check; all other embedded SQL is checked first.
  if (!f.code->unit->tokens[static_cast<size_t>(s.sql.first)].Is("LOCK")) CheckWritable(false);
  Compiled& c = CompileSql(f, s.sql);
  std::vector<std::vector<Value>> out;
  std::unique_ptr<Statement> st = RunSql(f, c, &out);
  f.sql_rowcount = static_cast<int64_t>(st->RowCount());
  // SQL%FOUND is true when at least one row was affected.
  f.sql_found = st->RowCount() > 0;
  // The placeholders are copied before Release takes the statement.
  std::vector<Placeholder> ph = st->Placeholders();
  Release(c, std::move(st));
  for (size_t i = 0; i < ph.size(); ++i) {
    // Only output placeholders named P$n receive values, from the rows the statement returned.
    if (!ph[i].output || ph[i].name.rfind("P$", 0) != 0) continue;
    size_t idx = static_cast<size_t>(std::atoi(ph[i].name.c_str() + 2) - 1);
    if (idx >= c.refs.size()) continue;
    const std::vector<Value> rows = i < out.size() ? out[i] : std::vector<Value>();
    for (const Value& v : rows) TrackLob(s_, v);
    // More than one returned row raises TOO_MANY_ROWS, as SELECT INTO does; zero rows assign NULL.
    if (rows.size() > 1)
      throw OraError(1422, "exact fetch returns more than requested number of rows");
    AssignRef(f, c, c.refs[idx], rows.empty() ? Value() : rows[0]);
  }
}

// A fresh statement is prepared rather than the cached one, since the opened cursor keeps it
// beyond this statement.
void Interpreter::OpenFor(Frame& f, const Stmt& s) {
  Compiled& c = CompileSql(f, s.sql);
  std::unique_ptr<Statement> st = s_.Prepare(c.sql);
  st->Execute(Inputs(f, c, *st));
  const auto& tok = f.code->unit->tokens[static_cast<size_t>(s.target.first)];
  if (tok.kind != sql::TokenKind::Bind) {
    Var* v = FindVar(f, tok.text);
    if (!v || v->kind != Var::Kind::Cursor)
      throw OraError(6550,
                     CompileErrorText(f.code->unit->text, tok.offset,
                                      "PLS-00201: identifier '" + tok.text + "' must be declared"),
                     tok.offset);
    // The cursor gets a new state holding the executed statement, replacing any earlier one.
    v->cursor = std::make_shared<CursorState>();
    v->cursor->open = std::move(st);
    return;
  }
  // A host bind target receives a session cursor id instead of a local cursor state.
  int64_t id = s_.AddCursor(std::move(st));
  Assign(f, s.target, Value::Cursor(id));
}

// When no row is left, %FOUND becomes false and the INTO targets keep their values.
void Interpreter::Fetch(Frame& f, const Stmt& s) {
  const auto& tok = f.code->unit->tokens[static_cast<size_t>(s.target.first)];
  Var* v = FindVar(f, tok.text);
  if (!v || v->kind != Var::Kind::Cursor || !v->cursor || !v->cursor->open)
    throw OraError(1001, "invalid cursor");
  CursorState& cs = *v->cursor;
  Row row;
  if (!cs.open->Fetch(row)) {
    cs.found = 0;
    return;
  }
  cs.found = 1;
  ++cs.rows;
  LocateTargets(f, s.into, *cs.open, row);
  AssignRow(f, s.into, row, s.offset);
}

void Interpreter::Raise(Frame& f, const Stmt& s) {
  if (s.name.empty()) {
    // A bare RAISE is only valid inside a handler, where it rethrows the exception being handled.
    if (f.handling.empty())
      throw OraError(6550,
                     CompileErrorText(f.code->unit->text, s.offset,
                                      "PLS-00367: a RAISE statement with no exception name "
                                      "must be inside an exception handler"),
                     s.offset);
    std::rethrow_exception(f.handling.back());
  }
  // A predefined name is raised as its system error before any scope lookup, so it is never
  // shadowed by a variable of that name.
  if (const Predefined* p = FindPredefined(s.name)) throw OraError(p->code, p->text);
  Var* v = FindException(*this, f, s.name);
  if (!v)
    throw OraError(6550,
                   CompileErrorText(f.code->unit->text, s.offset + 6,
                                    "PLS-00201: identifier '" + s.name + "' must be declared"),
                   s.offset + 6);
  // An exception bound to a code raises that system error with its standard text, which is empty
  // for a code not in the table.
  if (v->exception_code) throw OraError(v->exception_code, StandardText(v->exception_code));
  throw UserException(v->exception_id, v->name);
}

void Interpreter::ExecInner(Frame& f, const Stmt& s) {
  using K = Stmt::Kind;
  switch (s.kind) {
    case K::Null:
      return;
    case K::Assign:
      return Assign(f, s.target, Eval(f, s.expr));
    case K::If:
      for (size_t i = 0; i < s.conds.size(); ++i)
        if (Condition(f, s.conds[i])) return ExecList(f, s.branches[i]);
      return ExecList(f, s.else_body);
    case K::Case: {
      // Without a selector the CASE is searched; with one, each value is compared through Equal,
      // so a NULL selector matches no branch.
      Value sel = s.expr.empty() ? Value() : Eval(f, s.expr);
      for (size_t i = 0; i < s.conds.size(); ++i) {
        bool hit = s.expr.empty() ? Condition(f, s.conds[i])
                                  : Equal(sel, Eval(f, s.conds[i]), s_.Context());
        if (hit) return ExecList(f, s.branches[i]);
      }
      // No match and no ELSE raises CASE_NOT_FOUND.
      if (!s.has_else) throw OraError(6592, "CASE not found while executing CASE statement");
      return ExecList(f, s.else_body);
    }
    case K::Loop:
    case K::While:
      return Loop(f, s);
    case K::ForRange:
      return ForRange(f, s);
    case K::ForCursor:
      return ForCursor(f, s);
    case K::Exit:
    case K::Continue:
      // EXIT WHEN and CONTINUE WHEN signal only when the condition is true.
      if (s.expr.empty() || Condition(f, s.expr)) throw ExitSignal{s.name, s.kind == K::Continue};
      return;
    case K::Sql:
      return DmlStatement(f, s);
    case K::SelectInto:
      return SelectInto(f, s);
    case K::Commit:
      // Transaction control is refused inside SQL-called PL/SQL and inside triggers.
      CheckWritable(true);
      CheckNotInTrigger(s_, "COMMIT");
      return s_.Commit();
    case K::Rollback:
      CheckWritable(true);
      CheckNotInTrigger(s_, "ROLLBACK");
      if (s.name.empty()) return s_.Rollback();
      return s_.RollbackTo(s.name);
    case K::Savepoint:
      CheckWritable(true);
      CheckNotInTrigger(s_, "SET SAVEPOINT");
      return s_.Savepoint(s.name);
    case K::Block:
      return ExecBlock(f, *s.block);
    case K::Raise:
      return Raise(f, s);
    case K::Return:
      // The value is stored in f.result and ReturnSignal unwinds to the caller; a RETURN without
      // an expression leaves f.result unchanged.
      if (!s.expr.empty()) f.result = Eval(f, s.expr);
      throw ReturnSignal{};
    case K::Call:
      return Call(f, s);
    case K::OpenFor:
      return OpenFor(f, s);
    case K::Open: {
      const auto& tok = f.code->unit->tokens[static_cast<size_t>(s.target.first)];
      Var* v = FindVar(f, tok.text);
      if (!v || v->kind != Var::Kind::Cursor || !v->cursor) throw OraError(1001, "invalid cursor");
      // Opening an open cursor raises CURSOR_ALREADY_OPEN.
      if (v->cursor->open) throw OraError(6511, "PL/SQL: cursor already open");
      Frame other;
      Frame* qf = CursorFrame(f, *v->cursor, other);
      Compiled& c = CompileSql(*qf, v->cursor->query);
      auto st = s_.Prepare(c.sql);
      st->Execute(Inputs(*qf, c, *st));
      v->cursor->open = std::move(st);
      // The counters are reset on each OPEN, and found = -1 keeps %FOUND NULL until the first
      // fetch.
      v->cursor->rows = 0;
      v->cursor->found = -1;
      return;
    }
    case K::Fetch:
      return Fetch(f, s);
    case K::ExecuteImmediate:
      return ExecuteImmediate(f, s);
    case K::Close: {
      const auto& tok = f.code->unit->tokens[static_cast<size_t>(s.target.first)];
      Var* v = FindVar(f, tok.text);
      if (!v || v->kind != Var::Kind::Cursor || !v->cursor || !v->cursor->open)
        throw OraError(1001, "invalid cursor");
      // Closing drops the statement; afterwards every attribute except %ISOPEN raises invalid
      // cursor.
      v->cursor->open.reset();
      return;
    }
  }
}

}  // namespace ociembedded::plsql
