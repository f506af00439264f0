// StatementImpl: the engine's Statement — a shared PreparedText plus this statement's compiled
// SQLite statements, its open cursor and the results of the last execution. Session thread only.
#pragma once

#include <sqlite3.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "embedded/engine/session_impl.h"
#include "embedded/engine/statement.h"
#include "embedded/engine/plsql_block.h"

namespace ociembedded {

class StatementImpl : public Statement {
 public:
  StatementImpl(SessionImpl& session, std::shared_ptr<const PreparedText> prepared);
  ~StatementImpl() override;

  uint16_t StatementType() const override { return p_->stmt_type; }
  uint16_t FunctionCode() const override { return p_->fn_code; }
  const std::vector<Placeholder>& Placeholders() const override { return p_->placeholders; }
  const std::vector<ColumnInfo>& Columns() const override { return p_->tr.columns; }
  void Execute(const std::vector<Value>& inputs, std::vector<std::vector<Value>>* outputs) override;
  void BindTable(size_t index, std::vector<Value> elements, size_t max_elements) override;
  void SetOutputCheck(OutputCheck check) override { output_check_ = std::move(check); }
  bool Fetch(Row& row) override;
  void CloseCursor() override;
  Value LobLocator(size_t column, const Value& fetched) override;
  void FetchLocators(const std::vector<size_t>& columns) override;
  std::vector<size_t> CursorColumns() const override;
  std::unique_ptr<Statement> OpenCursor(size_t column, const Value& fetched) override;
  uint64_t RowCount() const override { return row_count_; }
  const std::string& LastRowId() const override;

  // Reads the rest of the open cursor into memory (before a rollback or a write begins).
  void Materialize();
  // The session is going away: drop everything that refers to its connection.
  void Detach();

 private:
  sqlite3_stmt* Compiled(size_t i);
  void Bind(sqlite3_stmt* st, const std::vector<int>& params, const std::vector<Value>& inputs,
            bool copy);
  void SetRowId(int64_t object, int64_t rowid, bool fetched);
  void ExecuteQuery(const std::vector<Value>& inputs);
  // FOR UPDATE: locks the rows, then reads them as committed (statement_for_update.cpp).
  void LockAndRead(sqlite3_stmt* st, size_t visible);
  std::vector<std::pair<int64_t, int64_t>> ReadLockedRows(sqlite3_stmt* st, size_t visible,
                                                          std::deque<Row>* result);
  void ExecuteDml(const std::vector<Value>& inputs, std::vector<std::vector<Value>>* outputs);
  void ExecuteOther();
  void ExecuteBlock(const std::vector<Value>& inputs, std::vector<std::vector<Value>>* outputs);
  std::map<std::string, plsql::HostBind> BlockBinds(const std::vector<Value>& inputs) const;
  void BlockOutputs(std::map<std::string, plsql::HostBind>& binds,
                    std::vector<std::vector<Value>>* outputs) const;
  void LockTargetRows(const std::vector<Value>& inputs, std::vector<int64_t>* rowids);
  // Steps `st` of a DML translation: true for a row, false when done; a failure resets `st` and
  // raises the Oracle error.
  bool StepDml(sqlite3_stmt* st, const Translation& tr);
  bool StepRow(Row& row);
  void ReadRow(sqlite3_stmt* st, Row& row, size_t columns);
  void Reset();

  SessionImpl* session_;
  std::shared_ptr<const PreparedText> p_;
  std::vector<sqlite3_stmt*> compiled_;
  std::vector<std::vector<int>> params_;  // per compiled statement: input index of each parameter
  sqlite3_stmt* lock_stmt_ = nullptr;
  std::vector<int> lock_params_;
  sqlite3_stmt* cursor_ = nullptr;  // open query
  std::deque<Row> buffered_;        // materialized rows (FOR UPDATE, before a rollback)
  bool buffered_mode_ = false;
  bool open_ = false;
  uint64_t row_count_ = 0;
  // The last rowid is encoded on demand: most executes and fetches never ask for it.
  mutable std::string last_rowid_;
  int64_t rowid_object_ = 0;
  mutable int64_t rowid_ = -1;  // not yet encoded into last_rowid_; -1 when none pending
  bool rowid_fetched_ = false;  // the pending rowid is a fetched row's
  int64_t lob_rowid_ = -1;      // rowid of the row just fetched when the query names one table
  // LOB columns fetched as locators naming their row are left unread: the query runs wrapped so
  // that those columns give typeof() only, and ReadRow makes Value::Lob(0) of a non-null one.
  sqlite3_stmt* ChooseQueryStatement(sqlite3_stmt* plain, const std::vector<int>** params);
  std::vector<size_t> requested_lobs_;  // positions the client fetches as locators
  std::vector<char> lazy_lobs_;         // per column, for the open cursor
  std::shared_ptr<const PreparedText> lazy_for_;
  std::vector<char> lazy_mask_;
  sqlite3_stmt* lazy_stmt_ = nullptr;  // null with lazy_for_ set: wrapping does not pay here
  std::vector<int> lazy_params_;
  // RETURNING of a LOB column: a locator for the row, else the value.
  Value ReturnedValue(sqlite3_stmt* st, size_t k, int64_t rowid);
  // Index-by tables bound to block placeholders: elements 1..n and the most the client takes.
  std::map<size_t, std::pair<std::vector<Value>, size_t>> tables_;
  OutputCheck output_check_;
};

}  // namespace ociembedded
