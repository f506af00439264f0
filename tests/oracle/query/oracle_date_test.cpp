/*
 * Checks the seven-byte DATE form against TDateTime in both directions, including dropped
 * milliseconds and bytes that form no real date, and the CRLF conversion of text sent to and read
 * from the server.
 */
#include "oracle/query/oracle_date.h"

#include <gtest/gtest.h>

#include "oracle/query/line_breaks.h"

namespace {

TEST(OracleDate, EncodesAndDecodes) {
  struct Case {
    TDateTime value;
    TOracleDateBytes bytes;
  };
  // In the first row the bytes are century 20 and year 24, each plus 100, then month and day, then
  // hour 10, minute 30 and second 0, each plus 1.
  const Case cases[] = {
      {EncodeDateTime(2024, 3, 14, 10, 30, 0, 0), {120, 124, 3, 14, 11, 31, 1}},
      {EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), {118, 199, 12, 30, 1, 1, 1}},
      {EncodeDateTime(1, 1, 1, 23, 59, 59, 0), {100, 101, 1, 1, 24, 60, 60}},
      {EncodeDateTime(1850, 6, 1, 12, 0, 0, 0), {118, 150, 6, 1, 13, 1, 1}},
      {EncodeDateTime(9999, 12, 31, 0, 0, 1, 0), {199, 199, 12, 31, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeOracleDate(c.value), c.bytes);
    EXPECT_DOUBLE_EQ(DecodeOracleDate(c.bytes.data()), c.value);
  }
}

TEST(OracleDate, DropsMillisecondsAndSurvivesImpossibleValues) {
  EXPECT_EQ(EncodeOracleDate(EncodeDateTime(2024, 1, 2, 3, 4, 5, 999)),
            (TOracleDateBytes{120, 124, 1, 2, 4, 5, 6}));
  const uint8_t year_zero[7] = {100, 100, 1, 1, 1, 1, 1};
  EXPECT_DOUBLE_EQ(DecodeOracleDate(year_zero), -693594.0);
  const uint8_t bad_day[7] = {120, 124, 2, 30, 13, 1, 1};  // 30 February, noon
  EXPECT_DOUBLE_EQ(DecodeOracleDate(bad_day), -693594.0 - 0.5);
  const uint8_t bad_time[7] = {120, 124, 1, 1, 0, 0, 0};
  // Time bytes of zero lie below the plus-one offset, and decoding yields midnight of the date.
  EXPECT_DOUBLE_EQ(DecodeOracleDate(bad_time), EncodeDate(2024, 1, 1));
}

TEST(LineBreaks, ServerGetsLFAndClientGetsCRLF) {
  EXPECT_EQ(TextToServer("a\r\nb\rc\n"), "a\nbc\n");
  EXPECT_EQ(TextFromServer("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(TextFromServer(TextToServer("x\r\ny")), "x\r\ny");
}

}  // namespace
