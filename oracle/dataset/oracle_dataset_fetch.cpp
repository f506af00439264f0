// TOracleDataSet: running the query, fetching rows into the record cache, and navigating,
// bookmarking, counting and filtering there.
#include <algorithm>
#include <cstring>

#include "framework/core/string_utils.h"
#include "framework/core/ui_hooks.h"
#include "framework/db/date_time_fields.h"
#include "framework/db/field.h"
#include "oracle/dataset/dataset_messages.h"
#include "oracle/dataset/fetched_values.h"
#include "oracle/dataset/oracle_blob.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/dataset/record_data_list.h"
#include "oracle/dataset/record_layout.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"

// ---------------------------------------------------------------- running the query

void TOracleDataSet::Requery(bool Opening) {
  // Record ids keep rising across requeries. first_record_id_ is one past the last id given, and
  // FindRecord guesses an index from it.
  EmptyCache();
  AskMasterForProtection();
  first_record_id_ = next_record_id_ + 1;
  current_index_ = -1;
  first_rows_ready_ = false;
  pause_requested_ = false;
  // A detached set stops here with an empty cache and no query run.
  if (Detached()) {
    after_query_owed_ = false;
    return;
  }
  // With no usable master record the detail stays empty: its query is marked at Eof without
  // running. queried_master_id_ records the master's record only while the master browses or
  // edits, and -1 otherwise.
  if (!HasUsableMasterRecord()) {
    const TDataSetState master_state = master_ ? master_->State() : dsInactive;
    queried_master_id_ =
        master_state == dsBrowse || master_state == dsEdit ? master_->CurrentRecordId() : -1;
    BindMasterValues();
    FetchQuery()->MarkEof();
    after_query_owed_ = false;
    return;
  }
  InvalidateDetails();
  BindMasterValues();
  // Opening fires no BeforeQuery. After a refresh BeforeQuery has fired, and after_query_owed_
  // marks that AfterQuery is still owed, even if RunQuery throws.
  if (!Opening) {
    after_query_owed_ = true;
    if (BeforeQuery) BeforeQuery(this);
  }
  try {
    RunQuery(Opening);
  } catch (...) {
    FireAfterQueryQuietly();
    throw;
  }
  after_query_owed_ = false;
  if (AfterQuery) AfterQuery(this);
}

void TOracleDataSet::RunQuery(bool Opening) {
  // A cursor variable is prepared again unless describing it already executed it.
  if (cursor_variable_ && !executed_while_describing_) PrepareCursorQuery();
  executed_while_describing_ = false;
  if (!Opening) FetchQuery()->Execute();
  // The query's current row is there but not yet cached, so the next FetchRecord takes it without
  // calling Next.
  first_rows_ready_ = true;
  queried_master_id_ = master_ ? master_->CurrentRecordId() : -1;
  if (!unidirectional_ && query_all_records_) FetchAll();
}

void TOracleDataSet::FireAfterQueryQuietly() noexcept {
  after_query_owed_ = false;
  try {
    if (AfterQuery) AfterQuery(this);
  } catch (...) {
    // The query's own error is the one to report.
  }
}

// Keeps fetching through rows the filter rejects. It stops at Eof, at a pause asked for by
// AfterFetchRecord, or when the cache is gone.
void TOracleDataSet::FetchAll() {
  TBusyCursor busy(Cursor());
  pause_requested_ = false;
  while (!FetchQuery()->Eof() || first_rows_ready_) {
    FetchRecord();
    if (pause_requested_ || cache_ == nullptr) break;
  }
  pause_requested_ = false;
}

// Returns true as soon as one fetched row is both added and accepted by the filter. A rejected row
// makes it fetch the next one. Returns false at the end.
bool TOracleDataSet::FetchMore() {
  pause_requested_ = false;
  while (cache_ && (first_rows_ready_ || !FetchQuery()->Eof()))
    if (FetchRecord()) return true;
  return false;
}

