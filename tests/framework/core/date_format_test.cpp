/*
 * Tests formatting of date-time serials with format strings, and parsing of text back into
 * serials. Each is run with default settings and with a TFormatSettings that supplies separators,
 * names and the short and long formats. Formatting cases compare FormatDateTime output for one
 * fixed moment. Parsing cases pass a sentinel through the TryStrTo* functions and check both the
 * success flag and the stored value. Two-digit and missing years depend on today's date, so those
 * tests pin the clock with FrozenClock. The last test feeds DateTimeToStr output back into
 * StrToDateTime.
 */
#include "framework/core/date_format.h"

#include <gtest/gtest.h>

#include "framework/core/exceptions.h"

namespace {

// Freezes the clock (two-digit years and missing years depend on it) for one test.
class FrozenClock {
 public:
  // Installs a clock that returns the captured moment on every call, so year logic that reads the
  // current date sees a fixed date while the object lives.
  explicit FrozenClock(TDateTime now) {
    SetDateTimeClock([now] { return now; });
  }
  // Passing nullptr puts the system clock back, so later tests are not left on the frozen date.
  ~FrozenClock() { SetDateTimeClock(nullptr); }
  FrozenClock(const FrozenClock&) = delete;
  FrozenClock& operator=(const FrozenClock&) = delete;
};

// Only index 2 of each name array is replaced; those are the names the tests below reach for March
// and Tuesday, and every other name keeps its default.
TFormatSettings PolishSettings() {
  TFormatSettings s;
  s.DateSeparator = '.';
  s.ShortDateFormat = "dd.mm.yyyy";
  s.LongDateFormat = "d mmmm yyyy";
  s.LongMonthNames[2] = "marzec";
  s.ShortDayNames[2] = "wt";
  return s;
}

struct FormatCase {
  const char* format;
  const char* text;
};

TEST(FormatDateTimeTest, Specifiers) {
  // Day, month, minute and second are single digits and the millisecond has two digits, so every
  // case shows whether its specifier pads; 14 o'clock is after noon for the 12-hour cases.
  const TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  // y gives two year digits and yyy gives four, m right after an hour specifier means minutes,
  // am/pm keeps the case as written, quoted text is copied literally, and c or an empty format
  // gives short date plus long time. Letters that are not specifiers, such as x and q, pass
  // through unchanged.
  const FormatCase cases[] = {
      {"yyyy-mm-dd", "2024-03-05"},
      {"d/m/yy", "5-3-24"},  // '/' is the date separator
      {"dd.mm.yyyy", "05.03.2024"},
      {"y yyy", "24 2024"},
      {"ddd dddd", "Tue Tuesday"},
      {"mmm mmmm", "Mar March"},
      {"h:n:s", "14:7:9"},
      {"hh:nn:ss.zzz", "14:07:09.045"},
      {"z", "45"},
      {"hh:mm", "14:07"},  // m after h is minutes
      {"hh mm", "14 07"},
      {"mm", "03"},
      {"h:mm am/pm", "2:07 pm"},
      {"h:mm AM/PM", "2:07 PM"},
      {"hh a/p", "02 p"},
      {"h ampm", "2 PM"},
      {"'yyyy' yyyy", "yyyy 2024"},
      {"\"mm\"mm", "mm03"},
      {"c", "2024-03-05 14:07:09"},
      {"", "2024-03-05 14:07:09"},
      {"ddddd", "2024-03-05"},
      {"dddddd", "5 March 2024"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
      {"e", "2024"},
      {"x-q", "x-q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatDateTime(c.format, dt), c.text);
  }
}

// With a 12-hour marker, hour 0 prints as 12 am and noon as 12 pm; without a marker, hour 0 stays
// 0.
TEST(FormatDateTimeTest, TwelveHourClockAtMidnightAndNoon) {
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 30, 0, 0)), "12:30 am");
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(12, 0, 0, 0)), "12:00 pm");
  EXPECT_EQ(FormatDateTime("h:nn", EncodeTime(0, 30, 0, 0)), "0:30");
}

