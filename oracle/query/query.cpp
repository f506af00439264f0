// TOracleQuery: properties, the execution core, array execution, parse, errors and the release of
// client resources. Binding is in query_bind.cpp, describe and fetch in query_fetch.cpp, column
// access in query_fields.cpp, threaded mode in query_thread.cpp.
#include "oracle/query/query.h"

#include <algorithm>
#include <cstring>

#include "framework/core/dispatcher.h"
#include "ociapi/oci_rowid.h"
#include "oracle/client/client_library.h"
#include "oracle/client/oci_calls.h"
#include "oracle/query/complex_objects.h"
#include "oracle/query/query_thread.h"
#include "oracle/query/statement_positions.h"
#include "oracle/query/substitution.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"

namespace {

// LastErrorCode reports OCI_NO_DATA as this code. CheckFetch and select execution treat it and
// kValueTruncated as success.
constexpr int kNoDataFound = 1403;
constexpr int kValueTruncated = 1406;

// Statements whose parse is kept while their text is unchanged.
bool Reusable(int FunctionCode) {
  // 3, 4, 5, 9 and 34 are the codes FunctionCodeOfStatementType gives inserts, selects, updates,
  // deletes and PL/SQL blocks. Parse keeps the prepared statement for reusable codes while the
  // text is unchanged and optimize_ is on.
  switch (FunctionCode) {
    case 3:
    case 4:
    case 5:
    case 9:
    case 33:
    case 34:
    case 35:
    case 54:
    case 55:
    case 56:
      return true;
    default:
      return false;
  }
}

// OCI_ATTR_STMT_TYPE to the function code known before execution.
int FunctionCodeOfStatementType(ub2 Type) {
  // -1 is not reusable, so ExecuteOther asks the client for the actual function code after
  // execution.
  switch (Type) {
    case OCI_STMT_SELECT:
      return 4;
    case OCI_STMT_UPDATE:
      return 5;
    case OCI_STMT_DELETE:
      return 9;
    case OCI_STMT_INSERT:
      return 3;
    case OCI_STMT_BEGIN:
    case OCI_STMT_DECLARE:
      return 34;
    default:
      return -1;
  }
}

// Lines are joined with CR LF; StatementText later removes every CR, so the server receives LF
// only.
std::string JoinedText(const TStrings& Lines) {
  std::string text;
  for (int i = 0; i < Lines.Count(); ++i) {
    if (i) text += "\r\n";
    text += Lines.Strings(i);
  }
  return text;
}

}  // namespace

// The lock is taken only when the session asks for it. A null session, or one that does not ask,
// leaves lock_ null and the guard does nothing.
TOracleQuery::TSessionCallGuard::TSessionCallGuard(TOracleQuery& Query)
    : lock_(Query.session_ && Query.session_->CallsNeedSessionLock()
                ? &Query.session_->SessionLock()
                : nullptr) {
  if (lock_) lock_->Acquire();
}

TOracleQuery::TSessionCallGuard::~TSessionCallGuard() {
  if (lock_) lock_->Release();
}

TOracleQuery::TOracleQuery(TComponent* AOwner) : TComponent(AOwner) {
  // Any edit of the SQL lines marks the text as changed, so StatementText rebuilds it.
  sql_.OnChange = [this](TObject*) { text_changed_ = true; };
  // The variables read their settings through this callback each time, so they follow later
  // changes of session or preferences.
  variables_.SettingsSource = [this] { return VariableSettings(); };
  // A changed declaration forgets the parsed text, so the next Parse prepares again.
  variables_.OnDeclarationsChanged = [this] { ForgetParsedText(); };
  // A query can be the value of a cursor variable, so it registers under ckCursor.
  RegisterComplexObject(this, ckCursor);
}

TOracleQuery::~TOracleQuery() {
  UnregisterComplexObject(this);
  thread_.reset();  // ends the background cycle and waits for it
  // Detaching closes the query and frees its statement while the session still exists. After
  // SessionDestroying has cleared session_, this step returns at once.
  SetSession(nullptr);
  ClearColumns();
  busy_.reset();
}

// ---- Properties ---------------------------------------------------------------------------------

void TOracleQuery::SetSQL(const TStrings* Value) {
  sql_.BeginUpdate();
  sql_.Assign(Value);
  sql_.EndUpdate();
  text_changed_ = true;
}

