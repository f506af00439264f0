/*
 * Keeps records in memory as a vector of rows. Each row holds an id, an update status, a flat data
 * block and its BLOB strings, and rows are served to the TDataSet buffer machinery. In a data
 * block, each data or internal-calc field has a null byte (1 means null) at its Offset, followed
 * by DataSize bytes. A record buffer is a Header followed by that block and then the calc area,
 * while the BLOB strings of each buffer live apart in buffer_blobs_, keyed by the buffer pointer.
 * When Filtered is on with a filter event, or a master source is attached, visible_ maps visible
 * positions to row indexes and cursor_ counts in those positions; otherwise positions are row
 * indexes. Bookmarks are the 4-byte row id, and to filter, match the master or search, a row is
 * copied into filter_buffer_ under the temporary dsFilter state, where RecordBufferForState sends
 * field reads.
 */
#include "framework/db/memory_dataset.h"

#include <algorithm>
#include <cstring>

#include "framework/core/string_utils.h"
#include "framework/db/blob_stream.h"
#include "framework/db/data_source.h"
#include "framework/db/field.h"

namespace {

// A stream over one BLOB value held by a record buffer; writes go straight into the value.
class TMemoryBlobStream : public TDataSetBlobStream {
 public:
  // value_ is one buffer's BLOB string and null_byte_ is that field's null byte in the same
  // buffer. Only bmRead makes the stream read-only. bmWrite starts by truncating to empty, which
  // also marks the field null.
  TMemoryBlobStream(TField* Field, std::string* Value, char* NullByte, TBlobStreamMode Mode)
      : TDataSetBlobStream(Field, Mode),
        value_(Value),
        null_byte_(NullByte),
        writable_(Mode != bmRead) {
    if (Mode == bmWrite) Truncate(0);
  }
  std::string ClassName() const override { return "TMemoryBlobStream"; }

  std::int64_t Read(void* Buffer, std::int64_t Count) override {
    // The count is clamped to what remains. With Size 10, pos_ 8 and Count 5, n is 2. A position
    // past the end, or a negative Count, gives 0.
    const std::int64_t n =
        std::clamp<std::int64_t>(Size() - pos_, 0, std::max<std::int64_t>(Count, 0));
    if (n > 0) std::memcpy(Buffer, value_->data() + pos_, static_cast<std::size_t>(n));
    pos_ += n;
    return n;
  }
  std::int64_t Write(const void* Buffer, std::int64_t Count) override {
    if (!writable_) throw EWriteError("Stream write error");
    if (Count <= 0) return 0;
    // Writing past the end grows the string. A gap left by seeking beyond the end is filled with
    // zero bytes by resize.
    if (pos_ + Count > Size()) value_->resize(static_cast<std::size_t>(pos_ + Count));
    std::memcpy(value_->data() + pos_, Buffer, static_cast<std::size_t>(Count));
    pos_ += Count;
    *null_byte_ = value_->empty() ? 1 : 0;
    // Every write notifies the field, so the null byte and observers are up to date after each
    // call.
    ValueChanged();
    return Count;
  }
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override {
    std::int64_t base = Origin == soBeginning ? 0 : (Origin == soCurrent ? pos_ : Size());
    // A negative target clamps to 0. A target beyond the end is allowed and changes Size only when
    // a write follows.
    pos_ = std::max<std::int64_t>(0, base + Offset);
    return pos_;
  }
  std::int64_t Size() const override { return static_cast<std::int64_t>(value_->size()); }
  void SetSize(std::int64_t NewSize) override {
    if (!writable_) throw EWriteError("Stream write error");
    Truncate(NewSize);
  }

 private:
  // A negative size becomes 0. The position is pulled back inside the new size, and an empty value
  // marks the field null.
  void Truncate(std::int64_t NewSize) {
    value_->resize(static_cast<std::size_t>(std::max<std::int64_t>(0, NewSize)));
    pos_ = std::min(pos_, Size());
    *null_byte_ = value_->empty() ? 1 : 0;
    ValueChanged();
  }

  std::string* value_;
  char* null_byte_;
  bool writable_;
  std::int64_t pos_ = 0;
};

}  // namespace

TMemoryDataSet::TMemoryDataSet(TComponent* AOwner) : TDataSet(AOwner), master_link_(this) {
  // The bookmark is the row id alone: 4 bytes.
  SetBookmarkSize(sizeof(int32_t));
  // Moving or closing the master re-filters the rows and goes to the first record.
  master_link_.OnMasterChange = [this](TObject*) { Requery(); };
  master_link_.OnMasterDisable = [this](TObject*) { Requery(); };
}

