// TMemoryDataSet: an array-backed record set held entirely in memory. Define FieldDefs (or
// persistent fields) and open it; records are then added with Insert/Append/Post. Bookmarks are
// record ids, inserts go in the middle at the cursor, OnFilterRecord filters, and a master data
// source with MasterFields/DetailFields shows only the detail rows of the master's current record;
// SetKey/GotoKey/FindKey search the IndexFieldNames key fields.
// The reference descendant of TDataSet for tests of links, grids and navigators. Rows survive
// Close/Open while the record layout stays the same. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/db/dataset.h"
#include "framework/db/master_data_link.h"

class TMemoryDataSet : public TDataSet {
 public:
  explicit TMemoryDataSet(TComponent* AOwner);
  ~TMemoryDataSet() override;
  std::string ClassName() const override {
    return class_name_.empty() ? "TMemoryDataSet" : class_name_;
  }
  // Lets a test stand in for a record set of another class (code that checks class names).
  void SetClassNameOverride(const std::string& Value) { class_name_ = Value; }

  // Rows stored, ignoring filters.
  int StoredRecordCount() const { return static_cast<int>(rows_.size()); }
  // Removes every row (the set stays open and goes to the first, now missing, record).
  void EmptyDataSet();
  void SetReadOnly(bool Value) { read_only_ = Value; }
  bool ReadOnly() const { return read_only_; }

  // --- master/detail
  TDataSource* MasterSource() const { return master_link_.DataSource(); }
  void SetMasterSource(TDataSource* Value);
  const std::string& MasterFields() const { return master_link_.FieldNames(); }
  void SetMasterFields(const std::string& Value) { master_link_.SetFieldNames(Value); }
  // This set's fields matched, in order, against the master fields.
  const std::string& DetailFields() const { return detail_fields_; }
  void SetDetailFields(const std::string& Value);
  TDataSource* DataSource() const override { return MasterSource(); }
  TMasterDataLink& MasterLink() { return master_link_; }

  int RecordCount() override;
  int RecNo() override;
  void SetRecNo(int Value) override;
  bool IsSequenced() override { return true; }
  TUpdateStatus UpdateStatus() const override;
  bool BookmarkValid(const TBookmark& Bookmark) override;
  int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
  // --- key searches: the key fields are IndexFieldNames (";"-separated). Rows keep their stored
  // order; a key search finds the first row, in that order, whose key fields equal the key.
  const std::string& IndexFieldNames() const { return index_field_names_; }
  void SetIndexFieldNames(const std::string& Value);
  // Enters dsSetKey with an empty key (SetKey) or the last one (EditKey); field writes then fill
  // the key. Post keeps the key, Cancel restores the previous one. EDatabaseError "No index
  // currently active" without key fields.
  void SetKey() { BeginKey(true); }
  void EditKey() { BeginKey(false); }
  // Leaves dsSetKey and moves to the first row matching the first KeyFieldCount key fields; false
  // (and no move) when none matches.
  bool GotoKey();
  // SetKey, the values into the first key fields (KeyFieldCount = their number), GotoKey.
  bool FindKey(const std::vector<Variant>& KeyValues);
  // 0: all key fields.
  int KeyFieldCount() const { return key_field_count_; }
  void SetKeyFieldCount(int Value) { key_field_count_ = Value; }
  void Post() override;
  void Cancel() override;

  bool Locate(const std::string& KeyFields, const Variant& KeyValues,
              TLocateOptions Options) override;
  Variant Lookup(const std::string& KeyFields, const Variant& KeyValues,
                 const std::string& ResultFields) override;
  void SetFiltered(bool Value) override;
  void SetFilterOptions(TFilterOptions Value) override;
  void SetOnFilterRecord(TFilterRecordEvent Value) override;

  bool GetFieldData(TField* Field, void* Buffer) override;
  void SetFieldData(TField* Field, const void* Buffer) override;
  std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;

  // Counts GetRecord calls, so tests can see how many records a move fetched.
  int GetRecordCalls() const { return get_record_calls_; }

 protected:
  TRecordBufferPtr AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer Buffer) override;
  TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return cursor_open_; }
  void InternalFirst() override { cursor_ = -1; }
  void InternalLast() override { cursor_ = VisibleCount(); }
  void InternalInitFieldDefs() override;
  void InternalInitRecord(TRecordBuffer Buffer) override;
  void InternalSetToRecord(TRecordBuffer Buffer) override;
  void InternalGotoBookmark(const TBookmark& Bookmark) override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalEdit() override;
  void InternalCancel() override;
  void InternalRefresh() override;
  void GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) override;
  void SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override;
  void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;
  void ClearCalcFields(TRecordBuffer Buffer) override;
  bool GetCanModify() override { return !read_only_; }

 private:
  struct Row {
    int32_t id = 0;
    TUpdateStatus status = usUnmodified;
    std::vector<char> data;
    std::vector<std::string> blobs;
  };
  struct Header {
    int32_t id;
    int32_t index_hint;
    int32_t flag;
  };

  Header* HeaderOf(TRecordBuffer Buffer) const { return reinterpret_cast<Header*>(Buffer); }
  char* DataOf(TRecordBuffer Buffer) const { return Buffer + sizeof(Header); }
  char* CalcOf(TRecordBuffer Buffer) const { return Buffer + sizeof(Header) + data_size_; }
  std::vector<std::string>& BlobsOf(TRecordBuffer Buffer);
  int VisibleCount() const;
  int PhysicalIndex(int Visible) const;
  Row& VisibleRow(int Visible) { return *rows_[static_cast<std::size_t>(PhysicalIndex(Visible))]; }
  int FindVisible(int32_t Id, int Hint) const;
  TRecordBuffer RecordBufferForState();
  void CopyRowToBuffer(const Row& Source, TRecordBuffer Buffer, int Index);
  void CopyBufferToRow(TRecordBuffer Buffer, Row& Target);
  void LayoutRecord();
  bool RowPasses(const Row& R);
  bool MatchesMaster(const Row& R);
  bool Filtering() const;
  void RebuildVisible();
  void Requery();
  bool RowMatches(const Row& R, const std::vector<TField*>& Fields, const Variant& Values,
                  TLocateOptions Options);
  int FindRow(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  static int32_t IdOf(const TBookmark& Bookmark);
  void BeginKey(bool Clear);
  std::vector<TField*> IndexFields() const;
  void CopyRecord(TRecordBuffer From, TRecordBuffer To);

  std::string class_name_;
  bool read_only_ = false;
  bool cursor_open_ = false;
  std::vector<std::unique_ptr<Row>> rows_;
  std::vector<int> visible_;  // physical row indexes while filtering
  bool use_visible_ = false;
  int cursor_ = -1;
  int32_t next_id_ = 0;
  int data_size_ = 0;
  int blob_count_ = 0;
  std::unordered_map<const TField*, int> blob_index_;
  std::unordered_map<const char*, std::vector<std::string>> buffer_blobs_;
  TRecordBufferPtr filter_buffer_;
  TRecordBufferPtr old_buffer_;
  TRecordBufferPtr key_buffer_;
  TRecordBufferPtr saved_key_;
  std::string index_field_names_;
  int key_field_count_ = 0;
  TRecordBuffer filter_record_ = nullptr;
  std::string detail_fields_;
  TMasterDataLink master_link_;
  int get_record_calls_ = 0;
  std::string empty_blob_;  // what a stream reads when there is no record
  char empty_null_ = 1;
};
