/*
 * Runs an OCI7 cursor on an OCI8 statement handle and error handle. Parse prepares the statement,
 * running DDL at once and describing the rest. Bind and Define record the client's buffers, and
 * ApplyDefines turns the defines into OCI defines before a fetch. LONG columns are always fetched
 * in pieces into per-row strings, so ReadLong can serve them. A cursor bound as a REF CURSOR is
 * handed its result set by the execution that fills it. Publish copies counts, codes and the ROWID
 * into the data area.
 */
#include "embedded/oci/oci7_cursor.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "embedded/oci/api_support.h"
#include "embedded/oci/oci7_logon.h"
#include "embedded/oci/rowid_descriptor.h"
#include "embedded/oci/sql_text_scan.h"
#include "embedded/oci/statement_handle.h"

namespace ociembedded::oci {

namespace {

// The size of each piece offered to a dynamic LONG define: a row's string grows by this much per
// piece and is then trimmed back to what was written.
constexpr ub4 kLongPiece = 65536;

bool IsLongType(ub2 type) { return type == SQLT_LNG || type == SQLT_LBI; }

OraText* Text(const std::string& s) {
  return reinterpret_cast<OraText*>(const_cast<char*>(s.data()));
}

// The widest text of a column's values, as odescr reports it.
sb4 DisplaySize(const ColumnInfo& c) {
  switch (c.data_type) {
    case SQLT_NUM:
      // Example: NUMBER(10) gives 12, and a NUMBER with no precision gives 40.
      return c.precision > 0 ? c.precision + 2 : 40;
    case SQLT_DAT:
      return 9;
    case SQLT_RDD:
    case SQLT_RID:
      return 18;
    default:
      return c.data_size;
  }
}

}  // namespace

Oci7Cursor::~Oci7Cursor() {
  logon_.RemoveCursor(this);
  if (stmt_) OCIHandleFree(stmt_, OCI_HTYPE_STMT);
  if (err_) OCIHandleFree(err_, OCI_HTYPE_ERROR);
}

Oci7Outcome Oci7Cursor::Open() {
  OCIEnv* env = logon_.Environment();
  // Either allocation failing is reported as not logged on. A handle allocated before the failure
  // is kept and freed by the destructor.
  if (OCIHandleAlloc(env, reinterpret_cast<void**>(&stmt_), OCI_HTYPE_STMT, 0, nullptr) !=
          OCI_SUCCESS ||
      OCIHandleAlloc(env, reinterpret_cast<void**>(&err_), OCI_HTYPE_ERROR, 0, nullptr) !=
          OCI_SUCCESS)
    return Oci7Outcome::Error(1012, "not logged on");
  return {};
}

StmtHandle* Oci7Cursor::Statement() const { return Lookup<StmtHandle>(stmt_); }

bool Oci7Cursor::IsQuery() const {
  // A cursor handed a REF CURSOR result counts as a query whatever its statement type says.
  if (result_set_) return true;
  StmtHandle* s = Statement();
  return s != nullptr && s->StatementType() == OCI_STMT_SELECT;
}

Oci7Outcome Oci7Cursor::Outcome(sword status) const { return Oci7Logon::OutcomeOf(status, err_); }

Oci7Outcome Oci7Cursor::Parse(std::string sql, bool deferred) {
  // Every bind, define and LONG buffer of the previous statement is dropped, so the client binds
  // and defines again after each parse.
  binds_.clear();
  cursor_binds_.clear();
  defines_.clear();
  longs_.clear();
  parsed_ = ddl_done_ = described_ = defines_applied_ = result_set_ = false;
  last_batch_rows_ = peeked_rows_ = 0;
  Oci7Outcome o = Outcome(
      OCIStmtPrepare(stmt_, err_, Text(sql), static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, 0));
  if (o.code) return o;
  parsed_ = true;
  if (deferred) return {};
  const ub2 type = Statement()->StatementType();
  // DDL runs at parse time, and ddl_done_ makes the next Execute a no-op instead of running the
  // statement twice.
  if (type == OCI_STMT_CREATE || type == OCI_STMT_DROP || type == OCI_STMT_ALTER) {
    o = Outcome(
        OCIStmtExecute(logon_.ServiceContext(), stmt_, err_, 1, 0, nullptr, nullptr, OCI_DEFAULT));
    ddl_done_ = o.code == 0;
    return o;
  }
  return EnsureDescribed();
}

Oci7Outcome Oci7Cursor::EnsureDescribed() {
  if (described_) return {};
  if (!parsed_) return Oci7Outcome::Error(1003, "no statement parsed");
  // A describe-only execute fills the column list. A failure leaves described_ false, so the next
  // call tries again.
  Oci7Outcome o = Outcome(OCIStmtExecute(logon_.ServiceContext(), stmt_, err_, 0, 0, nullptr,
                                         nullptr, OCI_DESCRIBE_ONLY));
  described_ = o.code == 0;
  return o;
}

Oci7Outcome Oci7Cursor::Bind(const std::string& name, const Oci7Buffer& b, ub4 max_elements,
                             ub4* current_elements) {
  if (!parsed_) return Oci7Outcome::Error(1003, "no statement parsed");
  if (b.type == SQLT_CUR) return BindCursor(name, b);
  // Rebinding a name as an ordinary variable drops any cursor bind of that name, so Execute no
  // longer hands that cursor a result set.
  cursor_binds_.erase(NormalizeBindName(name));
  OCIBind*& handle = binds_[NormalizeBindName(name)];
  return Outcome(OCIBindByName(stmt_, &handle, err_, Text(name), static_cast<sb4>(name.size()),
                               b.data, b.size, static_cast<ub2>(b.type), b.indicators, b.lengths,
                               b.rcodes, max_elements, current_elements, OCI_DEFAULT));
}

Oci7Outcome Oci7Cursor::BindCursor(const std::string& name, const Oci7Buffer& b) {
  // For SQLT_CUR the bind's data is another cursor's data area, which must be a live cursor other
  // than this one.
  const auto* area = reinterpret_cast<const cda_def*>(b.data);
  Oci7Cursor* target = Oci7Areas::Instance().CursorOf(area);
  if (target == nullptr || target == this) return Oci7Outcome::Error(1001, "invalid cursor");
  const std::string key = NormalizeBindName(name);
  OCIBind*& handle = binds_[key];
  // Binds the address of the target's statement handle as SQLT_RSET, with no lengths, return codes
  // or arrays.
  Oci7Outcome o = Outcome(OCIBindByName(
      stmt_, &handle, err_, Text(name), static_cast<sb4>(name.size()), &target->stmt_,
      sizeof target->stmt_, SQLT_RSET, b.indicators, nullptr, nullptr, 0, nullptr, OCI_DEFAULT));
  // The data area is kept rather than the cursor, so Execute validates it again and skips a cursor
  // closed in the meantime.
  if (o.code == 0) cursor_binds_[key] = area;
  return o;
}

void Oci7Cursor::AdoptResultSet() {
  binds_.clear();
  cursor_binds_.clear();
  defines_.clear();
  longs_.clear();
  // Marked parsed and described so that Execute does nothing and Fetch reads the rows the
  // producing execution opened.
  parsed_ = described_ = result_set_ = true;
  ddl_done_ = defines_applied_ = false;
  last_batch_rows_ = peeked_rows_ = 0;
}

Oci7Outcome Oci7Cursor::Define(sword position, const Oci7Buffer& buffer) {
  if (!parsed_) return Oci7Outcome::Error(1003, "no statement parsed");
  if (position < 1) return Oci7Outcome::Error(1007, "variable not in select list");
  // Before a describe the position cannot be checked against the select list; ApplyDefines checks
  // it at the next fetch.
  if (described_ && static_cast<size_t>(position) > Statement()->Columns().size())
    return Oci7Outcome::Error(1007, "variable not in select list");
  defines_[static_cast<ub4>(position)].buffer = buffer;
  defines_applied_ = false;
  return {};
}

Oci7Outcome Oci7Cursor::Describe(sword position, Oci7Column& column) {
  if (Oci7Outcome o = EnsureDescribed(); o.code) return o;
  const auto& columns = Statement()->Columns();
  if (position < 1 || static_cast<size_t>(position) > columns.size())
    return Oci7Outcome::Error(1007, "variable not in select list");
  const ColumnInfo& c = columns[static_cast<size_t>(position) - 1];
  column.db_size = c.data_size;
  column.db_type = static_cast<sb2>(c.data_type);
  column.name = c.name;
  column.display_size = DisplaySize(c);
  column.precision = c.precision;
  column.scale = c.scale;
  column.nullable = c.nullable ? 1 : 0;
  return {};
}

Oci7Outcome Oci7Cursor::Execute(ub4 iterations, ub4 row_offset) {
  if (!parsed_) return Oci7Outcome::Error(1003, "no statement parsed");
  if (ddl_done_) {
    ddl_done_ = false;  // ran at parse time
    return {};
  }
  if (result_set_) return {};  // opened by the execution that produced it
  last_batch_rows_ = 0;
  peeked_rows_ = 0;
  const ub4 commit = logon_.AutoCommit() ? OCI_COMMIT_ON_SUCCESS : OCI_DEFAULT;
  if (IsQuery()) {
    // A query runs with zero iterations and no commit mode; its rows come later from Fetch.
    Oci7Outcome o = Outcome(
        OCIStmtExecute(logon_.ServiceContext(), stmt_, err_, 0, 0, nullptr, nullptr, OCI_DEFAULT));
    described_ = o.code == 0;
    return o;
  }
  Oci7Outcome o = Outcome(OCIStmtExecute(logon_.ServiceContext(), stmt_, err_, iterations,
                                         row_offset, nullptr, nullptr, commit));
  // A truncation (ORA-01406) still counts as executed, so the bound cursors take their result
  // sets.
  if (o.code == 0 || o.code == 1406)
    for (const auto& [name, area] : cursor_binds_)
      if (Oci7Cursor* target = Oci7Areas::Instance().CursorOf(area)) target->AdoptResultSet();
  return o;
}

Oci7Outcome Oci7Cursor::ApplyDefines() {
  if (defines_applied_) return {};
  if (Oci7Outcome o = EnsureDescribed(); o.code) return o;
  const auto& columns = Statement()->Columns();
  for (auto& [position, d] : defines_) {
    if (position > columns.size()) return Oci7Outcome::Error(1007, "variable not in select list");
    // LONG columns are defined dynamically by the loop below, whatever buffer the client gave for
    // them.
    if (IsLongType(columns[position - 1].data_type)) continue;
    // CURSOR(…) columns are fetched through the OCI8 calls only.
    if (columns[position - 1].data_type == SQLT_RSET)
      return Oci7Outcome::Error(3001, "unimplemented feature");
    const Oci7Buffer& b = d.buffer;
    Oci7Outcome o = Outcome(OCIDefineByPos(stmt_, &d.handle, err_, position, b.data, b.size,
                                           static_cast<ub2>(b.type), b.indicators, b.lengths,
                                           b.rcodes, OCI_DEFAULT));
    if (o.code) return o;
  }
  // Every LONG column is kept whole, defined or not, so that oflng can read it.
  for (ub4 position = 1; position <= columns.size(); ++position) {
    const ub2 type = columns[position - 1].data_type;
    if (!IsLongType(type)) continue;
    LongColumn& l = longs_[position];
    l.position = position;
    // With INT_MAX as the size and OCI_DYNAMIC_FETCH, the data arrives in pieces through
    // LongPiece, which receives this column's LongColumn as its context.
    Oci7Outcome o = Outcome(OCIDefineByPos(stmt_, &l.handle, err_, position, nullptr, INT_MAX, type,
                                           nullptr, nullptr, nullptr, OCI_DYNAMIC_FETCH));
    if (o.code == 0) o = Outcome(OCIDefineDynamic(l.handle, err_, &l, &Oci7Cursor::LongPiece));
    if (o.code) return o;
  }
  defines_applied_ = true;
  return {};
}

sb4 Oci7Cursor::LongPiece(void* context, OCIDefine*, ub4 row, void** buf, ub4** length, ub1*,
                          void** indicator, ub2** rcode) {
  auto& l = *static_cast<LongColumn*>(context);
  // row counts within the batch, and Fetch sized rows to the batch, so a row beyond it fails the
  // fetch.
  if (row >= l.rows.size()) return OCI_ERROR;
  if (l.piece_open) {
    std::string& previous = l.rows[l.row];
    // The previous piece is trimmed to the bytes OCI reported in piece_length. Example: for a
    // 1000-byte value the string is 65536 bytes after the first piece, and 65536 - 65536 + 1000 =
    // 1000 after trimming.
    previous.resize(previous.size() - kLongPiece + l.piece_length);
  }
  std::string& value = l.rows[row];
  const size_t used = value.size();
  value.resize(used + kLongPiece);
  l.row = row;
  l.piece_open = true;
  l.piece_length = kLongPiece;
  static thread_local ub2 ignored_rcode;
  *buf = value.data() + used;
  *length = &l.piece_length;
  *indicator = &l.indicators[row];
  *rcode = &ignored_rcode;
  return OCI_CONTINUE;
}

void Oci7Cursor::CloseLongPieces() {
  for (auto& [position, l] : longs_) {
    if (!l.piece_open) continue;
    std::string& value = l.rows[l.row];
    // The last piece of each column is trimmed here, since no further callback will do it.
    value.resize(value.size() - kLongPiece + l.piece_length);
    l.piece_open = false;
  }
}

Oci7Outcome Oci7Cursor::CopyLongColumns(ub4 rows) {
  Oci7Outcome result;
  // Only LONG columns the client defined are copied into its buffers; the others are served by
  // ReadLong alone.
  for (auto& [position, d] : defines_) {
    auto it = longs_.find(position);
    if (it == longs_.end()) continue;
    const Oci7Buffer& b = d.buffer;
    for (ub4 r = 0; r < rows; ++r) {
      const std::string& value = it->second.rows[r];
      sb2* ind = b.indicators ? b.indicators + r : nullptr;
      ub2* len = b.lengths ? b.lengths + r : nullptr;
      ub2* rcode = b.rcodes ? b.rcodes + r : nullptr;
      if (it->second.indicators[r] == -1) {
        // A NULL without an indicator stops the copy with ORA-01405.
        if (ind == nullptr) return Oci7Outcome::Error(1405, "fetched column value is NULL");
        *ind = -1;
        if (len) *len = 0;
        if (rcode) *rcode = 1405;
        continue;
      }
      // One byte is kept for the SQLT_STR terminator. Example: a 10-byte SQLT_STR buffer and a
      // 20-byte value give 9 bytes plus a NUL, length 9, rcode 1406 and indicator 20.
      const size_t room = b.size <= 0 ? 0 : static_cast<size_t>(b.size) - (b.type == SQLT_STR);
      const size_t n = std::min(room, value.size());
      ub1* target =
          b.data ? b.data + static_cast<size_t>(r) * static_cast<size_t>(b.size) : nullptr;
      if (target) {
        std::memcpy(target, value.data(), n);
        if (b.type == SQLT_STR && b.size > 0) target[n] = 0;
      }
      const bool truncated = n < value.size();
      if (len) *len = static_cast<ub2>(std::min<size_t>(n, 65535));
      if (rcode) *rcode = truncated ? 1406 : 0;
      if (ind) *ind = !truncated ? 0 : value.size() > 32767 ? -2 : static_cast<sb2>(value.size());
      // Only the first truncation becomes the result; copying goes on for the remaining rows and
      // columns.
      if (truncated && result.code == 0)
        result = Oci7Outcome::Error(1406, "fetched column value was truncated");
    }
  }
  return result;
}

Oci7Outcome Oci7Cursor::Fetch(ub4 rows) {
  if (!parsed_ || !IsQuery()) return Oci7Outcome::Error(1002, "fetch out of sequence");
  if (Oci7Outcome o = ApplyDefines(); o.code) return o;
  for (auto& [position, l] : longs_) {
    // Each row slot starts empty and NULL, and LongPiece hands OCI the indicator of each row it
    // fills.
    l.rows.assign(rows, std::string());
    l.indicators.assign(rows, -1);
    l.piece_open = false;
  }
  Oci7Outcome o = Outcome(OCIStmtFetch(stmt_, err_, rows, OCI_FETCH_NEXT, OCI_DEFAULT));
  // Done even when the fetch failed, so no row keeps the spare bytes of an open piece.
  CloseLongPieces();
  StmtHandle* s = Statement();
  last_batch_rows_ = s ? s->RowsFetched() : 0;
  if (o.code != 0 && o.code != 1403 && o.code != 1406) return o;
  Oci7Outcome copied = CopyLongColumns(last_batch_rows_);
  // A NULL LONG without an indicator takes precedence. Other copy errors replace only a successful
  // fetch's result, so ORA-01403 or a fetch error is kept.
  if (copied.code == 1405 || (copied.code && o.code == 0)) return copied;
  return o;
}

bool Oci7Cursor::AnotherRowFollows() {
  struct Scratch {
    std::vector<ub1> data;
    sb2 indicator = 0;
    ub2 length = 0, rcode = 0;
  };
  std::map<ub4, Scratch> scratch;
  for (auto& [position, d] : defines_) {
    if (longs_.count(position)) continue;
    Scratch& s = scratch[position];
    // Scratch buffers receive the peeked row so the client's buffers keep the rows already
    // fetched. A size of 0 still gets one byte.
    s.data.resize(d.buffer.size > 0 ? static_cast<size_t>(d.buffer.size) : 1);
    OCIDefineByPos(stmt_, &d.handle, err_, position, s.data.data(), d.buffer.size,
                   static_cast<ub2>(d.buffer.type), &s.indicator, &s.length, &s.rcode, OCI_DEFAULT);
  }
  defines_applied_ = false;  // the client's buffers come back at the next fetch
  std::map<ub4, std::pair<std::vector<std::string>, std::vector<sb2>>> kept;
  for (auto& [position, l] : longs_) {
    // The batch's LONG values are set aside and put back after the peek, so ReadLong still sees
    // the fetched rows.
    kept[position] = {std::move(l.rows), std::move(l.indicators)};
    l.rows.assign(1, std::string());
    l.indicators.assign(1, -1);
    l.piece_open = false;
  }
  const sword st = OCIStmtFetch(stmt_, err_, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
  CloseLongPieces();
  for (auto& [position, l] : longs_) {
    l.rows = std::move(kept[position].first);
    l.indicators = std::move(kept[position].second);
  }
  const bool found = st == OCI_SUCCESS || st == OCI_SUCCESS_WITH_INFO;
  // The peeked row is subtracted from the row count Publish reports.
  if (found) peeked_rows_ = 1;
  return found;
}

Oci7Outcome Oci7Cursor::FetchExact(ub4 rows) {
  Oci7Outcome o = Fetch(rows);
  if (o.code == 0 || o.code == 1406) {
    // Only a fetch that returned 0 or 1406 is checked for one more row.
    if (AnotherRowFollows())
      o = Oci7Outcome::Error(1422, "exact fetch returns more than requested number of rows");
  }
  // The cursor is closed whatever the result.
  Cancel();
  return o;
}

Oci7Outcome Oci7Cursor::Cancel() {
  StmtHandle* s = Statement();
  if (s == nullptr) return {};
  if (auto connection = s->CurrentConnection()) {
    // Closing is done under the connection's mutex; a statement with no current connection has
    // nothing to close.
    std::lock_guard lock(connection->Mutex());
    s->CloseCursor();
  }
  return {};
}

Oci7Outcome Oci7Cursor::ReadLong(sword position, ub1* buf, sb4 size, ub4* returned, sb4 offset) {
  if (returned) *returned = 0;
  if (buf == nullptr || size < 0 || offset < 0)
    return Oci7Outcome::Error(1009, "missing mandatory parameter");
  auto it = longs_.find(static_cast<ub4>(position));
  // A position with no LONG entry is either outside the select list or not a LONG column.
  if (it == longs_.end()) {
    StmtHandle* s = Statement();
    if (!described_ || s == nullptr || position < 1 ||
        static_cast<size_t>(position) > s->Columns().size())
      return Oci7Outcome::Error(1007, "variable not in select list");
    return Oci7Outcome::Error(932, "inconsistent datatypes: expected LONG got NOT LONG");
  }
  if (last_batch_rows_ == 0) return Oci7Outcome::Error(1002, "fetch out of sequence");
  // Reads from the last row of the batch. Example: a 100-byte value with offset 90 and size 50
  // gives 10 bytes, and an offset at or past the end gives 0 bytes and success.
  const std::string& value = it->second.rows[last_batch_rows_ - 1];
  const size_t from = static_cast<size_t>(offset);
  const size_t n =
      from >= value.size() ? 0 : std::min<size_t>(static_cast<size_t>(size), value.size() - from);
  if (n > 0) std::memcpy(buf, value.data() + from, n);
  if (returned) *returned = static_cast<ub4>(n);
  return {};
}

void Oci7Cursor::Publish(cda_def& area) const {
  StmtHandle* s = Statement();
  if (s == nullptr) return;
  area.rpc = s->RowCount() - peeked_rows_;
  area.ft = s->FunctionCode();
  area.peo = static_cast<ub2>(s->ParseErrorOffset());
  // Cleared first, so a missing or unparsable ROWID leaves the field empty.
  area.rid = {};
  try {
    if (auto parsed = ParseRowid(s->LastRowId())) {
      area.rid.object_number = parsed->object_number;
      area.rid.block_number = parsed->block_number;
      area.rid.relative_file = parsed->relative_file;
      area.rid.row_number = parsed->row_number;
    }
  } catch (...) {
    // No ROWID to report.
  }
}

}  // namespace ociembedded::oci