TMemoryDataSet::~TMemoryDataSet() {
  // Called before Close. The master link's ActiveChanged checks csDestroying on this set before
  // calling back into it.
  Destroying();
  try {
    Close();
  } catch (...) {
    // Link handlers may throw while the set closes; a destructor must not.
  }
  // Detaches from the master only after closing.
  master_link_.SetDataSource(nullptr);
}

void TMemoryDataSet::SetMasterSource(TDataSource* Value) {
  // Refuses a master source that already links to this set, since that would form a loop.
  if (Value != nullptr && Value->IsLinkedTo(this)) DatabaseError(dbmsg::CircularDataLink, this);
  master_link_.SetDataSource(Value);
}

void TMemoryDataSet::SetDetailFields(const std::string& Value) {
  detail_fields_ = Value;
  // While open, a new detail field list takes effect at once through Requery.
  if (Active()) Requery();
}

// ---------------------------------------------------------------- layout and buffers

void TMemoryDataSet::InternalInitFieldDefs() {
  // The definitions are the set's own: they were given before opening.
  if (FieldDefs().Count() == 0) {
    // With no definitions given, they are taken from the persistent data fields. Calculated and
    // lookup fields are skipped.
    for (TField* field : Fields()) {
      if (field->FieldKind() != fkData) continue;
      FieldDefs().Add(field->FieldName(), field->DataType(), field->Size(), field->Required());
    }
  }
}

// Offsets are assigned in field order, each slot being one null byte plus DataSize. For example,
// an Integer (4) followed by a Smallint (2) gets offsets 0 and 5, and data_size_ becomes 8. BLOB
// fields also get consecutive indexes into the per-buffer string list.
void TMemoryDataSet::LayoutRecord() {
  data_size_ = 0;
  blob_count_ = 0;
  blob_index_.clear();
  for (TField* field : Fields()) {
    if (field->FieldKind() != fkData && field->FieldKind() != fkInternalCalc) continue;
    field->SetOffset(data_size_);
    data_size_ += 1 + field->DataSize();
    if (field->IsBlob()) blob_index_[field] = blob_count_++;
  }
}

void TMemoryDataSet::InternalOpen() {
  CreateAndBindFields();
  const int old_size = data_size_;
  const int old_blobs = blob_count_;
  LayoutRecord();
  // Rows survive a close; they only make sense again under the same record layout.
  if (data_size_ != old_size || blob_count_ != old_blobs) {
    rows_.clear();
    next_id_ = 0;
  }
  // Scratch buffers: one for evaluating rows, one for the old values while editing, one for key
  // entry, and one for the key saved by BeginKey.
  filter_buffer_ = AllocRecordBuffer();
  old_buffer_ = AllocRecordBuffer();
  key_buffer_ = AllocRecordBuffer();
  saved_key_ = AllocRecordBuffer();
  // The key buffer starts with every field null.
  InternalInitRecord(key_buffer_.get());
  cursor_open_ = true;
  // -1 means "before the first record".
  cursor_ = -1;
  RebuildVisible();
}

void TMemoryDataSet::InternalClose() {
  // FreeRecordBuffer only drops the buffer's BLOB strings. The memory itself is released by the
  // resets below.
  if (filter_buffer_) FreeRecordBuffer(filter_buffer_.get());
  if (old_buffer_) FreeRecordBuffer(old_buffer_.get());
  for (TRecordBufferPtr* b : {&key_buffer_, &saved_key_})
    if (*b) FreeRecordBuffer(b->get());
  filter_buffer_.reset();
  old_buffer_.reset();
  key_buffer_.reset();
  saved_key_.reset();
  cursor_open_ = false;
  visible_.clear();
  use_visible_ = false;
}

TRecordBufferPtr TMemoryDataSet::AllocRecordBuffer() {
  // The size is Header plus data block plus calc area. Zero-filling makes every field read as a
  // non-null zero until InternalInitRecord sets the null bytes.
  const std::size_t size = sizeof(Header) + static_cast<std::size_t>(data_size_ + CalcFieldsSize());
  auto buffer = std::make_unique<char[]>(size);
  std::memset(buffer.get(), 0, size);
  return buffer;
}

void TMemoryDataSet::FreeRecordBuffer(TRecordBuffer Buffer) { buffer_blobs_.erase(Buffer); }

