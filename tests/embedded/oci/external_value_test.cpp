/*
 * Tests conversion between engine values and client buffers in both directions. ValueFromExternal
 * reads a bind buffer of a given SQLT type into a Value. ValueToExternal writes a Value into a
 * client buffer and reports the length, the indicator and the return code. Failures are thrown as
 * OraError, and the tests compare the thrown code. Every call gets a context with a fixed today,
 * so date conversions do not depend on the clock.
 */
#include "embedded/oci/external_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "embedded/engine/ora_error.h"

namespace ociembedded::oci {
namespace {

// Builds an OraDate field by field; the time defaults to midnight.
OraDate D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  OraDate out;
  out.year = static_cast<int16_t>(y);
  out.month = static_cast<uint8_t>(mo);
  out.day = static_cast<uint8_t>(d);
  out.hour = static_cast<uint8_t>(h);
  out.minute = static_cast<uint8_t>(mi);
  out.second = static_cast<uint8_t>(s);
  return out;
}

ConversionContext Context() {
  ConversionContext ctx;
  ctx.today = D(2026, 7, 15);
  return ctx;
}

// Runs f and returns the code of the OraError it throws, or 0 if nothing is thrown; other
// exception types pass through.
int ErrorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const OraError& e) {
    return e.Code();
  }
  return 0;
}

// Reads the bytes as a buffer of exactly their length, so the length alone decides widths and
// ends.
Value In(ub2 dty, const std::string& bytes) {
  return ValueFromExternal(dty, bytes.data(), static_cast<uint32_t>(bytes.size()), Context());
}

