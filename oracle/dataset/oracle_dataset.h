// TOracleDataSet: the Oracle record set. A TDataSet over its owned query ("MainQuery") that
// describes the select list into fields, copies the fetched rows into its record cache and is
// navigated, counted, bookmarked, filtered and refreshed there, fetching further rows only as
// navigation needs them (or all at open with QueryAllRecords). A record set with a Master takes
// its bind variables from the master's current record and re-queries when the master moves;
// chains of any depth follow each other. Editing, applying changes, searching, query by example,
// the filter language and dictionary services build on it.
// Used by one thread at a time (the user-interface thread in the application).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/flag_set.h"
#include "framework/core/streams.h"
#include "framework/db/blob_fields.h"
#include "framework/db/data_source.h"
#include "framework/db/dataset.h"
#include "framework/db/master_data_link.h"
#include "oracle/dataset/message_translator.h"
#include "oracle/dataset/oracle_dictionary.h"
#include "oracle/dataset/oracle_field_info.h"
#include "oracle/dataset/qbe_definition.h"
#include "oracle/dataset/record_search.h"
#include "oracle/dataset/sequence_field.h"
#include "oracle/query/query.h"
#include "oracle/session/session_dependent.h"

class TOracleDataSet;
class TRecordDataList;
class TBlobList;
class TOracleBlob;

enum TLockingModeOptions { lmLockImmediate, lmCheckImmediate, lmLockDelayed, lmNone };
enum TRefreshOption { roBeforeEdit, roAfterInsert, roAfterUpdate, roAllFields };
using TRefreshOptions = TFlagSet<TRefreshOption>;
enum TOracleProviderOption { opNoKeyFields, opNoIndexDefs, opNoDefaultOrder, opNoCommit };
using TOracleProviderOptions = TFlagSet<TOracleProviderOption>;
enum TAfterFetchRecordAction { afContinue, afPause, afStop, afCancel };

using TOracleDataSetEvent = std::function<void(TOracleDataSet* Sender)>;
using TAfterFetchRecordEvent =
    std::function<void(TOracleDataSet* Sender, bool FilterAccept, TAfterFetchRecordAction& Action)>;
using TApplyRecordEvent =
    std::function<void(TOracleDataSet* Sender, char Action, bool& Applied, std::string& NewRowId)>;
using TTranslateMessageEvent =
    std::function<void(TOracleDataSet* Sender, int ErrorCode, const std::string& ConstraintName,
                       char Action, std::string& Msg)>;
using TCompressionEvent = std::function<void(TOracleDataSet* Sender, TBlobField* Field,
                                             TMemoryStream* InStream, TMemoryStream* OutStream)>;

class TOracleDataSet : public TDataSet, private TOracleSessionDependent {
 public:
  explicit TOracleDataSet(TComponent* AOwner);
  ~TOracleDataSet() override;
  std::string ClassName() const override { return "TOracleDataSet"; }