std::vector<std::string>& TMemoryDataSet::BlobsOf(TRecordBuffer Buffer) {
  // operator[] creates the entry on first use. The resize keeps the entry matched to blob_count_
  // after a layout change.
  auto& blobs = buffer_blobs_[Buffer];
  blobs.resize(static_cast<std::size_t>(blob_count_));
  return blobs;
}

void TMemoryDataSet::InternalInitRecord(TRecordBuffer Buffer) {
  HeaderOf(Buffer)->id = 0;
  HeaderOf(Buffer)->index_hint = -1;
  // The block is zeroed and then each stored field's null byte is set to 1, so the new record
  // starts all-null with id 0.
  std::memset(DataOf(Buffer), 0, static_cast<std::size_t>(data_size_));
  for (TField* field : Fields())
    if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc)
      DataOf(Buffer)[field->Offset()] = 1;
  if (blob_count_ > 0) {
    auto& blobs = BlobsOf(Buffer);
    for (auto& b : blobs) b.clear();
  }
}

void TMemoryDataSet::ClearCalcFields(TRecordBuffer Buffer) {
  // Filling the whole calc area with 1 sets every calculated or lookup slot's null byte, so these
  // fields read as null until they are calculated.
  if (CalcFieldsSize() > 0)
    std::memset(CalcOf(Buffer), 1, static_cast<std::size_t>(CalcFieldsSize()));
}

void TMemoryDataSet::CopyRowToBuffer(const Row& Source, TRecordBuffer Buffer, int Index) {
  Header* h = HeaderOf(Buffer);
  h->id = Source.id;
  // The visible position is kept as a hint, so FindVisible can confirm the record without
  // scanning.
  h->index_hint = Index;
  h->flag = bfCurrent;
  if (data_size_ > 0)
    std::memcpy(DataOf(Buffer), Source.data.data(), static_cast<std::size_t>(data_size_));
  if (blob_count_ > 0) BlobsOf(Buffer) = Source.blobs;
}

void TMemoryDataSet::CopyBufferToRow(TRecordBuffer Buffer, Row& Target) {
  // Only the data block and the BLOBs are stored in the row. Calculated values are not.
  Target.data.assign(DataOf(Buffer), DataOf(Buffer) + data_size_);
  if (blob_count_ > 0) Target.blobs = BlobsOf(Buffer);
}

// ---------------------------------------------------------------- visibility and cursor

bool TMemoryDataSet::Filtering() const {
  // Also true while a master source is attached but closed; MatchesMaster then hides every row.
  return (Filtered() && OnFilterRecord()) || master_link_.DataSource() != nullptr;
}

int TMemoryDataSet::VisibleCount() const {
  return use_visible_ ? static_cast<int>(visible_.size()) : static_cast<int>(rows_.size());
}

int TMemoryDataSet::PhysicalIndex(int Visible) const {
  // Visible must lie in 0..VisibleCount()-1. There is no check here.
  return use_visible_ ? visible_[static_cast<std::size_t>(Visible)] : Visible;
}

// Tries the hint first, then scans every visible position. Returns -1 when the id is not visible.
int TMemoryDataSet::FindVisible(int32_t Id, int Hint) const {
  const int n = VisibleCount();
  if (Hint >= 0 && Hint < n && rows_[static_cast<std::size_t>(PhysicalIndex(Hint))]->id == Id)
    return Hint;
  for (int i = 0; i < n; ++i)
    if (rows_[static_cast<std::size_t>(PhysicalIndex(i))]->id == Id) return i;
  return -1;
}

