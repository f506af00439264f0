// TOracleQuery: one SQL statement or PL/SQL block on a session — its text, its bind variables, its
// parse/bind/execute in OCI8 (handles) or OCI7 (cursor data area) mode, array execution, and for a
// select the describe, the fetch buffers, the fetch loop and the column accessors. Every statement
// of the system passes through it. An unchanged text is parsed once while Optimize is on; a select
// re-executed gets its first batch from the execute call.
// Used by one thread at a time. With Threaded, Execute runs the statement and its fetch loop in a
// background thread that owns the query until its cycle ends; its events reach the main thread
// through the framework's Synchronize while ThreadSynchronized is on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/collection.h"
#include "framework/core/component.h"
#include "framework/core/datetime.h"
#include "framework/core/string_list.h"
#include "framework/core/ui_hooks.h"
#include "framework/core/variant.h"
#include "ociapi/oci7_data_areas.h"
#include "ociapi/oci_types.h"
#include "oracle/client/client_handle.h"
#include "oracle/client/reentrant_lock.h"
#include "oracle/query/field_data.h"
#include "oracle/query/timestamp.h"
#include "oracle/query/variables.h"
#include "oracle/session/session_dependent.h"

class TOracleSession;
class TOracleQuery;
class TLOBLocator;
class TQueryThread;

using TOracleQueryEvent = std::function<void(TOracleQuery* Sender)>;
using TArrayErrorEvent = std::function<void(TOracleQuery* Sender, int Index, int ErrorCode,
                                            const std::string& ErrorMessage, bool& Continue)>;
using TThreadErrorEvent =
    std::function<void(TOracleQuery* Sender, int ErrorCode, const std::string& ErrorMessage)>;

// FunctionCode values the layers test.
constexpr int fcNotParsed = 0;
constexpr int fcUnknown = -1;
constexpr int fcInsert = 3;
constexpr int fcSelect = 4;
constexpr int fcUpdate = 5;
constexpr int fcDelete = 9;
constexpr int fcPLSQL = 34;

class TOracleQuery : public TComponent, private TOracleSessionDependent {
 public:
  explicit TOracleQuery(TComponent* AOwner);
  ~TOracleQuery() override;
  std::string ClassName() const override { return "TOracleQuery"; }

