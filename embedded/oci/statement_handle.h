// StmtHandle (OCI_HTYPE_STMT): a SQL text prepared by the client, its binds and defines, and the
// engine statement it runs as on the connection of the last execute. Executes (array DML with
// iterations and row offset, queries that fetch their first batch), fetches arrays of rows into the
// defines and reports row counts, ROWIDs and the select-list description.
// Used by one call at a time, under its connection's mutex.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "embedded/engine/statement.h"
#include "embedded/oci/bind_handle.h"
#include "embedded/oci/connection.h"
#include "embedded/oci/define_handle.h"
#include "embedded/oci/error_handle.h"
#include "embedded/oci/handle.h"
#include "embedded/oci/param_descriptor.h"
#include "embedded/oci/piecewise_bind.h"
#include "embedded/oci/polled_fetch.h"
#include "embedded/oci/sql_text_scan.h"

namespace ociembedded::oci {

class StmtHandle : public Handle, public ConnectionUser {
 public:
  static constexpr ub4 kType = OCI_HTYPE_STMT;
  explicit StmtHandle(Handle* parent) : Handle(kType, parent) {}
  ~StmtHandle() override;

  // Client-side preparation: keeps the text, scans its placeholders, forgets the previous
  // statement's engine object, binds, defines and results.
  void Prepare(std::string sql);
  // Parses on `connection` now (OCIStmtPrepare2); otherwise the first execute does.
  void PrepareOn(const std::shared_ptr<Connection>& connection);
  // A cached statement handed out again: forgets binds, defines and results, keeps the text and
  // the parsed engine statement.
  void Reuse();
  void CloseCursor();
  // Makes this handle the REF CURSOR a block opened on `connection` (statement_cursor.cpp): executed
  // and described, fetched without prepare. Forgets the previous text, binds and defines.
  void AdoptCursor(const std::shared_ptr<Connection>& connection,
                   std::unique_ptr<Statement> cursor);
  // Back to a handle with no statement: a cursor bind the block left unopened.
  void ForgetCursor();
  std::shared_ptr<Connection> CurrentConnection() const { return connection_; }
  // Held a CURSOR(…) column's cursor that its parent statement has closed since.
  bool Orphaned() const { return orphaned_; }
  const std::string& Sql() const { return sql_; }
  uint16_t StatementType() const { return statement_type_; }
  // Before the first execution (a deferred OCI7 parse) the code follows from the statement's kind.
  uint16_t FunctionCode() const;

  // Throw ORA-01036 for a name or position not in the statement. `reuse` is the client's previous
  // bind handle of this statement, or nullptr.
  BindHandle* BindByName(BindHandle* reuse, const std::string& name);
  BindHandle* BindByPosition(BindHandle* reuse, ub4 position);
  DefineHandle* DefineAt(DefineHandle* reuse, ub4 position);

  // Returns OCI_SUCCESS, OCI_SUCCESS_WITH_INFO (truncation: ORA-01406 in `errors`) or OCI_NO_DATA;
  // throws OraError.
  sword Execute(const std::shared_ptr<Connection>& connection, ub4 iters, ub4 rowoff, ub4 mode,
                ErrorStack& errors);
  sword Fetch(ub4 nrows, ub2 orientation, ErrorStack& errors);

  // The piece an OCI_NEED_DATA answer waits for (OCIStmtGetPieceInfo); false when none.
  struct PieceRequest {
    Handle* handle = nullptr;
    ub4 htype = 0;
    ub1 in_out = 0;
    ub4 iteration = 0;
    ub1 piece = OCI_FIRST_PIECE;
  };
  bool PendingPiece(PieceRequest& out) const;

  // The select list; throws ORA-24338 before the statement was executed or described.
  const std::vector<ColumnInfo>& Columns() const;
  ParamDescriptor* Param(ub4 position);

  ub4 RowCount() const { return static_cast<ub4>(row_count_); }
  ub4 RowsFetched() const { return rows_fetched_; }
  const std::string& LastRowId() const;
  int ParseErrorOffset() const { return parse_error_offset_; }
  void SetParseErrorOffset(int offset) { parse_error_offset_ = offset; }

  // Statement cache bookkeeping (OCIStmtPrepare2/OCIStmtRelease).
  std::string cache_key;
  bool in_cache = false;