void TOracleQuery::SetSession(TOracleSession* Value) {
  if (session_ == Value) return;
  if (session_) {
    // Close failures are swallowed, so the query is still unregistered from the old session.
    try {
      Close();
    } catch (...) {
    }
    session_->UnregisterDependent(this);
  }
  session_ = Value;
  if (session_) session_->RegisterDependent(sdQuery, this);
}

void TOracleQuery::SetStringFieldsOnly(bool Value) {
  if (string_fields_only_ == Value) return;
  string_fields_only_ = Value;
  // The next Parse prepares and describes again.
  ForgetParsedText();
}

bool TOracleQuery::ThreadIsRunning() const { return thread_ && thread_->Running(); }

TVariableSettings TOracleQuery::ColumnSettings() const {
  TVariableSettings settings;
  // Without a session every setting keeps its default and HasSession stays false.
  if (!session_) return settings;
  settings.HasSession = true;
  settings.ConvertCRLF = session_->Preferences()->ConvertCRLF();
  settings.ZeroDateIsNull = session_->Preferences()->ZeroDateIsNull();
  settings.NullAsNull = session_->NullValue() == nvNull;
  return settings;
}

TVariableSettings TOracleQuery::VariableSettings() const {
  TVariableSettings settings = ColumnSettings();
  // The longest bindable string is known only while connected.
  if (session_ && session_->Connected()) settings.MaxBoundStringLength = session_->MaxStringSize();
  return settings;
}

// ---- Variables ------------------------------------------------------------------------------

void TOracleQuery::DeclareVariable(const std::string& Name, int DataType) {
  variables_.DeclareVariable(Name, DataType);
}
void TOracleQuery::DeclarePLSQLTable(const std::string& Name, int TableSize, int StringSize) {
  variables_.DeclarePLSQLTable(Name, TableSize, StringSize);
}
void TOracleQuery::DeleteVariable(const std::string& Name) { variables_.DeleteVariable(Name); }
void TOracleQuery::DeleteVariables() { variables_.DeleteVariables(); }
void TOracleQuery::SetVariable(const std::string& Name, const Variant& Value) {
  variables_.SetVariable(Name, Value);
}
Variant TOracleQuery::GetVariable(const std::string& Name) const {
  return variables_.GetVariable(Name);
}
void TOracleQuery::SetComplexVariable(const std::string& Name, TObject* Value) {
  variables_.SetComplexVariable(Name, Value);
}

// ---- Session notices ----------------------------------------------------------------------------

void TOracleQuery::SessionDisconnecting(TOracleSession*) {
  // Closing also drops the columns, whose descriptors belong to the connection's environment.
  Close();
}

void TOracleQuery::SessionDestroying(TOracleSession*) {
  // Column descriptors are released before the statement and error handles, and session_ is
  // cleared last, so a later Close or the destructor never calls into the destroyed session.
  for (int i = 0; i < FieldCount(); ++i) MutableColumn(i).Release();
  FreeClientResources();
  session_ = nullptr;
}

// ---- Operations ---------------------------------------------------------------------------------

void TOracleQuery::Execute() {
  if (ThreadIsRunning()) throw Exception("Query thread is still in progress");
  if (threaded_) {
    StartThread();
    return;
  }
  // -1 and -1 name the whole statement; Counted false skips summing RowsProcessed.
  RunExecution(-1, -1, false);
}

void TOracleQuery::StartThread() {
  // The thread object is created once and reused by later executions.
  if (!thread_) thread_ = std::make_unique<TQueryThread>(*this);
  thread_->Resume();
}

void TOracleQuery::RunEvent(const TOracleQueryEvent& Event) {
  // Does nothing for an unset event; otherwise thread_ must already exist.
  if (Event) thread_->Run([this, &Event] { Event(this); }, thread_synchronized_);
}

int TOracleQuery::ExecuteArray(int Index, int Count) { return RunExecution(Index, Count, true); }

