/*
 * Tests of the stream classes: a growable memory stream, a string-backed stream and a file stream,
 * all driven through the same Read, Write, Seek, Position and Size calls. Failures surface as the
 * framework's EReadError, EWriteError, EFOpenError and EFCreateError. The memory-stream cases
 * cover short reads, zero-filled gaps, growth under many small writes and 64-bit positions.
 * CopyFrom, SaveToFile, LoadFromFile and SaveToStream move bytes between the stream kinds. File
 * cases work inside a TempDir, so each test gets its own files, and they check that error messages
 * carry both the path and the system's reason.
 */
#include "framework/core/streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(MemoryStream, ReadsWritesAndSeeksLikeAFile) {
  TMemoryStream s;
  s.WriteBuffer("hello world", 11);
  EXPECT_EQ(s.Position(), 11);
  // Seeking -5 from the end of the 11-byte buffer lands at 11 - 5 = 6, the start of "world".
  EXPECT_EQ(s.Seek(-5, soEnd), 6);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 5);  // short read at the end
  EXPECT_STREQ(buf, "world");
  // Read at the end returns 0 instead of throwing. Only ReadBuffer treats a short transfer as an
  // error.
  EXPECT_EQ(s.Read(buf, 8), 0);
  // The reads left the position at 11, so -3 from the current position gives 8.
  EXPECT_EQ(s.Seek(-3, soCurrent), 8);
  s.SetPosition(0);
  s.WriteBuffer("J", 1);
  EXPECT_EQ(std::string(s.Memory(), s.Size()), "Jello world");
  // A seek before the start throws and leaves the position unchanged at 1, just past the "J"
  // written at offset 0.
  EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
  EXPECT_EQ(s.Position(), 1);
}

TEST(MemoryStream, ShortTransfersRaiseTheFrameworkErrors) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  s.SetPosition(1);
  char buf[4];
  try {
    // From position 1 only 2 of the 3 requested bytes remain, so ReadBuffer throws EReadError with
    // the fixed message.
    s.ReadBuffer(buf, 3);
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
  s.SetPosition(0);
  s.ReadBuffer(buf, 0);  // nothing asked, nothing to fail
  // A negative count is also rejected as a read error, even though it asks for no bytes.
  EXPECT_THROW(s.ReadBuffer(buf, -1), EReadError);
}

TEST(MemoryStream, WritingPastTheEndZeroFillsTheGapAndSetSizeKeepsPositionInRange) {
  TMemoryStream s;
  s.WriteBuffer("ab", 2);
  // Growing to 1000 and then shrinking back must discard the old tail. The gap made by seeking to
  // 4 and writing then reads back as two zero bytes, giving "ab\0\0z".
  s.SetSize(1000);
  s.SetSize(2);  // the bytes beyond 2 must not come back below
  s.Seek(4, soBeginning);
  s.WriteBuffer("z", 1);
  EXPECT_EQ(std::string(s.Memory(), s.Size()), std::string("ab\0\0z", 5));
  s.SetSize(3);
  // The position was 5 after the write; shrinking the stream to 3 clamps it to the new size.
  EXPECT_EQ(s.Position(), 3);
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
  // After Clear, Memory returns null as well as Size and Position dropping to 0.
  EXPECT_EQ(s.Memory(), nullptr);
}

TEST(MemoryStream, GrowsGeometricallyUnderSmallWrites) {
  TMemoryStream s;
  std::set<std::int64_t> capacities;
  for (int i = 0; i < 200000; ++i) {
    // Each write copies only the first byte in memory of i; the check below expects that byte to
    // be i & 0xFF.
    s.WriteBuffer(&i, 1);
    // Each distinct capacity seen marks one reallocation, so the size of the set counts
    // reallocations.
    capacities.insert(s.Capacity());
  }
  EXPECT_EQ(s.Size(), 200000);
  EXPECT_LT(capacities.size(), 40u);  // a reallocation per write (or per 8 KiB) would be far more
  for (int i : {0, 255, 256, 199999})
    EXPECT_EQ(static_cast<unsigned char>(s.Memory()[i]), i & 0xFF);
}

TEST(MemoryStream, PositionsAreSixtyFourBit) {
  TMemoryStream s;
  // 5 << 30 is 5 GiB, which no 32-bit offset can hold.
  const std::int64_t far = std::int64_t{5} << 30;
  EXPECT_EQ(s.Seek(far, soBeginning), far);
  char c;
  // Reading past the end returns 0 bytes and does not grow the stream.
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_EQ(s.Size(), 0);  // seeking allocates nothing
}

TEST(Stream, CopyFromCopiesTheWholeSourceForCountZero) {
  TStringStream source("0123456789");
  // The source is positioned at its end, yet count 0 still copies all 10 bytes, so a zero count
  // reads from the start.
  source.Seek(0, soEnd);
  TMemoryStream target;
  EXPECT_EQ(target.CopyFrom(&source, 0), 10);
  EXPECT_EQ(std::string(target.Memory(), target.Size()), "0123456789");

  source.SetPosition(7);
  TMemoryStream part;
  // A positive count reads from the current position: offsets 7 to 9 give "789".
  EXPECT_EQ(part.CopyFrom(&source, 3), 3);
  EXPECT_EQ(std::string(part.Memory(), part.Size()), "789");
  source.SetPosition(8);
  // From position 8 only 2 bytes remain, so a copy of 3 fails with EReadError.
  EXPECT_THROW(part.CopyFrom(&source, 3), EReadError);
}

