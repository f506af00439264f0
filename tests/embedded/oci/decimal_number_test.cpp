/*
 * Checks DecimalNumber's handling of text, doubles, integers and Oracle NUMBER bytes. ParseDecimal
 * and DecimalFromDouble return optionals that are empty on bad input. FormatDecimal gives the
 * canonical text the tests compare against. ValueFromDecimal picks Integer or Real, and
 * EncodeOracleNumber and DecodeOracleNumber must round-trip any value that encodes.
 */
#include "embedded/oci/decimal_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace ociembedded::oci {
namespace {

// Turns input into canonical text, or "<invalid>" when ParseDecimal returns an empty optional, so
// rejection can be compared as a string.
std::string Canonical(const std::string& text) {
  auto d = ParseDecimal(text);
  return d ? FormatDecimal(*d) : "<invalid>";
}

TEST(DecimalNumber, FormatsAsOracleCanonicalText) {
  // The canonical form drops the zero before the point and trailing fractional zeros, trims blanks
  // and a plus sign, and prints -0 as 0. 1e40 is written with an exponent, while a 39-digit
  // integer stays in full.
  const std::pair<const char*, const char*> cases[] = {
      {"0.5", ".5"},
      {"-1.25", "-1.25"},
      {"100", "100"},
      {"1e40", "1E+40"},
      {"1.5e40", "1.5E+40"},
      {"0.00001", ".00001"},
      {"1e-41", "1E-41"},
      {"-0", "0"},
      {" 007.100 ", "7.1"},
      {"+3", "3"},
      {"-.5", "-.5"},
      {"123456789012345678901234567890123456789", "123456789012345678901234567890123456789"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(Canonical(in), out) << in;
}

TEST(DecimalNumber, RejectsTextThatIsNoNumber) {
  // Each of these texts must be rejected, including empty input, a bare exponent, hex notation and
  // a comma used as the decimal point.
  for (const char* bad : {"", " ", "abc", "1e", "1.2.3", "--1", "1 2", ".", "1e+", "0x10", "1,5"})
    EXPECT_FALSE(ParseDecimal(bad).has_value()) << '"' << bad << '"';
}

// Doubles are cut to 15 significant digits, so the binary error of 0.1 + 0.2 disappears and 1/3
// keeps exactly fifteen 3s; NaN has no decimal.
TEST(DecimalNumber, DoublesKeepFifteenSignificantDigits) {
  EXPECT_EQ(FormatDecimal(*DecimalFromDouble(0.1 + 0.2)), ".3");
  EXPECT_EQ(FormatDecimal(*DecimalFromDouble(1.0 / 3)), ".333333333333333");
  EXPECT_EQ(FormatDecimal(*DecimalFromDouble(-2.5e-7)), "-.00000025");
  EXPECT_FALSE(DecimalFromDouble(std::numeric_limits<double>::quiet_NaN()).has_value());
}

// An exact value inside int64 becomes Integer, even when written as 1e3. One past INT64_MAX
// becomes Real.
TEST(DecimalNumber, ValueIsIntegerOnlyWhenExactAndWithin64Bits) {
  EXPECT_EQ(ValueFromDecimal(*ParseDecimal("9223372036854775807")),
            Value::Integer(std::numeric_limits<int64_t>::max()));
  EXPECT_EQ(ValueFromDecimal(*ParseDecimal("-9223372036854775808")),
            Value::Integer(std::numeric_limits<int64_t>::min()));
  EXPECT_EQ(ValueFromDecimal(*ParseDecimal("9223372036854775808")).kind(), Value::Kind::Real);
  EXPECT_EQ(ValueFromDecimal(*ParseDecimal("2.5")), Value::Real(2.5));
  EXPECT_EQ(ValueFromDecimal(*ParseDecimal("1e3")), Value::Integer(1000));
  EXPECT_EQ(FormatDecimal(DecimalFromInteger(std::numeric_limits<int64_t>::min())),
            "-9223372036854775808");
}

// Writes each byte as two uppercase hex digits; buf has room for two digits and the terminating
// NUL.
std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

// 1e-131 encodes the same as 0, and 1e126 cannot be encoded, so EncodeOracleNumber returns no
// value.
TEST(DecimalNumber, EncodesOracleNumberBytes) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "80"},      {"1", "C102"},          {"100", "C202"},           {"0.5", "C033"},
      {"-1", "3E6466"}, {"123.45", "C202182E"}, {"-123.45", "3D644E3866"}, {"1e-130", "8002"},
      {"1e-131", "80"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(Hex(*EncodeOracleNumber(*ParseDecimal(in))), out) << in;
  EXPECT_FALSE(EncodeOracleNumber(*ParseDecimal("1e126")).has_value());
}

// Decoding the encoded bytes must give back the same DecimalNumber for each of these texts, so no
// digits may be lost along the way.
TEST(DecimalNumber, OracleNumberRoundTrips) {
  for (const char* text : {"0", "1", "-1", "0.5", "99", "-99.99", "12345678901234567890",
                           "-0.000000000123", "1e100", "-1e-100", "3.14159265358979"}) {
    DecimalNumber d = *ParseDecimal(text);
    std::string bytes = *EncodeOracleNumber(d);
    auto back = DecodeOracleNumber(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, d) << text;
  }
}

// The input has 42 significant digits; encoding keeps 20 base-100 digits (the 1 and 19 fractional
// pairs), so 38 digits remain and the trailing ...89999 rounds the last kept digit from 8 up to 9.
// The byte count must not exceed 21.
TEST(DecimalNumber, RoundsToTwentyBase100DigitsWhenEncoding) {
  DecimalNumber d = *ParseDecimal("1.23456789012345678901234567890123456789999");
  std::string bytes = *EncodeOracleNumber(d);
  auto back = DecodeOracleNumber(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(FormatDecimal(*back), "1.2345678901234567890123456789012345679");
  EXPECT_LE(bytes.size(), 21u);
}

TEST(DecimalNumber, RejectsMalformedOracleNumberBytes) {
  const std::vector<std::vector<uint8_t>> bad = {
      {}, {0xC1}, {0xC1, 0x00}, {0xC1, 0x66}, {0x3E, 0x66}};
  // Every one of these byte strings, including the empty one, must decode to no value rather than
  // to a number.
  for (const auto& b : bad) EXPECT_FALSE(DecodeOracleNumber(b.data(), b.size()).has_value());
}

}  // namespace
}  // namespace ociembedded::oci