// ExecuteArray; Counted false when the caller does not want the rows processed (Execute).
int TOracleQuery::RunExecution(int Index, int Count, bool Counted) {
  // A Count of 0 returns before BeforeQuery fires.
  if (Count == 0) return 0;
  // Only -1 for both means the whole statement; for example, Index -1 with Count 5 raises.
  const bool whole = Index == -1 && Count == -1;
  if (!whole && (Index < 0 || Count < 0))
    throw Exception("ExecuteArray: Index " + std::to_string(Index) + " and Count " +
                    std::to_string(Count) + " do not name array elements");
  if (BeforeQuery) BeforeQuery(this);
  // in_query_ marks AfterQuery as owed; FireAfterQuery clears it, so the event fires at most once
  // per execution.
  in_query_ = true;
  int result = 0;
  try {
    // Index 2 with Count 3 runs elements 2 through 4 as First 2 and End 5.
    result = whole ? RunArray(0, 0, Counted) : RunArray(Index, Index + Count, Counted);
  } catch (...) {
    // Client errors fire AfterQuery on their way; any other failure owes it too.
    if (in_query_) FireAfterQueryQuietly();
    throw;
  }
  // AfterQuery fires here only if the execution left eof_ set and the event is still owed.
  if (eof_ && in_query_) FireAfterQuery();
  return result;
}

// The runs of one ExecuteArray, from element First to End (0 and 0: the whole statement).
int TOracleQuery::RunArray(int First, int End, bool Counted) {
  int result = 0;
  bool go_on = true;
  do {
    try {
      ExecuteCore(false, First, End);
      if (Counted) result += RowsProcessed();
      go_on = false;
    } catch (const EOracleError& error) {
      // After a failure, End 0 becomes the array size, so the restart range is explicit.
      if (End == 0) End = array_size_;
      // RowsProcessed counts the elements done before the failing one. For example, First 0 with 3
      // rows done gives First 4, and element 3 is reported to the handler.
      First += RowsProcessed() + 1;
      result += RowsProcessed();
      // Without a handler every failure is raised: returning the rows done would report a
      // failure as success.
      if (!OnArrayError) throw;
      // The handler may clear go_on to stop; otherwise the run resumes after the failing element.
      OnArrayError(this, First - 1, error.ErrorCode(), error.Message(), go_on);
      // When the failing element was the last one, nothing is left to run.
      if (First >= End) go_on = false;
    }
  } while (go_on);
  return result;
}

void TOracleQuery::Describe() {
  if (ThreadIsRunning()) throw Exception("Query thread is still in progress");
  ExecuteCore(true, 0, 0);
}

void TOracleQuery::Close() {
  ClearColumns();
  // Without a connection the client calls are skipped, but the row counters and eof_ are reset
  // either way.
  if (session_ && session_->Connected() && allocated_) FreeClientResources();
  current_row_ = rows_in_buffer_ = 0;
  eof_ = true;
}

void TOracleQuery::Clear() {
  variables_.DeleteVariables();
  sql_.Clear();
  text_changed_ = true;
  // Forgetting the parsed text makes the next Parse prepare even identical text again.
  ForgetParsedText();
  described_ = false;
  cursor_result_ = false;
}

std::string TOracleQuery::StatementText() const {
  bool substitutes = false;
  for (int i = 0; i < variables_.Count() && !substitutes; ++i)
    substitutes = variables_.Items(i)->DataType() == otSubstitution;
  // Substitution variables put their values into the text, so when any is declared the text is
  // rebuilt on every call and never cached.
  if (!substitutes && !text_changed_) return statement_text_;
  std::string text = JoinedText(sql_);
  text = SubstituteVariables(text, variables_);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  // An empty SQL list still gives one blank character to prepare.
  if (text.empty()) text = " ";
  if (!substitutes) {
    statement_text_ = text;
    text_changed_ = false;
  }
  return text;
}

// ---- The execution core -------------------------------------------------------------------------

void TOracleQuery::CheckReady() {
  if (!ClientLibraryLoaded()) {
    ShowCursor();
    LoadClientLibrary();
    // The busy cursor shown for the library load is dropped, and ExecuteCore shows it again if
    // needed.
    busy_.reset();
  }
  // session_ must be non-null here; ExecuteCore checks this before calling.
  if (!session_->Connected()) throw Exception("Not logged on");
}

// A background query never touches the screen.
void TOracleQuery::ShowCursor() {
  // Only one busy cursor is held at a time, so nested calls do not stack them.
  if (cursor_ != crDefault && IsMainThread() && !busy_)
    busy_ = std::make_unique<TBusyCursor>(cursor_);
}

