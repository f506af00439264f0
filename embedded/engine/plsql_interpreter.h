// PlSqlInterpreter: runs parsed PL/SQL units on a session. One Interpreter per session call: it
// executes statements (plsql_exec.cpp), declarations and assignments (plsql_decls.cpp),
// expressions (plsql_eval.cpp, simple ones directly, the rest through SQLite with the variables
// bound), name resolution (plsql_compile.cpp) and calls (plsql_calls.cpp). Errors are OraError;
// an unhandled one leaves a unit with "ORA-06512: at line n". Session thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "embedded/engine/plsql_runtime.h"

namespace ociembedded {
class SessionImpl;
}

namespace ociembedded::plsql {

// Runs an anonymous block; `binds` are its host variables by upper-case name, updated in place.
void RunBlock(SessionImpl& session, std::shared_ptr<const Unit> unit,
              std::map<std::string, HostBind>& binds);

// Calls a stored unit with positional IN arguments (from SQL). Returns a function's result.
Value CallStored(SessionImpl& session, const StoredUnit& unit, std::vector<Value>& args);

// The stored procedure or function `name` visible from the session's schema (plsql_stored.cpp):
// [owner.]name, through synonyms. Null if there is none. Throws ORA-06550 PLS-00905 when it
// exists but does not compile.
std::shared_ptr<const StoredUnit> FindStored(SessionImpl& session, const std::string& qualified);

// One finding of the compile-time check: a message ("PLS-00201: …", "PL/SQL: Statement
// ignored") at a byte offset of the unit's text.
struct CompileProblem {
  int offset = 0;
  std::string text;
};

// Checks a parsed stored unit as Oracle's compiler would, without running it (plsql_check.cpp):
// the names its statements use must be declared. Empty when the unit is valid.
std::vector<CompileProblem> CheckUnit(SessionImpl& session, std::shared_ptr<const Unit> unit);

// Whether CREATE recorded compile errors for object `obj` (USER_ERRORS): it is INVALID.
bool HasCompileErrors(SessionImpl& session, int64_t obj);

class Interpreter {
 public:
  explicit Interpreter(SessionImpl& session) : s_(session) {}

  // Runs `unit`'s block in a new frame. `args` fill the parameters (stored units).
  void RunUnit(Frame& f);
  // Runs `b` as the body of the frame's unit or subprogram, adding its ORA-06512 line.
  void RunUnit(Frame& f, const Block& b);

  // ---- statements (plsql_exec.cpp) ----
  void ExecBlock(Frame& f, const Block& b);
  void ExecList(Frame& f, const StmtList& list);
  void Exec(Frame& f, const Stmt& s);

  // ---- declarations and assignment (plsql_decls.cpp) ----
  void Declare(Frame& f, Scope& scope, const Decl& d);
  VarType ResolveType(Frame& f, const TypeSpec& t, Var* into);
  Value Coerce(const VarType& t, Value v, bool not_null);
  void Assign(Frame& f, Range target, Value v);
  void AssignRef(Frame& f, Compiled& c, const Ref& r, Value v);
  void AssignRow(Frame& f, const std::vector<Range>& targets, const Row& row, int offset);

  // ---- names (plsql_compile.cpp) ----
  Compiled& CompileExpr(Frame& f, Range r);
  Compiled& CompileSql(Frame& f, Range r, Range tail = {});
  // Uncached rewrite; `sql_mode`: names in table positions stay names (false for targets).
  std::unique_ptr<Compiled> Rewrite(Frame& f, Range r, Range tail, bool sql_mode);
  Var* FindVar(Frame& f, const std::string& name, int* up = nullptr, int* index = nullptr);
  Var& RefVar(Frame& f, const Ref& r);

  // ---- expressions (plsql_eval.cpp) ----
  Value Eval(Frame& f, Range r);
  bool Condition(Frame& f, Range r);
  Value RefValue(Frame& f, Compiled& c, const Ref& r);
  Value EvalCompiled(Frame& f, Compiled& c);
  // Runs SQL compiled by CompileSql with its variables bound; leaves the statement in `out`.
  std::unique_ptr<Statement> RunSql(Frame& f, Compiled& c,
                                    std::vector<std::vector<Value>>* outputs = nullptr);
  void Release(Compiled& c, std::unique_ptr<Statement> st);
  std::vector<Value> Inputs(Frame& f, Compiled& c, const Statement& st);

