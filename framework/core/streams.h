// Streams: TStream, the framework's byte-stream abstraction, and its memory, file and string
// implementations. Positions and sizes are 64-bit. A stream object belongs to one thread at a time.
//
// Short transfers: Read/Write return the count actually moved; ReadBuffer/WriteBuffer demand the
// full count and raise EReadError "Stream read error" / EWriteError "Stream write error".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/exceptions.h"
#include "framework/core/object.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  std::string ClassName() const override { return "TStream"; }

  // Move up to Count bytes; return the number moved (0 at the end or on failure).
  virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
  // Returns the new position. A resulting negative position raises EStreamError.
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

  std::int64_t Position();
  void SetPosition(std::int64_t Value) { Seek(Value, soBeginning); }
  virtual std::int64_t Size() const = 0;
  // Cuts or extends the stream; the position is kept unless it lies past the new end.
  virtual void SetSize(std::int64_t NewSize) = 0;

  void ReadBuffer(void* Buffer, std::int64_t Count);
  void WriteBuffer(const void* Buffer, std::int64_t Count);
  // Copies Count bytes from Source's position; Count 0 copies the whole of Source from its start.
  // Returns the count copied; a short source raises EReadError.
  std::int64_t CopyFrom(TStream* Source, std::int64_t Count);
};

// Bytes in memory. Memory() stays valid until the next call that changes the size.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  std::string ClassName() const override { return "TMemoryStream"; }

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() const override { return size_; }
  void SetSize(std::int64_t NewSize) override;

  char* Memory() { return data_.get(); }
  const char* Memory() const { return data_.get(); }
  std::int64_t Capacity() const { return capacity_; }
  void Clear();  // size, position and capacity 0

  // Replace the contents with the whole of Stream (read from its start) / of a file.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const std::string& FileName);
  // Write the whole contents to Stream (at its position) / to a new file.
  void SaveToStream(TStream* Stream) const;
  void SaveToFile(const std::string& FileName) const;

 private:
  void Reserve(std::int64_t NewCapacity);
  std::unique_ptr<char[]> data_;
  std::int64_t size_ = 0;
  std::int64_t capacity_ = 0;
  std::int64_t position_ = 0;
};

// A memory stream seen as a string; text is UTF-8 bytes as they are.
class TStringStream : public TMemoryStream {
 public:
  explicit TStringStream(const std::string& AString = "");
  std::string ClassName() const override { return "TStringStream"; }

  std::string DataString() const { return Size() ? std::string(Memory(), Size()) : std::string(); }
  // Reads up to Count bytes from the position.
  std::string ReadString(std::int64_t Count);
  void WriteString(const std::string& AString) { WriteBuffer(AString.data(), AString.size()); }
};

// File open modes: one access mode, optionally or-ed with a share flag (accepted, not enforced:
// POSIX has no mandatory sharing), or fmCreate (create or truncate, then read and write).
enum : std::uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

// A file on disk. Opening failures raise EFOpenError "Cannot open file "<name>". <reason>",
// creation failures EFCreateError "Cannot create file "<name>". <reason>".
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& FileName, std::uint16_t Mode, unsigned Rights = 0666);
  ~TFileStream() override;
  std::string ClassName() const override { return "TFileStream"; }

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() const override;
  void SetSize(std::int64_t NewSize) override;

  const std::string& FileName() const { return file_name_; }
  int Handle() const { return fd_; }

 private:
  std::string file_name_;
  int fd_ = -1;
};