void TOracleQuery::ExecuteCore(bool DescribeOnly, int First, int End) {
  if (!session_) throw Exception("Session undefined");
  // Scrolling is used only in OCI8 mode with a 9i client; otherwise the statement runs
  // forward-only.
  effective_scrollable_ = scrollable_ && session_->InOCI8Mode() && OCI9Available();
  // eof_ is set before anything can fail, so a failed execution leaves the query at its end.
  eof_ = true;
  CheckReady();
  if (debug_ && !DescribeOnly && !cursor_result_) ShowDebug();
  ShowCursor();
  try {
    Parse();
    if (function_code_ == fcSelect)
      ExecuteSelect(DescribeOnly);
    else
      ExecuteOther(DescribeOnly, First, End);
    RefreshComplexOutputs();
  } catch (...) {
    busy_.reset();
    ReleaseInternalTimestamps();
    // An array execution goes on after the rows that were done.
    try {
      // Saving on failure lets RunArray's catch read how many elements were done.
      SaveRowsProcessed();
    } catch (...) {
    }
    throw;
  }
  SaveRowsProcessed();
  // ApplyReleasePolicy runs after SaveRowsProcessed: freeing the statement resolves the pending
  // count and rowid while the handle still exists.
  ApplyReleasePolicy();
  busy_.reset();
}

void TOracleQuery::ExecuteSelect(bool DescribeOnly) {
  Bind();
  bool first_batch_fetched = false;
  // The execute is skipped for a cursor result and for a repeated describe-only run of a statement
  // that is already described.
  if (oci8_ && !cursor_result_ && !(DescribeOnly && described_)) {
    ub4 iterations = 0;
    // With columns already defined, the execute itself fetches the first batch of rows_per_buffer_
    // rows. On the first run, 0 iterations only execute, and FetchBatch fetches after the columns
    // are defined.
    if (described_ && !DescribeOnly) {
      PrepareBatch();
      iterations = ub4(rows_per_buffer_);
      first_batch_fetched = true;
    }
    ub4 mode = DescribeOnly ? OCI_DESCRIBE_ONLY : OCI_DEFAULT;
    if (effective_scrollable_) mode |= OCI_STMT_SCROLLABLE_READONLY;
    sword status;
    {
      TSessionCallGuard guard(*this);
      status = oci::StmtExecute(session_->ServiceContextHandle(), stmt_, err_.Get(), iterations, 0,
                                mode);
    }
    // With tolerance on, no data and truncation are not errors for a select.
    CheckStatement(status, true);
  }
  if (!described_) {
    DescribeColumns();
    DefineColumns();
  }
  if (DescribeOnly) {
    current_row_ = rows_in_buffer_ = 0;
    eof_ = true;
    return;
  }
  if (!first_batch_fetched) FetchBatch(true);
  cursor_result_ = false;
  AfterFirstBatch();
}

void TOracleQuery::ExecuteOther(bool DescribeOnly, int First, int End) {
  Bind();
  // Without array binds one iteration runs. With an array of 10, End 0 gives 0 through 10, while
  // First 3 with End 12 raises.
  if (array_size_ <= 1) {
    First = 0;
    End = 1;
  } else if (End <= 0) {
    First = 0;
    End = array_size_;
  } else if (First < 0 || End > array_size_ || First >= End) {
    throw Exception("Array elements " + std::to_string(First) + " to " + std::to_string(End - 1) +
                    " are outside the bound arrays of " + std::to_string(array_size_) +
                    " elements");
  }
  // Recording an array size above 1 makes NeedsFullParse prepare again next time.
  previous_array_size_ = array_size_;
  if (DescribeOnly) return;
  // Autocommit rides on the execute mode only in OCI8 mode.
  const ub4 mode = session_->AutoCommit() && oci8_ ? OCI_COMMIT_ON_SUCCESS : OCI_DEFAULT;
  TSessionCallGuard guard(*this);
  if (oci8_) {
    const sword status = oci::StmtExecute(session_->ServiceContextHandle(), stmt_, err_.Get(),
                                          ub4(End), ub4(First), mode);
    CheckStatement(status, false);
    // Known before execution for the reusable kinds; found out by the execution for the rest.
    ub2 code = 0;
    // Reusable kinds keep the code found at prepare; other statements take the client's code after
    // execution.
    if (!Reusable(function_code_) &&
        oci::AttrGetStatus(stmt_, OCI_HTYPE_STMT, &code, nullptr, OCI_ATTR_SQLFNCODE,
                           err2_.Get()) == OCI_SUCCESS)
      function_code_ = code;
  } else {
    CheckStatement(oci::Oexn(&cda_, End, First), false);
    // The older interface reports the function code in the cursor area after execution.
    function_code_ = cda_.ft;
  }
}