  void ConnectionClosing() override;

 private:
  // CURSOR(…) columns (statement_cursor.cpp): the client's handle of row `r` of a SQLT_RSET
  // define takes the nested query of that row; the handles given out before are closed when the
  // parent moves on, is executed again, closed or freed.
  void WriteNestedCursor(const DefineHandle& d, ub4 r, const Value& v);
  void CloseNested();
  // `other` holds a nested cursor given out by this handle or by the nested ones, transitively.
  bool Holds(const StmtHandle* other) const;
  void CheckCursorDefines(ub4 nrows) const;
  void DropEngine();
  void Reset();
  void ForgetBindsAndResults();
  bool IsQuery() const;
  // PL/SQL blocks (statement_block.cpp): every placeholder IN OUT, tables and cursors bound.
  bool IsBlock() const;
  ub4 BindPosition(size_t placeholder) const;
  bool IsTableBind(const BindHandle& b) const;
  bool TakesNoScalarInput(const BindHandle& b) const;
  sword ExecuteBlock(const std::vector<BindHandle*>& binds, ub4 iters, ub4 rowoff, ub4 mode,
                     const ConversionContext& ctx);
  // ORA-06502 for an output of a block that does not fit its client buffer.
  void CheckOutputs(const std::vector<BindHandle*>& binds,
                    const std::vector<std::vector<Value>>& outputs, ub4 element,
                    const ConversionContext& ctx) const;
  void BindTables(const std::vector<BindHandle*>& binds, ub4 iters, ub4 rowoff,
                  const ConversionContext& ctx);
  void TakeCursors(const std::vector<BindHandle*>& binds,
                   const std::vector<std::vector<Value>>& outputs);
  const std::vector<BindHandle*>& ResolveBinds();
  const std::vector<Value>& GatherInputs(const std::vector<BindHandle*>& binds, ub4 element,
                                         const ConversionContext& ctx);
  void TakeRowIdFromEngine();
  bool WriteOutputs(const std::vector<BindHandle*>& binds,
                    const std::vector<std::vector<Value>>& outputs, ub4 element,
                    const ConversionContext& ctx);
  // False when a polled define stopped the row (OCI_NEED_DATA); `from` is the first position.
  bool WriteRow(const Row& row, ub4 r, const ConversionContext& ctx, ub4 from);
  bool NeedsPieces(const std::vector<BindHandle*>& binds, ub4 iters, ub4 rowoff);
  void WritePieces(DefineHandle& d, const Value& v, ub4 r, const ConversionContext& ctx);

  std::string sql_;
  uint16_t statement_type_ = 0;
  std::vector<PlaceholderRef> placeholders_;
  std::shared_ptr<Connection> connection_;
  std::unique_ptr<Statement> engine_;
  std::map<std::string, BindHandle*> binds_by_name_;
  std::map<ub4, BindHandle*> binds_by_position_;
  // Kept between executes: re-resolved only when a bind or the engine statement changes.
  std::vector<BindHandle*> resolved_;
  bool resolved_valid_ = false;
  std::vector<Value> inputs_;
  ConversionContext conversion_;
  std::map<ub4, DefineHandle*> defines_;
  std::map<ub4, ParamDescriptor*> params_;
  bool described_ = false;
  bool cursor_open_ = false;
  uint64_t row_count_ = 0;
  ub4 rows_fetched_ = 0;
  mutable std::string last_rowid_;
  mutable bool rowid_in_engine_ = false;  // last_rowid_ is still the engine's to encode
  int parse_error_offset_ = 0;
  // Piecewise transfer: data-at-exec binds of the execute in progress, and a fetch stopped at a
  // polled LONG define together with the row and batch it belongs to.
  PiecewiseBinds bind_pieces_;
  PolledFetch polled_;
  Row fetch_row_;
  ub4 fetch_wanted_ = 0;
  bool fetch_truncated_ = false;
  std::vector<std::pair<StmtHandle*, uint64_t>> nested_;  // handles given out, with their serial
  uint64_t cursor_serial_ = 0;  // which nested cursor this handle holds, 0 for none
  bool orphaned_ = false;       // held a nested cursor its parent closed: ORA-01001 on use
};

}  // namespace ociembedded::oci
