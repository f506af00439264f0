/*
 * Implements reference counting for record headers: a long rowid is a heap TLongRowId with its own
 * count, and a BLOB list is retained and released through TBlobList. CopyRecord and SetRecordBlobs
 * take the new reference before giving back the old. row_id_allocations counts the TLongRowId
 * objects alive, for CheckRowIdAllocations.
 */
#include "oracle/dataset/record_layout.h"

#include <cstring>

#include "framework/core/exceptions.h"
#include "oracle/dataset/oracle_blob.h"

namespace {
int row_id_allocations = 0;

// Drops one reference; the last one deletes the copy and lowers the allocation count. The pointer
// is cleared either way.
void ReleaseLongRowId(TRecordHeader* Header) {
  if (Header->LongRowId && --Header->LongRowId->references == 0) {
    delete Header->LongRowId;
    --row_id_allocations;
  }
  Header->LongRowId = nullptr;
}

void Retain(const TRecordHeader* Header) {
  if (Header->LongRowId) ++Header->LongRowId->references;
  if (Header->Blobs) Header->Blobs->Retain();
}
}  // namespace

std::size_t RecordBytes(std::size_t DataAreaSize, std::size_t CalcAreaSize) {
  const std::size_t bytes = kRecordHeaderSize + DataAreaSize + CalcAreaSize;
  // Rounds up to a multiple of the header's alignment: with an 8-byte alignment, 61 bytes become
  // 64.
  return (bytes + alignof(TRecordHeader) - 1) / alignof(TRecordHeader) * alignof(TRecordHeader);
}

void ReleaseRecordReferences(char* Record) {
  TRecordHeader* header = HeaderOf(Record);
  ReleaseLongRowId(header);
  if (header->Blobs) header->Blobs->Release();
  header->Blobs = nullptr;
}

void CopyRecord(char* Target, const char* Source, std::size_t Size) {
  // A self-copy would clear the header's pointers in ReleaseRecordReferences and then copy the
  // cleared bytes back over themselves, losing the references.
  if (Target == Source) return;
  Retain(HeaderOf(Source));
  ReleaseRecordReferences(Target);
  std::memcpy(Target, Source, Size);
}

void SetRecordBlobs(char* Record, TBlobList* List) {
  TRecordHeader* header = HeaderOf(Record);
  if (List) List->Retain();
  if (header->Blobs) header->Blobs->Release();
  header->Blobs = List;
}

void SetRecordRowId(char* Record, std::string_view RowId) {
  TRecordHeader* header = HeaderOf(Record);
  ReleaseLongRowId(header);
  // Zeroing first leaves no bytes of a longer earlier rowid. With at most 17 characters in 19
  // bytes, a terminator always follows, which RecordRowId's strnlen relies on.
  std::memset(header->ShortRowId, 0, sizeof header->ShortRowId);
  if (RowId.size() <= kShortRowIdLength) {
    std::memcpy(header->ShortRowId, RowId.data(), RowId.size());
    return;
  }
  header->LongRowId = new TLongRowId{1, std::string(RowId)};
  ++row_id_allocations;
}

std::string RecordRowId(const char* Record) {
  const TRecordHeader* header = HeaderOf(Record);
  if (header->LongRowId) return header->LongRowId->text;
  return std::string(header->ShortRowId, strnlen(header->ShortRowId, sizeof header->ShortRowId));
}

int RowIdAllocations() { return row_id_allocations; }

void CheckRowIdAllocations() {
  if (row_id_allocations != 0) throw Exception("Assertion failed: RowIdAllocations = 0");
}
