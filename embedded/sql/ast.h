// The syntax tree of one Oracle SQL statement, as the Parser builds it and the Translator reads
// it. Plain data owned through unique_ptr; offsets are byte offsets in the original text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedded/sql/grant_ast.h"
#include "embedded/sql/trigger_def.h"

namespace ociembedded::sql {

struct Select;
struct Expr;
struct Window;
using ExprP = std::unique_ptr<Expr>;
using SelectP = std::unique_ptr<Select>;

struct Expr {
  enum class Kind {
    Null,
    Number,    // text: the literal
    String,    // text: contents ('' never reaches here: it parses as Null)
    Bind,      // index: placeholder number
    Name,      // parts: a, a.b, a.b.c (pseudo-columns ROWID, ROWNUM, SYSDATE, USER… included)
    Star,      // parts: qualifier (empty for a bare *)
    Unary,     // op: "-", "+", "NOT", "PRIOR", "CONNECT_BY_ROOT"; args[0]
    Binary,    // op: + - * / || = != < <= > >= AND OR; args[0], args[1]
    Func,      // text: name (upper), args, distinct, star (COUNT(*))
    Case,      // args: [operand?] then WHEN/THEN pairs then [ELSE]; has_operand, has_else
    Exists,    // sub
    InList,    // args[0] IN (args[1..]); negated
    InSelect,  // args[0..n-1] IN (sub); negated
    Between,   // args[0] BETWEEN args[1] AND args[2]; negated
    Like,      // args[0] LIKE args[1] [ESCAPE args[2]]; negated
    IsNull,    // args[0] IS [NOT] NULL; negated
    Subquery,  // (sub) as a scalar
    Compare,   // op with ANY/ALL: args[0] op quantifier (sub)
    Cast,      // CAST(args[0] AS type_text)
    Tuple,     // (a, b) on the left of IN
    Cursor,    // CURSOR(sub): text is the subquery as written, index its offset
  };
  Kind kind;
  int offset = 0;
  int end = 0;  // offset just past the expression
  std::string op;
  std::string text;
  std::vector<std::string> parts;
  std::vector<ExprP> args;
  SelectP sub;
  int index = 0;
  bool negated = false;
  bool distinct = false;
  bool star = false;
  bool has_operand = false;
  bool has_else = false;
  bool outer_join = false;  // a column followed by (+)
  std::string quantifier;   // ANY / ALL / SOME
  std::unique_ptr<Window> over;    // f(…) OVER (…): an analytic function
  std::unique_ptr<Window> within;  // LISTAGG(…) WITHIN GROUP (ORDER BY …): order_by only

  int height = 0;  // levels of the tree from here down, once the parser has counted them

  explicit Expr(Kind k, int off = 0) : kind(k), offset(off) {}
  Expr(Expr&&) = default;
  Expr& operator=(Expr&&) = default;
  ~Expr();
};

struct SelectItem {
  ExprP expr;
  std::string alias;  // as written (upper-cased unless quoted); empty if none
  std::string text;   // the item's text in the statement, for the column name
  int offset = 0;
};

struct TableRef {
  enum class Kind { Table, Subquery, Join };
  Kind kind = Kind::Table;
  int offset = 0;
  std::string schema, name, dblink;  // Table
  SelectP sub;                       // Subquery
  std::string alias;
  // Join: left JOIN right ON on / USING using
  std::string join_type;  // INNER, LEFT, RIGHT, FULL, CROSS, NATURAL
  std::unique_ptr<TableRef> left, right;
  ExprP on;
  std::vector<std::string> using_cols;
};
using TableRefP = std::unique_ptr<TableRef>;

struct OrderItem {
  ExprP expr;
  bool desc = false;
  int nulls = 0;  // 0 default, 1 first, 2 last
};

// One end of a window frame: UNBOUNDED PRECEDING|FOLLOWING, CURRENT ROW, n PRECEDING|FOLLOWING.
struct FrameBound {
  std::string kind;  // "UNBOUNDED PRECEDING", "CURRENT ROW", "PRECEDING", "FOLLOWING", …
  ExprP offset;      // n of n PRECEDING|FOLLOWING
};

// OVER (PARTITION BY … ORDER BY … [ROWS|RANGE frame]).
struct Window {
  std::vector<ExprP> partition_by;
  std::vector<OrderItem> order_by;
  std::string unit;  // ROWS or RANGE; empty: the default frame
  FrameBound start, end;
  bool between = false;  // BETWEEN start AND end (else start alone)
  int offset = 0;
};

struct QueryBlock {
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<TableRefP> from;
  ExprP where;
  std::vector<ExprP> group_by;
  ExprP having;
  // Hierarchical query: [START WITH start_with] CONNECT BY [NOCYCLE] connect_by.
  ExprP start_with;
  ExprP connect_by;
  bool nocycle = false;
  int offset = 0;
};

struct ForUpdate {
  bool present = false;
  std::vector<ExprP> of;
  bool nowait = false;
  int wait_seconds = -1;  // -1: wait the configured time
  bool skip_locked = false;
};

// A query: either a block or a set operation of two queries, with ORDER BY and FOR UPDATE.
struct Select {
  std::vector<std::pair<std::string, SelectP>> with;
  std::unique_ptr<QueryBlock> block;
  std::string set_op;  // UNION, UNION ALL, INTERSECT, MINUS
  SelectP left, right;
  std::vector<OrderItem> order_by;
  bool order_siblings = false;  // ORDER SIBLINGS BY (hierarchical queries)
  ForUpdate for_update;
  int offset = 0;
  bool parenthesized = false;
};

struct ColumnDef {
  std::string name;
  int offset = 0;
  std::string type;   // VARCHAR2, NUMBER, …, normalized
  int length = -1;    // declared length or precision (-1 none)
  int scale = -1000;  // -1000: none given
  bool char_semantics = false;
  bool char_semantics_given = false;
  ExprP default_expr;
  std::string default_text;  // as written
  bool not_null = false;
  std::string not_null_name;
  bool null_given = false;  // ALTER TABLE … MODIFY c NULL
  bool type_given = true;   // MODIFY may change only the default or the nullability
  // Inline constraints other than NOT NULL end up in the table's constraint list.
};

struct ConstraintDef {
  std::string name;  // empty: system-named
  char type = 'C';   // P U R C
  std::vector<std::string> columns;
  std::string ref_schema, ref_table;
  std::vector<std::string> ref_columns;
  bool on_delete_cascade = false;
  bool on_delete_set_null = false;
  ExprP check;
  std::string check_text;  // as written
  bool disabled = false;
};

struct UpdateSet {
  std::vector<std::string> columns;  // one, or several with (a, b) = (subquery)
  ExprP value;
  int offset = 0;
};

struct Returning {
  std::vector<ExprP> exprs;
  std::vector<int> into;  // placeholder indexes
};

struct MergeClause {
  bool matched = false;
  std::vector<UpdateSet> sets;
  ExprP update_where, delete_where;
  std::vector<std::string> columns;
  std::vector<ExprP> values;
  ExprP insert_where;
};

// One statement. `kind` says which members matter.
struct Stmt {
  enum class Kind {
    Select,
    Insert,
    Update,
    Delete,
    Merge,
    CreateTable,
    CreateView,
    CreateSequence,
    CreateIndex,
    CreateSynonym,
    CreateUser,
    Drop,
    AlterTable,
    AlterUser,
    AlterSession,
    AlterSequence,
    Truncate,
    Comment,
    Grant,
    Revoke,
    Commit,
    Rollback,
    Savepoint,
    SetTransaction,
    LockTable,
    Rename,
    PlSqlBlock,
    CreateProgram,  // CREATE PROCEDURE/FUNCTION: object_type, schema, name; view_text the source
    Other
  };
  Kind kind = Kind::Other;
  int offset = 0;

