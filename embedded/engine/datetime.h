// Datetime: Oracle DATE/TIMESTAMP values as the engine stores them (ISO text
// "YYYY-MM-DD HH:MM:SS[.fffffffff][+hh:mm]") and their conversions: calendar arithmetic, the
// datetime format models of TO_CHAR/TO_DATE (DD-MON-RR, YYYY-MM-DD HH24:MI:SS…). Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "embedded/engine/value.h"

namespace ociembedded {

struct DateTime {
  OraDate date;
  uint32_t nanos = 0;
  bool has_zone = false;
  int zone_minutes = 0;
  std::string region;  // the zone's name when it was given by one (TZR shows it); else empty
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int y, int m, int d);
void CivilFromDays(int64_t z, int* y, int* m, int* d);
int DaysInMonth(int y, int m);

// Storage text. ParseStored accepts the forms FormatStored writes (and a date alone); a zone given
// by a region is written as the offset, a blank and the region's name.
bool ParseStored(std::string_view text, DateTime* out);
std::string FormatStored(const DateTime& v, bool fraction, bool zone = false);

// Whole and fractional days, for date arithmetic.
double ToJulianSeconds(const DateTime& v);  // seconds since 1970 (UTC for zoned values)
DateTime FromSeconds(double seconds);

// Format models. FormatDate: TO_CHAR(date, fmt). ParseDate: TO_DATE(text, fmt); throws OraError
// 1858, 1861, 1843, 1847, 1830, 1821… as Oracle does. `now` fills missing year and month.
std::string FormatDate(const DateTime& v, std::string_view fmt);
DateTime ParseDate(std::string_view text, std::string_view fmt, const DateTime& now);

DateTime Now(bool utc = false);

// A zoned value as the process's local wall-clock time with the local offset of that instant (the
// session time zone of TIMESTAMP WITH LOCAL TIME ZONE); an unzoned value is returned unchanged.
DateTime ToLocalTime(const DateTime& v);
// The local zone's offset east of UTC, in minutes, at the given local wall-clock time.
int LocalOffsetMinutes(const OraDate& local);

}  // namespace ociembedded