  // ---- Published properties --------------------------------------------------------------------
  TStrings* SQL() { return main_query_->SQL(); }
  void SetSQL(const TStrings* Value) { main_query_->SetSQL(Value); }
  TVariables* Variables() { return main_query_->Variables(); }
  void SetVariables(const TVariables* Value) { main_query_->SetVariables(Value); }
  int ReadBuffer() const { return main_query_->ReadBuffer(); }
  void SetReadBuffer(int Value) { main_query_->SetReadBuffer(Value); }
  bool Optimize() const { return main_query_->Optimize(); }
  void SetOptimize(bool Value) { main_query_->SetOptimize(Value); }
  bool Debug() const { return main_query_->Debug(); }
  void SetDebug(bool Value) { main_query_->SetDebug(Value); }
  TCursor Cursor() const { return main_query_->Cursor(); }
  void SetCursor(TCursor Value) { main_query_->SetCursor(Value); }
  bool StringFieldsOnly() const { return main_query_->StringFieldsOnly(); }
  void SetStringFieldsOnly(bool Value);
  TOracleSession* Session() const { return main_query_->Session(); }
  void SetSession(TOracleSession* Value);
  const std::string& UniqueFields() const { return unique_fields_; }
  void SetUniqueFields(const std::string& Value) { unique_fields_ = Value; }
  const std::string& UpdatingTable() const { return updating_table_; }
  void SetUpdatingTable(const std::string& Value) { updating_table_ = Value; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool Value);
  TLockingModeOptions LockingMode() const { return locking_mode_; }
  void SetLockingMode(TLockingModeOptions Value) { locking_mode_ = Value; }
  TRefreshOptions RefreshOptions() const { return refresh_options_; }
  void SetRefreshOptions(TRefreshOptions Value) { refresh_options_ = Value; }
  bool CommitOnPost() const { return commit_on_post_; }
  void SetCommitOnPost(bool Value) { commit_on_post_ = Value; }
  TOracleDataSet* Master() const { return master_; }
  void SetMaster(TOracleDataSet* Value);
  const std::string& MasterFields() const { return master_fields_; }
  void SetMasterFields(const std::string& Value);
  const std::string& DetailFields() const { return detail_fields_; }
  void SetDetailFields(const std::string& Value);
  bool QueryAllRecords() const { return query_all_records_; }
  void SetQueryAllRecords(bool Value) { query_all_records_ = Value; }
  bool CountAllRecords() const { return count_all_records_; }
  void SetCountAllRecords(bool Value) { count_all_records_ = Value; }
  bool Unidirectional() const { return unidirectional_; }
  // Only while closed.
  void SetUnidirectional(bool Value);
  bool CachedUpdates() const { return cached_updates_; }
  void SetCachedUpdates(bool Value) { cached_updates_ = Value; }
  bool CompressBLOBs() const { return compress_blobs_; }
  void SetCompressBLOBs(bool Value) { compress_blobs_ = Value; }
  // Bytes compressed since the set was opened, and what they compressed to.
  std::int64_t CompressedBytes() const { return compressed_bytes_; }
  std::int64_t CompressedTo() const { return compressed_to_; }
  TOracleProviderOptions ProviderOptions() const { return provider_options_; }
  void SetProviderOptions(TOracleProviderOptions Value) { provider_options_ = Value; }
  bool DesignActivation() const { return design_activation_; }
  void SetDesignActivation(bool Value) { design_activation_ = Value; }
  bool Detachable() const { return detachable_; }
  void SetDetachable(bool Value) { detachable_ = Value; }
  // Open while the session is missing or not connected.
  bool Detached() const;
  bool QBEMode() const { return qbe_mode_; }
  TOracleDictionary* OracleDictionary() { return &dictionary_; }
  // Copies every option.
  void SetOracleDictionary(const TOracleDictionary* Value) { dictionary_.Assign(Value); }
  TSequenceField* SequenceField() { return &sequence_field_; }
  // Copies the three values.
  void SetSequenceField(const TSequenceField* Value) { sequence_field_.Assign(Value); }
  TQBEDefinition* QBEDefinition() { return &qbe_definition_; }
  // Copies the options and field entries.
  void SetQBEDefinition(const TQBEDefinition* Value) { qbe_definition_.Assign(Value); }

  // Activation with the pending and design rules (Active := true while loading waits for Loaded).
  void SetActive(bool Value) override;

  TOracleDataSetEvent BeforeQuery;
  TOracleDataSetEvent AfterQuery;
  TAfterFetchRecordEvent AfterFetchRecord;
  TApplyRecordEvent OnApplyRecord;
  TTranslateMessageEvent OnTranslateMessage;
  TOracleDataSetEvent AfterRefreshRecord;
  TCompressionEvent OnCompressBLOB;
  TCompressionEvent OnDecompressBLOB;