bool TOracleDataSet::FetchRecord() {
  // Query-by-example mode fetches nothing.
  if (qbe_mode_ || cache_ == nullptr) return false;
  TOracleQuery& query = *FetchQuery();
  if (first_rows_ready_) {
    first_rows_ready_ = false;
  } else {
    if (query.Eof()) return false;
    query.Next();
  }
  if (query.Eof()) {
    // Every row is cached: what the growing blocks held in reserve goes back.
    if (!unidirectional_) cache_->Trim();
    return false;
  }
  // The row is appended before its fields are stored. If storing throws, RemoveLast takes it back,
  // so no half-filled record stays cached.
  char* record = cache_->Append(ReadBuffer());
  TRecordHeader* header = HeaderOf(record);
  try {
    StoreFields(record);
    if (rowid_column_ >= 0) SetRecordRowId(record, query.FieldAsString(rowid_column_));
  } catch (...) {
    cache_->RemoveLast();
    throw;
  }
  // Ids are given only after storing succeeds, so a failed row uses no id.
  header->RecordId = ++next_record_id_;
  // Ties the row to the master record it was fetched under.
  header->MasterRecordId = master_ ? master_->CurrentRecordId() : -1;
  header->BookmarkFlag = bfCurrent;
  bool accepted = true;
  if (Filtered()) accepted = RecordPasses(record);
  // A rejected row stays in the cache's full list but is not marked accepted.
  if (accepted && cache_->Filtering()) cache_->Accept(record);
  if (cache_->AllRecords().size() == 1) AskMasterForProtection();
  bool added = true;
  if (AfterFetchRecord) RunAfterFetchRecord(accepted, added);
  // True only for a row that was kept and that passes the filter.
  return added && accepted;
}

// During the handler, current_index_ points at the newest cached record; the old position is
// restored after. An exception from the handler is shown and treated as afCancel. afStop keeps
// what is cached and ends fetching, while afCancel empties the cache too.
void TOracleDataSet::RunAfterFetchRecord(bool Accepted, bool& Added) {
  TAfterFetchRecordAction action = afContinue;
  const int saved = current_index_;
  current_index_ = cache_->Count() - 1;
  try {
    AfterFetchRecord(this, Accepted, action);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    action = afCancel;
  }
  current_index_ = saved;
  switch (action) {
    case afContinue:
      break;
    case afPause:
      pause_requested_ = true;
      break;
    case afStop:
      FetchQuery()->MarkEof();
      break;
    case afCancel:
      FetchQuery()->MarkEof();
      first_rows_ready_ = false;
      cache_->Clear();
      current_index_ = -1;
      Added = false;
      break;
  }
}

// ---------------------------------------------------------------- storing a row

void TOracleDataSet::PlanStores() {
  // Builds one step per data or internal-calc field. A step copies straight from the fetch buffer
  // when the buffer and field types match, and otherwise uses skConverted. Fields without column
  // info get skNone and are always stored as null. An otInteger buffer for an ftFloat field gets
  // skFloatFromInt, so 7 is stored as 7.0.
  store_plan_.clear();
  const TOracleQuery& query = *FetchQuery();
  for (TField* field : Fields()) {
    if (field->FieldKind() != fkData && field->FieldKind() != fkInternalCalc) continue;
    TStoreStep step{field, std::size_t(field->Offset()), -1, skNone, field->Size(), nullptr};
    const int number = field->FieldNo();
    if (number > 0 && number < field_infos_.Count()) {
      step.Info = &field_infos_.Items(number);
      step.Column = step.Info->ColumnIndex;
      // A column index past the query's field count gives buffer type 0, which matches no
      // direct-copy kind.
      const int buffer = step.Column < query.FieldCount() ? query.FieldType(step.Column) : 0;
      const TFieldType type = field->DataType();
      step.Kind = skConverted;
      if (field->IsBlob())
        step.Kind = skBlob;
      else if (buffer == otInteger && type == ftSmallint)
        step.Kind = skInt16;
      else if (buffer == otInteger && (type == ftInteger || type == ftWord || type == ftAutoInc))
        step.Kind = skInt32;
      else if (buffer == otInteger && (type == ftFloat || type == ftCurrency))
        step.Kind = skFloatFromInt;
      else if (buffer == otFloat && (type == ftFloat || type == ftCurrency))
        step.Kind = skFloat;
      else if (buffer == otString && (type == ftString || type == ftFixedChar))
        step.Kind = skText;
      else if (buffer == otDate && (type == ftDateTime || type == ftTimeStamp))
        step.Kind = skDate;
    }
    store_plan_.push_back(step);
  }
}