// ---- Parse --------------------------------------------------------------------------------------

bool TOracleQuery::NeedsFullParse() const {
  // After an array execution, the next parse is always full.
  if (previous_array_size_ > 1) return true;
  for (int i = 0; i < variables_.Count(); ++i) {
    const TVariableData* v = variables_.Items(i);
    // LONG and LONG RAW variables, PL/SQL tables and multi-element variables force a full parse
    // every time.
    if (v->DataType() == otLong || v->DataType() == otLongRaw || v->IsPLSQLTable() ||
        v->ElementCount() > 1)
      return true;
  }
  return false;
}

void TOracleQuery::Parse() {
  AllocateClientResources();
  error_line_ = error_position_ = 0;
  // A cursor result skips the text and the prepare: it is treated as a select and described again.
  if (cursor_result_) {
    function_code_ = fcSelect;
    described_ = false;
    return;
  }
  const std::string text = StatementText();
  // Forgetting the parsed text makes the reuse check below fail.
  if (oci8_ && NeedsFullParse()) ForgetParsedText();
  // Reuse needs optimize_, identical text and a reusable function code all at once.
  if (optimize_ && text == parsed_text_ && Reusable(function_code_)) return;
  ClearColumns();
  described_ = false;
  parsed_text_ = text;
  // The code stays fcNotParsed until the prepare succeeds, so a failed prepare is never reused.
  function_code_ = fcNotParsed;
  TSessionCallGuard guard(*this);
  if (oci8_) {
    NewStatementHandle();
    // A handle from the statement cache is already prepared.
    if (!stmt_cached_) CheckStatement(oci::StmtPrepare(stmt_, err_.Get(), text), false);
    DisablePrefetch();
    ub2 type = 0;
    (void)oci::AttrGetStatus(stmt_, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE,
                             err2_.Get());
    function_code_ = FunctionCodeOfStatementType(type);
  } else {
    CheckStatement(oci::Oparse(&cda_, text), false);
    function_code_ = cda_.ft;
  }
}

void TOracleQuery::NewStatementHandle() {
  // Bindings belong to the old handle, so they are dropped before it is released.
  for (int i = 0; i < variables_.Count(); ++i) variables_.Items(i)->ForgetBinding();
  ReleaseStatementHandle();
  if (session_->StatementCacheInUse()) {
    const sword status =
        oci::StmtPrepare2(session_->ServiceContextHandle(), &stmt_, err_.Get(), parsed_text_);
    // stmt_cached_ is set before the status is checked, so a failed prepare is still released
    // through StmtRelease.
    stmt_cached_ = stmt_ != nullptr;
    CheckStatement(status, false);
    return;
  }
  oci::HandleAlloc(session_->EnvironmentHandle(), reinterpret_cast<void**>(&stmt_), OCI_HTYPE_STMT,
                   {session_, this});
}

// All fetching is the query's own array fetching into its buffers.
void TOracleQuery::DisablePrefetch() {
  ub4 zero = 0;
  (void)oci::AttrSetStatus(stmt_, OCI_HTYPE_STMT, &zero, sizeof zero, OCI_ATTR_PREFETCH_ROWS,
                           err2_.Get());
  (void)oci::AttrSetStatus(stmt_, OCI_HTYPE_STMT, &zero, sizeof zero, OCI_ATTR_PREFETCH_MEMORY,
                           err2_.Get());
}

void TOracleQuery::ReleaseStatementHandle() noexcept {
  if (!stmt_) return;
  // The pending count and rowid are read from the handle before it goes away.
  ResolveRowsProcessed();
  ResolveRowId();
  try {
    if (stmt_cached_)
      (void)oci::StmtRelease(stmt_, err2_.Get());
    else
      (void)oci::HandleFree(stmt_, OCI_HTYPE_STMT);
  } catch (...) {
  }
  stmt_ = nullptr;
  stmt_cached_ = false;
}

// ---- Client resources ---------------------------------------------------------------------------

