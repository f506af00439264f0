// TOracleDataSet: record buffers, field values and BLOB streams.
#include <algorithm>
#include <cstring>

#include "framework/db/field.h"
#include "oracle/dataset/blob_compression.h"
#include "oracle/dataset/oracle_blob.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/dataset/record_data_list.h"
#include "oracle/dataset/record_layout.h"

namespace {
// Calculated and lookup fields share this test because both keep their values in the calc area
// that follows the data area (see SlotOf).
bool IsCalcKind(const TField* Field) {
  return Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup;
}
}  // namespace

// ---------------------------------------------------------------- record buffers

TRecordBufferPtr TOracleDataSet::AllocRecordBuffer() {
  // The size is at least kRecordHeaderSize, so the header always fits even when record_bytes_ is
  // smaller, as it is before LayoutRecord has run. DataSize counts only the bytes after the
  // header.
  const std::size_t size = std::max(record_bytes_, kRecordHeaderSize);
  auto buffer = std::make_unique<char[]>(size);
  std::memset(buffer.get(), 0, size);
  TRecordHeader* header = HeaderOf(buffer.get());
  header->DataSize = static_cast<std::uint32_t>(size - kRecordHeaderSize);
  // With no master the id is -1; otherwise the buffer records the master row current when it was
  // made.
  header->MasterRecordId = master_ ? master_->CurrentRecordId() : -1;
  return buffer;
}

// Only the record's references are released here; nothing in this body frees the buffer's bytes.
void TOracleDataSet::FreeRecordBuffer(TRecordBuffer Buffer) { ReleaseRecordReferences(Buffer); }

void TOracleDataSet::InternalInitRecord(TRecordBuffer Buffer) {
  // References from the buffer's previous use are released before the header fields that hold them
  // are overwritten.
  ReleaseRecordReferences(Buffer);
  TRecordHeader* header = HeaderOf(Buffer);
  header->RecordId = 0;
  header->MasterRecordId = master_ ? master_->CurrentRecordId() : -1;
  std::memset(header->ShortRowId, 0, sizeof header->ShortRowId);
  // Filling with 1 sets every flag byte to nonzero, so GetFieldData reports each field as null
  // until a value is written.
  std::memset(DataOf(Buffer), 1, record_bytes_ - kRecordHeaderSize);
}

void TOracleDataSet::ClearCalcFields(TRecordBuffer Buffer) {
  // The calc area starts data_size_ bytes into the data; setting it to 1 marks every calculated
  // and lookup field null.
  if (CalcFieldsSize() > 0)
    std::memset(DataOf(Buffer) + data_size_, 1, static_cast<std::size_t>(CalcFieldsSize()));
}

// ---------------------------------------------------------------- field values

char* TOracleDataSet::RecordForState() {
  // Picks the record that field reads and writes use in the current state; nullptr means there are
  // no values to read or write.
  switch (State()) {
    case dsCalcFields:
    case dsInternalCalc:
      return CalcBuffer();
    case dsFilter:
      return filter_record_;
    case dsNewValue:
      return current_index_ >= 0 ? CachedRecord(current_index_) : nullptr;
    case dsOldValue: {
      // A new record has no values as fetched.
      if (BaseState() == dsInsert || ActiveBuffer() == nullptr) return nullptr;
      // The old values are the cached copy that has the active buffer's RecordId; if the cache
      // does not hold it, there are none.
      const int index = FindRecord(HeaderOf(ActiveBuffer())->RecordId);
      return index >= 0 ? CachedRecord(index) : nullptr;
    }
    case dsSetKey:
      return nullptr;
    default:
      return ActiveBuffer();
  }
}

// Each slot is one flag byte (0 means a value is present) followed by DataSize bytes. For example,
// a data field at offset 10 lands at DataOf+10, and a calc field at offset 4 with data_size_ 30
// lands at DataOf+34.
char* TOracleDataSet::SlotOf(char* Record, const TField* Field) const {
  return IsCalcKind(Field) ? DataOf(Record) + data_size_ + Field->Offset()
                           : DataOf(Record) + Field->Offset();
}