  // ---- calls (plsql_calls.cpp) ----
  void Call(Frame& f, const Stmt& s);
  void CallUnlocated(Frame& f, const Stmt& s);
  // Runs a stored unit; `in` are the parameters' values (null Value for omitted: the default
  // applies when `given` is false); OUT values come back in `in`.
  Value Invoke(const StoredUnit& u, std::vector<Value>& in, std::vector<bool>& given);
  // Runs a local or package subprogram (plsql_subprograms.cpp); `binds` are the host binds
  // of the anonymous block declaring it.
  Value InvokeSubprogram(const Var& v, std::vector<Value>& in, std::vector<bool>& given,
                         std::map<std::string, HostBind>* binds = nullptr);
  // The parameters of a call `s` in parameter order (null: omitted); PLS-00306 on mismatch.
  std::vector<const Arg*> MatchArguments(const std::vector<Param>& params,
                                         const std::vector<Arg>& args, const std::string& name);
  // A subprogram named by a call: a local one (innermost scope first) or a package member
  // (pkg.name, owner.pkg.name); null if neither. Keeps the package alive in `holder`.
  const Var* FindCallable(Frame& f, const std::vector<std::string>& parts,
                          std::shared_ptr<void>* holder);
  // PLS-00328 for a forward declaration of `scope` left without a body.
  void CheckForwardDeclarations(Frame& f, const Scope& scope);
  // Package initialization (plsql_packages.cpp): declares `decls` into `scope` with `f`.
  void DeclareAll(Frame& f, Scope& scope, const std::vector<Decl>& decls);
  // Runs a package body's initialization statements and handlers.
  void InitializePackage(Frame& f, const Block& b);
  bool TryCallFunction(Frame& f, Compiled& c, const sql::Expr& e, Value* out);

  SessionImpl& Session() { return s_; }

 private:
  Value EvalNode(Frame& f, Compiled& c, const sql::Expr& e);
  // A call in a new frame whose outer scopes are `context`.
  Value Enter(UnitCode* code, const std::vector<Scope*>& context, const std::string& owner,
              const std::string& name, const std::vector<Param>& params, const TypeSpec* result,
              const Block& body, std::map<std::string, HostBind>* binds, std::vector<Value>& in,
              std::vector<bool>& given);
  Value Fallback(Frame& f, Compiled& c, const sql::Expr& e);
  void ExecInner(Frame& f, const Stmt& s);
  void Handle(Frame& f, const Block& b, std::exception_ptr error);
  void ForRange(Frame& f, const Stmt& s);
  void ForCursor(Frame& f, const Stmt& s);
  void Loop(Frame& f, const Stmt& s);
  bool RunBody(Frame& f, const Stmt& s);  // false: EXIT
  void SelectInto(Frame& f, const Stmt& s);
  void LocateTargets(Frame& f, const std::vector<Range>& targets, Statement& st, Row& row);
  void DmlStatement(Frame& f, const Stmt& s);
  // ORA-14551/14552 inside a function called from SQL.
  void CheckWritable(bool transaction);
  void OpenFor(Frame& f, const Stmt& s);
  void Fetch(Frame& f, const Stmt& s);
  void Raise(Frame& f, const Stmt& s);
  void ExecuteImmediate(Frame& f, const Stmt& s);  // plsql_execute_immediate.cpp
  Value CallUserFunction(Frame& f, Compiled& c, const sql::Expr& e, const Var& fn);

  SessionImpl& s_;
  int64_t iterations_ = 0;
};

// ORA-06550 with `pls` at `offset` and "PL/SQL: Statement ignored" at the running statement.
OraError StatementError(const Frame& f, int offset, const std::string& pls);
// StatementError "PLS-00201: identifier 'X' must be declared".
OraError Undeclared(const Frame& f, const std::string& name, int offset);

// A cursor declared in another unit (a package's definition) compiles and binds its query in a
// frame of that unit, which sees the scopes around the declaration: `other`, filled here. `f`
// itself when the cursor is the frame's own.
Frame* CursorFrame(Frame& f, const CursorState& cs, Frame& other);

// Bounds the loop iterations of one top-level call (0: unbounded, the default); past it the
// call fails with ORA-06500. For fuzzing and tests that run untrusted blocks.
void SetLoopIterationLimit(int64_t limit);

// Predefined exception names and their codes (NO_DATA_FOUND → 1403…); 0 if not predefined.
int PredefinedException(const std::string& name);
// SQLCODE of an error: 100 for no data found, 1 for user exceptions, else -code.
int SqlCodeOf(const OraError& e);

}  // namespace ociembedded::plsql
