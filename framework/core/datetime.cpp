/*
 * Converts between calendar fields and TDateTime. The whole part counts days offset by DateDelta,
 * and the fraction is the time of day in milliseconds over MSecsPerDay. Encoding counts days from
 * 0001-01-01 under the Gregorian leap rules, and decoding peels off 400-, 100-, 4- and 1-year
 * cycles. For negative values the time of day is a positive fraction subtracted from the date, and
 * the combining and splitting functions follow that rule. Now reads the clock hook set by
 * SetDateTimeClock, or the local system time when the hook is empty; Date, Time and CurrentYear
 * all derive from Now.
 */
#include "framework/core/datetime.h"

#include <cmath>
#include <ctime>

#include "framework/core/exceptions.h"

namespace {

// Cumulative days before each month for common and leap years; index 12 is the year length, which
// DaysInAMonth and the decode loop rely on.
constexpr int kMonthStart[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// Days of 0001-01-01 .. 9999-12-31 counted from 0001-01-01 as day 1.
constexpr int kMaxDays = 3652059;

TDateTimeClock& ClockHook() {
  static TDateTimeClock hook;
  return hook;
}

TDateTime SystemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                        static_cast<int>(ts.tv_nsec / 1000000));
}

// Combines a date and a non-negative time of day; before the epoch the time is subtracted.
TDateTime Combine(TDateTime date, TDateTime time) { return date >= 0 ? date + time : date - time; }

}  // namespace

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInAMonth(int Year, int Month) {
  if (Month < 1 || Month > 12) return 0;
  const int leap = IsLeapYear(Year) ? 1 : 0;
  return kMonthStart[leap][Month] - kMonthStart[leap][Month - 1];
}

int DaysInMonth(TDateTime DateTime) {
  int y, m, d;
  DecodeDate(DateTime, y, m, d);
  return DaysInAMonth(y, m);
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12) return false;
  if (Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
  const int leap = IsLeapYear(Year) ? 1 : 0;
  const int i = Year - 1;
  // Counts every day of earlier years, leap days included, then the month offset and the day: Year
  // 2, Month 3, Day 1 gives 365 + 59 + 1 = 425.
  const int days = i * 365 + i / 4 - i / 100 + i / 400 + kMonthStart[leap][Month - 1] + Day;
  Date = days - DateDelta;
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime result;
  if (!TryEncodeDate(Year, Month, Day, result))
    throw EConvertError("Invalid argument to date encode");
  return result;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time) {
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
    return false;
  // Computed in double and divided by MSecsPerDay, so 12:00 gives 0.5.
  Time = (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime result;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, result))
    throw EConvertError("Invalid argument to time encode");
  return result;
}

bool TryEncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second,
                       int MilliSecond, TDateTime& Value) {
  TDateTime date, time;
  if (!TryEncodeDate(Year, Month, Day, date) ||
      !TryEncodeTime(Hour, Minute, Second, MilliSecond, time))
    return false;
  Value = Combine(date, time);
  return true;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second,
                         int MilliSecond) {
  const TDateTime date = EncodeDate(Year, Month, Day);
  return Combine(date, EncodeTime(Hour, Minute, Second, MilliSecond));
}

bool TryDecodeDate(TDateTime Date, int& Year, int& Month, int& Day) {
  Year = Month = Day = 0;
  if (!std::isfinite(Date)) return false;
  // trunc moves toward zero, so a negative value with a time of day decodes to the date of its
  // whole part, matching Combine.
  const double whole = std::trunc(Date) + DateDelta;
  if (whole < 1 || whole > kMaxDays) return false;
  int d = static_cast<int>(whole) - 1;  // days since 0001-01-01
  int y = 1;
  // A 400-year cycle has 146097 days, a century 36524, a four-year cycle 1461 and a common year
  // 365.
  y += (d / 146097) * 400;
  d %= 146097;
  int c = d / 36524;
  if (c == 4) c = 3;  // last day of a 400-year cycle
  y += c * 100;
  d -= c * 36524;
  y += (d / 1461) * 4;
  d %= 1461;
  int n = d / 365;
  if (n == 4) n = 3;  // last day of a leap cycle
  y += n;
  d -= n * 365;
  const int leap = IsLeapYear(y) ? 1 : 0;
  int m = 1;
  while (d >= kMonthStart[leap][m]) ++m;
  Year = y;
  Month = m;
  Day = d - kMonthStart[leap][m - 1] + 1;
  return true;
}

void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day) {
  // The result of TryDecodeDate is ignored, so a value out of range yields 0 for each field.
  TryDecodeDate(Date, Year, Month, Day);
}

int TimeOfDayMSecs(TDateTime Value) {
  if (!std::isfinite(Value)) return 0;
  // fabs makes the fraction positive for negative values. Rounding can reach a full day, which is
  // clamped to the last millisecond so the hour never reaches 24.
  const double frac = std::fabs(Value - std::trunc(Value));
  const double ms = std::nearbyint(frac * MSecsPerDay);
  return ms >= MSecsPerDay ? MSecsPerDay - 1 : static_cast<int>(ms);
}

void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec) {
  int ms = TimeOfDayMSecs(Time);
  Hour = ms / 3600000;
  ms %= 3600000;
  Min = ms / 60000;
  ms %= 60000;
  Sec = ms / 1000;
  MSec = ms % 1000;
}

void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Minute,
                    int& Second, int& MilliSecond) {
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Minute, Second, MilliSecond);
}

int DayOfWeek(TDateTime Date) {
  // Non-finite or huge values return 0, which is why the day-name lookup in date_format.cpp guards
  // its index.
  if (!std::isfinite(Date) || std::fabs(Date) > 1e9) return 0;
  const long long d = static_cast<long long>(std::trunc(Date)) + DateDelta;
  // The double modulo keeps negative day counts in range, so the result is always 1..7 past the
  // guard.
  return static_cast<int>(((d % 7) + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime DateTime, int NumberOfMonths) {
  int y, m, d;
  if (!TryDecodeDate(DateTime, y, m, d)) throw EConvertError("Invalid argument to date encode");
  // Months are counted from year 0 so one division by 12 splits them again; the bounds keep the
  // result within years 1..9999.
  long long months = static_cast<long long>(y) * 12 + (m - 1) + NumberOfMonths;
  if (months < 12 || months >= 10000LL * 12) throw EConvertError("Invalid argument to date encode");
  y = static_cast<int>(months / 12);
  m = static_cast<int>(months % 12) + 1;
  // The day is clamped to the target month's length, so day 31 plus one month into a 30-day month
  // gives day 30.
  if (d > DaysInAMonth(y, m)) d = DaysInAMonth(y, m);
  // The time of day is kept and recombined under the sign rule.
  return Combine(EncodeDate(y, m, d), TimeOf(DateTime));
}

TDateTime DateOf(TDateTime Value) { return std::trunc(Value); }

TDateTime TimeOf(TDateTime Value) {
  return static_cast<double>(TimeOfDayMSecs(Value)) / MSecsPerDay;
}

TDateTime Now() {
  const TDateTimeClock& hook = ClockHook();
  // An empty hook falls back to the local system clock.
  return hook ? hook() : SystemNow();
}

TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

int CurrentYear() {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

// The hook changes Now and everything built on it, including the year that two-digit years expand
// around in date_format.cpp.
void SetDateTimeClock(TDateTimeClock Clock) { ClockHook() = std::move(Clock); }
