// PlSqlRuntime: the interpreter's run-time data — typed variables, scopes, the frame of one
// program-unit invocation, and compiled expressions/SQL (token ranges rewritten to SQL text whose
// variables are bind placeholders). Session thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "embedded/engine/ora_error.h"
#include "embedded/engine/statement.h"
#include "embedded/engine/value.h"
#include "embedded/sql/parser.h"
#include "embedded/sql/plsql_ast.h"

namespace ociembedded {
class SessionImpl;
}

namespace ociembedded::plsql {

// The declared type of a variable, reduced to what assignment enforces.
struct VarType {
  enum class Base { Any, Number, Integer, Text, Char, Date, Timestamp, Boolean, Raw, Lob, Cursor };
  Base base = Base::Any;
  int length = -1;  // characters/bytes for Text, Char, Raw; precision for Number
  int scale = -1000;
  std::string name;  // as declared, for messages
};

struct Scope;
struct UnitCode;

// An explicit cursor (CURSOR c IS …) or a cursor variable opened by OPEN … FOR.
struct CursorState {
  Range query;
  UnitCode* code = nullptr;     // the unit declaring the query (a package's, for its cursors)
  std::vector<Scope*> context;  // the scopes its query sees, when declared in another unit
  std::unique_ptr<Statement> open;
  uint64_t rows = 0;
  int found = -1;  // -1 before the first fetch, else 0/1
};

struct Var {
  enum class Kind { Scalar, Table, Record, Exception, Cursor, TableType, Subprogram };
  Kind kind = Kind::Scalar;
  std::string name;
  VarType type;
  bool constant = false;
  bool not_null = false;
  Value value;
  std::map<int64_t, Value> table;   // index-by table elements
  VarType element;                  // table element type
  size_t max_elements = 0;          // host table: 0 unlimited
  std::vector<std::string> fields;  // record field names (upper case)
  std::vector<Value> record;
  const void* exception_id = nullptr;  // user exception: its declaration
  int exception_code = 0;              // PRAGMA EXCEPTION_INIT code (positive), 0 none
  std::shared_ptr<CursorState> cursor;
  // Subprogram: its declaration (a body once defined), the unit holding it, the scopes it
  // sees (those around its declaration) and the unit named in ORA-06512 lines.
  std::shared_ptr<const Subprogram> sub;
  UnitCode* sub_code = nullptr;
  std::vector<Scope*> context;
  std::string unit_owner, unit_name;
  bool package_member = false;  // declared in a package: callable from SQL by its package's name
};

struct Scope {
  std::vector<Var> vars;
  Var* Find(const std::string& name) {
    for (auto it = vars.rbegin(); it != vars.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
};

// Where a rewritten placeholder's value comes from.
struct Ref {
  enum class Kind {
    Var,         // scope `up` levels out, variable `index`
    Field,       // record field `name` of Var
    Element,     // index-by table element; `sub` computes the index
    TableAttr,   // COUNT / FIRST / LAST / EXISTS(sub) of a table
    Bind,        // host bind `name`
    SqlAttr,     // SQL%ROWCOUNT/FOUND/NOTFOUND/ISOPEN: `name`
    CursorAttr,  // cur%FOUND… of Var
    SqlCode,
    SqlErrm,
    Constant,  // TRUE / FALSE
  };
  Kind kind = Kind::Var;
  int up = 0;
  int index = 0;
  std::string name;
  std::string attr;  // TableAttr: COUNT, FIRST, LAST, EXISTS
  Value constant;
  int sub = -1;         // compiled expression id (Element, TableAttr EXISTS)
  std::string package;  // "OWNER.PKG": `index` is a variable of that package's public scope
};

// A stored procedure or function as the catalog holds it.
struct StoredUnit {
  std::string owner, name;
  std::shared_ptr<const Unit> unit;
};

// A token range compiled for one scope: "SELECT <expr> FROM DUAL" (or a SQL statement) with
// placeholders P$1…P$n standing for `refs`.
struct Compiled {
  std::string sql;
  std::vector<Ref> refs;
  sql::ParseResult parse;  // expressions only
  const sql::Expr* expr = nullptr;
  // The statement prepared for this text; checked out while it runs, so a recursive use
  // prepares its own.
  std::unique_ptr<Statement> stmt;
  std::map<const sql::Expr*, std::unique_ptr<Statement>> fallback;  // per subtree
  // Function calls resolved to stored functions (null: an SQL function), per call node.
  std::map<const sql::Expr*, std::shared_ptr<const StoredUnit>> calls;
};

// Every compiled range of one unit, by first token; shared by all frames of the unit.
struct UnitCode {
  std::shared_ptr<const Unit> unit;
  int64_t catalog_version = -1;  // names were resolved against this catalog
  std::map<int64_t, std::unique_ptr<Compiled>> compiled;
  std::vector<std::unique_ptr<Compiled>> subs;  // element indexes and the like
};

struct HostBind {
  Value value;
  bool is_table = false;
  std::map<int64_t, Value> table;
  size_t max_elements = 0;
};

// Per-session: how many stored functions called from SQL are running. The query calling them
// is mid-step, so they may not write or end the transaction (ORA-14551/14552, as Oracle).
struct SqlCallDepth {
  int depth = 0;
};

// Control flow out of loops and units.
struct ExitSignal {
  std::string label;
  bool is_continue = false;
};
struct ReturnSignal {};

// A user-defined exception without EXCEPTION_INIT, identified by its declaration.
class UserException : public OraError {
 public:
  UserException(const void* id, const std::string& name)
      : OraError(6510, "PL/SQL: unhandled user-defined exception"), id_(id), name_(name) {}
  const void* Id() const { return id_; }
  const std::string& Name() const { return name_; }

 private:
  const void* id_;
  std::string name_;
};

struct Frame {
  SessionImpl* session = nullptr;
  UnitCode* code = nullptr;
  // A deque: subprograms and cursors keep pointers to the scopes around their declaration.
  std::deque<Scope> scopes;
  // Scopes outside the frame, searched after its own: a package's, or those a local
  // subprogram's declaration sees. `Ref::up` counts on through them.
  std::vector<Scope*> outer;
  std::map<std::string, HostBind>* binds = nullptr;
  int64_t sql_rowcount = 0;
  int sql_found = -1;                        // -1: no DML yet
  std::vector<std::exception_ptr> handling;  // errors whose handlers are running
  int error_line = -1;                       // line of the statement an error left
  int stmt_offset = -1;                      // the statement running, for compile errors
  Value result;                              // function result
  bool returned = false;
  std::string owner, name;  // stored units: for ORA-06512
  bool checking = false;    // the compile-time check: nothing is instantiated or run
};

}  // namespace ociembedded::plsql
