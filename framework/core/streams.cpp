/*
 * Implements the stream classes over one interface. ReadBuffer, WriteBuffer, CopyFrom and Position
 * are built on each subclass's Read, Write, Seek and Size. TMemoryStream keeps a growable byte
 * buffer with separate size, capacity and position. Zero-filling in Write and SetSize means any
 * bytes in 0..size_ were written or zeroed. TStringStream adds string helpers on the memory
 * stream. TFileStream wraps a POSIX descriptor, retrying reads and writes that are interrupted or
 * cut short.
 */
#include "framework/core/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string Reason(int err) { return std::strerror(err); }

// Positions past the end are allowed, but negative or overflowing ones throw. With size 10,
// Seek(-3, soEnd) gives 7 and Seek(-11, soEnd) throws.
std::int64_t ResolveSeek(std::int64_t Offset, TSeekOrigin Origin, std::int64_t Current,
                         std::int64_t Size) {
  std::int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? Current : Size;
  if ((Offset > 0 && base > INT64_MAX - Offset) || base + Offset < 0)
    throw EStreamError("Invalid stream position");
  return base + Offset;
}

}  // namespace

// TStream

std::int64_t TStream::Position() { return Seek(0, soCurrent); }

// A zero count never calls Read; a negative count or a short read throws.
void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
  if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count))
    throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
  if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count))
    throw EWriteError("Stream write error");
}

// Count 0 means the whole source from its start; other counts copy from the current position. A
// 150000-byte copy moves chunks of 65536, 65536 and 18928 bytes, and any short read throws before
// its chunk is written.
std::int64_t TStream::CopyFrom(TStream* Source, std::int64_t Count) {
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  constexpr std::int64_t kChunk = 64 * 1024;
  if (Count < 0) throw EReadError("Stream read error");
  auto buffer =
      std::make_unique_for_overwrite<char[]>(static_cast<size_t>(std::min(Count, kChunk)) + 1);
  std::int64_t left = Count;
  while (left > 0) {
    std::int64_t n = std::min(left, kChunk);
    Source->ReadBuffer(buffer.get(), n);
    WriteBuffer(buffer.get(), n);
    left -= n;
  }
  return Count;
}

// TMemoryStream

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
  // Reading at or past the end returns 0 and leaves the position unchanged.
  if (Count <= 0 || position_ >= size_) return 0;
  std::int64_t n = std::min(Count, size_ - position_);
  std::memcpy(Buffer, data_.get() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0) return 0;
  // Returns 0 instead of overflowing position + Count.
  if (position_ > INT64_MAX - Count) return 0;
  std::int64_t end = position_ + Count;
  if (end > size_) {
    // Growth is at least half the capacity plus 64. An empty stream receiving 10 bytes reserves
    // 64; capacity 100 with an end of 120 grows to 214.
    if (end > capacity_) Reserve(std::max(end, capacity_ + capacity_ / 2 + 64));
    // Writing past the end after a Seek leaves a gap of zeros, never stale memory.
    if (position_ > size_)
      std::memset(data_.get() + size_, 0, static_cast<size_t>(position_ - size_));
    size_ = end;
  }
  std::memcpy(data_.get() + position_, Buffer, static_cast<size_t>(Count));
  position_ = end;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  // Only the position moves; writing from a position past the end later fills the gap with zeros.
  position_ = ResolveSeek(Offset, Origin, position_, size_);
  return position_;
}

// New bytes read as zero. The position is clamped, so shrinking below it puts it at the new end.
void TMemoryStream::SetSize(std::int64_t NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  if (NewSize > capacity_) Reserve(NewSize);
  if (NewSize > size_) std::memset(data_.get() + size_, 0, static_cast<size_t>(NewSize - size_));
  size_ = NewSize;
  if (position_ > size_) position_ = size_;
}

// Copies only size_ bytes; the rest of the new block is uninitialised, which is why growing writes
// zero their gaps. Requests above SIZE_MAX/2 and allocation failure both raise EOutOfMemory.
void TMemoryStream::Reserve(std::int64_t NewCapacity) {
  if (NewCapacity <= capacity_) return;
  if (static_cast<std::uint64_t>(NewCapacity) > SIZE_MAX / 2) throw EOutOfMemory("Out of memory");
  std::unique_ptr<char[]> grown;
  try {
    grown = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(NewCapacity));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  }
  if (size_ > 0) std::memcpy(grown.get(), data_.get(), static_cast<size_t>(size_));
  data_ = std::move(grown);
  capacity_ = NewCapacity;
}

