// TDateTime and its calendar functions.
// A TDateTime is a double: the integral part counts days since 1899-12-30 (0.0), the fractional
// part is the time of day. Before the epoch the sign covers both parts: -1.25 is 1899-12-29 06:00,
// so decoding takes the day from the truncated value and the time from the absolute fraction. Pure
// functions, callable from any thread, except the clock hook: set it at start-up or in tests.
#pragma once

#include <cstdint>
#include <functional>

using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = MinsPerDay * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int DateDelta = 693594;

bool IsLeapYear(int Year);
// Days of Month in Year; 0 for an invalid month.
int DaysInAMonth(int Year, int Month);
int DaysInMonth(TDateTime DateTime);

// Years 1..9999, months 1..12, days 1..DaysInAMonth. EConvertError "Invalid argument to date
// encode".
TDateTime EncodeDate(int Year, int Month, int Day);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
// Hour 0..23, Min/Sec 0..59, MSec 0..999. EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
// The date with the time of day; for dates before the epoch the time is subtracted.
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second,
                         int MilliSecond);
bool TryEncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second,
                       int MilliSecond, TDateTime& Value);

// Decoding rounds the time to the nearest millisecond but never past 23:59:59.999, so a value a
// hair before midnight stays on its own day. Out-of-range values (outside years 1..9999) decode
// as 0 fields; DecodeDate returns false for them through TryDecodeDate.
void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day);
bool TryDecodeDate(TDateTime Date, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec);
void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Minute,
                    int& Second, int& MilliSecond);
// Milliseconds of the time of day, rounded and kept below MSecsPerDay.
int TimeOfDayMSecs(TDateTime Value);

// 1 = Sunday … 7 = Saturday.
int DayOfWeek(TDateTime Date);
// Adds months keeping the day (clamped to the month's last day) and the time.
TDateTime IncMonth(TDateTime DateTime, int NumberOfMonths = 1);
TDateTime DateOf(TDateTime Value);  // the date part (time 00:00)
TDateTime TimeOf(TDateTime Value);  // the time of day, to the millisecond (date 1899-12-30)

// Current local date and time, read through the clock hook.
TDateTime Now();
TDateTime Date();
TDateTime Time();
int CurrentYear();

// Replaces the clock behind Now/Date/Time (tests freeze time with it); an empty function restores
// the system clock. Not synchronised with readers: install it before other threads run.
using TDateTimeClock = std::function<TDateTime()>;
void SetDateTimeClock(TDateTimeClock Clock);
