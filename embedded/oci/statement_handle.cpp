/*
 * Runs a client's statement handle from text to results. Prepare keeps the text and its scanned
 * placeholders, PrepareOn parses it on a connection, Execute matches binds to the engine's
 * placeholders, gathers one input row per iteration and writes outputs back, and Fetch writes rows
 * into the defines. The engine statement, the connection link and nested cursors are released
 * through DropEngine, CloseCursor or ConnectionClosing. Piecewise binds and polled defines make
 * Execute or Fetch return OCI_NEED_DATA, and the same call resumes where it stopped. The resolved
 * bind list is cached until a bind or the engine changes, and the ROWID stays in the engine until
 * it is asked for.
 */
#include "embedded/oci/statement_handle.h"

#include <algorithm>
#include <cstring>

#include "embedded/oci/datetime_descriptor.h"
#include "embedded/oci/diagnostics_state.h"
#include "embedded/oci/external_value.h"
#include "embedded/oci/lob_binding.h"
#include "embedded/oci/rowid_descriptor.h"

namespace ociembedded::oci {
namespace {

[[noreturn]] void IllegalName() { throw OraError(1036, "illegal variable name/number"); }

// A SQLT_RDD buffer counts as a descriptor pointer only when its size equals a pointer's; any
// other size goes through the ordinary external conversion.
bool IsRowidDescriptorBuffer(ub2 dty, sb4 size) {
  return dty == SQLT_RDD && size == static_cast<sb4>(sizeof(void*));
}

// The slot holds a descriptor address; memcpy reads it without assuming alignment. Any address the
// registry does not know as a RowidDescriptor raises ORA-01410.
RowidDescriptor* RowidAt(const void* slot) {
  void* address = nullptr;
  std::memcpy(&address, slot, sizeof address);
  auto* d = HandleRegistry::Instance().Find<RowidDescriptor>(address);
  if (d == nullptr) throw OraError(1410, "invalid ROWID");
  return d;
}

}  // namespace

// Nested cursors are closed first. The engine statement is then released and the handle
// unregistered under the connection's mutex; with no connection there is nothing else to release.
StmtHandle::~StmtHandle() {
  CloseNested();
  if (connection_) {
    std::lock_guard lock(connection_->Mutex());
    engine_.reset();
    connection_->RemoveUser(this);
  }
}

// Unlike DropEngine, this takes no lock and does not call RemoveUser. The ROWID is copied out
// first so LastRowId still answers once the engine is gone.
void StmtHandle::ConnectionClosing() {
  // Called by the connection under its mutex, before the engine session goes away.
  TakeRowIdFromEngine();
  resolved_valid_ = false;
  engine_.reset();
  cursor_open_ = false;
  connection_.reset();
}

// The ROWID is taken before the engine is reset so it survives the drop. The resolved binds are
// invalidated because they were matched against this engine's placeholders.
void StmtHandle::DropEngine() {
  CloseNested();
  resolved_valid_ = false;
  if (!connection_) return;
  std::lock_guard lock(connection_->Mutex());
  TakeRowIdFromEngine();
  engine_.reset();
  connection_->RemoveUser(this);
  connection_.reset();
}

// Reset loses the parsed engine and the connection, while Reuse only closes the cursor and keeps
// the parse for a cached statement.
void StmtHandle::Reset() {
  DropEngine();
  ForgetBindsAndResults();
}

void StmtHandle::Reuse() {
  CloseCursor();
  ForgetBindsAndResults();
}

void StmtHandle::CloseCursor() {
  CloseNested();
  if (!connection_) return;
  std::lock_guard lock(connection_->Mutex());
  // The engine cursor is closed only if a query left it open.
  if (engine_ && cursor_open_) engine_->CloseCursor();
  cursor_open_ = false;
}

// Bind, define and param handles are freed in the registry together with the maps that hold raw
// pointers to them, so neither side keeps a pointer to a freed handle.
void StmtHandle::ForgetBindsAndResults() {
  auto& registry = HandleRegistry::Instance();
  registry.FreeChildren(this, OCI_HTYPE_BIND);
  registry.FreeChildren(this, OCI_HTYPE_DEFINE);
  registry.FreeChildren(this, OCI_DTYPE_PARAM);
  binds_by_name_.clear();
  binds_by_position_.clear();
  resolved_valid_ = false;
  inputs_.clear();
  bind_pieces_.Clear();
  polled_.Clear();
  defines_.clear();
  params_.clear();
  described_ = cursor_open_ = false;
  row_count_ = 0;
  rows_fetched_ = 0;
  last_rowid_.clear();
  rowid_in_engine_ = false;
  parse_error_offset_ = 0;
}

// Copies the ROWID once and clears the flag in every case, including when there is no engine.
void StmtHandle::TakeRowIdFromEngine() {
  if (rowid_in_engine_ && engine_) last_rowid_ = engine_->LastRowId();
  rowid_in_engine_ = false;
}

// Const, but it fills the mutable cache: the engine's ROWID is encoded only on the first request
// after an execute or fetch.
const std::string& StmtHandle::LastRowId() const {
  if (rowid_in_engine_ && engine_) {
    last_rowid_ = engine_->LastRowId();
    rowid_in_engine_ = false;
  }
  return last_rowid_;
}

void StmtHandle::Prepare(std::string sql) {
  // Reset comes first so the engine statement parsed for the old text is never run with the new
  // one. Clearing orphaned_ and cursor_serial_ turns a handle that once held a nested cursor back
  // into an ordinary statement.
  Reset();
  orphaned_ = false;
  cursor_serial_ = 0;
  sql_ = std::move(sql);
  statement_type_ = StatementTypeOf(sql_);
  // Placeholders are scanned on the client side, so binds can be checked before anything is
  // parsed.
  placeholders_ = ScanPlaceholders(sql_);
}

void StmtHandle::PrepareOn(const std::shared_ptr<Connection>& connection) {
  // This early return keeps the parse of a reused or cached statement. A different connection gets
  // a fresh parse.
  if (engine_ && connection_ == connection) return;
  DropEngine();
  parse_error_offset_ = 0;
  try {
    engine_ = connection->EngineSession().Prepare(sql_);
  } catch (OraError& e) {
    parse_error_offset_ = e.ParseOffset();
    throw;
  }
  connection_ = connection;
  connection_->AddUser(this);
  described_ = false;
  resolved_valid_ = false;
}

BindHandle* StmtHandle::BindByName(BindHandle* reuse, const std::string& name) {
  std::string key = NormalizeBindName(name);
  bool found = std::any_of(placeholders_.begin(), placeholders_.end(),
                           [&](const PlaceholderRef& p) { return p.name == key; });
  // The normalized name must be one of the scanned placeholders. An empty name is always illegal.
  if (!found || key.empty()) IllegalName();
  resolved_valid_ = false;
  BindHandle*& slot = binds_by_name_[key];
  // A handle passed in by the client is used only if it belongs to this statement. Otherwise the
  // handle already bound to this name is reused, and a new one is made only when there is none.
  if (reuse == nullptr || reuse->Parent() != this) reuse = slot;
  if (reuse == nullptr)
    reuse = HandleRegistry::Instance().Adopt(std::make_unique<BindHandle>(this));
  slot = reuse;
  reuse->name = key;
  // A bind by name has position 0, and BindByPosition clears the name, so a handle is one kind of
  // bind at a time.
  reuse->position = 0;
  return reuse;
}

BindHandle* StmtHandle::BindByPosition(BindHandle* reuse, ub4 position) {
  // Positions are 1-based and limited by the scanned placeholders: three placeholders allow 1 to
  // 3.
  if (position == 0 || position > placeholders_.size()) IllegalName();
  resolved_valid_ = false;
  BindHandle*& slot = binds_by_position_[position];
  if (reuse == nullptr || reuse->Parent() != this) reuse = slot;
  if (reuse == nullptr)
    reuse = HandleRegistry::Instance().Adopt(std::make_unique<BindHandle>(this));
  slot = reuse;
  reuse->name.clear();
  reuse->position = position;
  return reuse;
}

DefineHandle* StmtHandle::DefineAt(DefineHandle* reuse, ub4 position) {
  // The select list is unknown at define time. A position past the row's width fails only when a
  // row is written.
  if (position == 0) throw OraError(1007, "variable not in select list");
  DefineHandle*& slot = defines_[position];
  if (reuse == nullptr || reuse->Parent() != this) reuse = slot;
  if (reuse == nullptr)
    reuse = HandleRegistry::Instance().Adopt(std::make_unique<DefineHandle>(this));
  slot = reuse;
  reuse->position = position;
  return reuse;
}

uint16_t StmtHandle::FunctionCode() const {
  // After a parse the engine's code wins. Before it, the code follows from the scanned statement
  // type, and 0 is returned for any other type.
  if (engine_) return engine_->FunctionCode();
  switch (statement_type_) {
    case OCI_STMT_SELECT: return 4;
    case OCI_STMT_INSERT: return 3;
    case OCI_STMT_UPDATE: return 5;
    case OCI_STMT_DELETE: return 9;
    case OCI_STMT_BEGIN:
    case OCI_STMT_DECLARE: return 34;
    default: return 0;
  }
}

bool StmtHandle::IsQuery() const {
  // A statement also counts as a query when its parsed engine reports select-list columns.
  return statement_type_ == OCI_STMT_SELECT || (engine_ && !engine_->Columns().empty());
}

const std::vector<ColumnInfo>& StmtHandle::Columns() const {
  // A parse alone is not enough; Execute or a describe must have set described_.
  if (!engine_ || !described_) throw OraError(24338, "statement handle not executed");
  return engine_->Columns();
}

ParamDescriptor* StmtHandle::Param(ub4 position) {
  const auto& columns = Columns();
  if (position == 0 || position > columns.size())
    throw OraError(24334, "no descriptor for this position");
  // Each position gets one descriptor, created on first request and kept until
  // ForgetBindsAndResults frees it.
  ParamDescriptor*& slot = params_[position];
  if (slot == nullptr)
    slot = HandleRegistry::Instance().Adopt(
        std::make_unique<ParamDescriptor>(this, columns[position - 1]));
  return slot;
}

// For each engine placeholder, a bind by name wins over a bind at BindPosition(i). The list is
// cached in resolved_ and only marked valid when every placeholder is bound; a missing one raises
// ORA-01008.
const std::vector<BindHandle*>& StmtHandle::ResolveBinds() {
  if (resolved_valid_) return resolved_;
  const auto& wanted = engine_->Placeholders();
  std::vector<BindHandle*>& out = resolved_;
  out.assign(wanted.size(), nullptr);
  for (size_t i = 0; i < wanted.size(); ++i) {
    auto by_name = binds_by_name_.find(wanted[i].name);
    if (by_name != binds_by_name_.end()) {
      out[i] = by_name->second;
    } else {
      auto by_pos = binds_by_position_.find(BindPosition(i));
      if (by_pos != binds_by_position_.end()) out[i] = by_pos->second;
    }
    if (out[i] == nullptr) throw OraError(1008, "not all variables bound");
  }
  resolved_valid_ = true;
  return out;
}

// For each bind, in order: a value already gathered piecewise is used, then NULL for out-only
// binds, indicator -1 or no buffer, then LOB locators, ROWID descriptors, datetime descriptors,
// and finally external conversion. The vector is reused, so each call overwrites the last result.
const std::vector<Value>& StmtHandle::GatherInputs(const std::vector<BindHandle*>& binds,
                                                   ub4 element, const ConversionContext& ctx) {
  const auto& wanted = engine_->Placeholders();
  std::vector<Value>& inputs = inputs_;
  inputs.clear();
  for (size_t i = 0; i < binds.size(); ++i) {
    const BindHandle& b = *binds[i];
    if (const Value* piecewise = bind_pieces_.Find(i, element)) {
      inputs.push_back(*piecewise);
      continue;
    }
    const sb2* ind = b.IndicatorAt(element);
    // A block's placeholders are IN OUT, so an output placeholder is out-only only outside a
    // block. An input placeholder is out-only when TakesNoScalarInput says so.
    bool out_only = wanted[i].output ? !IsBlock() : TakesNoScalarInput(b);
    if (out_only || (ind != nullptr && *ind == -1) || b.value == nullptr) {
      inputs.push_back(Value::Null());
      continue;
    }
    if (IsLobLocatorType(b.dty)) {
      inputs.push_back(LobBindValue(connection_, b, element));
      continue;
    }
    const char* data = b.ValueAt(element);
    if (IsRowidDescriptorBuffer(b.dty, b.value_size)) {
      inputs.push_back(Value::Text(FormatRowid(RowidAt(data)->Layout())));
      continue;
    }
    if (IsDateTimeDescriptorBuffer(b.dty)) {
      inputs.push_back(DateTimeInput(data));
      continue;
    }
    const ub2* len = b.LengthAt(element);
    // Without a length array the buffer size is used, and a negative size is treated as 0.
    uint32_t length = len != nullptr ? *len : static_cast<uint32_t>(std::max<sb4>(b.value_size, 0));
    inputs.push_back(ValueFromExternal(b.dty, data, length, ctx));
  }
  return inputs;
}

namespace {

// Writes one value into one element of a bind or define; true when it was truncated.
template <typename Target>
bool WriteElement(Target& t, ub4 element, const Value& v, const ConversionContext& ctx) {
  sb2* ind = t.IndicatorAt(element);
  ub2* len = t.LengthAt(element);
  ub2* rcode = t.RcodeAt(element);
  if (v.IsNull()) {
    // NULL without an indicator is an error; with one, the indicator is -1, the length 0 and the
    // return code 1405.
    if (ind == nullptr) throw OraError(1405, "fetched column value is NULL");
    *ind = -1;
    if (len) *len = 0;
    if (rcode) *rcode = 1405;
    return false;
  }
  char* data = t.ValueAt(element);
  // With no value buffer, a non-NULL value is dropped and does not count as truncated.
  if (data == nullptr) return false;
  if (IsRowidDescriptorBuffer(t.dty, t.value_size)) {
    auto parsed = ParseRowid(ValueToText(v, ctx));
    if (!parsed) throw OraError(1410, "invalid ROWID");
    RowidAt(data)->Layout() = *parsed;
    if (ind) *ind = 0;
    if (len) *len = sizeof(void*);
    if (rcode) *rcode = 0;
    return false;
  }
  if (IsDateTimeDescriptorBuffer(t.dty)) {
    DateTimeOutput(data, v, ctx);
    if (ind) *ind = 0;
    if (len) *len = sizeof(void*);
    if (rcode) *rcode = 0;
    return false;
  }
  ExternalResult r =
      ValueToExternal(v, t.dty, data, static_cast<uint32_t>(std::max<sb4>(t.value_size, 0)), ctx);
  if (ind) *ind = r.indicator;
  if (len) *len = static_cast<ub2>(std::min<uint32_t>(r.length, 65535));
  if (rcode) *rcode = r.rcode;
  return r.rcode == 1406;
}

}  // namespace

// Callback binds receive all rows of an output at once. Otherwise the rows go to consecutive
// elements from `element`, and rows after the first only while max_elements is nonzero and the
// element is below it. For example, element 2, max_elements 5 and 4 rows write elements 2, 3 and
// 4, so current_elements becomes 3.
bool StmtHandle::WriteOutputs(const std::vector<BindHandle*>& binds,
                              const std::vector<std::vector<Value>>& outputs, ub4 element,
                              const ConversionContext& ctx) {
  const auto& wanted = engine_->Placeholders();
  bool truncated = false;
  const std::set<int64_t> keep = LocatorOutputIds(binds, outputs);
  for (size_t i = 0; i < binds.size() && i < outputs.size(); ++i) {
    BindHandle& b = *binds[i];
    // Every bind of a block is IN OUT; its cursor binds are handed over by TakeCursors.
    if (!wanted[i].output && !(IsBlock() && b.dty != SQLT_RSET)) continue;
    const auto& rows = outputs[i];
    if (b.out_callback != nullptr) {
      DeliverToOutCallback(b, element, rows, ctx);
      continue;
    }
    ub4 written = 0;
    for (size_t j = 0; j < rows.size(); ++j) {
      ub4 target = element + static_cast<ub4>(j);
      if (j > 0 && (b.max_elements == 0 || target >= b.max_elements)) break;
      if (IsLobLocatorType(b.dty))
        WriteLobElement(connection_, nullptr, 0, b, target, rows[j]);
      else
        truncated |= WriteElement(b, target, TakeLobContents(*connection_, rows[j], keep), ctx);
      ++written;
    }
    // An output with no rows becomes NULL in the element, except for a table bind.
    if (rows.empty() && !IsTableBind(b)) WriteElement(b, element, Value::Null(), ctx);
    if (b.current_elements) *b.current_elements = written;
  }
  return truncated;
}

sword StmtHandle::Execute(const std::shared_ptr<Connection>& connection, ub4 iters, ub4 rowoff,
                          ub4 mode, ErrorStack& errors) {
  if (sql_.empty()) throw OraError(24337, "statement handle not prepared");
  PrepareOn(connection);
  // A describe runs nothing: the log holds what was executed.
  if (bind_pieces_.Pending() == nullptr && !(mode & OCI_DESCRIBE_ONLY))
    Diagnostics::Instance().LogStatement(sql_);
  connection->RefreshConversion(conversion_);
  const ConversionContext& ctx = conversion_;
  rows_fetched_ = 0;
  polled_.Clear();
  // For a query, only element 0 of the binds is used, and iters is the number of rows fetched at
  // once; 0 only executes. Nested cursors of the previous run are closed before the engine runs
  // again.
  if (IsQuery()) {
    described_ = true;
    if (mode & OCI_DESCRIBE_ONLY) return OCI_SUCCESS;
    auto binds = ResolveBinds();
    if (NeedsPieces(binds, 1, 0)) return OCI_NEED_DATA;
    MarkLocatorDefines(*engine_, defines_);
    CloseNested();
    engine_->Execute(GatherInputs(binds, 0, ctx));
    cursor_open_ = true;
    row_count_ = 0;
    last_rowid_.clear();
    rowid_in_engine_ = false;
    return iters > 0 ? Fetch(iters, OCI_FETCH_NEXT, errors) : OCI_SUCCESS;
  }
  if (mode & OCI_DESCRIBE_ONLY) return OCI_SUCCESS;
  // As published (and as oexn does): elements rowoff .. iters-1 run, iters - rowoff times.
  if (iters <= rowoff) throw OraError(24333, "zero iteration count");
  iters -= rowoff;
  auto binds = ResolveBinds();
  if (NeedsPieces(binds, iters, rowoff)) return OCI_NEED_DATA;
  if (IsBlock()) return ExecuteBlock(binds, iters, rowoff, mode, ctx);
  // Outputs are collected only when some placeholder is an output.
  bool has_outputs = std::any_of(engine_->Placeholders().begin(), engine_->Placeholders().end(),
                                 [](const Placeholder& p) { return p.output; });
  row_count_ = 0;
  bool truncated = false;
  std::vector<std::vector<Value>> outputs;
  for (ub4 i = 0; i < iters; ++i) {
    ub4 element = rowoff + i;
    outputs.clear();
    try {
      engine_->Execute(GatherInputs(binds, element, ctx), has_outputs ? &outputs : nullptr);
    } catch (const OraError& e) {
      // A stored unit created with compilation errors: Oracle's success with information.
      if (e.Code() != 24344) throw;
      // This answer stops the loop early: later iterations do not run and the commit below is
      // skipped.
      errors.Set(24344, "success with compilation error");
      return OCI_SUCCESS_WITH_INFO;
    }
    // The row count adds up over all iterations. The ROWID is left in the engine, so the last
    // iteration's ROWID is read when asked for.
    row_count_ += engine_->RowCount();
    rowid_in_engine_ = true;
    if (has_outputs) truncated |= WriteOutputs(binds, outputs, element, ctx);
  }
  // The commit runs only after every iteration succeeded; a throw in any iteration skips it.
  if (mode & OCI_COMMIT_ON_SUCCESS) connection->EngineSession().Commit();
  if (truncated) {
    errors.Set(1406, "fetched column value was truncated");
    return OCI_SUCCESS_WITH_INFO;
  }
  return OCI_SUCCESS;
}

bool StmtHandle::NeedsPieces(const std::vector<BindHandle*>& binds, ub4 iters, ub4 rowoff) {
  // With no piecewise bind, pieces left from an earlier execute are discarded. Otherwise Gather
  // returns false while pieces are still owed, and the same call resumes on the next Execute.
  if (!PiecewiseBinds::Needed(binds)) {
    bind_pieces_.Clear();
    return false;
  }
  return !bind_pieces_.Gather(binds, engine_->Placeholders(), iters, rowoff, conversion_);
}

bool StmtHandle::PendingPiece(PieceRequest& out) const {
  // A fetch stopped at a polled define is reported before any pending bind piece.
  if (polled_.Active()) {
    out = {polled_.Define(), OCI_HTYPE_DEFINE, OCI_PARAM_OUT, polled_.Row(), polled_.Piece()};
    return true;
  }
  if (const auto* request = bind_pieces_.Pending()) {
    out = {request->bind, OCI_HTYPE_BIND, OCI_PARAM_IN, request->iteration, request->piece};
    return true;
  }
  return false;
}

// Defines are written from position `from` on; 0 starts at the first. On a polled define, its
// value is handed to polled_ and the row stops there, and Fetch resumes at the next position.
// Truncation adds up in fetch_truncated_ for the whole batch.
bool StmtHandle::WriteRow(const Row& row, ub4 r, const ConversionContext& ctx, ub4 from) {
  for (auto it = defines_.lower_bound(from); it != defines_.end(); ++it) {
    auto& [position, define] = *it;
    if (position > row.size()) throw OraError(1007, "variable not in select list");
    const Value& v = row[position - 1];
    if (define->Polled()) {
      polled_.Start(*define, v, r, ctx);
      return false;
    }
    if (define->dty == SQLT_RSET)
      WriteNestedCursor(*define, r, v);
    else if (IsLobLocatorType(define->dty))
      WriteLobElement(connection_, engine_.get(), position - 1, *define, r, v);
    else if (define->callback != nullptr)
      WritePieces(*define, v, r, ctx);
    else
      fetch_truncated_ |= WriteElement(*define, r, v, ctx);
  }
  return true;
}

void StmtHandle::WritePieces(DefineHandle& d, const Value& v, ub4 r, const ConversionContext& ctx) {
  DeliverPieces(v, d.dty, ctx, [&](ub1* piece, void** buf, ub4** alen, void** ind, ub2** rcode) {
    return d.callback(d.callback_context, reinterpret_cast<OCIDefine*>(&d), r, buf, alen, piece,
                      ind, rcode);
  });
}

sword StmtHandle::Fetch(ub4 nrows, ub2 orientation, ErrorStack& errors) {
  if (orphaned_) throw OraError(1001, "invalid cursor");
  if (!engine_ || !described_) throw OraError(1002, "fetch out of sequence");
  if (orientation != OCI_FETCH_NEXT && orientation != 0 && orientation != OCI_FETCH_CURRENT)
    throw OraError(3001, "unimplemented feature");
  connection_->RefreshConversion(conversion_);
  const ConversionContext& ctx = conversion_;
  ub4 from = 0;  // the define to continue with inside fetch_row_, or 0 for a new row
  // Resuming keeps rows_fetched_, fetch_wanted_ and fetch_truncated_ of the interrupted batch, so
  // the batch goes on counting where it stopped.
  if (polled_.Active()) {
    if (!polled_.Deliver()) return OCI_NEED_DATA;
    from = polled_.Define()->position + 1;
    polled_.Clear();
  } else {
    // A new batch checks the cursor defines and closes the nested cursors handed out for the
    // previous batch.
    CheckCursorDefines(nrows);
    CloseNested();
    rows_fetched_ = 0;
    fetch_wanted_ = nrows;
    fetch_truncated_ = false;
  }
  MarkLocatorDefines(*engine_, defines_);
  // A stopped row is finished even after the cursor has closed. At end of data cursor_open_ is
  // cleared, so a later fetch reads no rows and returns OCI_NO_DATA.
  while (from > 0 || (cursor_open_ && rows_fetched_ < fetch_wanted_)) {
    if (from == 0 && !engine_->Fetch(fetch_row_)) {
      cursor_open_ = false;
      break;
    }
    if (!WriteRow(fetch_row_, rows_fetched_, ctx, from)) return OCI_NEED_DATA;
    from = 0;
    ++rows_fetched_;
    ++row_count_;
    rowid_in_engine_ = true;
  }
  // A short batch wins over truncation. For example, nrows 10 with 7 rows left leaves those 7 in
  // the defines and returns OCI_NO_DATA. With nrows 0 no row is read and the result is
  // OCI_SUCCESS.
  if (rows_fetched_ < fetch_wanted_) {
    errors.Set(1403, "no data found");
    return OCI_NO_DATA;
  }
  if (fetch_truncated_) {
    errors.Set(1406, "fetched column value was truncated");
    return OCI_SUCCESS_WITH_INFO;
  }
  return OCI_SUCCESS;
}

}  // namespace ociembedded::oci
