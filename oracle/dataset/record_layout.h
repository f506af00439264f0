// The record layout of the Oracle record set, shared by its cache and the framework's record
// buffers: a fixed header (record id = bookmark, the master's record id, the bookmark flag, the
// rowid inline or as a shared out-of-line copy, the BLOB list, the size of what follows), then the
// data area (per data field a null byte and the native value) and the calculated area.
// The header's references (long rowid, BLOB list) are counted: copying a record takes a reference,
// clearing or freeing one gives it back. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TBlobList;

// A rowid text of 18 or more characters, shared by the records that carry it.
struct TLongRowId {
  int references = 1;
  std::string text;
};

struct TRecordHeader {
  std::int32_t RecordId;
  std::int32_t MasterRecordId;
  std::uint8_t BookmarkFlag;
  char ShortRowId[19];
  TLongRowId* LongRowId;
  TBlobList* Blobs;
  std::uint32_t DataSize;
};

constexpr std::size_t kRecordHeaderSize = sizeof(TRecordHeader);
constexpr std::size_t kShortRowIdLength = 17;

inline TRecordHeader* HeaderOf(char* Record) { return reinterpret_cast<TRecordHeader*>(Record); }
inline const TRecordHeader* HeaderOf(const char* Record) {
  return reinterpret_cast<const TRecordHeader*>(Record);
}
inline char* DataOf(char* Record) { return Record + kRecordHeaderSize; }
inline const char* DataOf(const char* Record) { return Record + kRecordHeaderSize; }

// Whole records are this many bytes: header, data and calculated areas, rounded up so that the
// headers of consecutive records in a block stay aligned.
std::size_t RecordBytes(std::size_t DataAreaSize, std::size_t CalcAreaSize);

// Gives back the header's references and clears them (the rest of the record is left).
void ReleaseRecordReferences(char* Record);
// Copies Size bytes of Source over Target, moving Target's references to Source's.
void CopyRecord(char* Target, const char* Source, std::size_t Size);
// Makes Record's BLOB list List (taking a reference), releasing the one it had.
void SetRecordBlobs(char* Record, TBlobList* List);

void SetRecordRowId(char* Record, std::string_view RowId);
std::string RecordRowId(const char* Record);

// Out-of-line rowid copies alive in the process. A leak shows as a non-zero count once every
// record set is gone; CheckRowIdAllocations raises "Assertion failed: RowIdAllocations = 0" then
// (tests call it; nothing raises at program end).
int RowIdAllocations();
void CheckRowIdAllocations();