// Values go from the query's fetch buffers straight into the record; whatever needs a conversion
// of the query's own takes its accessors.
void TOracleDataSet::StoreFields(char* Record) {
  // In each slot the first byte is the null flag (1 null, 0 value) and the value follows. The BLOB
  // list is looked up only when the first BLOB field is reached, then reused.
  TOracleQuery& query = *FetchQuery();
  const bool trim = Session() && Session()->Preferences()->TrimStringFields();
  const int row = query.CurrentRow();
  TBlobList* blobs = nullptr;
  for (const TStoreStep& step : store_plan_) {
    char* slot = DataOf(Record) + step.Offset;
    if (step.Kind == skNone) {
      slot[0] = 1;
      continue;
    }
    if (step.Kind == skBlob) {
      StoreBlob(Record, blobs, step.Field, *step.Info);
      continue;
    }
    const TFieldData& column = query.Column(step.Column);
    // An indicator of -1 marks a null in the fetch buffer.
    if (column.Indicator(row) == -1) {
      slot[0] = 1;
      continue;
    }
    slot[0] = 0;
    char* value = slot + 1;
    const std::uint8_t* element = column.Element(row);
    switch (step.Kind) {
      // The integer buffer holds a 32-bit value, which is narrowed to 16 bits for the field.
      case skInt16: {
        std::int32_t v;
        std::memcpy(&v, element, sizeof v);
        const auto small = static_cast<std::int16_t>(v);
        std::memcpy(value, &small, sizeof small);
        break;
      }
      case skInt32:
        std::memcpy(value, element, sizeof(std::int32_t));
        break;
      case skFloatFromInt: {
        std::int32_t v;
        std::memcpy(&v, element, sizeof v);
        const double d = v;
        std::memcpy(value, &d, sizeof d);
        break;
      }
      case skFloat:
        std::memcpy(value, element, sizeof(double));
        break;
      case skText: {
        // A negative result means the text could not be copied directly, so the query's accessor
        // is used. Zero means nothing is left after optional trimming, which is stored as null,
        // matching ValueEmpty on the write side.
        const int n =
            CopyFetchedText(reinterpret_cast<const char*>(element), std::size_t(column.ElementSize),
                            trim, value, std::size_t(step.Size));
        if (n < 0)
          StoreConverted(slot, step, trim);
        else if (n == 0)
          slot[0] = 1;
        break;
      }
      case skDate: {
        double msecs;
        // Dates are stored as milliseconds. When the raw date cannot be converted here, the
        // query's own conversion is used.
        if (OracleDateToMSecs(element, msecs))
          std::memcpy(value, &msecs, sizeof msecs);
        else
          StoreConverted(slot, step, trim);
        break;
      }
      default:
        StoreConverted(slot, step, trim);
    }
  }
}

