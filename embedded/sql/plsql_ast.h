// PlSqlAst: the syntax tree of one PL/SQL program unit (anonymous block, procedure or function)
// as the PlSqlParser builds it and the interpreter runs it. Expressions and embedded SQL stay as
// token ranges of the unit's text: the interpreter resolves their names against the scopes and
// hands them to the SQL front end with the variables as binds. Plain data; any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "embedded/sql/lexer.h"

namespace ociembedded::plsql {

// Tokens [first, last) of the unit: an expression, a SQL statement or a name.
struct Range {
  int first = 0;
  int last = 0;
  bool empty() const { return first >= last; }
};

// A declared type: NUMBER(p,s), VARCHAR2(n), BOOLEAN, t%TYPE, t%ROWTYPE, a local table type…
struct TypeSpec {
  std::string name;  // base type name, upper case (NUMBER, VARCHAR2, BOOLEAN, …)
  int length = -1;   // VARCHAR2(n)/CHAR(n)/RAW(n) length or NUMBER precision
  int scale = -1000;
  Range anchor;  // x%TYPE / t.c%TYPE / t%ROWTYPE: the name before '%'
  bool rowtype = false;
  bool is_table = false;  // a local index-by table type
  int offset = 0;
};

// A formal parameter of a procedure or function.
struct Param {
  std::string name;
  int offset = 0;
  bool in = true, out = false;
  TypeSpec type;
  Range default_value;
};

struct Subprogram;

struct Decl {
  enum class Kind { Variable, Exception, TableType, Cursor, Pragma, Subprogram };
  Kind kind = Kind::Variable;
  std::string name;
  int offset = 0;
  TypeSpec type;
  bool constant = false;
  bool not_null = false;
  Range init;                    // := / DEFAULT expression, or the cursor's query
  std::string pragma_exception;  // PRAGMA EXCEPTION_INIT(name, code)
  int pragma_code = 0;
  std::shared_ptr<const Subprogram> sub;  // PROCEDURE/FUNCTION declared or defined here
};

struct Stmt;
using StmtP = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtP>;

struct Handler {
  std::vector<std::string> names;  // OTHERS, NO_DATA_FOUND, a user exception…
  std::vector<int> offsets;
  StmtList body;
};

struct Block {
  std::vector<Decl> decls;
  StmtList body;
  std::vector<Handler> handlers;
  int offset = 0;
};

// A call argument: positional (name empty) or named (name => value).
struct Arg {
  std::string name;
  Range value;
  bool in = true, out = false;  // EXECUTE IMMEDIATE … USING [IN | OUT | IN OUT]
};

struct Stmt {
  enum class Kind {
    Null,
    Assign,     // target := expr
    If,         // conds[i] → branches[i]; else_body
    Loop,       // LOOP … END LOOP
    While,      // WHILE cond LOOP
    ForRange,   // FOR var IN [REVERSE] lo..hi LOOP
    ForCursor,  // FOR rec IN (select) | cursor LOOP
    Exit,       // EXIT [label] [WHEN cond]
    Continue,
    Sql,         // INSERT/UPDATE/DELETE/MERGE/LOCK: sql range
    SelectInto,  // sql = select list … ; into = targets; from = FROM …
    Commit,
    Rollback,  // savepoint name in `name` (empty: whole transaction)
    Savepoint,
    Block,             // nested block
    Raise,             // RAISE [name]
    Return,            // RETURN [expr]
    Call,              // name(args)
    OpenFor,           // OPEN target FOR query
    Open,              // OPEN cursor
    Fetch,             // FETCH cursor INTO targets
    Close,             // CLOSE cursor
    Case,              // CASE [selector] WHEN … (conds/branches/else_body)
    ExecuteImmediate,  // EXECUTE IMMEDIATE expr [INTO into] [USING args] [RETURNING INTO returning]
  };
  Kind kind = Kind::Null;
  int offset = 0;  // first token: lines of ORA-06512
  Range target;    // assignment target, loop variable, cursor, call name
  Range expr;      // right side, condition, RETURN value
  Range lo, hi;    // FOR bounds
  bool reverse = false;
  std::vector<Range> conds;
  std::vector<StmtList> branches;
  StmtList else_body;
  bool has_else = false;
  StmtList body;  // loop body
  std::unique_ptr<Block> block;
  Range sql;  // embedded SQL (without INTO for SELECT INTO)
  std::vector<Range> into;
  std::vector<Range> returning;
  std::string name;   // label, exception, savepoint
  std::string label;  // loop label <<name>>
  std::vector<Arg> args;
  bool has_args = false;
};

// A procedure or function declared in a block or a package. Without a body it is a forward
// declaration, or a package's public subprogram whose body is in the package body.
struct Subprogram {
  bool function = false;
  std::string name;
  int offset = 0;  // PROCEDURE/FUNCTION keyword
  std::vector<Param> params;
  TypeSpec return_type;
  std::unique_ptr<Block> body;
};

struct Unit {
  enum class Kind { Anonymous, Procedure, Function, Package, PackageBody };
  Kind kind = Kind::Anonymous;
  std::string text;  // the unit's source
  std::vector<sql::Token> tokens;
  std::string owner, name;  // stored units
  std::vector<Param> params;
  TypeSpec return_type;
  Block block;  // a package's declarations; a package body's initialization in `block.body`
  bool or_replace = false;
  int body_offset = 0;  // IS/AS of a stored unit (its source starts there)
};

}  // namespace ociembedded::plsql