bool TMemoryDataSet::MatchesMaster(const Row& R) {
  if (master_link_.DataSource() == nullptr) return true;
  const std::vector<TField*>& master = master_link_.Fields();
  // With the master closed, or with no master fields resolved, the detail shows no rows.
  if (!master_link_.Active() || master.empty()) return false;
  TDataSet* ms = master_link_.DataSet();
  // A master that is empty or inserting shows no detail rows.
  if (ms->IsEmpty() || ms->State() == dsInsert) return false;
  // A half-configured link (a detail name not yet valid) shows no rows rather than failing.
  std::vector<TField*> detail;
  // Without DetailFields, the detail uses the same field names as the master.
  const std::string names = detail_fields_.empty() ? master_link_.FieldNames() : detail_fields_;
  for (std::size_t pos = 0; pos <= names.size();) {
    std::size_t end = names.find(';', pos);
    if (end == std::string::npos) end = names.size();
    const std::string name = Trim(std::string_view(names).substr(pos, end - pos));
    if (!name.empty()) {
      TField* field = FindField(name);
      if (field == nullptr) return false;
      detail.push_back(field);
    }
    pos = end + 1;
  }
  // Fields are paired by position, and the longer list's extra names are ignored. Master "A;B"
  // with detail "X" compares only X with A.
  const std::size_t n = std::min(master.size(), detail.size());
  // Only the data block is copied. The BLOB strings are not.
  std::memcpy(DataOf(filter_buffer_.get()), R.data.data(), static_cast<std::size_t>(data_size_));
  filter_record_ = filter_buffer_.get();
  const TDataSetState saved = SetTempState(dsFilter);
  bool ok = true;
  try {
    for (std::size_t i = 0; i < n && ok; ++i)
      ok = !detail[i]->IsNull() && VarSameValue(detail[i]->Value(), master[i]->Value());
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  return ok;
}

bool TMemoryDataSet::RowPasses(const Row& R) {
  // The master test runs first, so the filter event sees only rows of the current master record.
  if (!MatchesMaster(R)) return false;
  if (!Filtered() || !OnFilterRecord()) return true;
  // A full copy including BLOBs. The hint is -1 because the row has no cursor position.
  CopyRowToBuffer(R, filter_buffer_.get(), -1);
  filter_record_ = filter_buffer_.get();
  const TDataSetState saved = SetTempState(dsFilter);
  bool accept = true;
  try {
    // The handler rejects the row by setting accept to false.
    OnFilterRecord()(this, accept);
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  return accept;
}

void TMemoryDataSet::RebuildVisible() {
  visible_.clear();
  // With no filtering, visible_ stays empty and positions are row indexes.
  use_visible_ = Filtering();
  if (!use_visible_) return;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (RowPasses(*rows_[i])) visible_.push_back(static_cast<int>(i));
}

void TMemoryDataSet::Requery() {
  if (!Active()) return;
  // The edit state is settled with CheckBrowseMode before visible_ is rebuilt. The cursor then
  // goes to the first record.
  CheckBrowseMode();
  RebuildVisible();
  First();
}

void TMemoryDataSet::SetFiltered(bool Value) {
  if (Value == Filtered()) return;
  if (Active()) CheckBrowseMode();
  TDataSet::SetFiltered(Value);
  if (Active()) {
    RebuildVisible();
    First();
  }
}

void TMemoryDataSet::SetFilterOptions(TFilterOptions Value) {
  TDataSet::SetFilterOptions(Value);
  // A change of options requeries only while Filtered is on.
  if (Active() && Filtered()) Requery();
}

void TMemoryDataSet::SetOnFilterRecord(TFilterRecordEvent Value) {
  TDataSet::SetOnFilterRecord(std::move(Value));
  if (Active() && Filtered()) Requery();
}

TGetResult TMemoryDataSet::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool) {
  // Counts every fetch.
  ++get_record_calls_;
  const int n = VisibleCount();
  switch (GetMode) {
    case gmCurrent:
      // gmCurrent needs the cursor on a real record.
      if (cursor_ < 0 || cursor_ >= n) return grError;
      break;
    case gmNext:
      // The cursor runs from -1 (before first) to n (after last), and an out-of-range value is
      // clamped first. With n = 3, gmNext from 2 sets 3 and returns grEOF.
      if (cursor_ < -1) cursor_ = -1;
      if (cursor_ >= n - 1) {
        cursor_ = n;
        return grEOF;
      }
      ++cursor_;
      break;
    case gmPrior:
      if (cursor_ > n) cursor_ = n;
      // gmPrior from 0 sets -1 and returns grBOF.
      if (cursor_ <= 0) {
        cursor_ = -1;
        return grBOF;
      }
      --cursor_;
      break;
  }
  CopyRowToBuffer(VisibleRow(cursor_), Buffer, cursor_);
  // Calculated fields are reset to null and then recalculated for every record fetched.
  ClearCalcFields(Buffer);
  GetCalcFields(Buffer);
  return grOK;
}

void TMemoryDataSet::InternalSetToRecord(TRecordBuffer Buffer) {
  const Header* h = HeaderOf(Buffer);
  if (h->flag == bfInserted) {
    // An inserted buffer carries the bookmark of the record it stands before.
    const int i = FindVisible(h->id, h->index_hint);
    // An inserted buffer moves the cursor to the record it stands before, or to the end when that
    // record is no longer visible.
    cursor_ = i >= 0 ? i : VisibleCount();
    return;
  }
  const int i = FindVisible(h->id, h->index_hint);
  // When the record is not visible, the cursor stays where it is.
  if (i >= 0) cursor_ = i;
}

void TMemoryDataSet::InternalGotoBookmark(const TBookmark& Bookmark) {
  const int32_t id = IdOf(Bookmark);
  const int i = FindVisible(id, -1);
  // An id that is not visible raises an error carrying the id.
  if (i < 0)
    DatabaseError(std::string(dbmsg::BookmarkNotFound) + " (" + std::to_string(id) + ")", this);
  cursor_ = i;
}

int32_t TMemoryDataSet::IdOf(const TBookmark& Bookmark) {
  int32_t id = 0;
  // A bookmark of any other size gives id 0. Ids from InternalPost start at 1, so 0 matches none
  // of them.
  if (Bookmark.size() == sizeof(id)) std::memcpy(&id, Bookmark.data(), sizeof(id));
  return id;
}

void TMemoryDataSet::GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) {
  Data.assign(reinterpret_cast<const char*>(&HeaderOf(Buffer)->id), sizeof(int32_t));
}

