// TDataSet: the framework's record-set abstraction. It keeps a window of record buffers around the
// current record, sized to the largest BufferCount of its data links, runs the state machine
// (browse, edit, insert, temporary states), fires the Before/After events and tells its data
// sources how the window moves. Descendants only fetch single records through GetRecord and keep
// their own cursor; everything observable about the window follows the record-set window contract
// (docs/record-set-window.md). Main thread only.
//
// Opening tells every data link even when one of them throws (a grid refusing a forward-only
// set, a control naming a missing field): that link is left inactive, the set stays open, AfterOpen
// runs, and then Open raises the first link's error. The caller may Close the set or fix the link.
//
// A descendant calls Close() in its own destructor: buffers and the cursor are released through
// its virtual methods, which the base destructor can no longer reach.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/component.h"
#include "framework/core/streams.h"
#include "framework/core/variant.h"
#include "framework/db/database_error.h"
#include "framework/db/db_types.h"
#include "framework/db/field_defs.h"
#include "framework/db/fields.h"

class TDataSource;
class TDataLink;
class TField;

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TDataSetErrorEvent =
    std::function<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

using TRecordBufferPtr = std::unique_ptr<char[]>;

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;
  std::string ClassName() const override { return "TDataSet"; }

  // --- activation
  bool Active() const { return state_ != dsInactive && state_ != dsOpening; }
  virtual void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }
  void CheckActive() const;
  void CheckInactive() const;

  // --- navigation
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Returns the signed number of records actually moved.
  int MoveBy(int Distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return active_record_ >= record_count_; }
  void Resync(TResyncMode Mode);

  // --- editing
  void Insert();
  void Append();
  void Edit();
  virtual void Post();
  virtual void Cancel();
  void Delete();
  void Refresh();
  void CheckBrowseMode();
  // Asks the links to write their pending values (deUpdateRecord).
  void UpdateRecord();
  // Insert (or Append), SetFields(Values), Post; on failure the new record is cancelled.
  void InsertRecord(const std::vector<Variant>& Values);
  void AppendRecord(const std::vector<Variant>& Values);
  // Assigns Values to the fields in field order; Null or Unassigned leaves a field as it is.
  // EDatabaseError "Field index out of range" for more values than fields.
  void SetFields(const std::vector<Variant>& Values);
  bool Modified() const { return modified_; }
  bool CanModify() { return GetCanModify(); }
  virtual TUpdateStatus UpdateStatus() const { return usUnmodified; }

  // --- bookmarks
  TBookmark Bookmark();
  void SetBookmark(const TBookmark& Value) { GotoBookmark(Value); }
  void GotoBookmark(const TBookmark& Bookmark);
  virtual bool BookmarkValid(const TBookmark& Bookmark);
  // Bookmarks are values here; kept for code written against the framework.
  void FreeBookmark(const TBookmark&) {}
  // -1, 0 or 1; an empty bookmark sorts after a set one.
  virtual int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2);
  int BookmarkSize() const { return bookmark_size_; }

  // --- controls
  void DisableControls();
  // The last one sends deUpdateState when the state changed meanwhile, then one deDataSetChange.
  void EnableControls();
  bool ControlsDisabled() const { return disable_count_ != 0; }

  // --- temporary states: field reads follow the record of the temporary state until restored.
  TDataSetState SetTempState(TDataSetState Value);
  void RestoreState(TDataSetState Value);

  // Sends Event to the data sources (unless controls are disabled) after the set's own handling.
  virtual void DataEvent(TDataEvent Event, std::intptr_t Info);

  // --- fields
  TFields& Fields() { return fields_; }
  const TFields& Fields() const { return fields_; }
  TFieldDefs& FieldDefs() { return *field_defs_; }
  int FieldCount() const { return fields_.Count(); }
  TField* FindField(const std::string& FieldName) const { return fields_.FindField(FieldName); }
  // EDatabaseError "Field 'X' not found" (prefixed by the set's name) when missing.
  TField* FieldByName(const std::string& FieldName) const;
  // Names separated by ";"; blanks around names are ignored, empty entries skipped.
  void GetFieldList(std::vector<TField*>& List, const std::string& FieldNames) const;
  // One name: the field's Value; several: a Variant array of their values.
  Variant FieldValues(const std::string& FieldNames) const;
  void SetFieldValues(const std::string& FieldNames, const Variant& Value);
  bool DefaultFields() const { return default_fields_; }
  bool AutoCalcFields() const { return auto_calc_fields_; }
  void SetAutoCalcFields(bool Value) { auto_calc_fields_ = Value; }
  // Raises "Field '%s' must have a value" for the first required data field that is null.
  void CheckRequiredFields();
  int CalcFieldsSize() const { return calc_fields_size_; }

  // --- filtering
  const std::string& Filter() const { return filter_text_; }
  void SetFilter(const std::string& Value) { SetFilterText(Value); }
  bool Filtered() const { return filtered_; }
  virtual void SetFiltered(bool Value);
  TFilterOptions FilterOptions() const { return filter_options_; }
  virtual void SetFilterOptions(TFilterOptions Value);
  const TFilterRecordEvent& OnFilterRecord() const { return on_filter_record_; }
  virtual void SetOnFilterRecord(TFilterRecordEvent Value);

  // --- searching (a plain record set finds nothing)
  virtual bool Locate(const std::string& KeyFields, const Variant& KeyValues,
                      TLocateOptions Options);
  virtual Variant Lookup(const std::string& KeyFields, const Variant& KeyValues,
                         const std::string& ResultFields);

  // --- counting; -1 when the set cannot tell
  virtual int RecordCount() { return -1; }
  virtual int RecNo() { return -1; }
  virtual void SetRecNo(int) {}
  virtual bool IsSequenced() { return false; }
  bool IsUnidirectional() const { return unidirectional_; }

  int BlockReadSize() const { return block_read_size_; }
  virtual void SetBlockReadSize(int Value);

  // --- field data in the descendant's native format (see TField)
  // Copies the field's value of the record that belongs to the current state; false when null.
  // Buffer may be nullptr: then only the null test is made.
  virtual bool GetFieldData(TField* Field, void* Buffer) = 0;
  // Stores Buffer (nullptr = null). Descendants call BeginFieldWrite first and EndFieldWrite after.
  virtual void SetFieldData(TField* Field, const void* Buffer) = 0;
  virtual std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode);
  virtual void CloseBlob(TField*) {}

  // The source this set reads its master values from (none for a plain set).
  virtual TDataSource* DataSource() const { return nullptr; }
  // True when Source's chain of master sources leads back to this set.
  bool IsLinkedTo(const TDataSource* Source) const;

  // --- the window, as links and grids see it
  int BufferCount() const { return buffer_count_; }
  int WindowRecordCount() const { return record_count_; }
  int ActiveRecord() const { return active_record_; }
  TRecordBuffer ActiveBuffer() const {
    return record_count_ > 0 || state_ == dsInsert ? buffers_[active_record_] : nullptr;
  }
  TRecordBuffer CalcBuffer() const { return calc_buffer_; }
  TRecordBuffer Buffer(int Index) const { return buffers_[Index]; }

  // --- events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnCalcFields, OnNewRecord;
  TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;

 protected:
  // --- what a descendant implements
  virtual TRecordBufferPtr AllocRecordBuffer() = 0;
  // Releases what the descendant hangs on a buffer; the memory itself goes afterwards.
  virtual void FreeRecordBuffer(TRecordBuffer) {}
  virtual TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) = 0;
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool IsCursorOpen() const = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual void InternalInitRecord(TRecordBuffer Buffer) = 0;
  virtual void InternalSetToRecord(TRecordBuffer Buffer) = 0;
  virtual void InternalGotoBookmark(const TBookmark& Bookmark) = 0;
  virtual void InternalPost();
  virtual void InternalDelete() {}
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalCancel() {}
  virtual void InternalAddRecord(TRecordBuffer, bool) {}
  virtual void InternalRefresh() {}
  virtual void InternalHandleException() {}
  virtual void GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) = 0;
  virtual void SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data) = 0;
  virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) = 0;
  virtual void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) = 0;
  virtual void ClearCalcFields(TRecordBuffer) {}
  virtual bool GetCanModify() { return true; }
  virtual void SetFilterText(const std::string& Value) { filter_text_ = Value; }

  // --- hooks with a default
  virtual void DoOnNewRecord();
  virtual void DoBeforeScroll() { Fire(BeforeScroll); }
  virtual void DoAfterScroll() { Fire(AfterScroll); }
  virtual void DoBeforeInsert() { Fire(BeforeInsert); }
  virtual void DoAfterInsert() { Fire(AfterInsert); }
  virtual void DoBeforeCancel() { Fire(BeforeCancel); }
  virtual void DoAfterCancel() { Fire(AfterCancel); }
  virtual void CalculateFields(TRecordBuffer Buffer);
  // Computes the calculated and lookup fields of Buffer (dsCalcFields); descendants call it from
  // GetRecord. Nothing happens without such fields.
  void GetCalcFields(TRecordBuffer Buffer);
  void CreateFields();
  // Connects the fields to the field definitions; a persistent field whose class does not fit its
  // column's type raises "Type mismatch for field …". Also lays out the calculated area.
  void BindFields(bool Binding);
  void DestroyFields();
  void InitFieldDefs();
  // For descendants that need their fields while opening (before rows are fetched).
  void CreateAndBindFields();
  void Loaded() override;

  void SetState(TDataSetState Value);
  void SetModified(bool Value) { modified_ = Value; }
  void SetBookmarkSize(int Value) { bookmark_size_ = Value; }
  void SetUnidirectional(bool Value) { unidirectional_ = Value; }
  void CheckBiDirectional() const;
  void ClearBuffers();
  void CursorPosChanged() { current_record_ = -1; }
  // Positions the descendant's cursor on the active record.
  void UpdateCursorPos();
  int CurrentRecord() const { return current_record_; }
  // The state underneath any temporary states (what OldValue reads depend on).
  TDataSetState BaseState() const { return base_state_; }
  // For SetFieldData: state check and validation before the store, the field-change event after.
  void BeginFieldWrite(TField* Field, const void* Buffer);
  void EndFieldWrite(TField* Field);

 private:
  friend class TDataSource;
  friend class TDataLink;
  friend class TField;

  void OpenCursor();
  void CloseCursor();
  void SetBufferCount(int Value);
  void UpdateBufferCount();
  void SetBufListSize(int Value);
  void SetCurrentRecord(int Index);
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  void ActivateBuffers();
  void MoveBuffer(int CurIndex, int NewIndex);
  void AddRecord(const std::vector<Variant>& Values, bool Append);
  void BeginInsertAppend();
  void EndInsertAppend();
  void CheckOperation(const std::function<void()>& Operation, const TDataSetErrorEvent& ErrorEvent);
  void CheckCanModify();
  void AddDataSource(TDataSource* Source);
  void RemoveDataSource(TDataSource* Source);
  void NotifyDataSources(TDataEvent Event, std::intptr_t Info);
  void UpdateLinkRanges(int PriorAdded);
  void Fire(const TDataSetNotifyEvent& Event) {
    if (Event) Event(this);
  }
  void AddField(TField* Field);
  void RemoveField(TField* Field);
  void LayoutCalcFields();
  void ClearBlobsModified();

  TDataSetState state_ = dsInactive;
  TDataSetState base_state_ = dsInactive;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool streamed_active_ = false;
  bool default_fields_ = false;
  bool fields_bound_ = false;
  bool auto_calc_fields_ = true;
  bool filtered_ = false;
  bool unidirectional_ = false;
  bool internal_calc_ = false;
  int disable_count_ = 0;
  TDataSetState disable_state_ = dsInactive;
  int bookmark_size_ = 0;
  int block_read_size_ = 0;
  int calc_fields_size_ = 0;
  int buffer_count_ = 0;   // N: window size
  int record_count_ = 0;   // R: valid buffers
  int active_record_ = 0;  // A
  int current_record_ = -1;
  // buffers_[0..N-1] is the window, buffers_[N] the scratch buffer.
  std::vector<TRecordBuffer> buffers_;
  std::vector<TRecordBufferPtr> storage_;
  TRecordBuffer calc_buffer_ = nullptr;
  std::string filter_text_;
  TFilterOptions filter_options_;
  TFilterRecordEvent on_filter_record_;
  TFields fields_;
  std::unique_ptr<TFieldDefs> field_defs_;
  std::vector<TDataSource*> data_sources_;
};