// Gives the native in-memory bytes of v, so numeric cases use host byte order. int32 and int64
// both go in as SQLT_INT and are told apart by buffer length.
template <typename T>
std::string Bytes(T v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// SQLT_CHR keeps trailing blanks and reads an empty buffer as NULL. SQLT_STR and SQLT_AVC end at
// the first zero byte. SQLT_VCS and SQLT_LVB take the length from a 2-byte or 4-byte prefix and
// ignore later bytes, so a prefix of 3 before "abcdef" gives "abc". A whole NUMBER comes back as
// Integer and one with a fraction as Real.
TEST(ExternalValue, ReadsBindBuffers) {
  struct Case {
    const char* what;
    ub2 dty;
    std::string bytes;
    Value expected;
  } cases[] = {
      {"varchar2", SQLT_CHR, "abc ", Value::Text("abc ")},
      {"empty is null", SQLT_CHR, "", Value::Null()},
      {"string stops at zero", SQLT_STR, std::string("abc\0zzz", 7), Value::Text("abc")},
      {"charz", SQLT_AVC, std::string("ab\0", 3), Value::Text("ab")},
      {"int32", SQLT_INT, Bytes<int32_t>(-5), Value::Integer(-5)},
      {"int64", SQLT_INT, Bytes<int64_t>(1LL << 40), Value::Integer(1LL << 40)},
      {"unsigned16", SQLT_UIN, Bytes<uint16_t>(65535), Value::Integer(65535)},
      {"double", SQLT_FLT, Bytes<double>(2.25), Value::Real(2.25)},
      {"float", SQLT_FLT, Bytes<float>(0.5f), Value::Real(0.5)},
      {"number", SQLT_NUM, "\xC2\x02\x18\x2E", Value::Real(123.45)},
      {"number integer", SQLT_NUM, "\xC2\x02\x18", Value::Integer(123)},
      {"varnum", SQLT_VNU, std::string("\x03\xC2\x02\x18", 4) + std::string(18, '\0'),
       Value::Integer(123)},
      {"varchar", SQLT_VCS,
       std::string("\x03\x00"
                   "abcdef",
                   8),
       Value::Text("abc")},
      {"long varraw", SQLT_LVB, Bytes<int32_t>(2) + "\x01\x02\x03", Value::Raw("\x01\x02")},
      {"raw", SQLT_BIN, std::string("\x00\xFF", 2), Value::Raw(std::string("\x00\xFF", 2))},
      {"date", SQLT_DAT, "\x78\x7C\x03\x05\x0F\x08\x0A", Value::Date(D(2024, 3, 5, 14, 7, 9))},
      {"rowid text", SQLT_RDD, "AAAR3sAAEAAAACXAAA", Value::Text("AAAR3sAAEAAAACXAAA")},
  };
  // Each case compares the whole Value, and `what` names the case that failed.
  for (const auto& c : cases) EXPECT_EQ(In(c.dty, c.bytes), c.expected) << c.what;
}

// A 3-byte SQLT_INT is no integer width and gives the same code as an unknown type number. A NaN
// is refused like an unreadable number. A CLOB cannot be read from plain bytes and gives 3001.
TEST(ExternalValue, RejectsUnreadableBindBuffers) {
  EXPECT_EQ(ErrorCode([] { In(SQLT_INT, "abc"); }), 1460);
  EXPECT_EQ(ErrorCode([] { In(SQLT_NUM, "\xC1\x00"); }), 1722);
  EXPECT_EQ(ErrorCode([] { In(SQLT_VNU, "\x09\xC1"); }), 1722);
  EXPECT_EQ(ErrorCode([] { In(SQLT_DAT, "\x78\x7C\x0D\x05\x01\x01\x01"); }), 1843);
  EXPECT_EQ(
      ErrorCode([] { In(SQLT_FLT, Bytes<double>(std::numeric_limits<double>::quiet_NaN())); }),
      1722);
  EXPECT_EQ(ErrorCode([] { In(SQLT_CLOB, "x"); }), 3001);
  EXPECT_EQ(ErrorCode([] { In(999, "x"); }), 1460);
}

struct Out {
  std::string bytes;
  ExternalResult result;
};

// Fills the buffer with 0x7F first, so a test sees which bytes the conversion wrote. For example,
// "42" written into a 4-byte SQLT_STR leaves the last byte as 0x7F.
Out Write(const Value& v, ub2 dty, uint32_t capacity) {
  std::string buffer(capacity, '\x7F');
  ExternalResult r = ValueToExternal(v, dty, buffer.data(), capacity, Context());
  return {buffer, r};
}

// Numbers are formatted as Oracle text: 0.5 becomes ".5" and 1e40 becomes "1E+40". SQLT_AFC pads
// with blanks to the capacity. SQLT_AVC pads but keeps the last byte for the zero, so its length
// is 3. The SQLT_VCS length counts its 2-byte prefix. Raw becomes uppercase hex, and hex text
// becomes raw. Dates go through the session format in both directions. SQLT_STR lengths leave out
// the terminator.
TEST(ExternalValue, WritesCharacterBuffersWithOracleFormatting) {
  struct Case {
    const char* what;
    Value value;
    ub2 dty;
    uint32_t capacity;
    std::string bytes;  // the whole buffer
    uint32_t length;
  } cases[] = {
      {"integer as string", Value::Integer(42), SQLT_STR, 4, std::string("42\0\x7F", 4), 2},
      {"fraction", Value::Real(0.5), SQLT_CHR, 2, ".5", 2},
      {"negative", Value::Real(-1.25), SQLT_STR, 6, std::string("-1.25\0", 6), 5},
      {"huge", Value::Real(1e40), SQLT_STR, 6, std::string("1E+40\0", 6), 5},
      {"char pads", Value::Text("ab"), SQLT_AFC, 4, "ab  ", 4},
      {"charz pads and ends", Value::Text("ab"), SQLT_AVC, 4, std::string("ab \0", 4), 3},
      {"varchar prefix", Value::Text("abc"), SQLT_VCS, 5,
       std::string("\x03\x00"
                   "abc",
                   5),
       5},
      {"raw as hex", Value::Raw("\x01\xAB"), SQLT_STR, 5, std::string("01AB\0", 5), 4},
      {"date in session format", Value::Date(D(2024, 3, 5)), SQLT_STR, 10,
       std::string("05-MAR-24\0", 10), 9},
      {"number bytes", Value::Integer(123), SQLT_NUM, 3, "\xC2\x02\x18", 3},
      {"varnum bytes", Value::Integer(123), SQLT_VNU, 4, "\x03\xC2\x02\x18", 4},
      {"hex text to raw", Value::Text("01ab"), SQLT_BIN, 2, "\x01\xAB", 2},
      {"text to date", Value::Text("05-MAR-24"), SQLT_DAT, 7,
       std::string("\x78\x7C\x03\x05\x01\x01\x01", 7), 7},
  };
  for (const auto& c : cases) {
    Out o = Write(c.value, c.dty, c.capacity);
    EXPECT_EQ(o.bytes, c.bytes) << c.what;
    EXPECT_EQ(o.result.length, c.length) << c.what;
    EXPECT_EQ(o.result.rcode, 0) << c.what;
  }
}

// On truncation the return code is 1406, the indicator holds the full length 5 and the length
// holds the bytes written, 3. SQLT_STR saves one byte for the zero, so only "he" fits. A full
// length of 40000 does not fit a positive sb2, so the indicator becomes -2.
TEST(ExternalValue, TruncationReportsFullLengthAnd1406) {
  Out chr = Write(Value::Text("hello"), SQLT_CHR, 3);
  EXPECT_EQ(chr.bytes, "hel");
  EXPECT_EQ(chr.result.rcode, 1406);
  EXPECT_EQ(chr.result.indicator, 5);
  EXPECT_EQ(chr.result.length, 3u);

  Out str = Write(Value::Text("hello"), SQLT_STR, 3);
  EXPECT_EQ(str.bytes, std::string("he\0", 3));
  EXPECT_EQ(str.result.rcode, 1406);
  EXPECT_EQ(str.result.indicator, 5);

  Out big = Write(Value::Text(std::string(40000, 'x')), SQLT_CHR, 10);
  EXPECT_EQ(big.result.indicator, -2);
}

TEST(ExternalValue, WritesNumericBuffers) {
  auto i32 = [](const Value& v) {
    int32_t out = 0;
    ValueToExternal(v, SQLT_INT, &out, sizeof out, Context());
    return out;
  };
  EXPECT_EQ(i32(Value::Real(2.7)), 2);
  EXPECT_EQ(i32(Value::Real(-2.7)), -2);
  EXPECT_EQ(i32(Value::Text(" 17 ")), 17);
  double d = 0;
  ValueToExternal(Value::Text("12.5"), SQLT_FLT, &d, sizeof d, Context());
  EXPECT_EQ(d, 12.5);
  uint16_t u = 0;
  ValueToExternal(Value::Integer(65535), SQLT_UIN, &u, sizeof u, Context());
  EXPECT_EQ(u, 65535);
}

// 70000 does not fit 2 bytes and -1 does not fit an unsigned target, so both give 1455. Date to
// integer and integer to date are both type mismatches, 932. "zz" is not hex, 31-FEB is no valid
// day, and a 3-byte capacity is no integer width.
TEST(ExternalValue, ReportsConversionErrors) {
  int16_t i16;
  int32_t i32;
  char buf[16];
  auto ctx = Context();
  EXPECT_EQ(ErrorCode([&] { ValueToExternal(Value::Text("x"), SQLT_INT, &i32, 4, ctx); }), 1722);
  EXPECT_EQ(ErrorCode([&] { ValueToExternal(Value::Integer(70000), SQLT_INT, &i16, 2, ctx); }),
            1455);
  EXPECT_EQ(ErrorCode([&] { ValueToExternal(Value::Integer(-1), SQLT_UIN, &i32, 4, ctx); }), 1455);
  EXPECT_EQ(ErrorCode([&] { ValueToExternal(Value::Date(D(2024, 1, 1)), SQLT_INT, &i32, 4, ctx); }),
            932);
  EXPECT_EQ(ErrorCode([&] { ValueToExternal(Value::Integer(1), SQLT_DAT, buf, 7, ctx); }), 932);
  EXPECT_EQ(ErrorCode([&] { ValueToExternal(Value::Text("zz"), SQLT_BIN, buf, 16, ctx); }), 1465);
  EXPECT_EQ(ErrorCode([&] { ValueToExternal(Value::Text("31-FEB-24"), SQLT_DAT, buf, 7, ctx); }),
            1847);
  EXPECT_EQ(ErrorCode([&] { ValueToExternal(Value::Integer(1), SQLT_INT, buf, 3, ctx); }), 1460);
}

// Encoding then decoding must give the same date on both sides of year zero, including negative
// years and the limits -4712 and 9999. The last two checks pin the first two encoded bytes of the
// earliest date.
TEST(ExternalValue, OracleDateBytesCoverBothEras) {
  for (OraDate d :
       {D(2024, 3, 5, 23, 59, 59), D(1, 1, 1), D(-4712, 1, 1), D(-1, 12, 31), D(9999, 12, 31)}) {
    uint8_t bytes[7];
    EncodeOracleDate(d, bytes);
    EXPECT_EQ(DecodeOracleDate(bytes), d) << d.year;
  }
  uint8_t bytes[7];
  EncodeOracleDate(D(-4712, 1, 1), bytes);
  EXPECT_EQ(bytes[0], 53);
  EXPECT_EQ(bytes[1], 88);
}

}  // namespace
}  // namespace ociembedded::oci