TEST(FormatDateTimeTest, EpochAndNegativeDates) {
  // c leaves out a zero time, so the epoch prints as a bare date; -1.25 is the day before the
  // epoch at 06:00, because the magnitude of the fraction is the time of day.
  EXPECT_EQ(FormatDateTime("c", 0), "1899-12-30");
  EXPECT_EQ(FormatDateTime("c", -1.25), "1899-12-29 06:00:00");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -693593), "0001-01-01 00:00");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "2024-03-05");
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 3, 5, 0, 0, 1, 0)), "2024-03-05 00:00:01");
  EXPECT_EQ(TimeToStr(EncodeTime(9, 5, 0, 0)), "09:05:00");
}

// Each route takes its pieces from the settings: the '/' specifier becomes '.', and dddddd uses
// LongDateFormat with the replaced month name.
TEST(FormatDateTimeTest, SettingsSuppliesSeparatorsNamesAndFormats) {
  const TFormatSettings pl = PolishSettings();
  const TDateTime dt = EncodeDateTime(2024, 3, 5, 8, 0, 0, 0);
  EXPECT_EQ(DateToStr(dt, pl), "05.03.2024");
  EXPECT_EQ(FormatDateTime("dddddd", dt, pl), "5 marzec 2024");
  EXPECT_EQ(FormatDateTime("ddd", dt, pl), "wt");
  EXPECT_EQ(FormatDateTime("d/m", dt, pl), "5.3");
}

// Here ShortDateFormat contains c and ddddd, which lead back into ShortDateFormat; the test
// requires only that formatting returns instead of throwing.
TEST(FormatDateTimeTest, SelfReferringFormatsStop) {
  TFormatSettings s;
  s.ShortDateFormat = "c ddddd";
  s.LongTimeFormat = "tt";
  EXPECT_NO_THROW(FormatDateTime("c", EncodeDateTime(2024, 3, 5, 1, 0, 0, 0), s));
}

struct ParseCase {
  const char* text;
  bool ok;
  TDateTime value;
};