void TMemoryDataSet::SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data) {
  HeaderOf(Buffer)->id = IdOf(Data);
  HeaderOf(Buffer)->index_hint = -1;
}

TBookmarkFlag TMemoryDataSet::GetBookmarkFlag(TRecordBuffer Buffer) {
  return static_cast<TBookmarkFlag>(HeaderOf(Buffer)->flag);
}

void TMemoryDataSet::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) {
  HeaderOf(Buffer)->flag = Value;
}

bool TMemoryDataSet::BookmarkValid(const TBookmark& Bookmark) {
  return Active() && Bookmark.size() == sizeof(int32_t) && FindVisible(IdOf(Bookmark), -1) >= 0;
}

int TMemoryDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  if (Bookmark1.empty() || Bookmark2.empty())
    return TDataSet::CompareBookmarks(Bookmark1, Bookmark2);
  const int32_t a = IdOf(Bookmark1);
  const int32_t b = IdOf(Bookmark2);
  // Ids compare in creation order, not display order. A row inserted at the top later compares
  // greater than the rows below it.
  return a < b ? -1 : (a > b ? 1 : 0);
}

// ---------------------------------------------------------------- editing

void TMemoryDataSet::InternalEdit() {
  // The old values stay readable (OldValue) while the active buffer changes.
  std::memcpy(old_buffer_.get(), ActiveBuffer(),
              sizeof(Header) + static_cast<std::size_t>(data_size_));
  // The BLOB strings are snapshotted too, so old BLOB values stay readable.
  if (blob_count_ > 0) BlobsOf(old_buffer_.get()) = BlobsOf(ActiveBuffer());
}

// Edits touch only the active buffer, and rows_ changes only on post, so cancelling has nothing to
// undo.
void TMemoryDataSet::InternalCancel() {}

void TMemoryDataSet::InternalPost() {
  TRecordBuffer buffer = ActiveBuffer();
  if (State() == dsEdit) {
    // An edit writes back into the row under the cursor.
    if (cursor_ < 0 || cursor_ >= VisibleCount()) DatabaseError(dbmsg::RecordNotFound, this);
    Row& row = VisibleRow(cursor_);
    CopyBufferToRow(buffer, row);
    // An inserted row keeps usInserted through later edits.
    if (row.status == usUnmodified) row.status = usModified;
    return;
  }
  auto row = std::make_unique<Row>();
  // Ids only grow: with next_id_ at 5, the new row gets 6.
  row->id = ++next_id_;
  row->status = usInserted;
  CopyBufferToRow(buffer, *row);
  const int n = VisibleCount();
  int pos = n;
  // bfBOF inserts at the top. bfInserted inserts before the record whose id the buffer carries, or
  // at the end if that record is gone. Every other flag appends.
  switch (GetBookmarkFlag(buffer)) {
    case bfBOF:
      pos = 0;
      break;
    case bfInserted: {
      const int i = FindVisible(HeaderOf(buffer)->id, HeaderOf(buffer)->index_hint);
      pos = i >= 0 ? i : n;
      break;
    }
    default:
      break;
  }
  // For example, with visible_ {1,4,7} and pos 1, the row goes to index 4. The entries at or above
  // 4 become {1,5,8}, and inserting 4 at position 1 gives {1,4,5,8}. The new row joins visible_
  // without being filtered.
  const int physical = pos < n ? PhysicalIndex(pos) : static_cast<int>(rows_.size());
  rows_.insert(rows_.begin() + physical, std::move(row));
  if (use_visible_) {
    for (int& v : visible_)
      if (v >= physical) ++v;
    visible_.insert(visible_.begin() + pos, physical);
  }
  cursor_ = pos;
  // The buffer takes the new id and becomes a current record, so bookmarks and RecNo find it.
  HeaderOf(buffer)->id = next_id_;
  HeaderOf(buffer)->index_hint = pos;
  SetBookmarkFlag(buffer, bfCurrent);
}