// Reads the value through the query's typed accessors and writes it after the null flag. Types not
// listed raise UnexpectedDatatype.
void TOracleDataSet::StoreConverted(char* Slot, const TStoreStep& Step, bool Trim) {
  TOracleQuery& query = *FetchQuery();
  const int column = Step.Column;
  char* value = Slot + 1;
  switch (Step.Field->DataType()) {
    case ftSmallint: {
      const auto v = static_cast<std::int16_t>(query.FieldAsInteger(column));
      std::memcpy(value, &v, sizeof v);
      break;
    }
    case ftInteger:
    case ftWord:
    case ftAutoInc: {
      const std::int32_t v = query.FieldAsInteger(column);
      std::memcpy(value, &v, sizeof v);
      break;
    }
    case ftLargeint: {
      const auto v = static_cast<std::int64_t>(query.FieldAsFloat(column));
      std::memcpy(value, &v, sizeof v);
      break;
    }
    case ftFloat:
    case ftCurrency: {
      const double v = query.FieldAsFloat(column);
      std::memcpy(value, &v, sizeof v);
      break;
    }
    case ftString:
    case ftFixedChar: {
      std::string text = query.FieldAsString(column);
      if (Trim) text = TrimRight(text);
      // Text is cut to the field's Size and ends with a 0. With Size 10, "abcdefghijkl" keeps its
      // first 10 bytes. An empty result is stored as null.
      const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(Step.Size));
      std::memcpy(value, text.data(), n);
      value[n] = 0;
      if (n == 0) Slot[0] = 1;
      break;
    }
    case ftDateTime:
    case ftTimeStamp: {
      const double v = DateTimeToMSecs(query.FieldAsDate(column));
      std::memcpy(value, &v, sizeof v);
      break;
    }
    default:
      DatabaseError(odstext::UnexpectedDatatype + Step.Field->FieldName(), this);
  }
}

// A null column reads as an empty string. String columns are trimmed when TrimStringFields is on,
// and binary kinds are decompressed, mirroring CompressedBlob on write. An empty value, whether
// null or not, sets the null flag.
void TOracleDataSet::StoreBlob(char* Record, TBlobList*& Blobs, TField* Field,
                               const TOracleFieldInfo& Info) {
  if (Blobs == nullptr) Blobs = RecordBlobs(Record);
  TOracleBlob* blob = Blobs->Items(BlobIndex(Field));
  TOracleQuery& query = *FetchQuery();
  const int column = Info.ColumnIndex;
  std::string value;
  if (!query.FieldIsNull(column)) value = query.FieldAsString(column);
  switch (Info.OracleType) {
    case otString:
      if (Session() && Session()->Preferences()->TrimStringFields()) value = TrimRight(value);
      break;
    case otLongRaw:
    case otBLOB:
    case otBFile:
      value = DecompressedBlob(static_cast<TBlobField*>(Field), std::move(value));
      break;
    default:
      break;
  }
  blob->Value() = std::move(value);
  DataOf(Record)[Field->Offset()] = blob->Value().empty() ? 1 : 0;
}

// The record's BLOB list, made (one item per BLOB field) when it has none yet.
TBlobList* TOracleDataSet::RecordBlobs(char* Record) {
  // A record that already has a list keeps it, so its BLOB values are not replaced by a new list.
  if (HeaderOf(Record)->Blobs) return HeaderOf(Record)->Blobs;
  auto* blobs = new TBlobList;
  for (const TField* field : blob_fields_) blobs->Add(const_cast<TField*>(field));
  SetRecordBlobs(Record, blobs);
  blobs->Release();  // the record holds the list now
  return blobs;
}

// ---------------------------------------------------------------- the cache

void TOracleDataSet::EmptyCache() {
  if (cache_) cache_->Clear();
  current_index_ = -1;
  filter_record_ = nullptr;
}

int TOracleDataSet::CachedRecordCount() const { return cache_ ? cache_->Count() : 0; }

// An index outside the cache gives null. An index below FirstKept, whose record is no longer kept,
// raises NotAccessible instead.
char* TOracleDataSet::CachedRecord(int Index) const {
  if (cache_ == nullptr) return nullptr;
  char* record = cache_->At(Index);
  if (record == nullptr && Index >= 0 && Index < cache_->FirstKept())
    const_cast<TOracleDataSet*>(this)->NotAccessible(Index);
  return record;
}

