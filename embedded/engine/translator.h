// Translator: turns a parsed Oracle statement (SELECT, INSERT, UPDATE, DELETE, MERGE) into SQLite
// SQL over the engine's storage, resolving names through a Catalog snapshot and the session's
// schema, and inferring the Oracle types of the results for describe and fetch. Raises the
// semantic errors (ORA-00904, 00918, 00942, 00947…) with offsets in the original text.
// Works on one session's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "embedded/engine/catalog.h"
#include "embedded/engine/column_info.h"
#include "embedded/engine/sql_type.h"
#include "embedded/sql/ast.h"

namespace ociembedded {

// What the value check of one target column enforces (see ora_cv in the SQL functions).
struct ColumnCheck {
  SqlType type;
  bool not_null = false;
  bool update = false;  // ORA-01407 rather than ORA-01400
  std::string owner, table, column;
};

struct TranslateEnv {
  const Catalog* catalog = nullptr;
  std::string user;    // session user
  std::string schema;  // current schema
  bool char_db = false;
  // Registers a column check and returns its id for ora_cv(value, id).
  std::function<int(const ColumnCheck&)> register_check;
  // Whether [owner.]name is a stored PL/SQL function, and its result type; such calls become
  // ora_plsql_call('NAME', args…).
  std::function<bool(const std::vector<std::string>& parts, SqlType* result)> stored_function;
  // When set, receives the object number of every object the statement names.
  std::vector<int64_t>* objects = nullptr;
};

struct Translation {
  std::vector<std::string> sql;  // statements to run in order (MERGE has two)
  std::string lock_sql;          // UPDATE/DELETE: the rowids of the target rows
  int64_t target_obj = 0;        // DML target table object number
  std::string target_owner, target_name;
  // Queries: the visible select list and how to convert each column.
  std::vector<ColumnInfo> columns;
  std::vector<SqlType> column_types;
  // FOR UPDATE: trailing hidden rowid columns and the objects they belong to.
  std::vector<int64_t> lock_objects;
  // A query of one table without FOR UPDATE: its rowid follows the visible columns, for LastRowId.
  int64_t fetch_rowid_obj = 0;
  bool for_update = false;
  bool nowait = false;
  int wait_seconds = -1;
  // RETURNING: result columns of the DML statement after the rowid.
  std::vector<SqlType> returning_types;
  bool returning = false;
  bool insert_values = false;  // plain INSERT … VALUES: rowid from last_insert_rowid
  std::vector<int64_t> objects;  // every object named (the mutating-table check)
  // CURSOR(…) columns: select-list position and the nested query's text (outer values as :1…).
  std::vector<std::pair<size_t, std::string>> cursors;
};

Translation Translate(const sql::Stmt& stmt, const TranslateEnv& env);

// Translates a standalone query (views, CREATE TABLE AS) and reports its columns.
Translation TranslateQuery(const sql::Select& query, const TranslateEnv& env);

// Translates a CHECK condition over bare column names of `table` into SQLite SQL.
std::string TranslateCheck(const sql::Expr& cond, const CatObject& table, const TranslateEnv& env);
// Translates a DEFAULT expression (no columns allowed) into SQLite SQL and its type.
std::string TranslateDefault(const std::string& text, const TranslateEnv& env, SqlType* type);

// Resolves an object name as Oracle does: schema object, private synonym, public synonym,
// dictionary. Throws ORA-00942 (or 02289 for sequences when `sequence`) at `offset`.
const CatObject& ResolveObject(const TranslateEnv& env, const std::string& schema,
                               const std::string& name, int offset, bool sequence = false);

}  // namespace ociembedded
