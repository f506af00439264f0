/*
 * Tests serial date arithmetic, where day 0 is 1899-12-30 and the time of day is the fraction.
 * Fixed cases and a walk over four centuries check that EncodeDate and DecodeDate invert each
 * other. Further tests cover rejected parts, leap rules, how negative serials hold time,
 * millisecond rounding, weekdays, month stepping, and the replaceable clock behind Now.
 */
#include "framework/core/datetime.h"

#include <gtest/gtest.h>

#include "framework/core/exceptions.h"

namespace {

struct DateCase {
  int year, month, day;
  double serial;
};

// 1900 was no leap year, so 1900-03-01 is 61: 2 days to 1900-01-01, then 31 to February 1 and 28
// to March 1.
TEST(DateTimeTest, EncodeAndDecodeAroundTheEpoch) {
  const DateCase cases[] = {
      {1899, 12, 30, 0},  {1899, 12, 29, -1},      {1900, 1, 1, 2},
      {1900, 3, 1, 61},   {2000, 2, 29, 36585},    {2024, 3, 5, 45356},
      {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1600, 2, 29, -109512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial);
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
  }
}

// Each day must get the serial one above the day before, so any gap at month, year or century ends
// shows up; 1800, 1900 and 2100 have no leap day, while 2000 has one.
TEST(DateTimeTest, EveryDayOfFourCenturiesRoundTrips) {
  TDateTime expected = EncodeDate(1800, 1, 1);
  for (int y = 1800; y < 2200; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= DaysInAMonth(y, m); ++d) {
        ASSERT_EQ(EncodeDate(y, m, d), expected) << y << "-" << m << "-" << d;
        int yy, mm, dd;
        DecodeDate(expected, yy, mm, dd);
        ASSERT_TRUE(yy == y && mm == m && dd == d) << expected;
        expected += 1;
      }
}

TEST(DateTimeTest, InvalidPartsRaise) {
  const int bad[][3] = {{2023, 2, 29}, {1900, 2, 29}, {0, 1, 1},     {10000, 1, 1},
                        {2024, 13, 1}, {2024, 0, 1},  {2024, 4, 31}, {2024, 1, 0}};
  for (const auto& b : bad) {
    // Packs the date as yyyymmdd, so 2023-02-29 traces as 20230229.
    SCOPED_TRACE(b[0] * 10000 + b[1] * 100 + b[2]);
    TDateTime v = 123;
    EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], v));
    // A failed TryEncodeDate must leave its output untouched.
    EXPECT_EQ(v, 123);
    try {
      EncodeDate(b[0], b[1], b[2]);
      ADD_FAILURE();
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
  }
  const int badTimes[][4] = {
      {24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
  for (const auto& t : badTimes) {
    EXPECT_THROW(EncodeTime(t[0], t[1], t[2], t[3]), EConvertError);
  }
}

TEST(DateTimeTest, LeapYearsAndMonthLengths) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
  EXPECT_EQ(DaysInAMonth(2024, 4), 30);
  EXPECT_EQ(DaysInAMonth(2024, 13), 0);
  EXPECT_EQ(DaysInMonth(EncodeDate(1900, 2, 10)), 28);
}

// Before the epoch the integer part is the day and the fraction's magnitude is the time, so
// 1899-12-29 06:00 is -1 - 0.25.
TEST(DateTimeTest, NegativeDatesCarryTheTimeInTheSign) {
  const TDateTime v = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
  EXPECT_EQ(v, -1.25);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(v, y, mo, d, h, mi, s, ms);
  EXPECT_EQ(y * 10000 + mo * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  // Within the epoch day the time is simply added.
  EXPECT_EQ(EncodeDateTime(1899, 12, 30, 18, 0, 0, 0), 0.75);
  // -0.5 has day part 0, so it decodes as the epoch day at 12:00.
  DecodeDateTime(-0.5, y, mo, d, h, mi, s, ms);
  EXPECT_EQ(d, 30);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(DateOf(-1.25), -1);
  EXPECT_EQ(TimeOf(-1.25), 0.25);
}

TEST(DateTimeTest, TimesRoundToTheMillisecondWithoutRollingOver) {
  // Each second of the day, with a varying millisecond, is added to day 45356, which also tests
  // precision when the date part is large.
  for (int sec = 0; sec < SecsPerDay; ++sec) {
    const int ms = sec % 1000;
    const TDateTime t = EncodeTime(sec / 3600, sec / 60 % 60, sec % 60, ms);
    int h, m, s, z;
    DecodeTime(45356 + t, h, m, s, z);
    ASSERT_EQ(h * 3600 + m * 60 + s, sec);
    ASSERT_EQ(z, ms);
  }
  // A hair before midnight stays on its own day at 23:59:59.999.
  const TDateTime late = 45356 + (MSecsPerDay - 0.3) / MSecsPerDay;
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(late, y, mo, d, h, mi, s, ms);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(h * 10000000 + mi * 100000 + s * 1000 + ms, 235959999);
}

// 1 is Sunday and 7 is Saturday; the time fraction does not change the day, as the 0.9 case shows.
TEST(DateTimeTest, DayOfWeekIsSundayBased) {
  EXPECT_EQ(DayOfWeek(0), 7);  // 1899-12-30 was a Saturday
  EXPECT_EQ(DayOfWeek(-1), 6);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3) + 0.9), 1);
}

// The day is clamped to the target month's length, negative counts cross year ends backwards, the
// time is kept, and serials before the epoch work too; passing year 9999 raises.
TEST(DateTimeTest, IncMonthClampsTheDayAndKeepsTheTime) {
  const struct {
    TDateTime from;
    int months;
    TDateTime to;
  } cases[] = {
      {EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
      {EncodeDate(2024, 3, 31), -1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2024, 11, 15), 3, EncodeDate(2025, 2, 15)},
      {EncodeDate(2024, 1, 15), -13, EncodeDate(2022, 12, 15)},
      {EncodeDateTime(2024, 1, 31, 12, 0, 0, 0), 1, EncodeDateTime(2024, 2, 29, 12, 0, 0, 0)},
      {EncodeDateTime(1899, 11, 15, 6, 0, 0, 0), 1, EncodeDateTime(1899, 12, 15, 6, 0, 0, 0)},
      {EncodeDateTime(1899, 12, 15, 6, 0, 0, 0), 1, EncodeDateTime(1900, 1, 15, 6, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_DOUBLE_EQ(IncMonth(c.from, c.months), c.to);
  }
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

// Date is the hook's integer part and Time its fraction; after nullptr, Now is only checked to be
// later than 2020.
TEST(DateTimeTest, ClockHookDrivesNowDateAndTime) {
  SetDateTimeClock([] { return EncodeDateTime(2026, 12, 12, 15, 30, 0, 0); });
  EXPECT_EQ(Now(), EncodeDateTime(2026, 12, 12, 15, 30, 0, 0));
  EXPECT_EQ(Date(), EncodeDate(2026, 12, 12));
  EXPECT_DOUBLE_EQ(Time(), EncodeTime(15, 30, 0, 0));
  EXPECT_EQ(CurrentYear(), 2026);
  SetDateTimeClock(nullptr);
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

}  // namespace