void TOracleDataSet::NotAccessible(int Index) {
  const std::string message =
      Name() + ": Record " + std::to_string(Index) + " not accessible in Unidirectional mode";
  ShowMessage(message);
  throw EDatabaseError(message);
}

int TOracleDataSet::FindRecord(std::int32_t RecordId) const {
  if (cache_ == nullptr || RecordId <= 0) return -1;
  // Ids follow fetch order, so the index is first guessed. With first_record_id_ 101, FirstKept 0
  // and id 105 the guess is 4. A miss falls back to scanning the kept records. Ids of 0 or below
  // are never found.
  const int hint = cache_->FirstKept() + (RecordId - first_record_id_);
  if (const char* record = cache_->At(hint); record && HeaderOf(record)->RecordId == RecordId)
    return hint;
  for (int i = cache_->FirstKept(); i < cache_->Count(); ++i)
    if (HeaderOf(cache_->At(i))->RecordId == RecordId) return i;
  return -1;
}

int TOracleDataSet::CurrentRecordId() {
  // Gives -1 when inactive, inserting or empty. Requery and FetchRecord store this value as the
  // master id of a detail's rows.
  if (!Active() || State() == dsInsert) return -1;
  if (ActiveBuffer() == nullptr || IsEmpty()) return -1;
  return HeaderOf(ActiveBuffer())->RecordId;
}

std::size_t TOracleDataSet::CacheBytes() const { return cache_ ? cache_->AllocatedBytes() : 0; }

std::string TOracleDataSet::RowId() {
  if (ActiveBuffer() == nullptr || IsEmpty()) return "";
  return RecordRowId(ActiveBuffer());
}

// ---------------------------------------------------------------- framework navigation

TGetResult TOracleDataSet::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) {
  // current_index_ may be -1 (before the first record) or Count() (past the last). gmCurrent
  // fetches until the index is cached. gmNext fetches one more row when standing on the last
  // cached one. gmPrior from past the end lands on the last record: with Count 3 and index 3 it
  // moves to 2.
  TGetResult result = grOK;
  switch (GetMode) {
    case gmCurrent:
      while (current_index_ >= CachedRecordCount() && FetchMore()) {
      }
      if (current_index_ >= CachedRecordCount()) result = grError;
      break;
    case gmNext:
      if (current_index_ < CachedRecordCount() - 1 || FetchMore()) {
        ++current_index_;
      } else {
        current_index_ = CachedRecordCount();
        result = grEOF;
      }
      break;
    case gmPrior:
      if (current_index_ > CachedRecordCount()) current_index_ = CachedRecordCount();
      if (current_index_ > 0) {
        --current_index_;
      } else {
        current_index_ = -1;
        result = grBOF;
      }
      break;
  }
  // A successful move that still leaves the index at -1, such as gmCurrent before the first
  // record, is an error.
  if (result == grOK && current_index_ < 0) result = grError;
  if (result == grOK) {
    // The framework buffer gets a copy of the cached record, with calculated fields filled on the
    // copy.
    CopyRecord(Buffer, CachedRecord(current_index_), record_bytes_);
    HeaderOf(Buffer)->BookmarkFlag = bfCurrent;
    GetCalcFields(Buffer);
  } else if (result == grError && DoCheck) {
    DatabaseError(odstext::NoRecords, this);
  }
  return result;
}

void TOracleDataSet::InternalLast() {
  TBusyCursor busy(Cursor());
  while (FetchMore()) {
  }
  // One past the last record, so a following gmPrior lands on the last one.
  current_index_ = CachedRecordCount();
}