void TOracleQuery::AllocateClientResources() {
  // The mode is read on every call, while the handles below are allocated only on the first call
  // after a free.
  oci8_ = session_->InOCI8Mode();
  if (allocated_) return;
  if (oci8_) {
    oci::TCaller caller{session_, this};
    err_.Allocate(session_->EnvironmentHandle(), caller);
    err2_.Allocate(session_->EnvironmentHandle(), caller);
    oci::DescriptorAlloc(session_->EnvironmentHandle(), reinterpret_cast<void**>(&rowid_),
                         OCI_DTYPE_ROWID, caller);
  } else if (!cursor_result_) {
    std::memset(&cda_, 0, sizeof cda_);
    TSessionCallGuard guard(*this);
    if (oci::Oopen(&cda_, session_->LogonDataArea()) != 0) RaiseLastError(OCI_ERROR);
  }
  // allocated_ is set only after every allocation succeeded.
  allocated_ = true;
}

void TOracleQuery::FreeClientResources() noexcept {
  if (!allocated_) return;
  ForgetParsedText();
  described_ = false;
  eof_ = true;
  // Bindings refer to the statement being freed.
  for (int i = 0; i < variables_.Count(); ++i) variables_.Items(i)->ForgetBinding();
  if (oci8_) {
    ReleaseStatementHandle();
    err_.Free();
    err2_.Free();
    FreeClientDescriptor(rowid_, OCI_DTYPE_ROWID);
    rowid_ = nullptr;
  } else {
    try {
      (void)oci::Oclose(&cda_);
    } catch (...) {
    }
    std::memset(&cda_, 0, sizeof cda_);
  }
  allocated_ = false;
}

void TOracleQuery::ApplyReleasePolicy() {
  // Runs after every row: an open select is decided before the session is asked anything.
  const bool still_needed = function_code_ == fcSelect && (!eof_ || effective_scrollable_);
  if (still_needed) return;
  // With the statement cache in use, or optimize_ off, the handles are freed after each finished
  // statement.
  const bool keep_for_reuse = session_ && !session_->StatementCacheInUse() && optimize_;
  if (!keep_for_reuse && session_ && session_->Connected()) FreeClientResources();
}

void TOracleQuery::SaveRowsProcessed() {
  rowid_pending_ = count_pending_ = false;
  if (!session_ || !session_->Connected() || !allocated_) {
    rows_processed_ = 0;
    row_id_.clear();
    return;
  }
  if (!oci8_) {
    // The older interface copies the count and the rowid right away.
    rows_processed_ = int(cda_.rpc);
    const TRowIdParts parts{cda_.rid.object_number, cda_.rid.relative_file, cda_.rid.block_number,
                            cda_.rid.row_number};
    // A rowid with no object, block or row number counts as none.
    const bool have_rowid = parts.ObjectNumber || parts.BlockNumber || parts.RowNumber;
    row_id_ = have_rowid ? RowIdText(parts) : std::string();
    return;
  }
  // Both are read when asked for, or before the statement goes: most executions never ask.
  count_pending_ = stmt_ != nullptr;
  row_id_.clear();
  rowid_pending_ = stmt_ && rowid_;
}

int TOracleQuery::RowsProcessed() const {
  ResolveRowsProcessed();
  return rows_processed_;
}

const std::string& TOracleQuery::RowId() const {
  ResolveRowId();
  return row_id_;
}

void TOracleQuery::ResolveRowsProcessed() const noexcept {
  if (!count_pending_) return;
  // The flag is cleared first, so a failed read is not tried again and rows_processed_ keeps its
  // previous value.
  count_pending_ = false;
  ub4 count = 0;
  try {
    if (oci::AttrGetStatus(stmt_, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT,
                           err2_.Get()) == OCI_SUCCESS)
      rows_processed_ = int(count);
  } catch (...) {
  }
}

void TOracleQuery::ResolveRowId() const noexcept {
  if (!rowid_pending_) return;
  rowid_pending_ = false;
  try {
    // The value is the descriptor itself, which the client fills.
    if (oci::AttrGetStatus(stmt_, OCI_HTYPE_STMT, rowid_, nullptr, OCI_ATTR_ROWID, err2_.Get()) !=
        OCI_SUCCESS)
      return;
  } catch (...) {
    return;
  }
  // The descriptor's layout is known only for the embedded client.
  const auto* layout = reinterpret_cast<const OCIRowidLayout*>(rowid_);
  if (layout->magic == OCIEMBEDDED_ROWID_MAGIC && layout->filled)
    row_id_ = RowIdText(
        {layout->object_number, layout->relative_file, layout->block_number, layout->row_number});
}

// ---- Errors -------------------------------------------------------------------------------------

