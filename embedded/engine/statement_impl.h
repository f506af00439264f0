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
  bool Fetch(Row& row) override;
  void CloseCursor() override;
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
  void ExecuteDml(const std::vector<Value>& inputs, std::vector<std::vector<Value>>* outputs);
  void ExecuteOther();
  void ExecuteBlock(const std::vector<Value>& inputs, std::vector<std::vector<Value>>* outputs);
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
  // Index-by tables bound to block placeholders: elements 1..n and the most the client takes.
  std::map<size_t, std::pair<std::vector<Value>, size_t>> tables_;
};

}  // namespace ociembedded