// The position in blob_fields_ is also the position in each blob list, because InternalOpen fills
// edit_blobs_ in that order; it is -1 for a field that is not listed.
int TOracleDataSet::BlobIndex(const TField* Field) const {
  auto it = std::find(blob_fields_.begin(), blob_fields_.end(), Field);
  return it == blob_fields_.end() ? -1 : static_cast<int>(it - blob_fields_.begin());
}

TOracleBlob* TOracleDataSet::BlobOf(char* Record, const TField* Field) const {
  const TBlobList* blobs = Record ? HeaderOf(Record)->Blobs : nullptr;
  const int index = BlobIndex(Field);
  // A null record, a header with no list, or an index outside the list all give nullptr.
  if (blobs == nullptr || index < 0 || index >= blobs->Count()) return nullptr;
  return blobs->Items(index);
}

TOracleBlob* TOracleDataSet::EditBlobOf(const TField* Field) const {
  const int index = BlobIndex(Field);
  if (!edit_blobs_ || index < 0 || index >= edit_blobs_->Count()) return nullptr;
  return edit_blobs_->Items(index);
}

namespace {
bool BlobModified(const TField* Field) { return static_cast<const TBlobField*>(Field)->Modified(); }
}  // namespace

bool TOracleDataSet::GetFieldData(TField* Field, void* Buffer) {
  char* record = RecordForState();
  if (record == nullptr) return false;
  // A BLOB counts as present only when its length is above zero, so an empty value reads as null.
  // While editing, a value the user has modified is read from the edit copy and not from the
  // record.
  if (Field->IsBlob() && !IsCalcKind(Field)) {
    const bool editing = State() == dsEdit || State() == dsInsert;
    if (editing && BlobModified(Field)) {
      const TOracleBlob* edited = EditBlobOf(Field);
      return edited && edited->Length() > 0;
    }
    if (const TOracleBlob* blob = BlobOf(record, Field)) return blob->Length() > 0;
    return false;
  }
  const char* slot = SlotOf(record, Field);
  // A nonzero flag means null, and Buffer is left untouched.
  if (slot[0] != 0) return false;
  if (Buffer != nullptr && Field->DataSize() > 0)
    std::memcpy(Buffer, slot + 1, static_cast<std::size_t>(Field->DataSize()));
  return true;
}

void TOracleDataSet::SetFieldData(TField* Field, const void* Buffer) {
  // While defaults are being set, only insert state is accepted and BeginFieldWrite is skipped.
  if (setting_defaults_) {
    if (State() != dsInsert) DatabaseError(dbmsg::NotEditing, this);
  } else {
    BeginFieldWrite(Field, Buffer);
  }
  char* record = RecordForState();
  if (record == nullptr) DatabaseError(dbmsg::NotEditing, this);
  char* slot = SlotOf(record, Field);
  // An empty string in a string or fixed-char field is stored as null; for example, "" sets the
  // flag to 1 and copies no bytes.
  const bool empty_string = Buffer != nullptr &&
                            (Field->DataType() == ftString || Field->DataType() == ftFixedChar) &&
                            static_cast<const char*>(Buffer)[0] == 0;
  if (Buffer == nullptr || empty_string) {
    slot[0] = 1;
    // Clearing a BLOB also empties its edit copy, so a later stream does not see the old bytes.
    if (Field->IsBlob())
      if (TOracleBlob* edited = EditBlobOf(Field)) edited->Value().clear();
  } else {
    slot[0] = 0;
    if (Field->DataSize() > 0)
      std::memcpy(slot + 1, Buffer, static_cast<std::size_t>(Field->DataSize()));
  }
  EndFieldWrite(Field);
  // Detail sets are rebound to the new value unless the set is detached.
  if (!Detached()) RebindDetails();
}