// Frees the buffer, so the next write reallocates from zero capacity.
void TMemoryStream::Clear() {
  data_.reset();
  size_ = capacity_ = position_ = 0;
}

// Rewinds the source and reads all of it; a short read throws EReadError. The contents are
// replaced and the position is left at 0.
void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  std::int64_t count = Stream->Size();
  SetSize(count);
  position_ = 0;
  if (count != 0) Stream->ReadBuffer(data_.get(), count);
}

// Writes at the target's current position; this stream's own position is not used or moved.
void TMemoryStream::SaveToStream(TStream* Stream) const {
  if (size_ != 0) Stream->WriteBuffer(data_.get(), size_);
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

// TStringStream

TStringStream::TStringStream(const std::string& AString) {
  // Rewinding after the write makes a new stream read from the first character.
  WriteString(AString);
  SetPosition(0);
}

std::string TStringStream::ReadString(std::int64_t Count) {
  // Clamped to what remains: size 10, position 7, Count 5 reads 3; a negative Count reads "".
  std::int64_t n = std::max<std::int64_t>(0, std::min(Count, Size() - Position()));
  std::string result(static_cast<size_t>(n), '\0');
  Read(result.data(), n);
  return result;
}

// TFileStream

TFileStream::TFileStream(const std::string& FileName, std::uint16_t Mode, unsigned Rights)
    : file_name_(FileName) {
  // fmCreate counts only when all of its bits are set. Otherwise the two low bits choose the
  // access, and any value besides write or read-write opens read-only.
  bool create = (Mode & fmCreate) == fmCreate;
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (Mode & 0x3) {
      case fmOpenWrite:
        flags |= O_WRONLY;
        break;
      case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
      default:
        flags |= O_RDONLY;
        break;
    }
  }
  // Retried on EINTR. open can succeed on a directory when opening read-only, so fstat checks
  // afterwards and reports EISDIR.
  do {
    fd_ = ::open(FileName.c_str(), flags, static_cast<mode_t>(Rights));
  } while (fd_ < 0 && errno == EINTR);
  int err = fd_ < 0 ? errno : 0;
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    err = EISDIR;
  }
  // The message carries strerror of the failing call and names the file.
  if (fd_ < 0) {
    if (create) throw EFCreateError("Cannot create file \"" + FileName + "\". " + Reason(err));
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + Reason(err));
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

// Keeps reading until Count bytes or end of file. Each call is capped at 1 GiB so the size fits
// the system call. An error or end of file returns the bytes read so far, which ReadBuffer turns
// into EReadError.
std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
  std::int64_t done = 0;
  char* p = static_cast<char*>(Buffer);
  while (done < Count) {
    ssize_t n =
        ::read(fd_, p + done, static_cast<size_t>(std::min<std::int64_t>(Count - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

// Partial writes continue from where they stopped; a failure returns the shorter count, which
// WriteBuffer reports as EWriteError.
std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
  std::int64_t done = 0;
  const char* p = static_cast<const char*>(Buffer);
  while (done < Count) {
    ssize_t n =
        ::write(fd_, p + done, static_cast<size_t>(std::min<std::int64_t>(Count - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  // Positions past the end are accepted as lseek allows; only an error from lseek throws.
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t pos = ::lseek(fd_, static_cast<off_t>(Offset), whence);
  if (pos < 0) throw EStreamError("Invalid stream position");
  return pos;
}

std::int64_t TFileStream::Size() const {
  struct stat st {};
  // A failing fstat reads as size 0.
  if (::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

// The old position is read first so that a position beyond the new end is pulled back to it. A
// negative size is reported as EINVAL without calling ftruncate.
void TFileStream::SetSize(std::int64_t NewSize) {
  std::int64_t position = Position();
  if (NewSize < 0 || ::ftruncate(fd_, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError("Cannot set the size of file \"" + file_name_ + "\". " +
                       Reason(NewSize < 0 ? EINVAL : errno));
  if (position > NewSize) Seek(NewSize, soBeginning);
}
