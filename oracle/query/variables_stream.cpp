// The stored form of TVariables (`Variables.Data`): version, count, then per variable the name,
// type, first element's bytes and the PL/SQL table declaration; 32-bit little-endian integers.
#include <cstring>

#include "oracle/query/type_codes.h"
#include "oracle/query/variables.h"

namespace {

// Version 1 holds only names and types, version 2 adds the first element's bytes, and version 3
// adds the PL/SQL table declaration. Older versions are still read.
constexpr int32_t kStoredVersion = 3;

[[noreturn]] void Damaged(const std::string& What) {
  throw EReadError("Invalid Query variables data: " + What);
}

class StoredReader {
 public:
  explicit StoredReader(TStream& stream) : stream_(stream) {}

  // Checked before every read, so a truncated stream raises EReadError instead of giving a short
  // read.
  int64_t Left() { return stream_.Size() - stream_.Position(); }

  int32_t Int(const char* what) {
    uint8_t b[4];
    if (Left() < 4) Damaged(std::string("the stream ends before ") + what);
    stream_.ReadBuffer(b, 4);
    // Little-endian: the bytes 03 00 00 00 give 3, and FF FF FF FF gives -1.
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
  }

  std::vector<uint8_t> Bytes(int32_t count, const char* what) {
    // A negative length, or one longer than the rest of the stream, is refused before any memory
    // is allocated.
    if (count < 0 || count > Left()) Damaged(std::string("bad length of ") + what);
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    if (count > 0) stream_.ReadBuffer(bytes.data(), count);
    return bytes;
  }

 private:
  TStream& stream_;
};

void WriteInt(TStream& stream, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  stream.WriteBuffer(b, 4);
}

// The terminating zero is left out, matching the StringSize argument of DeclarePLSQLTable.
int32_t StoredStringSize(const TVariableData& data) {
  return IsTextType(data.DataType()) ? data.ElementSize() - 1 : 0;
}

}  // namespace

void TVariables::ReadData(TStream& Stream) {
  // If the stream is damaged, the variables declared before the damage are kept.
  DeleteVariables();
  StoredReader in(Stream);
  int32_t version = in.Int("the version");
  if (version > kStoredVersion) throw EReadError("Invalid version of Query variables");
  int32_t count = in.Int("the count");
  if (count < 0) Damaged("negative count");
  for (int32_t i = 0; i < count; ++i) {
    std::vector<uint8_t> name = in.Bytes(in.Int("a name"), "a name");
    int32_t type = in.Int("a type");
    // DeclareVariable normalises the name and raises an Exception, not an EReadError, for an
    // unknown type code.
    TVariableData* data = DeclareVariable(std::string(name.begin(), name.end()), type);
    if (version > 1) {
      std::vector<uint8_t> bytes = in.Bytes(in.Int("a value"), "a value");
      data->PutStoredBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // Because of the short-circuit, the flag is read only in version 3 and later. Any value other
    // than 1 means "no table".
    if (version > 2 && in.Int("a table flag") == 1) {
      int32_t table_size = in.Int("a table size");
      int32_t string_size = in.Int("a string size");
      // The sizes are checked again as in a call from code, so a bad size raises Exception rather
      // than EReadError.
      DeclarePLSQLTable(data->Name(), table_size, string_size);
    }
  }
}

void TVariables::WriteData(TStream& Stream) const {
  WriteInt(Stream, kStoredVersion);
  WriteInt(Stream, Count());
  for (int i = 0; i < Count(); ++i) {
    const TVariableData& data = *Items(i);
    WriteInt(Stream, static_cast<int32_t>(data.Name().size()));
    Stream.WriteBuffer(data.Name().data(), static_cast<int64_t>(data.Name().size()));
    WriteInt(Stream, data.DataType());
    // A null value gives an empty vector, which is written as length 0 with no bytes.
    std::vector<uint8_t> bytes = data.StoredBytes();
    WriteInt(Stream, static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    WriteInt(Stream, data.IsPLSQLTable() ? 1 : 0);
    if (data.IsPLSQLTable()) {
      WriteInt(Stream, data.ElementCount());
      WriteInt(Stream, StoredStringSize(data));
    }
  }
}

bool TVariables::DataDiffers(const TVariables* Ancestor) const {
  // Without an ancestor, the data must be written as soon as any variable exists.
  if (!Ancestor) return Count() > 0;
  if (Count() != Ancestor->Count()) return true;
  for (int i = 0; i < Count(); ++i) {
    const TVariableData& a = *Items(i);
    const TVariableData& b = *Ancestor->Items(i);
    // Comparing the indicators first catches a null against a non-null value. The bytes are
    // compared only when element 0 is not null.
    if (a.Name() != b.Name() || a.DataType() != b.DataType() || a.Indicator(0) != b.Indicator(0) ||
        a.IsPLSQLTable() != b.IsPLSQLTable())
      return true;
    if (a.IsPLSQLTable() &&
        (a.ElementCount() != b.ElementCount() || a.ElementSize() != b.ElementSize()))
      return true;
    if (!a.IsNull(0) && a.StoredBytes() != b.StoredBytes()) return true;
  }
  return false;
}
