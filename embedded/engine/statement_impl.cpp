/*
 * Runs one prepared statement of a session against the session's SQLite connection and serves its
 * results. Execute closes any open cursor and refreshes the shared PreparedText when no write
 * transaction is open. It then dispatches by statement kind to the query, DML, PL/SQL block or
 * session-command path. Compiled prepares each translated SQL text on first use and caches it with
 * a map from SQLite parameters to input indexes, which Bind uses to bind Values. A query either
 * leaves cursor_ live for StepRow or, for FOR UPDATE or after Materialize, holds its rows in
 * buffered_. Rowids are kept as numbers and encoded to text only when LastRowId asks.
 */
#include "embedded/engine/statement_impl.h"

#include <cstring>

#include "embedded/engine/datetime.h"
#include "embedded/engine/number_text.h"
#include "embedded/engine/plsql_block.h"
#include "embedded/engine/row_dml.h"
#include "embedded/engine/sql_functions.h"
#include "embedded/engine/sqlite_util.h"
#include "embedded/engine/triggers.h"

namespace ociembedded {
namespace {

using K = sql::Stmt::Kind;

// Turns column `i` of the current row into a Value guided by the declared type, since the storage
// class alone does not say whether text is a number, a date or character data. Numeric types parse
// text and fall back to Text when it does not parse. Datetime types parse stored text into Date or
// Timestamp. Character types render integers and reals as text, and binary types read text as raw
// bytes.
Value Convert(sqlite3_stmt* st, int i, const SqlType& t) {
  int type = sqlite3_column_type(st, i);
  if (type == SQLITE_NULL) return Value();
  auto text = [&]() {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i)));
  };
  auto number = [&](const Number& n) { return n.is_int ? Value::Integer(n.i) : Value::Real(n.d); };
  if (t.IsNumeric()) {
    if (type == SQLITE_INTEGER) return Value::Integer(sqlite3_column_int64(st, i));
    if (type == SQLITE_FLOAT) return number(Normalize(sqlite3_column_double(st, i)));
    Number n;
    std::string s = text();
    if (ParseNumber(s, &n)) return number(n);
    return Value::Text(std::move(s));
  }
  if (t.IsDatetime() && type == SQLITE_TEXT) {
    DateTime d;
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    std::string_view s(p, static_cast<size_t>(sqlite3_column_bytes(st, i)));
    if (ParseStored(s, &d)) {
      if (t.IsDate()) return Value::Date(d.date);
      OraTimestamp ts;
      ts.date = d.date;
      ts.nanos = d.nanos;
      // A TIMESTAMP WITH TIME ZONE column always reports a zone, even when the stored text carries
      // none.
      ts.has_zone = d.has_zone || t.kind == TypeKind::TimestampTZ;
      ts.zone_minutes = static_cast<int16_t>(d.zone_minutes);
      return Value::Timestamp(ts);
    }
    return Value::Text(std::string(s));
  }
  switch (type) {
    case SQLITE_INTEGER:
      // Example: integer 42 stored in a character column is fetched as Text "42".
      if (t.IsCharacter()) return Value::Text(std::to_string(sqlite3_column_int64(st, i)));
      return Value::Integer(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: {
      Number n = Normalize(sqlite3_column_double(st, i));
      if (t.IsCharacter()) return Value::Text(NumberToText(n));
      return number(n);
    }
    case SQLITE_BLOB: {
      const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
      return Value::Raw(std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))));
    }
    default:
      if (t.IsBinary()) {
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return Value::Raw(std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))));
      }
      return Value::Text(text());
  }
}

// The input index of each SQL parameter (`?N` is input N-1; anonymous ones go in order).
std::vector<int> ParameterInputs(sqlite3_stmt* st) {
  // Example: parameters ?3 then ?1 map to inputs {2, 0}, and an unnamed second parameter maps to
  // input 1.
  int count = sqlite3_bind_parameter_count(st);
  std::vector<int> out(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(st, i);
    out[static_cast<size_t>(i - 1)] = name ? std::atoi(name + 1) - 1 : i - 1;
  }
  return out;
}

}  // namespace