  // ---- Bind variables (forwarded to the main query) --------------------------------------------
  void DeclareVariable(const std::string& Name, int DataType) {
    main_query_->DeclareVariable(Name, DataType);
  }
  void SetVariable(const std::string& Name, const Variant& Value) {
    main_query_->SetVariable(Name, Value);
  }
  Variant GetVariable(const std::string& Name) const { return main_query_->GetVariable(Name); }
  void SetComplexVariable(const std::string& Name, TObject* Value) {
    main_query_->SetComplexVariable(Name, Value);
  }
  void DeleteVariable(const std::string& Name) { main_query_->DeleteVariable(Name); }
  void DeleteVariables() { main_query_->DeleteVariables(); }
  int VariableCount() const { return main_query_->VariableCount(); }
  std::string VariableName(int Index) const { return main_query_->VariableName(Index); }
  int VariableType(int Index) const { return main_query_->VariableType(Index); }
  int VariableIndex(const std::string& Name) const { return main_query_->VariableIndex(Name); }

  // The stored blocks "Variables.Data" and "QBEDefinition.QBEFieldDefs".
  void DefineProperties(TFiler* Filer) override;

  // ---- TDataSet --------------------------------------------------------------------------------
  int RecordCount() override;
  int RecNo() override;
  void SetRecNo(int Value) override;
  bool IsSequenced() override { return !count_all_records_; }
  bool BookmarkValid(const TBookmark& Bookmark) override;
  int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
  TUpdateStatus UpdateStatus() const override;
  bool GetFieldData(TField* Field, void* Buffer) override;
  void SetFieldData(TField* Field, const void* Buffer) override;
  std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;
  void CloseBlob(TField* Field) override;
  void SetFiltered(bool Value) override;
  void SetFilterOptions(TFilterOptions Value) override;
  void SetOnFilterRecord(TFilterRecordEvent Value) override;
  void SetBlockReadSize(int Value) override;
  void DataEvent(TDataEvent Event, std::intptr_t Info) override;
  TDataSource* DataSource() const override { return master_ ? master_->own_source_ : nullptr; }

  // ---- For the layer's services and tests ------------------------------------------------------
  TOracleQuery* MainQuery() const { return main_query_; }
  // The query rows come from: the cursor query for a cursor-variable statement, else the main one.
  TOracleQuery* FetchQuery() const;
  TOracleFieldInfoList& FieldInfos() { return field_infos_; }
  // The select-list index of the rowid column, or -1.
  int RowIdColumn() const { return rowid_column_; }
  // The rowid of the current record as fetched ("" without rowid column).
  std::string RowId();
  // The index of the current record in the cache (-1 before the first).
  int CurrentIndex() const { return current_index_; }
  // Records cached so far (the filtered ones while a filter is in effect).
  int CachedRecordCount() const;
  // The record-id of the current record (-1 when there is none); details compare it.
  int CurrentRecordId();
  int QueriedMasterId() const { return queried_master_id_; }
  const std::vector<TOracleDataSet*>& Details() const { return details_; }
  // Bytes the record cache holds for its records, and the layout's size of one record.
  std::size_t CacheBytes() const;
  std::size_t RecordBytesInCache() const { return record_bytes_; }
  // Whether a detail's master has a record the detail can be queried for (5.3).
  bool HasUsableMasterRecord() const;
  // The message an Oracle error met while editing shows (Action: a character of "IUDLCR"; Code 0
  // for the set's own messages): the application's text without its call stack, the session's
  // message table for a violated constraint (with OracleDictionary.UseMessageTable), then
  // OnTranslateMessage.
  std::string TranslateMessage(char Action, int ErrorCode, const std::string& Text);
  // Finds the record whose fields (";"-separated names, or "ROWID") equal Values (one value, or
  // an array with one per field), searching the cache and fetching on as it runs past it; unless
  // soStay it moves there. False, and no move, when none matches.
  bool SearchRecord(const std::string& FieldNames, const Variant& Values,
                    TSearchRecordOptions Options);
  bool Locate(const std::string& KeyFields, const Variant& KeyValues,
              TLocateOptions Options) override;
  Variant Lookup(const std::string& KeyFields, const Variant& KeyValues,
                 const std::string& ResultFields) override;
  // Re-reads the current record from its row (with roAllFields through the set's own query); an
  // edit in progress is cancelled and shows the new values.
  void RefreshRecord();
  // Locks ("for update nowait"), compares with the values as fetched, and/or re-reads the cached
  // record at Index, asking OnApplyRecord first ("R", "L", "C"); returns whether the re-read
  // changed a value. Errors arrive translated, as database errors.
  bool LockCheckRefresh(bool Lock, bool Check, int Index, bool AllFields, bool Refresh);
  // Posts the pending edits of every open detail (recursively, details first).
  void PostDetails();
  void Post() override;