TEST(StringStream, HoldsItsStringAndReadsPiecesOfIt) {
  TStringStream s("Zażółć");
  EXPECT_EQ(s.Position(), 0);
  // ReadString counts bytes, not characters, so 3 bytes cut "ż" after its first byte 0xC5.
  EXPECT_EQ(s.ReadString(3), "Za\xC5");
  s.Seek(0, soEnd);
  s.WriteString(" gęślą");
  EXPECT_EQ(s.DataString(), "Zażółć gęślą");
  // The write left the position at the end, so a further read returns an empty string.
  EXPECT_EQ(s.ReadString(10), "");
  EXPECT_EQ(TStringStream().DataString(), "");
}

TEST(FileStream, CreatesReopensAndTruncates) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  {
    TFileStream f(path, fmCreate);
    f.WriteBuffer("0123456789", 10);
    EXPECT_EQ(f.Size(), 10);
    // Truncating below the current position (10) moves the position to the new end, 4.
    f.SetSize(4);
    EXPECT_EQ(f.Position(), 4);
  }
  {
    // Opening with read-write access keeps the 4 existing bytes, so appending "xy" makes the file
    // 6 bytes long.
    TFileStream f(path, fmOpenReadWrite | fmShareExclusive);
    f.Seek(0, soEnd);
    f.WriteBuffer("xy", 2);
  }
  TFileStream f(path, fmOpenRead | fmShareDenyNone);
  char buf[16] = {};
  // Asking for 16 bytes from the 6-byte file returns 6.
  EXPECT_EQ(f.Read(buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "0123xy");
  EXPECT_THROW(f.WriteBuffer("no", 2), EWriteError);  // read-only handle
  EXPECT_EQ(f.FileName(), path);
}

TEST(FileStream, OpenAndCreateFailuresNameTheFileAndTheReason) {
  TempDir dir;
  const std::string missing = dir.File("missing.txt");
  const std::string nested = dir.File("no/such/dir.txt");
  struct Case {
    std::string path;
    std::uint16_t mode;
    std::string message;
    bool create;
  } cases[] = {
      {missing, fmOpenRead, "Cannot open file \"" + missing + "\". No such file or directory",
       false},
      {nested, fmCreate, "Cannot create file \"" + nested + "\". No such file or directory", true},
      {dir.Path().string(), fmOpenRead,
       "Cannot open file \"" + dir.Path().string() + "\". Is a directory", false},
  };
  // The create flag says which catch block each case must reach. A constructor that returns
  // normally is a failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      TFileStream f(c.path, c.mode);
      ADD_FAILURE() << "opened";
    } catch (const EFCreateError& e) {
      EXPECT_TRUE(c.create);
      EXPECT_EQ(e.Message(), c.message);
    } catch (const EFOpenError& e) {
      EXPECT_FALSE(c.create);
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(FileStream, SizesBeyondFourGigabytes) {
  TempDir dir;
  TFileStream f(dir.File("sparse"), fmCreate);
  // 2^32 + 5 does not fit in 32 bits, so Size and Seek must carry 64-bit values end to end.
  const std::int64_t big = (std::int64_t{1} << 32) + 5;
  f.SetSize(big);  // sparse on any ordinary file system
  EXPECT_EQ(f.Size(), big);
  EXPECT_EQ(f.Seek(-1, soEnd), big - 1);
}

TEST(MemoryStream, FileAndStreamRoundTrips) {
  TempDir dir;
  TMemoryStream out;
  std::string payload(100000, '\0');
  // Multiplying by 7, an odd number, makes the low byte cycle through all 256 values, so any
  // dropped or shifted byte shows up in the memcmp.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
  out.WriteBuffer(payload.data(), payload.size());
  out.SaveToFile(dir.File("blob"));

  TMemoryStream in;
  in.WriteBuffer("old", 3);
  // LoadFromFile replaces the earlier "old" contents and rewinds the position to 0.
  in.LoadFromFile(dir.File("blob"));
  EXPECT_EQ(in.Position(), 0);
  ASSERT_EQ(in.Size(), static_cast<std::int64_t>(payload.size()));
  EXPECT_EQ(std::memcmp(in.Memory(), payload.data(), payload.size()), 0);

  TStringStream copy;
  in.SaveToStream(&copy);
  // The string stream receives all 100000 bytes, embedded zero bytes included.
  EXPECT_EQ(copy.DataString(), payload);
  // Loading a file that does not exist raises EFOpenError.
  EXPECT_THROW(in.LoadFromFile(dir.File("absent")), EFOpenError);
}

}  // namespace