void TMemoryDataSet::InternalDelete() {
  const int n = VisibleCount();
  if (cursor_ < 0 || cursor_ >= n) DatabaseError(dbmsg::RecordNotFound, this);
  const int physical = PhysicalIndex(cursor_);
  // For example, with visible_ {1,4,5,8} and cursor_ 1, row 4 is erased and visible_ becomes
  // {1,4,7}. The cursor stays put, so it now points at the next record.
  rows_.erase(rows_.begin() + physical);
  if (use_visible_) {
    visible_.erase(visible_.begin() + cursor_);
    for (int& v : visible_)
      if (v > physical) --v;
  }
}

void TMemoryDataSet::InternalRefresh() {
  // Re-evaluates the filter; the cursor stays on its record when that record still shows.
  int32_t id = -1;
  if (cursor_ >= 0 && cursor_ < VisibleCount()) id = VisibleRow(cursor_).id;
  RebuildVisible();
  if (id >= 0) {
    const int i = FindVisible(id, -1);
    // When the record no longer shows, the cursor keeps its position, capped at the count.
    cursor_ = i >= 0 ? i : std::min(cursor_, VisibleCount());
  }
}

void TMemoryDataSet::EmptyDataSet() {
  if (Active()) CheckBrowseMode();
  // next_id_ is not reset, so ids keep rising after the set is emptied.
  rows_.clear();
  visible_.clear();
  if (Active()) First();
}

// ---------------------------------------------------------------- field data

TRecordBuffer TMemoryDataSet::RecordBufferForState() {
  switch (State()) {
    case dsCalcFields:
    case dsInternalCalc:
      return CalcBuffer();
    case dsFilter:
      return filter_record_;
    case dsOldValue:
      // An old value means the edit snapshot while editing, nothing while inserting, and otherwise
      // the active record.
      if (BaseState() == dsEdit) return old_buffer_.get();
      if (BaseState() == dsInsert) return nullptr;
      return ActiveBuffer();
    case dsSetKey:
      return key_buffer_.get();
    default:
      return ActiveBuffer();
  }
}

bool TMemoryDataSet::GetFieldData(TField* Field, void* Buffer) {
  TRecordBuffer rec = RecordBufferForState();
  // Without a buffer, as for old values of an inserting record, the field reads as null.
  if (rec == nullptr) return false;
  // Calculated and lookup fields live in the calc area. All other fields live in the data block.
  const char* slot = Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup
                         ? CalcOf(rec) + Field->Offset()
                         : DataOf(rec) + Field->Offset();
  if (slot[0] != 0) return false;
  // A null Buffer only asks whether the field has a value.
  if (Buffer != nullptr && Field->DataSize() > 0)
    std::memcpy(Buffer, slot + 1, static_cast<std::size_t>(Field->DataSize()));
  return true;
}

void TMemoryDataSet::SetFieldData(TField* Field, const void* Buffer) {
  BeginFieldWrite(Field, Buffer);
  TRecordBuffer rec = RecordBufferForState();
  // Writing with no buffer, as for old values during an insert, raises NotEditing.
  if (rec == nullptr) DatabaseError(dbmsg::NotEditing, this);
  char* slot = Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup
                   ? CalcOf(rec) + Field->Offset()
                   : DataOf(rec) + Field->Offset();
  if (Buffer == nullptr) {
    slot[0] = 1;
    // Writing null also empties the field's BLOB string.
    if (Field->IsBlob()) BlobsOf(rec)[static_cast<std::size_t>(blob_index_.at(Field))].clear();
  } else {
    slot[0] = 0;
    if (Field->DataSize() > 0)
      std::memcpy(slot + 1, Buffer, static_cast<std::size_t>(Field->DataSize()));
  }
  EndFieldWrite(Field);
}

