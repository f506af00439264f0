// The direct conversions of fetched values agree with the query's own accessors.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/db/date_time_fields.h"
#include "oracle/dataset/fetched_values.h"
#include "oracle/query/oracle_date.h"

namespace {

// Builds seven-byte DATE values for every month of ten years, on six days and at four times, 2880
// in all, and compares the fast conversion with decoding to a date time and then converting that
// to milliseconds.
TEST(FetchedValuesTest, DatesMatchTheSlowConversion) {
  int checked = 0;
  for (int year : {1, 99, 1582, 1899, 1900, 1969, 2000, 2024, 2100, 9999})
    for (int month = 1; month <= 12; ++month)
      for (int day : {1, 15, 28, 29, 30, 31})
        for (int seconds : {0, 1, 3599, 86399}) {
          // Century and year each carry 100 added, and hour, minute and second each carry 1 added,
          // so midnight is stored as 1, 1, 1.
          const std::uint8_t bytes[7] = {std::uint8_t(year / 100 + 100),
                                         std::uint8_t(year % 100 + 100),
                                         std::uint8_t(month),
                                         std::uint8_t(day),
                                         std::uint8_t(seconds / 3600 + 1),
                                         std::uint8_t(seconds / 60 % 60 + 1),
                                         std::uint8_t(seconds % 60 + 1)};
          double fast = 0;
          // Dates the fast path refuses are skipped; requiring more than 2500 checked keeps a
          // conversion that refuses too much from passing.
          if (!OracleDateToMSecs(bytes, fast)) continue;
          ++checked;
          ASSERT_EQ(fast, DateTimeToMSecs(DecodeOracleDate(bytes)))
              << year << "-" << month << "-" << day << " " << seconds;
        }
  EXPECT_GT(checked, 2500);
  // Each hand-built value has the part its name says out of range and must be refused.
  const std::uint8_t february30[7] = {120, 124, 2, 30, 1, 1, 1};
  const std::uint8_t before_christ[7] = {99, 99, 1, 1, 1, 1, 1};
  const std::uint8_t bad_hour[7] = {120, 124, 1, 1, 25, 1, 1};
  double unused = 0;
  EXPECT_FALSE(OracleDateToMSecs(february30, unused));
  EXPECT_FALSE(OracleDateToMSecs(before_christ, unused));
  EXPECT_FALSE(OracleDateToMSecs(bad_hour, unused));
}

// CopyFetchedText returns the number of characters stored, cut to both the element's capacity and
// the target size, with trailing spaces and tabs trimmed on request; text holding a line feed
// returns -1 and is left to the query.
TEST(FetchedValuesTest, TextIsCutTrimmedAndLineFeedsLeftToTheQuery) {
  struct Case {
    const char* element;
    std::size_t capacity;
    bool trim;
    std::size_t size;
    int stored;
    const char* text;
  };
  const Case cases[] = {
      {"abc  ", 6, false, 10, 5, "abc  "}, {"abc \t ", 7, true, 10, 3, "abc"},
      {"abcdef", 6, false, 4, 4, "abcd"},  {"   ", 4, true, 10, 0, ""},
      {"a\nb", 4, false, 10, -1, nullptr}, {"abcdef", 3, false, 10, 3, "abc"},
  };
  for (const Case& c : cases) {
    char target[16];
    // Filling with 'x' makes a missing terminator show up as extra characters in the comparison.
    std::memset(target, 'x', sizeof target);
    EXPECT_EQ(CopyFetchedText(c.element, c.capacity, c.trim, target, c.size), c.stored)
        << c.element;
    // The -1 case has no text to check.
    if (c.text) {
      EXPECT_STREQ(target, c.text);
    }
  }
}

}  // namespace