int TOracleQuery::WarningCode() const {
  // A warning exists only after OCI_SUCCESS_WITH_INFO in OCI8 mode with an error handle; otherwise
  // 0 is returned.
  if (!oci8_ || last_status_ != OCI_SUCCESS_WITH_INFO || !err_) return 0;
  sb4 code = 0;
  char text[4001];
  (void)oci::ErrorGet(err_.Get(), OCI_HTYPE_ERROR, code, text);
  return code;
}

int TOracleQuery::LastErrorCode(sword Status) const {
  if (!oci8_) return cda_.rc;
  switch (Status) {
    case OCI_SUCCESS:
    case OCI_SUCCESS_WITH_INFO:
      return 0;
    case OCI_NO_DATA:
      return kNoDataFound;
    case OCI_ERROR:
    case OCI_INVALID_HANDLE: {
      sb4 code = 0;
      char text[4001];
      (void)oci::ErrorGet(err_.Get(), OCI_HTYPE_ERROR, code, text);
      return code;
    }
    default:
      // Any other status is returned as its own number, so it counts as an error.
      return Status;
  }
}

void TOracleQuery::CheckStatement(sword Status, bool SelectTolerance) {
  last_status_ = Status;
  const int code = LastErrorCode(Status);
  if (code == 0) return;
  if (SelectTolerance && (code == kNoDataFound || code == kValueTruncated)) return;
  // The position is taken while parsed_text_ still holds the failed text; forgetting it afterwards
  // makes the next Parse prepare again.
  ComputeErrorPosition();
  ForgetParsedText();
  RaiseLastError(Status);
}

void TOracleQuery::CheckFetch(sword Status) {
  last_status_ = Status;
  const int code = LastErrorCode(Status);
  // A fetch treats no data and truncation as success even outside a select execution.
  if (code == 0 || code == kNoDataFound || code == kValueTruncated) return;
  RaiseLastError(Status);
}

void TOracleQuery::RaiseLastError(sword Status) {
  busy_.reset();
  // AfterQuery fires before the exception leaves, and only if it is still owed.
  if (in_query_) FireAfterQuery();
  if (oci8_) {
    // Statuses that carry no error record are raised with their numeric code; errors and invalid
    // handles are read from err_.
    if (Status == OCI_NO_DATA ||
        (Status != OCI_ERROR && Status != OCI_INVALID_HANDLE && Status != OCI_SUCCESS_WITH_INFO))
      RaiseOracleError(session_,
                       TOracleErrorSource{nullptr, OCI_HTYPE_ERROR, nullptr, LastErrorCode(Status)},
                       this);
    RaiseOracleError(session_, TOracleErrorSource::FromHandle(err_.Get()), this);
  }
  RaiseOracleError(session_,
                   TOracleErrorSource::FromLogonDataArea(session_->LogonDataArea(), cda_.rc), this);
}

void TOracleQuery::ComputeErrorPosition() {
  ub2 offset = 0;
  if (oci8_) {
    const ub4 attribute = OCI81Available() ? OCI_ATTR_PARSE_ERROR_OFFSET : 128;
    if (!stmt_ || oci::AttrGetStatus(stmt_, OCI_HTYPE_STMT, &offset, nullptr, attribute,
                                     err2_.Get()) != OCI_SUCCESS)
      offset = 0;
  } else {
    offset = cda_.peo;
  }
  // The parse error offset becomes a line and a column in the parsed text; an offset of 0 is used
  // when none is available.
  const TTextPosition position = PositionOfOffset(parsed_text_, offset);
  error_line_ = position.Line;
  error_position_ = position.Column;
}

void TOracleQuery::FireAfterQuery() {
  // in_query_ is cleared before the handler runs, so a handler that throws is not fired again.
  in_query_ = false;
  if (AfterQuery) AfterQuery(this);
}

void TOracleQuery::FireAfterQueryQuietly() noexcept {
  try {
    FireAfterQuery();
  } catch (...) {
    // Another exception is already on its way, or a destructor cannot pass one on.
  }
}

void TOracleQuery::ShowDebug() {
  std::string text = JoinedText(sql_);
  const TVariableSettings settings = VariableSettings();
  for (int i = 0; i < variables_.Count(); ++i) {
    const TVariableData* v = variables_.Items(i);
    // Each variable is appended as "name = value" on a new CR-separated line.
    text += "\r" + v->Name() + " = " + v->ValueAsText(settings);
  }
  ShowMessage(text);
}