std::unique_ptr<TStream> TMemoryDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  auto it = blob_index_.find(Field);
  // Fields without a BLOB slot get the base class stream.
  if (it == blob_index_.end()) return TDataSet::CreateBlobStream(Field, Mode);
  if (Mode != bmRead) {
    if (State() != dsEdit && State() != dsInsert) DatabaseError(dbmsg::NotEditing, this);
    if (Field->ReadOnly())
      DatabaseError(FormatDbMessage(dbmsg::FieldReadOnly, {Field->DisplayName()}));
  }
  TRecordBuffer rec = RecordBufferForState();
  // With no buffer, the stream reads an empty, null placeholder and refuses writes.
  if (rec == nullptr) {
    empty_blob_.clear();
    empty_null_ = 1;
    return std::make_unique<TMemoryBlobStream>(Field, &empty_blob_, &empty_null_, bmRead);
  }
  // Writes go straight into the buffer's BLOB string and null byte.
  return std::make_unique<TMemoryBlobStream>(Field,
                                             &BlobsOf(rec)[static_cast<std::size_t>(it->second)],
                                             DataOf(rec) + Field->Offset(), Mode);
}

// ---------------------------------------------------------------- counting and searching

int TMemoryDataSet::RecordCount() {
  CheckActive();
  return VisibleCount();
}

int TMemoryDataSet::RecNo() {
  CheckActive();
  // Returns 0 while inserting or empty, and otherwise the 1-based visible position.
  if (State() == dsInsert || IsEmpty()) return 0;
  const Header* h = HeaderOf(ActiveBuffer());
  return FindVisible(h->id, h->index_hint) + 1;
}

void TMemoryDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  const int n = VisibleCount();
  if (n == 0) return;
  // The value is clamped: on 5 records, 0 becomes 1 and 9 becomes 5.
  Value = std::clamp(Value, 1, n);
  if (Value == RecNo()) return;
  DoBeforeScroll();
  cursor_ = Value - 1;
  Resync({rmCenter});
  DoAfterScroll();
}

TUpdateStatus TMemoryDataSet::UpdateStatus() const {
  // Otherwise the stored status of the row behind the active buffer is returned.
  if (State() == dsInsert) return usInserted;
  if (!Active() || IsEmpty()) return usUnmodified;
  const Header* h = reinterpret_cast<const Header*>(ActiveBuffer());
  const int i = FindVisible(h->id, h->index_hint);
  return i >= 0 ? rows_[static_cast<std::size_t>(PhysicalIndex(i))]->status : usUnmodified;
}

bool TMemoryDataSet::RowMatches(const Row& R, const std::vector<TField*>& Fields,
                                const Variant& Values, TLocateOptions Options) {
  CopyRowToBuffer(R, filter_buffer_.get(), -1);
  filter_record_ = filter_buffer_.get();
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    // One field with a scalar value uses that value directly. Otherwise element i is taken,
    // counting from the array's low bound.
    const Variant want = Fields.size() == 1 && !Values.IsArray()
                             ? Values
                             : Values.GetElement(Values.LowBound() + static_cast<int>(i));
    const Variant have = Fields[i]->Value();
    // Null matches only null.
    if (want.IsNull() || have.IsNull()) {
      if (want.IsNull() != have.IsNull()) return false;
      continue;
    }
    if (VarIsStr(want) || VarIsStr(have)) {
      std::string a = have.AsString();
      const std::string b = want.AsString();
      // With loPartialKey the row value is cut to the key's length, so "Smith" matches the key
      // "Sm".
      if (Options.Contains(loPartialKey) && a.size() > b.size()) a.resize(b.size());
      const bool same = Options.Contains(loCaseInsensitive) ? AnsiSameText(a, b) : a == b;
      if (!same) return false;
    } else if (!VarSameValue(have, want)) {
      return false;
    }
  }
  return true;
}