void TOracleDataSet::InternalSetToRecord(TRecordBuffer Buffer) {
  // If the buffer's record is no longer cached, the position stays unchanged, unless the buffer is
  // the EOF marker.
  const int index = FindRecord(HeaderOf(Buffer)->RecordId);
  if (index >= 0) {
    current_index_ = index;
  } else if (HeaderOf(Buffer)->BookmarkFlag == bfEOF) {
    current_index_ = CachedRecordCount();
  }
}

void TOracleDataSet::InternalGotoBookmark(const TBookmark& Bookmark) {
  const std::int32_t id = IdOf(Bookmark);
  const int index = FindRecord(id);
  if (index < 0) DatabaseError("Bookmark not found (" + std::to_string(id) + ")", this);
  current_index_ = index;
}

std::int32_t TOracleDataSet::IdOf(const TBookmark& Bookmark) {
  std::int32_t id = 0;
  // A bookmark of any size but 4 bytes reads as id 0, which FindRecord never finds.
  if (Bookmark.size() == sizeof id) std::memcpy(&id, Bookmark.data(), sizeof id);
  return id;
}

void TOracleDataSet::GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) {
  // A bookmark is the 4 raw bytes of the record id.
  Data.assign(reinterpret_cast<const char*>(&HeaderOf(Buffer)->RecordId), sizeof(std::int32_t));
}

void TOracleDataSet::SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data) {
  HeaderOf(Buffer)->RecordId = IdOf(Data);
}

TBookmarkFlag TOracleDataSet::GetBookmarkFlag(TRecordBuffer Buffer) {
  return static_cast<TBookmarkFlag>(HeaderOf(Buffer)->BookmarkFlag);
}

void TOracleDataSet::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) {
  HeaderOf(Buffer)->BookmarkFlag = static_cast<std::uint8_t>(Value);
}

bool TOracleDataSet::BookmarkValid(const TBookmark& Bookmark) {
  return Active() && Bookmark.size() == sizeof(std::int32_t) && FindRecord(IdOf(Bookmark)) >= 0;
}

int TOracleDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  // Empty bookmarks sort after non-empty ones. Others sort by record id, which follows fetch
  // order.
  if (Bookmark1.empty() && Bookmark2.empty()) return 0;
  if (Bookmark2.empty()) return -1;
  if (Bookmark1.empty()) return 1;
  const std::int32_t a = IdOf(Bookmark1);
  const std::int32_t b = IdOf(Bookmark2);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// ---------------------------------------------------------------- counting

int TOracleDataSet::RecordCount() {
  CheckActive();
  // The server count is used only with CountAllRecords on and neither a filter nor QBE mode.
  // Otherwise only cached records are counted.
  if (!count_all_records_ || Filtered() || qbe_mode_) return CachedRecordCount();
  // The server is asked once until InternalRefresh clears server_count_valid_. count_delta_
  // restarts at zero with each new server count, so a count of 120 with a delta of 2 reports 122.
  if (!server_count_valid_) {
    server_count_ = ServerRecordCount();
    server_count_valid_ = true;
    count_delta_ = 0;
  }
  return server_count_ + count_delta_;
}

int TOracleDataSet::RecNo() {
  CheckActive();
  if (State() == dsInsert) return 0;
  // A position before the first record still reads as record 1 when any record is cached.
  if (current_index_ == -1 && CachedRecordCount() > 0) return 1;
  if (ActiveBuffer() != nullptr && !IsEmpty()) {
    // The active record is found by id, giving its 1-based index. Failing that, current_index_ + 1
    // is used.
    const int index = FindRecord(HeaderOf(ActiveBuffer())->RecordId);
    if (index >= 0) return index + 1;
  }
  return current_index_ + 1;
}

