// Statement: one prepared SQL statement of a Session (or, later, a PL/SQL block). The OCI layer
// binds Values to its placeholders, executes it once per array iteration, and fetches rows.
// Belongs to its session's thread; must not outlive the session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedded/engine/column_info.h"
#include "embedded/engine/ora_error.h"
#include "embedded/engine/value.h"

namespace ociembedded {

// One `:name` or `:1` occurrence in the statement text, in text order.
struct Placeholder {
  std::string name;     // upper-cased without the colon ("ID", "1")
  int offset = 0;       // of the colon in the statement text
  bool output = false;  // a RETURNING … INTO target (or an OUT bind of a block)
};

class Statement {
 public:
  virtual ~Statement() = default;

  // OCI_ATTR_STMT_TYPE value (1 SELECT, 2 UPDATE, 3 DELETE, 4 INSERT, 5 CREATE, 6 DROP, 7 ALTER,
  // 8 BEGIN, 9 DECLARE, 10 CALL, 16 MERGE, 0 other).
  virtual uint16_t StatementType() const = 0;
  // OCI_ATTR_SQLFNCODE value, known after prepare.
  virtual uint16_t FunctionCode() const = 0;

  virtual const std::vector<Placeholder>& Placeholders() const = 0;
  // The select list; empty for statements that return no rows. Valid after prepare.
  virtual const std::vector<ColumnInfo>& Columns() const = 0;

  // Runs the statement once. `inputs` has one Value per placeholder (same order as Placeholders();
  // output placeholders' entries are ignored). A query leaves a cursor open for Fetch. Output
  // placeholders receive one Value per affected row in `outputs[placeholder index]`.
  // Throws OraError; a failed DML statement leaves no partial effect.
  virtual void Execute(const std::vector<Value>& inputs,
                       std::vector<std::vector<Value>>* outputs = nullptr) = 0;
  // Binds a PL/SQL index-by table to placeholder `index` of a block for the following Executes:
  // `elements` are its entries 1..n, `max_elements` the most the client can receive back. After
  // Execute, outputs[index] holds every entry of the table (at most max_elements, else ORA-06513).
  // Statements that are not blocks throw ORA-06550.
  virtual void BindTable(size_t index, std::vector<Value> elements, size_t max_elements) = 0;
  // Called by a block's Execute with its outputs before the block counts as done: a check that
  // throws (the client cannot take an output) undoes the block like an error inside it, since
  // a failed block leaves no trace on Oracle. Other statements ignore it.
  using OutputCheck = std::function<void(const std::vector<std::vector<Value>>&)>;
  virtual void SetOutputCheck(OutputCheck check) { (void)check; }
  // Next row of the open cursor into `row` (one Value per column); false at the end.
  virtual bool Fetch(Row& row) = 0;
  // Closes the open cursor (also done by the next Execute).
  virtual void CloseCursor() = 0;
  // A LOB locator (Value::Kind::Lob) for select-list `column` of the row just fetched, whose value
  // was `fetched`; Null for a NULL LOB. Statements that cannot name the row return `fetched`.
  virtual Value LobLocator(size_t column, const Value& fetched) { (void)column; return fetched; }
  // The select-list positions the client fetches as locators (replaces the previous set): their
  // contents need not be read with the row when LobLocator can name the row.
  virtual void FetchLocators(const std::vector<size_t>& columns) { (void)columns; }

  // Select-list positions that are CURSOR(…) expressions (described as type 116).
  virtual std::vector<size_t> CursorColumns() const { return {}; }
  // The nested query of cursor `column` for the row just fetched, whose value was `fetched`:
  // executed with that row's values, ready to fetch.
  virtual std::unique_ptr<Statement> OpenCursor(size_t column, const Value& fetched) {
    (void)column;
    (void)fetched;
    throw OraError(1001, "invalid cursor");
  }

  // Rows processed by the last Execute (DML) or fetched so far (query).
  virtual uint64_t RowCount() const = 0;
  // 18-character rowid text of the last row inserted, updated, deleted or fetched; empty if none.
  virtual const std::string& LastRowId() const = 0;
};

}  // namespace ociembedded