 protected:
  TRecordBufferPtr AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer Buffer) override;
  TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return cache_ != nullptr; }
  void InternalFirst() override { current_index_ = -1; }
  void InternalLast() override;
  void InternalInitFieldDefs() override;
  void InternalInitRecord(TRecordBuffer Buffer) override;
  void InternalSetToRecord(TRecordBuffer Buffer) override;
  void InternalGotoBookmark(const TBookmark& Bookmark) override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalEdit() override;
  void InternalInsert() override;
  void InternalCancel() override;
  void InternalRefresh() override;
  void InternalHandleException() override;
  void GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) override;
  void SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override;
  void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;
  void ClearCalcFields(TRecordBuffer Buffer) override;
  bool GetCanModify() override;
  void DoOnNewRecord() override;
  void DoBeforeScroll() override;
  void DoBeforeInsert() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TOracleDataSetTestAccess;

  // Field reads and writes go to Record (a cached record) in State while it lives: filter state
  // for reading another record, new-value state (with the record at Index) for writing one.
  class TRecordStateScope {
   public:
    TRecordStateScope(TOracleDataSet& DataSet, char* Record)
        : data_set_(DataSet), saved_record_(DataSet.filter_record_) {
      DataSet.filter_record_ = Record;
      saved_state_ = DataSet.SetTempState(dsFilter);
    }
    TRecordStateScope(TOracleDataSet& DataSet, int Index)
        : data_set_(DataSet),
          saved_record_(DataSet.filter_record_),
          saved_index_(DataSet.current_index_) {
      DataSet.current_index_ = Index;
      saved_state_ = DataSet.SetTempState(dsNewValue);
    }
    ~TRecordStateScope() {
      data_set_.RestoreState(saved_state_);
      data_set_.filter_record_ = saved_record_;
      if (saved_index_ != kNoIndex) data_set_.current_index_ = saved_index_;
    }
    TRecordStateScope(const TRecordStateScope&) = delete;
    TRecordStateScope& operator=(const TRecordStateScope&) = delete;

   private:
    static constexpr int kNoIndex = -2;
    TOracleDataSet& data_set_;
    char* saved_record_;
    int saved_index_ = kNoIndex;
    TDataSetState saved_state_ = dsInactive;
  };

  // Session dependent
  void SessionDisconnecting(TOracleSession* Session) override;
  void SessionDestroying(TOracleSession* Session) override;
  void SessionDisconnected(TOracleSession* Session) override;

  // Opening and describing (oracle_dataset_open.cpp)
  void OpenCursor();
  void DescribeQuery(bool Opening);
  void PrepareCursorQuery();
  void FindRowIdColumn(TOracleQuery& Query);
  void AddDescriptors(TOracleQuery& Query);
  void AddFieldDef(int Index);
  void CompleteDescriptors();
  void LayoutRecord();
  bool HasCursorVariable() const;

  // Fetching and the cache (oracle_dataset_fetch.cpp)
  void Requery(bool Opening);
  void RunQuery(bool Opening);
  void FireAfterQueryQuietly() noexcept;
  void RestorePosition(int Index, const std::string& RowId);
  void FetchAll();
  // Fetches until a record passing the filter was added or the rows end; true when one was.
  bool FetchMore();
  bool FetchRecord();
  // How each data field of a fetched row is stored, decided once per open.
  enum TStoreKind {
    skNone,
    skInt16,
    skInt32,
    skFloatFromInt,
    skFloat,
    skText,
    skDate,
    skBlob,
    skConverted
  };
  struct TStoreStep {
    TField* Field;
    std::size_t Offset;
    int Column;
    TStoreKind Kind;
    int Size;
    const TOracleFieldInfo* Info;
  };
  void PlanStores();
  void StoreFields(char* Record);
  void StoreConverted(char* Slot, const TStoreStep& Step, bool Trim);
  void StoreBlob(char* Record, TBlobList*& Blobs, TField* Field, const TOracleFieldInfo& Info);
  bool RecordPasses(char* Record);
  void RunAfterFetchRecord(bool Accepted, bool& Added);
  void EmptyCache();
  TBlobList* RecordBlobs(char* Record);
  void Refilter();
  char* CachedRecord(int Index) const;
  [[noreturn]] void NotAccessible(int Index);
  int FindRecord(std::int32_t RecordId) const;
  static std::int32_t IdOf(const TBookmark& Bookmark);
  int ServerRecordCount();

  // Field values (oracle_dataset_fields.cpp)
  char* RecordForState();
  char* SlotOf(char* Record, const TField* Field) const;
  TOracleBlob* BlobOf(char* Record, const TField* Field) const;
  TOracleBlob* EditBlobOf(const TField* Field) const;
  int BlobIndex(const TField* Field) const;
  // A fetched LONG RAW, BLOB or BFILE value as the application stored it, and the other way.
  std::string DecompressedBlob(TBlobField* Field, std::string Value);
  std::string CompressedBlob(TBlobField* Field, const std::string& Value);
  // Cached-update log entries are kept by a later layer; none yet.
  bool UpdatesPending() const { return false; }

  std::vector<TMessageTableRow> MessageTableRows(const std::string& Constraint);

  // Refreshing, locking, savepoints (oracle_dataset_refresh.cpp)
  std::string UpdatingTableText();
  std::string RefreshStatement(bool AllFields, bool Lock);
  void CopyVariablesUsedBy(TOracleQuery& Query);
  int RowColumnOf(const TField* Field, TOracleQuery& Query) const;
  bool SameAsRow(char* Record, TOracleQuery& Query);
  bool FieldEqualsColumn(TField* Field, TOracleQuery& Query, int Column);
  bool CopyRefreshedValues(int Index, TOracleQuery& Query);
  bool SetSavepoint();
  void RollbackToSavepoint();
  void RollbackQuietly() noexcept;
  void CommitAfterChange();

  // Searching (oracle_dataset_search.cpp)
  struct TSearchValue;
  struct TSearchPlan;
  int FindRecordIndex(const std::string& FieldNames, const Variant& Values,
                      TSearchRecordOptions Options);
  TSearchPlan PlanSearch(const std::string& FieldNames, const Variant& Values,
                         TSearchRecordOptions Options);
  bool RecordMatches(char* Record, const TSearchPlan& Plan);
  bool FieldMatches(const TField* Field, const TSearchValue& Value, const TSearchPlan& Plan);

  // Applying a change (oracle_dataset_edit.cpp, oracle_dataset_apply.cpp)
  struct TApplyStatement;
  void StoreEditedBlobs(char* Record);
  void ClearEditedBlobs();
  bool NeedsRefreshAfterPost(bool Inserting) const;
  void WriteRecord(char Action);
  void DeleteRecord();
  bool TakesPart(const TField* Field) const;
  // Null, or text that is empty (after right-trimming with TrimStringFields).
  bool ValueEmpty(const TField* Field);
  bool TemporaryLOBsAvailable() const;
  std::string ValueExpression(TField* Field, TOracleQuery& Query, TApplyStatement& Statement);
  std::string EmptyExpression(const TOracleFieldInfo& Info) const;
  void AddKeyCondition(TOracleQuery& Query, std::vector<std::string>& Lines, char* Record);
  bool FieldChanged(TField* Field, char* Fetched);
  bool HasSomethingToWrite(bool Inserting, char* Fetched);
  void WriteReturnedLOBs(TApplyStatement& Statement);
  void RunApplyStatement(TOracleQuery& Query, TApplyStatement& Statement, bool LearnRowId);
  void ApplyUpdate(TOracleQuery& Query, char* Fetched);
  void CheckRowsChanged(TOracleQuery& Query, char Action);
  std::string ApplyInsert(TOracleQuery& Query);
  std::string KeyQueryRowId(TOracleQuery& Query, const std::vector<TField*>& Keys);
  // The query that runs the set's own statements (record count, later the generated DML).
  TOracleQuery& DMLQuery();

  // Master-detail (master_detail.cpp)
  bool IsInMasterChain(const TOracleDataSet* DataSet) const;
  void BindMasterValues();
  void RefreshDetails();
  void InvalidateDetails();
  void RebindDetails();
  void UpdateKeyFieldProtection(bool Release = false);
  void AskMasterForProtection();
  void CopyMasterKeys();
  // The sequence field when it is in use and the record set has it, else nullptr.
  TField* SequenceTarget() const;
  void FillSequence();
  // The framework's refresh of a detail whose master moved: the detail starts at its first row.
  void RefreshForMaster();
  std::vector<std::string> DetailVariableNames(int MasterFieldCount) const;

  TOracleQuery* main_query_;
  std::unique_ptr<TOracleQuery> cursor_query_;
  TDataSource* own_source_;
  TMasterDataLink master_link_;
  TOracleSession* registered_session_ = nullptr;

  std::string unique_fields_;
  std::string updating_table_;
  bool read_only_ = false;
  TLockingModeOptions locking_mode_ = lmCheckImmediate;
  TRefreshOptions refresh_options_;
  bool commit_on_post_ = true;
  TOracleDataSet* master_ = nullptr;
  std::string master_fields_;
  std::string detail_fields_;
  bool query_all_records_ = true;
  bool count_all_records_ = false;
  bool unidirectional_ = false;
  bool cached_updates_ = false;
  bool compress_blobs_ = false;
  std::int64_t compressed_bytes_ = 0;
  std::int64_t compressed_to_ = 0;
  TOracleProviderOptions provider_options_;
  bool design_activation_ = false;
  bool detachable_ = false;
  bool qbe_mode_ = false;
  bool pending_activation_ = false;

  TQBEDefinition qbe_definition_;
  TOracleDictionary dictionary_;
  TSequenceField sequence_field_;
  std::unique_ptr<TOracleQuery> message_query_;

  // Record-set state
  TOracleFieldInfoList field_infos_;
  std::unique_ptr<TRecordDataList> cache_;
  std::unique_ptr<TBlobList, void (*)(TBlobList*)> edit_blobs_;
  std::vector<const TField*> blob_fields_;  // BLOB-type data fields in field order
  std::vector<TStoreStep> store_plan_;
  std::size_t data_size_ = 0;
  std::size_t record_bytes_ = 0;
  int current_index_ = -1;
  std::int32_t next_record_id_ = 0;
  std::int32_t first_record_id_ = 1;  // of the rows of the latest query, for bookmark hints
  int rowid_column_ = -1;
  bool cursor_variable_ = false;
  bool first_rows_ready_ = false;
  bool pause_requested_ = false;
  bool opening_ = false;
  bool executed_while_describing_ = false;
  int server_count_ = 0;
  bool server_count_valid_ = false;
  int count_delta_ = 0;
  char* filter_record_ = nullptr;
  bool setting_defaults_ = false;
  bool after_query_owed_ = false;
  bool server_filled_ = false;  // the last insert left columns to the server
  bool keep_position_ = true;
  bool posting_insert_ = false;
  std::unique_ptr<TOracleQuery> dml_query_;

  // Master-detail state
  std::vector<TOracleDataSet*> details_;
  int queried_master_id_ = -1;
  bool first_state_update_pending_ = false;
  bool updating_protection_ = false;
};