void TOracleDataSet::SetRecNo(int Value) {
  CheckActive();
  // A number past what is cached fetches up to it (the last record may not be fetched yet).
  while (Value > CachedRecordCount() && FetchMore()) {
  }
  // A number out of range, or equal to the current one, leaves the position untouched without an
  // error.
  if (Value < 1 || Value > CachedRecordCount() || Value == RecNo()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  // Value 5 becomes index 4. Resync reloads the framework buffers around it.
  current_index_ = Value - 1;
  Resync({});
  DoAfterScroll();
}

// ---------------------------------------------------------------- filtering

bool TOracleDataSet::RecordPasses(char* Record) {
  // With no handler every record passes. The scope points the fields at Record, so the handler
  // reads that record's values.
  if (!OnFilterRecord()) return true;
  bool accept = true;
  {
    const TRecordStateScope scope(*this, Record);
    OnFilterRecord()(this, accept);
  }
  return accept;
}

void TOracleDataSet::Refilter() {
  if (cache_ == nullptr) return;
  // Switching filtering off only clears the cache's flag. Switching it on runs RecordPasses again
  // over the cached records.
  cache_->SetFiltering(Filtered());
  if (Filtered()) cache_->Refilter([this](char* Record) { return RecordPasses(Record); });
}

void TOracleDataSet::SetFiltered(bool Value) {
  if (Value == Filtered()) return;
  // Pending edits must be settled before the filter changes. Afterwards the set moves to its first
  // record.
  if (Active()) CheckBrowseMode();
  TDataSet::SetFiltered(Value);
  if (!Active()) return;
  Refilter();
  First();
}

void TOracleDataSet::SetFilterOptions(TFilterOptions Value) {
  TDataSet::SetFilterOptions(Value);
  // Changing the options or the handler refilters and moves to the first record only while a
  // filter is active.
  if (Active() && Filtered()) {
    CheckBrowseMode();
    Refilter();
    First();
  }
}

void TOracleDataSet::SetOnFilterRecord(TFilterRecordEvent Value) {
  TDataSet::SetOnFilterRecord(std::move(Value));
  if (Active() && Filtered()) {
    CheckBrowseMode();
    Refilter();
    First();
  }
}

// ---------------------------------------------------------------- refreshing the whole set

void TOracleDataSet::InternalRefresh() {
  // Refresh is refused while a cached-updates detail without DetailFields still has updates
  // pending.
  for (const TOracleDataSet* detail : details_)
    if (detail->cached_updates_ && detail->master_ && Trim(detail->detail_fields_).empty() &&
        detail->UpdatesPending())
      DatabaseError(odsmsg::RefreshCachedDetails, this);
  if (qbe_mode_) DatabaseError(odsmsg::QBENotAllowed, this);
  // The old keep_position_ value decides whether the position is restored after the requery.
  const bool keep = keep_position_;
  keep_position_ = true;
  const int index = current_index_;
  // The rowid is read before the requery empties the cache.
  const std::string rowid = keep && index >= 0 && index < CachedRecordCount() && CachedRecord(index)
                                ? RecordRowId(CachedRecord(index))
                                : std::string();
  // The next RecordCount asks the server again.
  server_count_valid_ = false;
  PostDetails();
  Requery(false);
  InvalidateDetails();
  current_index_ = -1;
  if (keep) RestorePosition(index, rowid);
}

// After a refresh the set stands on the record it stood on: the one with the same rowid among the
// rows fetched as far as the old position, else the same position.
void TOracleDataSet::RestorePosition(int Index, const std::string& RowId) {
  // Fetches until the old index is cached, then looks for the old rowid among the kept records.
  // Failing that, the old index is clamped: index 7 with only 5 records gives 4, and an empty
  // cache gives -1.
  if (Index < 0) return;
  while (CachedRecordCount() <= Index && FetchMore()) {
  }
  if (!RowId.empty()) {
    for (int i = cache_->FirstKept(); i < CachedRecordCount(); ++i)
      if (RecordRowId(cache_->At(i)) == RowId) {
        current_index_ = i;
        return;
      }
  }
  current_index_ = std::min(Index, CachedRecordCount() - 1);
}