std::unique_ptr<TStream> TOracleDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  // Fields that are not blob fields of this set fall back to the base class.
  if (!Field->IsBlob() || BlobIndex(Field) < 0) return TDataSet::CreateBlobStream(Field, Mode);
  const TDataSetState state = State();
  const bool editing = state == dsEdit || state == dsInsert;
  const bool modified = BlobModified(Field);
  // Anything but a read requires edit or insert state, unless the value is already modified or the
  // state is dsNewValue.
  if (!modified && Mode != bmRead && !editing && state != dsNewValue)
    DatabaseError(dbmsg::NotEditing, this);
  if (Mode != bmRead && editing && Field->ReadOnly())
    DatabaseError(FormatDbMessage(dbmsg::FieldReadOnly, {Field->DisplayName()}));
  char* record = RecordForState();
  // Only the record being edited has its values in the set's own list; a filter, a search or a
  // comparison reading another record during an edit reads that record's.
  const bool own = (modified || Mode != bmRead) && (editing || state == dsBrowse);
  TOracleBlob* blob = own ? EditBlobOf(Field) : BlobOf(record, Field);
  // Reading and writing an unmodified value starts from the record's value.
  if (own && !modified && Mode == bmReadWrite && blob) {
    const TOracleBlob* stored = BlobOf(record, Field);
    blob->Value() = stored ? stored->Value() : std::string();
  }
  return std::make_unique<TOracleBlobStream>(Field, blob, Mode, editing);
}

void TOracleDataSet::CloseBlob(TField* Field) {
  // Emptying the edit copy means the next read-write stream starts again from the record's stored
  // value.
  if (TOracleBlob* edited = EditBlobOf(Field)) edited->Value().clear();
}

TUpdateStatus TOracleDataSet::UpdateStatus() const {
  // Only insert state is reported; every other state, edit included, reports unmodified.
  if (State() == dsInsert) return usInserted;
  return usUnmodified;
}

std::string TOracleDataSet::DecompressedBlob(TBlobField* Field, std::string Value) {
  // The built-in codec's values are recognised by their marker, whatever CompressBLOBs says.
  if (IsCompressedBlob(Value)) {
    try {
      return PlainBlobValue(Value);
    } catch (const EReadError& e) {
      // A malformed compressed value becomes a database error that names the field.
      DatabaseError(Field->FieldName() + ": " + e.what(), this);
    }
  }
  // The user hook is tried only for non-empty values, with CompressBLOBs on and a handler set.
  if (Value.empty() || !compress_blobs_ || !OnDecompressBLOB) return Value;
  TMemoryStream in;
  TMemoryStream out;
  in.Write(Value.data(), static_cast<std::int64_t>(Value.size()));
  in.Seek(0, soBeginning);
  OnDecompressBLOB(this, Field, &in, &out);
  // When the hook writes nothing, the value is returned as stored.
  if (out.Size() == 0) return Value;
  return std::string(out.Memory(), static_cast<std::size_t>(out.Size()));
}

// The bytes written for a LONG RAW, BLOB or BFILE value: compressed with CompressBLOBs (by
// OnCompressBLOB, else the built-in codec behind its marker) when that produced something.
std::string TOracleDataSet::CompressedBlob(TBlobField* Field, const std::string& Value) {
  if (!compress_blobs_ || Value.empty()) return Value;
  std::string stored;
  if (OnCompressBLOB) {
    TMemoryStream in;
    TMemoryStream out;
    in.Write(Value.data(), static_cast<std::int64_t>(Value.size()));
    in.Seek(0, soBeginning);
    OnCompressBLOB(this, Field, &in, &out);
    // A stream with no memory is read as an empty string instead of through a null pointer.
    stored.assign(out.Memory() ? out.Memory() : "", static_cast<std::size_t>(out.Size()));
  } else {
    stored = CompressedBlobValue(Value);
  }
  // When compression produces nothing, the plain value is written and the totals stay unchanged.
  if (stored.empty()) return Value;
  // These totals are reset on open; for example, 1000 bytes stored as 300 add 1000 and 300.
  compressed_bytes_ += Value.size();
  compressed_to_ += stored.size();
  return stored;
}