StatementImpl::StatementImpl(SessionImpl& session, std::shared_ptr<const PreparedText> prepared)
    : session_(&session), p_(std::move(prepared)) {
  // The destructor undoes this registration, but only while session_ is still set.
  session_->RegisterStatement(this, true);
}

// After Detach, session_ is null, so nothing is unregistered and Detach below only clears local
// state.
StatementImpl::~StatementImpl() {
  if (session_) {
    session_->RegisterCursor(this, false);
    session_->RegisterStatement(this, false);
  }
  Detach();
}

// Finalizes every SQLite statement this object prepared and forgets the session. After this,
// Execute, Fetch and OpenCursor throw ORA-03114. sqlite3_finalize accepts null, so slots never
// prepared need no check.
void StatementImpl::Detach() {
  cursor_ = nullptr;
  open_ = false;
  buffered_.clear();
  for (sqlite3_stmt* s : compiled_) sqlite3_finalize(s);
  compiled_.clear();
  params_.clear();
  sqlite3_finalize(lock_stmt_);
  lock_stmt_ = nullptr;
  sqlite3_finalize(lazy_stmt_);
  lazy_stmt_ = nullptr;
  lazy_for_.reset();
  lock_params_.clear();
  session_ = nullptr;
}

// Both vectors grow together, so params_[i] always describes compiled_[i]. New slots start null
// and are prepared on first use. A prepare failure is raised as the Oracle error for the
// translation.
sqlite3_stmt* StatementImpl::Compiled(size_t i) {
  if (compiled_.size() <= i) {
    compiled_.resize(i + 1, nullptr);
    params_.resize(i + 1);
  }
  if (!compiled_[i]) {
    const std::string& sql = p_->tr.sql[i];
    int rc = sqlite3_prepare_v3(session_->Connection(), sql.c_str(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &compiled_[i], nullptr);
    if (rc != SQLITE_OK) throw session_->DmlError(rc, p_->tr);
    params_[i] = ParameterInputs(compiled_[i]);
  }
  return compiled_[i];
}

// Binds each SQLite parameter from inputs[params[i-1]]; an index past the end of `inputs` binds
// NULL. With `copy` false, text and blobs point into `inputs`, which must then stay alive until
// the statement is reset. Dates, timestamps and LOBs are built in locals and always copied.
void StatementImpl::Bind(sqlite3_stmt* st, const std::vector<int>& params,
                         const std::vector<Value>& inputs, bool copy) {
  sqlite3_destructor_type how = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
  int count = static_cast<int>(params.size());
  for (int i = 1; i <= count; ++i) {
    size_t idx = static_cast<size_t>(params[static_cast<size_t>(i - 1)]);
    if (idx >= inputs.size()) {
      sqlite3_bind_null(st, i);
      continue;
    }
    const Value& v = inputs[idx];
    switch (v.kind()) {
      case Value::Kind::Null:
        sqlite3_bind_null(st, i);
        break;
      case Value::Kind::Integer:
        sqlite3_bind_int64(st, i, v.AsInteger());
        break;
      case Value::Kind::Real:
        sqlite3_bind_double(st, i, v.AsReal());
        break;
      case Value::Kind::Text:
        sqlite3_bind_text(st, i, v.AsBytes().data(), static_cast<int>(v.AsBytes().size()), how);
        break;
      case Value::Kind::Raw:
        sqlite3_bind_blob(st, i, v.AsBytes().data(), static_cast<int>(v.AsBytes().size()), how);
        break;
      case Value::Kind::Date: {
        DateTime d;
        d.date = v.AsDate();
        std::string s = FormatStored(d, false);
        sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
      case Value::Kind::Timestamp: {
        DateTime d;
        d.date = v.AsTimestamp().date;
        d.nanos = v.AsTimestamp().nanos;
        d.has_zone = v.AsTimestamp().has_zone;
        d.zone_minutes = v.AsTimestamp().zone_minutes;
        std::string s = FormatStored(d, true, d.has_zone);
        sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
      case Value::Kind::Lob: {
        // Bound by content; an empty LOB is a zero-length value, which stays an empty LOB.
        LobStore& lobs = session_->Lobs();
        std::string bytes;
        if (lobs.Kind(v.AsInteger()) == LobKind::BFile) {
          std::string file;
          lobs.FileName(v.AsInteger(), &bytes, &file);
          // The blob holds the first name part, a NUL byte and the file name.
          bytes += '\0' + file;  // as ora_bfilename stores it
          sqlite3_bind_blob(st, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
          break;
        }
        bytes = lobs.Contents(v.AsInteger());
        // A non-empty CLOB or NCLOB binds as text. An empty one binds as a zero-length blob, as
        // does every BLOB.
        if (lobs.Kind(v.AsInteger()) != LobKind::Blob && !bytes.empty())
          sqlite3_bind_text(st, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        else
          sqlite3_bind_blob(st, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
      }
      case Value::Kind::Cursor:
        throw OraError(3001, "unimplemented feature");
    }
  }
}

// Resets the SQLite cursor so it stops reading, drops buffered rows and unregisters an open cursor
// from the session. With nothing open it only clears fields.
void StatementImpl::Reset() {
  if (cursor_) sqlite3_reset(cursor_);
  cursor_ = nullptr;
  buffered_.clear();
  buffered_mode_ = false;
  if (open_ && session_) session_->RegisterCursor(this, false);
  open_ = false;
}

void StatementImpl::CloseCursor() { Reset(); }

// Only a PL/SQL block with a placeholder at `index` accepts a table. Binding again to the same
// index replaces the earlier table, and the table stays bound for later Executes.
void StatementImpl::BindTable(size_t index, std::vector<Value> elements, size_t max_elements) {
  if (p_->parse.stmt->kind != K::PlSqlBlock || index >= p_->placeholders.size())
    throw OraError(6550, "PLS-00103: a PL/SQL table can only be bound to a placeholder of a block");
  tables_[index] = {std::move(elements), max_elements};
}

void StatementImpl::Execute(const std::vector<Value>& inputs,
                            std::vector<std::vector<Value>>* outputs) {
  if (!session_) throw OraError(3114, "not connected to ORACLE");
  session_->CheckAlive();
  session_->Lobs().Sync();
  // Closes the cursor left by the previous Execute before anything new runs.
  Reset();
  lob_rowid_ = -1;
  // Inside our own write transaction no other session can change the schema.
  if (sqlite3_get_autocommit(session_->Connection())) p_ = session_->Refresh(p_);
  row_count_ = 0;
  if (rowid_fetched_) rowid_ = -1;  // a fetched row's rowid nobody asked for is gone
  const sql::Stmt& s = *p_->parse.stmt;
  CheckNotMutating(*session_, p_->tr.objects);
  // A refreshed translation can have fewer SQL texts than are cached. The cache is then dropped so
  // that Compiled prepares again against the current tr.sql.
  if (p_->translated && compiled_.size() > p_->tr.sql.size()) {
    compiled_.clear();
    params_.clear();
  }
  switch (s.kind) {
    case K::Select:
      ExecuteQuery(inputs);
      break;
    case K::Insert:
    case K::Update:
    case K::Delete:
    case K::Merge:
      ExecuteDml(inputs, outputs);
      break;
    case K::PlSqlBlock:
      ExecuteBlock(inputs, outputs);
      break;
    default:
      ExecuteOther();
      break;
  }
}

// Fills `row` with the first `columns` result columns; extra columns such as a trailing rowid are
// read by the callers. Lazy LOB columns give Null or Value::Lob(0). Text in character, unknown or
// rowid columns is copied straight in, and everything else goes through Convert.
void StatementImpl::ReadRow(sqlite3_stmt* st, Row& row, size_t columns) {
  const auto& types = p_->tr.column_types;
  row.resize(columns);
  for (size_t i = 0; i < columns; ++i) {
    int col = static_cast<int>(i);
    if (!lazy_lobs_.empty() && lazy_lobs_[i]) {
      // typeof() of the column: "null" or the name of a storage class.
      bool null = sqlite3_column_bytes(st, col) == 4 &&
                  std::memcmp(sqlite3_column_text(st, col), "null", 4) == 0;
      row[i] = null ? Value() : Value::Lob(0);
      continue;
    }
    // Character data straight into the row's buffer: the common case of a fetch loop.
    if (sqlite3_column_type(st, col) == SQLITE_TEXT &&
        (types[i].IsCharacter() || types[i].kind == TypeKind::Unknown ||
         types[i].kind == TypeKind::Rowid)) {
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      row[i].SetText(p, static_cast<size_t>(sqlite3_column_bytes(st, col)));
      continue;
    }
    row[i] = Convert(st, col, types[i]);
  }
}

bool StatementImpl::StepDml(sqlite3_stmt* st, const Translation& tr) {
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The error is built from the step's result before the reset.
  OraError e = session_->DmlError(rc, tr);
  sqlite3_reset(st);
  throw e;
}

// Binds with copies because the cursor outlives `inputs`. FOR UPDATE reads every row up front into
// buffered_ through LockAndRead; otherwise the SQLite statement itself is the cursor that Fetch
// steps. Either way the cursor counts as open and is registered with the session.
void StatementImpl::ExecuteQuery(const std::vector<Value>& inputs) {
  const std::vector<int>* params = nullptr;
  // May substitute a wrapped statement that reads lazy LOB columns as typeof() only, along with
  // that statement's parameter map.
  sqlite3_stmt* st = ChooseQueryStatement(Compiled(0), &params);
  sqlite3_reset(st);
  Bind(st, *params, inputs, true);
  const Translation& tr = p_->tr;
  size_t visible = tr.columns.size();
  if (tr.for_update) {
    LockAndRead(st, visible);
  } else {
    cursor_ = st;
  }
  open_ = true;
  session_->RegisterCursor(this, true);
}

void StatementImpl::SetRowId(int64_t object, int64_t rowid, bool fetched) {
  rowid_object_ = object;
  rowid_ = rowid;
  rowid_fetched_ = fetched;
}

// Encodes the pending rowid once and caches the text, so repeated calls return the same string
// until a new rowid is set. Example: after a fetch sets rowid 5 of object 3, the first call
// encodes (3, 5) and sets rowid_ back to -1.
const std::string& StatementImpl::LastRowId() const {
  if (rowid_ >= 0) {
    last_rowid_ = EncodeRowid(rowid_object_, rowid_);
    rowid_ = -1;
  }
  return last_rowid_;
}

bool StatementImpl::StepRow(Row& row) {
  int rc = sqlite3_step(cursor_);
  if (rc == SQLITE_ROW) {
    size_t n = p_->tr.columns.size();
    ReadRow(cursor_, row, n);
    // The translation then adds one result column after the select list holding the row's rowid,
    // used for LOB locators and LastRowId.
    if (p_->tr.fetch_rowid_obj) {
      lob_rowid_ = sqlite3_column_int64(cursor_, static_cast<int>(n));
      SetRowId(p_->tr.fetch_rowid_obj, lob_rowid_, true);
    }
    return true;
  }
  OraError err(0, "");
  bool failed = rc != SQLITE_DONE;
  // The error is captured before Reset, and only then thrown, so the cursor is closed on both the
  // end and the failure path.
  if (failed) err = session_->DmlError(rc, p_->tr);
  Reset();
  if (failed) throw err;
  return false;
}

bool StatementImpl::Fetch(Row& row) {
  if (!session_) throw OraError(3114, "not connected to ORACLE");
  session_->CheckAlive();
  session_->Lobs().Sync();
  if (!open_) throw OraError(1002, "fetch out of sequence");
  if (buffered_mode_) {
    if (buffered_.empty()) {
      Reset();
      return false;
    }
    row = std::move(buffered_.front());
    buffered_.pop_front();
    // Only rows longer than the select list carry the trailing rowid that Materialize or
    // ReadLockedRows appended. It is stripped here and kept as lob_rowid_.
    if ((p_->tr.fetch_rowid_obj || p_->tr.for_update) && row.size() > p_->tr.columns.size()) {
      lob_rowid_ = row.back().AsInteger();
      if (p_->tr.fetch_rowid_obj) SetRowId(p_->tr.fetch_rowid_obj, lob_rowid_, true);
      row.pop_back();
    }
    ++row_count_;
    return true;
  }
  if (!StepRow(row)) return false;
  ++row_count_;
  return true;
}

// Steps the rest of a live cursor into buffered_, appending the rowid column as StepRow would read
// it so Fetch can strip it later. It then resets the SQLite statement so it no longer reads. It
// does nothing for a closed, already buffered or cursor-less statement.
void StatementImpl::Materialize() {
  if (!open_ || buffered_mode_ || !cursor_) return;
  std::deque<Row> rest;
  for (;;) {
    int rc = sqlite3_step(cursor_);
    if (rc != SQLITE_ROW) break;
    Row r;
    size_t n = p_->tr.columns.size();
    ReadRow(cursor_, r, n);
    if (p_->tr.fetch_rowid_obj)
      r.push_back(Value::Integer(sqlite3_column_int64(cursor_, static_cast<int>(n))));
    rest.push_back(std::move(r));
  }
  sqlite3_reset(cursor_);
  cursor_ = nullptr;
  buffered_ = std::move(rest);
  buffered_mode_ = true;
}

// When the translation has lock SQL, selects the rowids the DML will touch (column 0) and adds
// them to `rowids`. It acquires row locks on them before any change, passing -1 as the wait and
// 30006 as the error. Inputs are bound without copying because they outlive this call.
void StatementImpl::LockTargetRows(const std::vector<Value>& inputs, std::vector<int64_t>* rowids) {
  const Translation& tr = p_->tr;
  if (tr.lock_sql.empty()) return;
  if (!lock_stmt_) {
    int rc = sqlite3_prepare_v3(session_->Connection(), tr.lock_sql.c_str(), -1,
                                SQLITE_PREPARE_PERSISTENT, &lock_stmt_, nullptr);
    if (rc != SQLITE_OK) throw session_->DmlError(rc, tr);
    lock_params_ = ParameterInputs(lock_stmt_);
  }
  sqlite3_reset(lock_stmt_);
  Bind(lock_stmt_, lock_params_, inputs, false);
  std::vector<std::pair<int64_t, int64_t>> rows;
  while (StepDml(lock_stmt_, tr)) {
    int64_t rid = sqlite3_column_int64(lock_stmt_, 0);
    rows.emplace_back(tr.target_obj, rid);
    rowids->push_back(rid);
  }
  sqlite3_reset(lock_stmt_);
  session_->Locks().Acquire(rows, -1, 30006);
}

void StatementImpl::ExecuteDml(const std::vector<Value>& inputs,
                               std::vector<std::vector<Value>>* outputs) {
  // The row-by-row executor's own changes of a table with triggers take the plain path.
  if (p_->row_dml && (!p_->translated || session_->PackageState<DmlFiringState>().plain == 0)) {
    // Row-by-row execution reports its last rowid as text, which is decoded back into object and
    // rowid.
    RowDmlResult r = RunRowDml(*session_, *p_, inputs, outputs);
    row_count_ = r.rows;
    int64_t obj = 0, rid = 0;
    if (!r.last_rowid.empty() && DecodeRowid(r.last_rowid, &obj, &rid)) SetRowId(obj, rid, false);
    return;
  }
  const Translation& tr = p_->tr;
  sqlite3* db = session_->Connection();
  session_->BeginWrite();
  std::vector<int64_t> rowids;
  LockTargetRows(inputs, &rowids);
  bool multi = tr.sql.size() > 1;
  // Several SQL texts run under one savepoint, so a failure in any of them rolls back those before
  // it and leaves no partial effect.
  if (multi) Exec(db, "SAVEPOINT \"stmt$\"");
  try {
    int64_t changes = 0;
    for (size_t i = 0; i < tr.sql.size(); ++i) {
      sqlite3_stmt* st = Compiled(i);
      sqlite3_reset(st);
      Bind(st, params_[i], inputs, false);
      while (StepDml(st, tr)) {
        // RETURNING rowid, expr…
        int64_t rid = sqlite3_column_int64(st, 0);
        rowids.push_back(rid);
        if (outputs) {
          // outputs grows to one list per placeholder. Each RETURNING expression k appends one
          // value per row to the list of its INTO placeholder.
          if (outputs->size() < p_->placeholders.size()) outputs->resize(p_->placeholders.size());
          const auto& into = p_->parse.stmt->returning.into;
          for (size_t k = 0; k < into.size(); ++k)
            (*outputs)[static_cast<size_t>(into[k])].push_back(ReturnedValue(st, k, rid));
        }
      }
      sqlite3_reset(st);
      // Counts the rows changed by the statement just finished and sums them across all SQL texts.
      changes += sqlite3_changes64(db);
    }
    if (multi) Exec(db, "RELEASE \"stmt$\"");
    row_count_ = static_cast<uint64_t>(changes);
  } catch (...) {
    if (multi) {
      // Results are ignored here so the original exception is the one that propagates.
      sqlite3_exec(db, "ROLLBACK TO \"stmt$\"", nullptr, nullptr, nullptr);
      sqlite3_exec(db, "RELEASE \"stmt$\"", nullptr, nullptr, nullptr);
    }
    throw;
  }
  // A plain INSERT … VALUES without RETURNING takes its rowid from sqlite3_last_insert_rowid.
  // Other DML uses the last rowid locked or returned, and nothing is set when no row changed.
  if (p_->parse.stmt->kind == K::Insert && tr.insert_values && !tr.returning) {
    if (row_count_) SetRowId(tr.target_obj, sqlite3_last_insert_rowid(db), false);
  } else if (!rowids.empty() && row_count_) {
    SetRowId(tr.target_obj, rowids.back(), false);
  }
}

// Builds host binds keyed by placeholder name; a name that repeats in the block is bound once,
// from its first occurrence. A bound table becomes entries 1..n, while a scalar takes inputs[i],
// or Null when `inputs` is short. Example: elements {a, b} become table {1: a, 2: b}.
std::map<std::string, plsql::HostBind> StatementImpl::BlockBinds(
    const std::vector<Value>& inputs) const {
  const auto& ph = p_->placeholders;
  std::map<std::string, plsql::HostBind> binds;
  for (size_t i = 0; i < ph.size(); ++i) {
    if (binds.count(ph[i].name)) continue;
    plsql::HostBind& b = binds[ph[i].name];
    auto t = tables_.find(i);
    if (t == tables_.end()) {
      b.value = i < inputs.size() ? inputs[i] : Value();
      continue;
    }
    b.is_table = true;
    b.max_elements = t->second.second;
    for (size_t k = 0; k < t->second.first.size(); ++k)
      b.table[static_cast<int64_t>(k) + 1] = t->second.first[k];
  }
  return binds;
}

void StatementImpl::BlockOutputs(std::map<std::string, plsql::HostBind>& binds,
                                 std::vector<std::vector<Value>>* outputs) const {
  // Every table is checked against its limit before outputs are written, so ORA-06513 is raised
  // even when the caller wants no outputs. Example: max_elements 2 with 3 entries throws.
  for (auto& [name, b] : binds)
    if (b.is_table && b.table.size() > b.max_elements)
      throw OraError(6513, "PL/SQL: index for PL/SQL table out of range for host language array");
  if (!outputs) return;
  const auto& ph = p_->placeholders;
  outputs->assign(ph.size(), {});
  // Each placeholder receives its bind's value, or the table's entries in index order. Repeated
  // names get copies of the same bind.
  for (size_t i = 0; i < ph.size(); ++i) {
    plsql::HostBind& b = binds[ph[i].name];
    if (!b.is_table) {
      (*outputs)[i].push_back(b.value);
      continue;
    }
    for (const auto& [index, v] : b.table) (*outputs)[i].push_back(v);
  }
}

void StatementImpl::ExecuteBlock(const std::vector<Value>& inputs,
                                 std::vector<std::vector<Value>>* outputs) {
  auto binds = BlockBinds(inputs);
  SessionImpl::StatementMark mark = session_->MarkStatement();
  // Running the block, collecting outputs and the client's check all happen inside the statement
  // mark, so a throw from any of them undoes the block's work.
  try {
    RunPlSqlBlock(*session_, p_->text, binds);
    BlockOutputs(binds, outputs);
    if (output_check_ && outputs) output_check_(*outputs);
  } catch (...) {
    session_->UndoStatement(mark);
    throw;
  }
  session_->EndStatement(mark);
  row_count_ = 1;
}

// SET TRANSACTION and LOCK TABLE are accepted and do nothing here. Every kind not listed goes to
// the session as DDL.
void StatementImpl::ExecuteOther() {
  const sql::Stmt& s = *p_->parse.stmt;
  switch (s.kind) {
    case K::Commit:
      session_->Commit();
      break;
    case K::Rollback:
      if (s.savepoint.empty())
        session_->Rollback();
      else
        session_->RollbackTo(s.savepoint);
      break;
    case K::Savepoint:
      session_->Savepoint(s.savepoint);
      break;
    case K::AlterSession:
      session_->AlterSession(s);
      break;
    case K::SetTransaction:
      break;
    case K::LockTable:
      break;
    case K::PlSqlBlock:
      throw OraError(3001, "unimplemented feature", s.offset);  // handled in Execute
    default:
      session_->ExecuteDdl(s);
      break;
  }
}

// Reads RETURNING column k+1, since column 0 holds the rowid. Only a non-null LOB value returned
// by a plain column name gets a locator naming the target table's row. Expressions, NULLs and
// non-LOB types come back as converted values.
Value StatementImpl::ReturnedValue(sqlite3_stmt* st, size_t k, int64_t rowid) {
  const Translation& tr = p_->tr;
  const SqlType& t = tr.returning_types[k];
  const sql::Expr& x = *p_->parse.stmt->returning.exprs[k];
  int col = static_cast<int>(k + 1);
  bool lob = t.kind == TypeKind::Clob || t.kind == TypeKind::NClob || t.kind == TypeKind::Blob;
  if (!lob || x.kind != sql::Expr::Kind::Name || sqlite3_column_type(st, col) == SQLITE_NULL)
    return Convert(st, col, t);
  LobKind kind = t.kind == TypeKind::Clob    ? LobKind::Clob
                 : t.kind == TypeKind::NClob ? LobKind::NClob
                                             : LobKind::Blob;
  return Value::Lob(session_->Lobs().ForRow(kind, tr.target_owner + "." + tr.target_name,
                                            x.parts.back(), rowid, true));
}

}  // namespace ociembedded