int TMemoryDataSet::FindRow(const std::string& KeyFields, const Variant& KeyValues,
                            TLocateOptions Options) {
  std::vector<TField*> fields;
  GetFieldList(fields, KeyFields);
  // Under dsFilter, field reads go to filter_buffer_, where RowMatches copies each row in turn.
  const TDataSetState saved = SetTempState(dsFilter);
  int found = -1;
  try {
    const int n = VisibleCount();
    // Rows are searched in visible order, and the first match wins.
    for (int i = 0; i < n && found < 0; ++i)
      if (RowMatches(VisibleRow(i), fields, KeyValues, Options)) found = i;
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  return found;
}

bool TMemoryDataSet::Locate(const std::string& KeyFields, const Variant& KeyValues,
                            TLocateOptions Options) {
  CheckBrowseMode();
  const int i = FindRow(KeyFields, KeyValues, Options);
  if (i < 0) return false;
  // The scroll events fire only when a record was found.
  DoBeforeScroll();
  cursor_ = i;
  Resync({rmExact, rmCenter});
  DoAfterScroll();
  return true;
}

Variant TMemoryDataSet::Lookup(const std::string& KeyFields, const Variant& KeyValues,
                               const std::string& ResultFields) {
  CheckActive();
  // Matches exactly and with case, and does not move the cursor.
  const int i = FindRow(KeyFields, KeyValues, {});
  if (i < 0) return Null();
  CopyRowToBuffer(VisibleRow(i), filter_buffer_.get(), -1);
  filter_record_ = filter_buffer_.get();
  const TDataSetState saved = SetTempState(dsFilter);
  Variant result;
  try {
    // The result fields are read from the matched row copied into filter_buffer_.
    result = FieldValues(ResultFields);
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  return result;
}

// ---------------------------------------------------------------- key searches

void TMemoryDataSet::SetIndexFieldNames(const std::string& Value) {
  if (Active()) CheckBrowseMode();
  index_field_names_ = Value;
  // 0 tells GotoKey to use every index field.
  key_field_count_ = 0;
}

std::vector<TField*> TMemoryDataSet::IndexFields() const {
  std::vector<TField*> fields;
  GetFieldList(fields, index_field_names_);
  // With no IndexFieldNames set, key searches raise an error.
  if (fields.empty()) DatabaseError("No index currently active", this);
  return fields;
}

void TMemoryDataSet::CopyRecord(TRecordBuffer From, TRecordBuffer To) {
  // Copies the header and data block plus the BLOBs. The calc area is not copied.
  std::memcpy(To, From, sizeof(Header) + static_cast<std::size_t>(data_size_));
  if (blob_count_ > 0) BlobsOf(To) = BlobsOf(From);
}

void TMemoryDataSet::BeginKey(bool Clear) {
  CheckBrowseMode();
  const std::vector<TField*> fields = IndexFields();
  // The current key is saved so Cancel can restore it. Clear resets the key to nulls and counts
  // every index field.
  CopyRecord(key_buffer_.get(), saved_key_.get());
  if (Clear) {
    InternalInitRecord(key_buffer_.get());
    key_field_count_ = static_cast<int>(fields.size());
  }
  // In dsSetKey, field writes go to key_buffer_.
  SetState(dsSetKey);
}

void TMemoryDataSet::Post() {
  if (State() != dsSetKey) {
    TDataSet::Post();
    return;
  }
  UpdateRecord();
  // Posting a key only ends key entry. No row is written.
  SetState(dsBrowse);
}

void TMemoryDataSet::Cancel() {
  if (State() != dsSetKey) {
    TDataSet::Cancel();
    return;
  }
  // Cancelling key entry restores the key saved by BeginKey.
  CopyRecord(saved_key_.get(), key_buffer_.get());
  SetState(dsBrowse);
}

bool TMemoryDataSet::GotoKey() {
  CheckBrowseMode();
  std::vector<TField*> fields = IndexFields();
  // Uses key_field_count_ capped at the number of index fields, or all of them when it is 0. With
  // index "A;B;C" and two values given to FindKey, the search covers A;B.
  const int count = key_field_count_ > 0 ? std::min<int>(key_field_count_, fields.size())
                                         : static_cast<int>(fields.size());
  fields.resize(static_cast<std::size_t>(count));
  std::string names;
  Variant values = VarArrayCreate(0, count - 1, varVariant);
  // Key values are read from key_buffer_ under dsSetKey.
  const TDataSetState saved = SetTempState(dsSetKey);
  try {
    for (int i = 0; i < count; ++i) {
      names += (i > 0 ? ";" : "") + fields[static_cast<std::size_t>(i)]->FieldName();
      values.PutElement(i, fields[static_cast<std::size_t>(i)]->Value());
    }
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  // The key search matches exactly and with case.
  const int row = FindRow(names, values, {});
  if (row < 0) return false;
  DoBeforeScroll();
  cursor_ = row;
  Resync({rmExact, rmCenter});
  DoAfterScroll();
  return true;
}

bool TMemoryDataSet::FindKey(const std::vector<Variant>& KeyValues) {
  CheckBrowseMode();
  const std::vector<TField*> fields = IndexFields();
  // Giving more values than there are index fields is an error.
  if (KeyValues.size() > fields.size()) DatabaseError(dbmsg::FieldIndexError, this);
  SetKey();
  try {
    // If setting a value fails, Cancel runs before the error propagates.
    for (std::size_t i = 0; i < KeyValues.size(); ++i) fields[i]->SetValue(KeyValues[i]);
  } catch (...) {
    Cancel();
    throw;
  }
  // Only the given number of leading index fields is searched.
  key_field_count_ = static_cast<int>(KeyValues.size());
  return GotoKey();
}