  SelectP query;  // SELECT, INSERT … SELECT, CREATE VIEW/TABLE AS, MERGE source subquery

  // Tables: INSERT/UPDATE/DELETE/MERGE target, CREATE/DROP/ALTER/TRUNCATE/COMMENT/LOCK object.
  std::string schema, name, alias;
  int name_offset = 0;
  TableRefP merge_source;
  ExprP merge_on;
  std::vector<MergeClause> merge_clauses;

  std::vector<std::string> columns;        // INSERT column list, view column aliases
  std::vector<std::vector<ExprP>> values;  // INSERT VALUES rows
  std::vector<UpdateSet> sets;             // UPDATE
  ExprP where;
  Returning returning;

  std::vector<ColumnDef> column_defs;      // CREATE TABLE / ALTER TABLE ADD
  std::vector<ConstraintDef> constraints;  // CREATE TABLE / ALTER TABLE ADD CONSTRAINT
  std::vector<std::string> drop_columns;   // ALTER TABLE DROP
  std::string drop_constraint;             // ALTER TABLE DROP CONSTRAINT
  std::vector<ColumnDef> modify_columns;   // ALTER TABLE MODIFY
  std::string rename_column, new_name;     // ALTER TABLE RENAME COLUMN c TO n | RENAME TO n
  std::string view_text;                   // CREATE VIEW: the query as written
  std::string view_restriction;            // CREATE VIEW … WITH READ ONLY | CHECK OPTION
  std::shared_ptr<const TriggerDef> trigger;  // CREATE TRIGGER
  bool or_replace = false;
  bool unique = false;                          // CREATE UNIQUE INDEX
  bool is_public = false;                       // PUBLIC SYNONYM
  bool cascade = false;                         // DROP USER/TABLE … CASCADE [CONSTRAINTS]
  std::string object_type;                      // DROP <type>, COMMENT ON <type>
  std::string index_table_schema, index_table;  // CREATE INDEX … ON, CREATE SYNONYM … FOR
  std::vector<std::string> index_columns;

  // CREATE SEQUENCE / ALTER SEQUENCE
  std::optional<long long> seq_start, seq_increment, seq_min, seq_max, seq_cache;
  std::optional<bool> seq_cycle;

  // CREATE/ALTER USER
  std::string password;
  bool externally = false;
  bool password_given = false;
  bool expire = false;
  int lock = 0;  // 1 lock, 2 unlock

  // GRANT, REVOKE, SET ROLE (Other, object_type "SET ROLE"), ALTER USER … DEFAULT ROLE
  std::shared_ptr<const GrantSpec> grant;

  // ALTER SESSION SET name = value
  std::vector<std::pair<std::string, std::string>> settings;

  // COMMIT/ROLLBACK/SAVEPOINT
  std::string savepoint;
  std::string comment_text;
  std::string lock_mode;
  bool nowait = false;
};
using StmtP = std::unique_ptr<Stmt>;

// Long operator chains make deep trees: they are taken apart without recursion.
inline Expr::~Expr() {
  std::vector<ExprP> pending = std::move(args);
  while (!pending.empty()) {
    ExprP e = std::move(pending.back());
    pending.pop_back();
    for (ExprP& a : e->args) pending.push_back(std::move(a));
    e->args.clear();
  }
}

}  // namespace ociembedded::sql