TEST(StrToDateTest, DefaultYearMonthDayOrder) {
  const FrozenClock clock(EncodeDate(2026, 12, 12));
  // Field order comes from the default year-month-day ShortDateFormat. Two-digit years map into
  // the 50 years starting at 1976, so 80 becomes 1980 and 75 becomes 2075. Only the date separator
  // is accepted and surrounding spaces are allowed, but trailing text, including a time, fails.
  const ParseCase cases[] = {
      {"2024-03-05", true, EncodeDate(2024, 3, 5)},
      {"2024-3-5", true, EncodeDate(2024, 3, 5)},
      {" 2024-03-05 ", true, EncodeDate(2024, 3, 5)},
      {"2024-02-29", true, EncodeDate(2024, 2, 29)},
      {"1899-12-30", true, 0},
      {"1899-12-29", true, -1},
      {"24-03-05", true, EncodeDate(2024, 3, 5)},
      {"80-01-01", true, EncodeDate(1980, 1, 1)},
      {"75-01-01", true, EncodeDate(2075, 1, 1)},  // 50-year window from 1976
      {"0024-03-05", true, EncodeDate(24, 3, 5)},  // four digits are taken as written
      {"03-05", true, EncodeDate(2026, 3, 5)},     // no year: the current one
      {"2024-02-30", false, 0},
      {"2023-02-29", false, 0},
      {"2024-13-01", false, 0},
      {"2024/03/05", false, 0},
      {"2024-03-05x", false, 0},
      {"2024-03-05 10:00", false, 0},
      {"12345-01-01", false, 0},
      {"", false, 0},
      {"-", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects 99, so a successful parse must really store its result.
    TDateTime v = 99;
    EXPECT_EQ(TryStrToDate(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

// Separator and order follow ShortDateFormat: day-month-year for pl and month-day-year for us, so
// 31/12/1999 fails in us because 31 is no month.
TEST(StrToDateTest, OrderComesFromShortDateFormat) {
  const FrozenClock clock(EncodeDate(2026, 12, 12));
  const TFormatSettings pl = PolishSettings();
  EXPECT_EQ(StrToDate("05.03.2024", pl), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate("5.3", pl), EncodeDate(2026, 3, 5));
  TFormatSettings us;
  us.DateSeparator = '/';
  us.ShortDateFormat = "m/d/yyyy";
  EXPECT_EQ(StrToDate("3/5/2024", us), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate("12/31/99", us), EncodeDate(1999, 12, 31));
  EXPECT_THROW(StrToDate("31/12/1999", us), EConvertError);
}

// Window 0 keeps two-digit years in the current century. With window 10 the range starts at 2026 -
// 10 = 2016, so 17 gives 2017, while 15 (2015, before 2016) moves to 2115.
TEST(StrToDateTest, CenturyWindowZeroMeansCurrentCentury) {
  const FrozenClock clock(EncodeDate(2026, 6, 1));
  TFormatSettings s;
  s.TwoDigitYearCenturyWindow = 0;
  EXPECT_EQ(StrToDate("99-01-01", s), EncodeDate(2099, 1, 1));
  s.TwoDigitYearCenturyWindow = 10;
  EXPECT_EQ(StrToDate("17-01-01", s), EncodeDate(2017, 1, 1));
  EXPECT_EQ(StrToDate("15-01-01", s), EncodeDate(2115, 1, 1));
}

TEST(StrToTimeTest, HoursMinutesSecondsAndMarkers) {
  // Minutes are required unless an AM/PM marker is present, as in 2 PM. With a marker, hours must
  // be 1 to 12, 12 AM is midnight, and the marker may come first in either case. Digits after the
  // dot are a decimal fraction of a second, so .5 is 500 ms, and four digits fail.
  const ParseCase cases[] = {
      {"14:07", true, EncodeTime(14, 7, 0, 0)},
      {"14:07:09", true, EncodeTime(14, 7, 9, 0)},
      {"14:07:09.045", true, EncodeTime(14, 7, 9, 45)},
      {"14:07:09.5", true, EncodeTime(14, 7, 9, 500)},
      {"2:07 PM", true, EncodeTime(14, 7, 0, 0)},
      {"2:07 pm", true, EncodeTime(14, 7, 0, 0)},
      {"12:00 AM", true, 0},
      {"12:00 PM", true, 0.5},
      {"PM 2:07", true, EncodeTime(14, 7, 0, 0)},
      {"2 PM", true, EncodeTime(14, 0, 0, 0)},
      {"25:00", false, 0},
      {"14", false, 0},
      {"13:00 PM", false, 0},
      {"0:00 AM", false, 0},
      {"14:60", false, 0},
      {"14:07:09.1234", false, 0},
      {"14:07:", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime v = 99;
    EXPECT_EQ(TryStrToTime(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
}

// One space joins date and time, either part may stand alone, and a bad time or a missing space
// rejects the whole text.
TEST(StrToDateTimeTest, DateWithOptionalTimeOrTimeAlone) {
  EXPECT_DOUBLE_EQ(StrToDateTime("2024-03-05 14:07:09"), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
  EXPECT_EQ(StrToDateTime("2024-03-05"), EncodeDate(2024, 3, 5));
  EXPECT_DOUBLE_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("1899-12-29 06:00"), -1.25);
  TDateTime v;
  EXPECT_FALSE(TryStrToDateTime("2024-03-05 25:00", v));
  EXPECT_FALSE(TryStrToDateTime("2024-03-0514:00", v));
}

TEST(StrToDateTimeTest, ErrorMessagesNameWhatWasExpected) {
  const struct {
    TDateTime (*parse)(std::string_view);
    const char* message;
  } cases[] = {
      {StrToDate, "'x' is not a valid date"},
      {StrToTime, "'x' is not a valid time"},
      {StrToDateTime, "'x' is not a valid date and time"},
  };
  for (const auto& c : cases) {
    try {
      c.parse("x");
      ADD_FAILURE() << c.message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// The set covers the epoch, a negative serial with a time, a leap day just before midnight, and
// the first and last supported days, each with default and pl settings.
TEST(StrToDateTimeTest, FormattedValuesParseBack) {
  const TFormatSettings pl = PolishSettings();
  for (TDateTime v : {0.0, -1.25, EncodeDateTime(2024, 2, 29, 23, 59, 59, 0),
                      EncodeDateTime(1, 1, 1, 0, 0, 1, 0), EncodeDate(9999, 12, 31)}) {
    SCOPED_TRACE(v);
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(v)), v);
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(v, pl), pl), v);
  }
}

}  // namespace