  // ---- Published properties --------------------------------------------------------------------
  TStrings* SQL() { return &sql_; }
  void SetSQL(const TStrings* Value);
  TOracleSession* Session() const { return session_; }
  void SetSession(TOracleSession* Value);
  int ReadBuffer() const { return read_buffer_; }
  void SetReadBuffer(int Value) { read_buffer_ = Value < 1 ? 1 : Value; }
  bool Optimize() const { return optimize_; }
  void SetOptimize(bool Value) { optimize_ = Value; }
  bool Debug() const { return debug_; }
  void SetDebug(bool Value) { debug_ = Value; }
  TVariables* Variables() { return &variables_; }
  void SetVariables(const TVariables* Value) { variables_.Assign(Value); }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value) { cursor_ = Value; }
  bool StringFieldsOnly() const { return string_fields_only_; }
  void SetStringFieldsOnly(bool Value);
  bool Threaded() const { return threaded_; }
  void SetThreaded(bool Value) { threaded_ = Value; }
  bool ThreadSynchronized() const { return thread_synchronized_; }
  void SetThreadSynchronized(bool Value) { thread_synchronized_ = Value; }
  bool Scrollable() const { return scrollable_; }
  void SetScrollable(bool Value) { scrollable_ = Value; }

  TOracleQueryEvent BeforeQuery;
  TOracleQueryEvent AfterQuery;
  TArrayErrorEvent OnArrayError;
  TOracleQueryEvent OnThreadExecuted;
  TOracleQueryEvent OnThreadRecord;
  TOracleQueryEvent OnThreadFinished;
  TThreadErrorEvent OnThreadError;

  // ---- Execution -------------------------------------------------------------------------------
  // Threaded: starts the background cycle and returns; otherwise ExecuteArray(-1, -1).
  void Execute();
  // Runs the statement for array elements Index .. Index+Count-1; (-1, -1) runs it whole. Returns
  // the rows processed by the runs that succeeded. A failing row goes to OnArrayError, which may
  // continue after it; without a handler the error is raised.
  int ExecuteArray(int Index, int Count);
  // Parses and, for a select, describes and defines without fetching (Eof afterwards).
  void Describe();
  void Close();
  // Deletes the variables and the text.
  void Clear();

  int RowsProcessed() const;
  int FunctionCode() const { return function_code_; }
  int ErrorLine() const { return error_line_; }
  int ErrorPosition() const { return error_position_; }
  const std::string& RowId() const;
  bool Eof() const { return eof_; }
  // The Oracle number of a warning the last execution succeeded with (ORA-24344 for a stored unit
  // created with compilation errors), else 0.
  int WarningCode() const;
  // A background cycle is running.
  bool ThreadIsRunning() const;

  // ---- Variables (see TVariables) --------------------------------------------------------------
  void DeclareVariable(const std::string& Name, int DataType);
  void DeclarePLSQLTable(const std::string& Name, int TableSize, int StringSize);
  void DeleteVariable(const std::string& Name);
  void DeleteVariables();
  void SetVariable(const std::string& Name, const Variant& Value);
  Variant GetVariable(const std::string& Name) const;
  void SetComplexVariable(const std::string& Name, TObject* Value);
  int VariableCount() const { return variables_.Count(); }
  std::string VariableName(int Index) const { return variables_.VariableName(Index); }
  int VariableType(int Index) const { return variables_.VariableType(Index); }
  int VariableIndex(const std::string& Name) const { return variables_.IndexOf(Name); }

  // ---- Fetching and columns --------------------------------------------------------------------
  void Next();
  // Eof without fetching (the record sets stop a query with it).
  void MarkEof() { eof_ = true; }
  int FieldCount() const { return int(columns_.size()); }
  std::string FieldName(int Index) const { return Column(Index).Name; }
  // The first column named Name (case ignored), or -1.
  int FieldIndex(const std::string& Name) const;
  int FieldType(int Index) const { return Column(Index).BufferType; }
  int FieldInternalType(int Index) const { return Column(Index).ServerType; }
  int FieldSize(int Index) const;
  int FieldPrecision(int Index) const { return Column(Index).Precision; }
  int FieldScale(int Index) const { return Column(Index).Scale; }
  bool FieldOptional(int Index) const { return Column(Index).Nullable != 0; }
  int FieldCharSize(int Index) const { return Column(Index).CharLength; }
  std::string FieldTypeName(int Index) const { return Column(Index).TypeName; }
  bool FieldIsNull(int Index) const;
  const void* FieldBuffer(int Index) const;
  Variant Field(int Index) const;
  Variant Field(const std::string& Name) const;
  std::string FieldAsString(int Index) const;
  int FieldAsInteger(int Index) const;
  double FieldAsFloat(int Index) const;
  TDateTime FieldAsDate(int Index) const;
  // Copies up to Length bytes of a LONG or LONG RAW value from byte Offset; returns the count.
  int GetLongField(int Index, void* Buffer, int Length, int Offset) const;
  TLOBLocator* LOBField(int Index) const;
  // Objects and references arrive with the object layer; until then these raise.
  TObject* ObjField(int Index) const;
  TObject* RefField(int Index) const;

  // ---- For the layers above --------------------------------------------------------------------
  // The column of Index ("Field <i> does not exist").
  const TFieldData& Column(int Index) const;
  // The row of the fetch buffers that the column accessors read (valid while not Eof).
  int CurrentRow() const { return current_row_; }
  // The variables' view of the session (line breaks, nulls, string limits).
  TVariableSettings VariableSettings() const;
  // The same without the string limits, for reading columns.
  TVariableSettings ColumnSettings() const;
  // The text the next parse sends (substitution done, CRs removed, never empty).
  std::string StatementText() const;
  // Marks the query as filled by a parent's cursor variable (the parent's bind calls it).
  void BecomeCursorResult();
  OCIStmt* StatementHandle() const { return stmt_; }
  OCIStmt** StatementAddress() { return &stmt_; }
  Cda_Def* CursorDataArea() { return &cda_; }

 private:
  friend class TQueryThread;
  struct TBindTarget;
  // Holds the session lock around a group of client calls where the session needs it.
  class TSessionCallGuard {
   public:
    explicit TSessionCallGuard(TOracleQuery& Query);
    ~TSessionCallGuard();
    TSessionCallGuard(const TSessionCallGuard&) = delete;
    TSessionCallGuard& operator=(const TSessionCallGuard&) = delete;

   private:
    TReentrantLock* lock_;
  };

  void SessionDisconnecting(TOracleSession* Session) override;
  void SessionDestroying(TOracleSession* Session) override;

  // Execution (query.cpp, query_bind.cpp)
  int RunExecution(int Index, int Count, bool Counted);
  int RunArray(int First, int End, bool Counted);
  void ExecuteCore(bool DescribeOnly, int First, int End);
  void ExecuteSelect(bool DescribeOnly);
  void ExecuteOther(bool DescribeOnly, int First, int End);
  void AllocateClientResources();
  void FreeClientResources() noexcept;
  void NewStatementHandle();
  void ReleaseStatementHandle() noexcept;
  void Parse();
  void Bind();
  TBindTarget BindTargetOf(TVariableData& Variable);
  void BindVariable(TVariableData& Variable);
  TOracleTimestamp* TimestampFor(TVariableData& Variable);
  void RefreshComplexOutputs();
  void ReleaseInternalTimestamps() noexcept;
  void SaveRowsProcessed();
  void ResolveRowId() const noexcept;
  void ResolveRowsProcessed() const noexcept;
  void ApplyReleasePolicy();
  void ShowDebug();
  void ForgetParsedText() { parsed_text_.clear(); }
  bool NeedsFullParse() const;
  void CheckReady();
  void ShowCursor();
  void DisablePrefetch();
  // Raise the error of a call (its OCI8 status, or the cursor's rc in OCI7 mode) after the owed
  // AfterQuery. A statement error first records its position and forgets the parsed text; a
  // select's execute and every fetch let ORA-01403 and ORA-01406 pass.
  void CheckStatement(sword Status, bool SelectTolerance);
  void CheckFetch(sword Status);
  [[noreturn]] void RaiseLastError(sword Status);
  int LastErrorCode(sword Status) const;
  void ComputeErrorPosition();
  void FireAfterQuery();
  void FireAfterQueryQuietly() noexcept;

  // Fetching (query_fetch.cpp)
  void DescribeColumns();
  void DescribeColumn8(TFieldData& Field, ub4 Position);
  void DecideBuffer(TFieldData& Field);
  void DefineColumns();
  void PrepareBatch();
  void FreeTemporaryLOBs(TFieldData& Field);
  void FetchBatch(bool First);
  int ProcessedCount();
  void AfterFirstBatch();
  void PrepareCurrentRow();
  void RewindLocators();
  TFieldData& MutableColumn(int Index) { return *columns_[size_t(Index)]; }
  TFieldData& AddColumn();
  void ClearColumns();
  const TFieldData& CurrentColumn(int Index) const;
  std::string LongText(int Index) const;
  int ReadLong7(int Index, uint8_t* Buffer, int Length, int Offset);
  TDateTime TimestampValue(int Index) const;
  [[noreturn]] void ConversionError(int Index, const char* Target) const;
  static sb4 LongPieceCallback(void* Context, OCIDefine* Define, ub4 Iteration, void** Buffer,
                               ub4** Length, ub1* Piece, void** Indicator, ub2** ReturnCode);

  // Threaded mode (query_thread.cpp)
  void StartThread();
  void RunEvent(const TOracleQueryEvent& Event);

  TStringList sql_;
  TOracleSession* session_ = nullptr;
  int read_buffer_ = 25;
  bool optimize_ = true;
  bool debug_ = false;
  TVariables variables_{this};
  TCursor cursor_ = crDefault;
  bool string_fields_only_ = false;
  bool threaded_ = false;
  bool thread_synchronized_ = true;
  bool scrollable_ = false;

  // Client resources
  bool allocated_ = false;
  TClientHandle<OCIError, OCI_HTYPE_ERROR> err_;
  TClientHandle<OCIError, OCI_HTYPE_ERROR> err2_;  // attribute reads whose status is ignored
  OCIRowid* rowid_ = nullptr;
  OCIStmt* stmt_ = nullptr;
  bool stmt_cached_ = false;  // stmt_ came from the statement cache
  Cda_Def cda_{};
  bool oci8_ = true;  // the mode the resources were allocated in

  // Parse and execution state
  mutable std::string statement_text_;  // StatementText while the lines are unchanged
  mutable bool text_changed_ = true;
  std::string parsed_text_;
  int function_code_ = fcNotParsed;
  bool described_ = false;
  bool cursor_result_ = false;
  int array_size_ = 0;
  int previous_array_size_ = 0;
  bool effective_scrollable_ = false;
  bool in_query_ = false;
  mutable int rows_processed_ = 0;
  mutable bool count_pending_ = false;  // rows_processed_ is still to be read from the statement
  mutable std::string row_id_;
  mutable bool rowid_pending_ = false;  // row_id_ is still to be read from the statement
  int error_line_ = 0;
  int error_position_ = 0;
  sword last_status_ = OCI_SUCCESS;

  // Fetch state
  TCollection fields_{this, CollectionItemClass<TFieldData>()};
  std::vector<TFieldData*> columns_;  // the items of fields_, for access by index without checks
  bool has_locators_ = false;
  int rows_per_buffer_ = 25;
  int current_row_ = 0;
  int rows_in_buffer_ = 0;
  bool eof_ = true;

  // Per execution: the query's own timestamps of timestamp variables without one, and the 16-bit
  // lengths of LONG variables.
  std::map<TVariableData*, std::unique_ptr<TOracleTimestamp>> internal_timestamps_;
  std::map<TVariableData*, ub2> long_lengths_;

  std::unique_ptr<TBusyCursor> busy_;
  std::unique_ptr<TQueryThread> thread_;
};
