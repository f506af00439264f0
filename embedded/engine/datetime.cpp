/*
 * Converts the engine's date and timestamp values between calendar fields, day counts, seconds and
 * text. Day arithmetic rests on DaysFromCivil and CivilFromDays, which count days from 1970-01-01
 * in the Gregorian calendar for all years. ParseStored and FormatStored read and write the
 * canonical "YYYY-MM-DD HH:MI:SS[.fffffffff][+hh:mm [region]]" text. FormatDate and ParseDate walk
 * a format model element by element, matching elements case-insensitively through the
 * longest-first kElements table. Bad user input is thrown as OraError with its ORA code through
 * Fail, and the local-time helpers use the C library's time zone.
 */
#include "embedded/engine/datetime.h"

#include <sys/time.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "embedded/engine/ora_error.h"

namespace ociembedded {
namespace {

// Upper-case names indexed by month - 1; StartsWithCI and Cased rely on the upper case, and
// SEPTEMBER, at 9 letters, sets the width MONTH pads to.
const char* const kMonths[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                               "MAY",       "JUNE",     "JULY",     "AUGUST",
                               "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Indexed by Weekday's result, where 0 is Sunday.
const char* const kDays[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                             "THURSDAY", "FRIDAY", "SATURDAY"};

// Compares toupper of the text with word unchanged, so word must be upper case, as every table
// here is. Returns false instead of reading past the end when too little text is left.
bool StartsWithCI(std::string_view s, size_t pos, std::string_view word) {
  if (pos + word.size() > s.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[pos + i])) != word[i]) return false;
  return true;
}

// Applies the case of the format element ("Mon", "MON", "mon") to a name.
std::string Cased(std::string name, std::string_view elem) {
  // Example: "Mon" turns "JANUARY" into "January", "MON" keeps "JANUARY", and "mon" gives
  // "january". A one-letter element sets only the first letter's case and lowers the rest.
  bool first_upper = std::isupper(static_cast<unsigned char>(elem[0]));
  bool second_upper = elem.size() > 1 && std::isupper(static_cast<unsigned char>(elem[1]));
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (i == 0)
      name[i] =
          first_upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(std::tolower(c));
    else
      name[i] = (first_upper && second_upper) ? static_cast<char>(std::toupper(c))
                                              : static_cast<char>(std::tolower(c));
  }
  return name;
}

int Weekday(const OraDate& d) {  // 0 = Sunday
  int64_t days = DaysFromCivil(d.year, d.month, d.day);
  // days % 7 lies in -6..6 for dates before 1970, so adding 11 (7 plus Thursday's 4) keeps the sum
  // positive; day 0 gives 11 % 7 = 4.
  return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

struct Element {
  const char* name;
};

// Format elements, longest first so that "MONTH" wins over "MON" and "MM".
const char* const kElements[] = {
    "SYYYY", "YYYY", "RRRR", "MONTH", "HH24", "HH12", "YYY", "MON", "DDD", "DAY", "A.M.",
    "P.M.",  "FF1",  "FF2",  "FF3",   "FF4",  "FF5",  "FF6", "FF7", "FF8", "FF9", "FF",
    "YY",    "RR",   "MM",   "DD",    "DY",   "HH",   "MI",  "SS",  "AM",  "PM",  "Y",
    "D",     "Q",    "J",    "WW",    "W",    "TZH",  "TZM", "TZR", "X"};

// Returns the length of the first table entry found at pos, or 0. It hands back the element as
// written so its case can steer Cased; "Month" yields 5 and "Month".
size_t MatchElement(std::string_view fmt, size_t pos, std::string* elem) {
  for (const char* e : kElements) {
    std::string_view ev(e);
    if (StartsWithCI(fmt, pos, ev)) {
      *elem = std::string(fmt.substr(pos, ev.size()));
      return ev.size();
    }
  }
  return 0;
}

// Upper-cased copy, used to compare elements whatever case the format spells them in.
std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// fm turns zero padding off: Pad(5, 2, false) is "05" and Pad(5, 2, true) is "5". The width is a
// minimum, so a longer value is never cut.
std::string Pad(long v, int width, bool fm) {
  char buf[32];
  if (fm)
    std::snprintf(buf, sizeof buf, "%ld", v);
  else
    std::snprintf(buf, sizeof buf, "%0*ld", width, v);
  return buf;
}

// Every input error in this file leaves through here as an OraError carrying its ORA code.
[[noreturn]] void Fail(int code, const char* text) { throw OraError(code, text); }

}  // namespace

// Years are shifted to start on 1 March so that a leap day falls at a year's end. Each 400-year
// era has 146097 days, and subtracting 719468 makes 1970-01-01 day 0. Example: 2000-03-01 gives
// 11017.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil. A negative z uses a floored era so that days before the epoch still
// split correctly. mp counts months from March, so mp 10 and 11 are January and February of the
// following year, hence the year bump.
void CivilFromDays(int64_t z, int* y, int* m, int* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yy + (*m <= 2));
}

// Gregorian leap rule: February has 28 days in 1900 and 29 in 2000 and 2024. m must be 1..12,
// which the callers here check before calling.
int DaysInMonth(int y, int m) {
  static const int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDaysIn[m - 1];
}

namespace {

// Digits at [from, from + count) of `s` as a number; -1 when one is not a digit.
int FixedDigits(std::string_view s, size_t from, size_t count) {
  // The caller must keep from + count within s; ReadCanonical and ParseStored check the length
  // first.
  int v = 0;
  for (size_t i = from; i < from + count; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The form FormatStored writes, "YYYY-MM-DD HH:MI:SS", read without sscanf: this runs for every
// fetched date. Returns the length read (19), or 0 when `s` does not start with that form.
size_t ReadCanonical(std::string_view s, int& y, int& mo, int& d, int& h, int& mi, int& se) {
  // Every separator is checked before any digit is read; "2024-05-06 07:08:09" yields 19 with all
  // six fields set.
  if (s.size() < 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return 0;
  y = FixedDigits(s, 0, 4);
  mo = FixedDigits(s, 5, 2);
  d = FixedDigits(s, 8, 2);
  h = FixedDigits(s, 11, 2);
  mi = FixedDigits(s, 14, 2);
  se = FixedDigits(s, 17, 2);
  if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || se < 0) return 0;
  // A zero return here sends a longer seconds field to the sscanf path in ParseStored.
  if (s.size() > 19 && s[19] >= '0' && s[19] <= '9') return 0;  // seconds run on: not ours
  return 19;
}

}  // namespace

// Reads text written by FormatStored, or an unpadded form of it, into *out. It returns false,
// leaving *out untouched, when a field is out of range or unread text remains.
bool ParseStored(std::string_view s, DateTime* out) {
  if (s.size() < 10) return false;
  int y, mo, d, h = 0, mi = 0, se = 0, n = 0;
  size_t p = ReadCanonical(s, y, mo, d, h, mi, se);
  if (p == 0) {
    std::string str(s);
    // The fallback takes unpadded forms such as "2024-5-6 7:8:9". A date shorter than eight
    // characters is refused, and a time, when present, must have all three parts.
    if (std::sscanf(str.c_str(), "%d-%d-%d%n", &y, &mo, &d, &n) != 3 || n < 8) return false;
    p = static_cast<size_t>(n);
    if (p < s.size()) {
      int n2 = 0;
      if (std::sscanf(str.c_str() + p, " %d:%d:%d%n", &h, &mi, &se, &n2) != 3) return false;
      p += static_cast<size_t>(n2);
    }
  }
  // The day is checked against DaysInMonth, so "2023-02-29" is refused.
  if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || se > 59 ||
      h < 0 || mi < 0 || se < 0)
    return false;
  DateTime v;
  v.date = {static_cast<int16_t>(y), static_cast<uint8_t>(mo), static_cast<uint8_t>(d),
            static_cast<uint8_t>(h), static_cast<uint8_t>(mi), static_cast<uint8_t>(se)};
  // ".5" gives 500000000 nanoseconds; digits past the ninth are read but dropped.
  if (p < s.size() && s[p] == '.') {
    ++p;
    uint32_t frac = 0;
    int digits = 0;
    while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
      if (digits < 9) {
        frac = frac * 10 + static_cast<uint32_t>(s[p] - '0');
        ++digits;
      }
      ++p;
    }
    while (digits++ < 9) frac *= 10;
    v.nanos = frac;
  }
  // "+05:30" gives 330 minutes and "-8" gives -480. An offset failing these checks leaves has_zone
  // unset, yet the text after the sign is still taken as read in either case.
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    size_t blank = s.find(' ', p);
    std::string_view zone = s.substr(p + 1, blank == std::string_view::npos ? blank : blank - p - 1);
    // "h", "hh", "h:mm" or "hh:mm"; a longer run of digits is no offset.
    size_t colon = std::min(zone.find(':'), zone.size());
    // zh needs one or two digits before any colon. zm is 0 without a colon, otherwise exactly two
    // digits after it.
    int zh = colon >= 1 && colon <= 2 ? FixedDigits(zone, 0, colon) : -1;
    int zm = colon == zone.size() ? 0
             : zone.size() == colon + 3 ? FixedDigits(zone, colon + 1, 2)
                                        : -1;
    if (zh >= 0 && zm >= 0) {
      v.has_zone = true;
      v.zone_minutes = (s[p] == '-' ? -1 : 1) * (zh * 60 + zm);
      // A region name as WithZone writes it; anything else after the offset is ignored as before.
      std::string_view name = blank == std::string_view::npos ? "" : s.substr(blank + 1);
      bool plausible = !name.empty() && name.size() <= 64;
      for (char ch : name)
        plausible = plausible && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' ||
                                  ch == '-' || ch == '+' || ch == '/');
      if (plausible) v.region = std::string(name);
    }
    p = s.size();
  }
  if (p != s.size()) return false;
  *out = v;
  return true;
}

// Writes the form ReadCanonical reads, for example "2024-05-06 07:08:09.500000000+05:30". The
// fraction is always nine digits and the offset always ±hh:mm, with the region appended after a
// blank when present.
std::string FormatStored(const DateTime& v, bool fraction, bool zone) {
  char buf[64];
  const OraDate& d = v.date;
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                        d.hour, d.minute, d.second);
  std::string r(buf, static_cast<size_t>(n));
  if (fraction) {
    std::snprintf(buf, sizeof buf, ".%09u", v.nanos);
    r += buf;
  }
  if (zone) {
    int z = v.zone_minutes;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", z < 0 ? '-' : '+', std::abs(z) / 60,
                  std::abs(z) % 60);
    r += buf;
    if (!v.region.empty()) r += " " + v.region;
  }
  return r;
}

// Seconds from 1970-01-01 00:00 of the wall-clock fields, fraction included. The zone offset is
// not applied; ToLocalTime subtracts it itself.
double ToJulianSeconds(const DateTime& v) {
  const OraDate& d = v.date;
  double s = static_cast<double>(DaysFromCivil(d.year, d.month, d.day)) * 86400.0 + d.hour * 3600 +
             d.minute * 60 + d.second;
  return s + v.nanos / 1e9;
}

DateTime FromSeconds(double seconds) {
  // Values within half a millisecond below a whole second round up, so 12.9996 becomes 13. The
  // rest of the fraction is dropped, and the result has no nanoseconds set.
  double whole = std::floor(seconds + 0.0005);  // tolerate binary fractions of a second
  int64_t secs = static_cast<int64_t>(whole);
  // Floor division keeps the remainder non-negative before 1970. Example: -1 gives day -1 with
  // 86399 seconds, that is 1969-12-31 23:59:59.
  int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  int64_t rem = secs - days * 86400;
  int y, m, d;
  CivilFromDays(days, &y, &m, &d);
  DateTime v;
  v.date = {static_cast<int16_t>(y),
            static_cast<uint8_t>(m),
            static_cast<uint8_t>(d),
            static_cast<uint8_t>(rem / 3600),
            static_cast<uint8_t>(rem % 3600 / 60),
            static_cast<uint8_t>(rem % 60)};
  return v;
}

// The current time in UTC or in the process's local zone. Microseconds are scaled to nanoseconds,
// and the offset comes from tm_gmtoff, which is 0 under gmtime_r.
DateTime Now(bool utc) {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  struct tm tm;
  time_t t = tv.tv_sec;
  if (utc)
    gmtime_r(&t, &tm);
  else
    localtime_r(&t, &tm);
  DateTime v;
  v.date = {static_cast<int16_t>(tm.tm_year + 1900), static_cast<uint8_t>(tm.tm_mon + 1),
            static_cast<uint8_t>(tm.tm_mday),        static_cast<uint8_t>(tm.tm_hour),
            static_cast<uint8_t>(tm.tm_min),         static_cast<uint8_t>(tm.tm_sec)};
  v.nanos = static_cast<uint32_t>(tv.tv_usec) * 1000;
  v.has_zone = true;
  v.zone_minutes = static_cast<int>(tm.tm_gmtoff / 60);
  return v;
}

// The wall-clock seconds minus the offset give the UTC instant, which localtime_r splits again.
// Example: 10:00 at +02:00 is 08:00 UTC, which is 09:00 in a +01:00 zone. The nanoseconds are
// copied across because floor drops them; unzoned values and failed conversions come back
// unchanged.
DateTime ToLocalTime(const DateTime& v) {
  if (!v.has_zone) return v;
  double utc = std::floor(ToJulianSeconds(v)) - v.zone_minutes * 60.0;
  time_t t = static_cast<time_t>(utc);
  struct tm tm;
  if (localtime_r(&t, &tm) == nullptr) return v;
  DateTime out;
  out.date = {static_cast<int16_t>(tm.tm_year + 1900), static_cast<uint8_t>(tm.tm_mon + 1),
              static_cast<uint8_t>(tm.tm_mday),        static_cast<uint8_t>(tm.tm_hour),
              static_cast<uint8_t>(tm.tm_min),         static_cast<uint8_t>(tm.tm_sec)};
  out.nanos = v.nanos;
  out.has_zone = true;
  out.zone_minutes = static_cast<int>(tm.tm_gmtoff / 60);
  return out;
}

// Offset of the local zone at a local wall-clock time. tm_isdst = -1 lets mktime decide whether
// daylight saving applies; 0 is returned when mktime cannot place the time.
int LocalOffsetMinutes(const OraDate& local) {
  struct tm tm {};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;
  if (mktime(&tm) == static_cast<time_t>(-1)) return 0;
  return static_cast<int>(tm.tm_gmtoff / 60);
}

// Renders v by a format model such as "DD-MON-YYYY HH24:MI". Quoted text is copied as is, and each
// FM flips padding, so a second FM turns it back on. An unknown letter or digit fails with
// ORA-01821, while other characters pass through.
std::string FormatDate(const DateTime& v, std::string_view fmt) {
  std::string out;
  const OraDate& d = v.date;
  bool fm = false;
  size_t i = 0;
  while (i < fmt.size()) {
    char c = fmt[i];
    if (c == '"') {
      size_t e = fmt.find('"', i + 1);
      if (e == std::string_view::npos) e = fmt.size();
      out += fmt.substr(i + 1, e - i - 1);
      i = e + 1;
      continue;
    }
    // FM is tested before the element table, so it is never taken as an element.
    if (StartsWithCI(fmt, i, "FM")) {
      fm = !fm;
      i += 2;
      continue;
    }
    std::string elem;
    size_t len = MatchElement(fmt, i, &elem);
    if (!len) {
      if (std::isalnum(static_cast<unsigned char>(c))) Fail(1821, "date format not recognized");
      out += c;
      ++i;
      continue;
    }
    i += len;
    std::string E = Upper(elem);
    // 12-hour clock: hour 0 shows as 12 and hour 13 as 1.
    int h12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    // J adds 2440588, the Julian day number of 1970-01-01. WW counts 7-day blocks from 1 January,
    // so 8 January is week 2, and W does the same within the month. Q is 1 for January through
    // March.
    if (E == "YYYY" || E == "RRRR" || E == "SYYYY")
      out += Pad(d.year, 4, fm);
    else if (E == "YYY")
      out += Pad(d.year % 1000, 3, fm);
    else if (E == "YY" || E == "RR")
      out += Pad(d.year % 100, 2, fm);
    else if (E == "Y")
      out += Pad(d.year % 10, 1, fm);
    else if (E == "MM")
      out += Pad(d.month, 2, fm);
    else if (E == "MON")
      out += Cased(std::string(kMonths[d.month - 1]).substr(0, 3), elem);
    else if (E == "MONTH") {
      std::string n = Cased(kMonths[d.month - 1], elem);
      // Without FM, names are blank-padded to 9 letters, the length of SEPTEMBER, so columns line
      // up.
      if (!fm) n.resize(9, ' ');
      out += n;
    } else if (E == "DD")
      out += Pad(d.day, 2, fm);
    else if (E == "DDD")
      out += Pad(DaysFromCivil(d.year, d.month, d.day) - DaysFromCivil(d.year, 1, 1) + 1, 3, fm);
    else if (E == "D")
      out += Pad(Weekday(d) + 1, 1, fm);
    else if (E == "DY")
      out += Cased(std::string(kDays[Weekday(d)]).substr(0, 3), elem);
    else if (E == "DAY") {
      std::string n = Cased(kDays[Weekday(d)], elem);
      if (!fm) n.resize(9, ' ');
      out += n;
    } else if (E == "HH24")
      out += Pad(d.hour, 2, fm);
    else if (E == "HH" || E == "HH12")
      out += Pad(h12, 2, fm);
    else if (E == "MI")
      out += Pad(d.minute, 2, fm);
    else if (E == "SS")
      out += Pad(d.second, 2, fm);
    else if (E == "AM" || E == "PM")
      out += Cased(d.hour < 12 ? "AM" : "PM", elem);
    else if (E == "A.M." || E == "P.M.")
      out += Cased(d.hour < 12 ? "A.M." : "P.M.", elem);
    else if (E == "Q")
      out += Pad((d.month - 1) / 3 + 1, 1, fm);
    else if (E == "J")
      out += Pad(DaysFromCivil(d.year, d.month, d.day) + 2440588, 7, fm);
    else if (E == "WW")
      out +=
          Pad((DaysFromCivil(d.year, d.month, d.day) - DaysFromCivil(d.year, 1, 1)) / 7 + 1, 2, fm);
    else if (E == "W")
      out += Pad((d.day - 1) / 7 + 1, 1, fm);
    else if (E.rfind("FF", 0) == 0) {
      // FF alone shows 6 digits and FFn shows n. Each takes the leading digits of the nine-digit
      // nanoseconds, so 123456789 with FF3 gives "123".
      int digits = E.size() > 2 ? E[2] - '0' : 6;
      char buf[16];
      std::snprintf(buf, sizeof buf, "%09u", v.nanos);
      out += std::string(buf, static_cast<size_t>(digits));
    } else if (E == "TZH") {
      char buf[16];
      // TZH always carries a sign and TZM never does: -330 minutes give "-05" and "30".
      std::snprintf(buf, sizeof buf, "%c%02d", v.zone_minutes < 0 ? '-' : '+',
                    std::abs(v.zone_minutes) / 60);
      out += buf;
    } else if (E == "TZM") {
      out += Pad(std::abs(v.zone_minutes) % 60, 2, false);
    } else if (E == "TZR" && !v.region.empty()) {
      // TZR prints the region name when the value has one, otherwise the offset as ±hh:mm.
      out += v.region;
    } else if (E == "TZR") {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%c%02d:%02d", v.zone_minutes < 0 ? '-' : '+',
                    std::abs(v.zone_minutes) / 60, std::abs(v.zone_minutes) % 60);
      out += buf;
    } else if (E == "X") {
      // X is the radix character, always a period here.
      out += '.';
    }
  }
  return out;
}

// Reads text by the format model fmt. Year and month default to those of now, day to 1, and the
// time to midnight. Elements are read in order and each is checked as it comes.
DateTime ParseDate(std::string_view text, std::string_view fmt, const DateTime& now) {
  int year = now.date.year, month = now.date.month, day = 1, hour = 0, minute = 0, second = 0;
  uint32_t nanos = 0;
  bool pm = false, has_ampm = false, h12 = false;
  bool has_zone = false, zone_negative = false;
  int zone_hours = 0, zone_mins = 0;
  int julian = -1, day_of_year = -1;
  size_t p = 0, i = 0;
  auto skip_blanks = [&]() {
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
  };
  // Reads at most max_digits digits after blanks, with a leading sign only when allow_sign is set.
  // With no digit at all it fails with ORA-01858. Example: number(2) on "123" returns 12 and
  // leaves "3" for the next element.
  auto number = [&](int max_digits, bool allow_sign = false) -> long {
    skip_blanks();
    bool neg = false;
    if (allow_sign && p < text.size() && (text[p] == '-' || text[p] == '+')) {
      neg = text[p] == '-';
      ++p;
    }
    size_t start = p;
    long v = 0;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])) &&
           static_cast<int>(p - start) < max_digits)
      v = v * 10 + (text[p++] - '0');
    if (p == start) Fail(1858, "a non-numeric character was found where a numeric was expected");
    return neg ? -v : v;
  };
  while (i < fmt.size()) {
    char c = fmt[i];
    if (c == '"') {
      size_t e = fmt.find('"', i + 1);
      if (e == std::string_view::npos) e = fmt.size();
      std::string_view lit = fmt.substr(i + 1, e - i - 1);
      // Quoted literals must appear in the text exactly, case included.
      if (text.substr(p, lit.size()) != lit) Fail(1861, "literal does not match format string");
      p += lit.size();
      i = e + 1;
      continue;
    }
    if (StartsWithCI(fmt, i, "FM") || StartsWithCI(fmt, i, "FX")) {
      i += 2;
      continue;
    }
    std::string elem;
    size_t len = MatchElement(fmt, i, &elem);
    if (!len) {
      if (std::isalnum(static_cast<unsigned char>(c))) Fail(1821, "date format not recognized");
      // Punctuation in the format matches any punctuation (or none) in the text.
      ++i;
      // Format punctuation consumes one non-alphanumeric text character, or nothing when the text
      // has ended. A blank in the format may also match a letter or digit without consuming it.
      // Other punctuation before a letter or digit, such as "/" before "05", fails with ORA-01861.
      if (p < text.size() && !std::isalnum(static_cast<unsigned char>(text[p]))) {
        ++p;
      } else if (p < text.size() && !std::isspace(static_cast<unsigned char>(c))) {
        Fail(1861, "literal does not match format string");
      }
      continue;
    }
    i += len;
    std::string E = Upper(elem);
    // Input that ends early still passes for time and zone elements, so "2024-05-06" fits
    // "YYYY-MM-DD HH24:MI:SS". Date elements fail with ORA-01840 instead.
    if (p >= text.size()) {
      if (E == "HH24" || E == "HH" || E == "HH12" || E == "MI" || E == "SS" ||
          E.rfind("FF", 0) == 0 || E == "AM" || E == "PM" || E == "X" || E.rfind("TZ", 0) == 0)
        continue;  // a missing time part defaults to midnight
      Fail(1840, "input value not long enough for date format");
    }
    // YY, YYY and Y keep the leading digits of now's year, so in 2024 YY "99" gives 2099.
    if (E == "YYYY" || E == "SYYYY")
      year = static_cast<int>(number(4, E == "SYYYY"));
    else if (E == "RRRR" || E == "RR") {
      size_t start = p;
      long y = number(E == "RR" ? 4 : 4);
      // Two digits or fewer use a 50-year window around now. In 2024, "30" gives 2030 and "75"
      // gives 1975; in 2075, "30" gives 2130 and "75" gives 2075. Three or four digits are the
      // year itself.
      if (p - start <= 2) {
        int cur = now.date.year % 100, century = now.date.year - cur;
        if (y < 50)
          year = static_cast<int>(cur < 50 ? century + y : century + 100 + y);
        else
          year = static_cast<int>(cur < 50 ? century - 100 + y : century + y);
      } else {
        year = static_cast<int>(y);
      }
    } else if (E == "YY")
      year = now.date.year / 100 * 100 + static_cast<int>(number(2));
    else if (E == "YYY")
      year = now.date.year / 1000 * 1000 + static_cast<int>(number(3));
    else if (E == "Y")
      year = now.date.year / 10 * 10 + static_cast<int>(number(1));
    else if (E == "MM") {
      month = static_cast<int>(number(2));
      if (month < 1 || month > 12) Fail(1843, "not a valid month");
    } else if (E == "MON" || E == "MONTH") {
      skip_blanks();
      int found = 0;
      // The full name is tried before its three letters, so "MARCH" consumes five characters and
      // "MAR" three. Either form satisfies both MON and MONTH.
      for (int m = 0; m < 12 && !found; ++m) {
        std::string full = kMonths[m];
        if (StartsWithCI(text, p, full)) {
          found = m + 1;
          p += full.size();
        } else if (StartsWithCI(text, p, full.substr(0, 3))) {
          found = m + 1;
          p += 3;
        }
      }
      if (!found) Fail(1843, "not a valid month");
      month = found;
    } else if (E == "DD") {
      day = static_cast<int>(number(2));
      // Only 1..31 is checked here; the month's real length is checked after the loop, failing
      // with ORA-01839.
      if (day < 1 || day > 31) Fail(1847, "day of month must be between 1 and last day of month");
    } else if (E == "DDD") {
      // DDD is kept and applied after the loop, once the year is known.
      day_of_year = static_cast<int>(number(3));
    } else if (E == "DY" || E == "DAY") {
      skip_blanks();
      bool ok = false;
      // Day names are only checked for spelling and need not agree with the date.
      for (const char* dn : kDays) {
        std::string full = dn;
        if (StartsWithCI(text, p, full)) {
          p += full.size();
          ok = true;
          break;
        }
        if (StartsWithCI(text, p, full.substr(0, 3))) {
          p += 3;
          ok = true;
          break;
        }
      }
      if (!ok) Fail(1846, "not a valid day of the week");
    } else if (E == "D") {
      // D is read and discarded.
      number(1);
    } else if (E == "HH24") {
      hour = static_cast<int>(number(2));
      if (hour > 23) Fail(1850, "hour must be between 0 and 23");
    } else if (E == "HH" || E == "HH12") {
      hour = static_cast<int>(number(2));
      h12 = true;
      if (hour < 1 || hour > 12) Fail(1849, "hour must be between 1 and 12");
    } else if (E == "MI") {
      minute = static_cast<int>(number(2));
      if (minute > 59) Fail(1851, "minutes must be between 0 and 59");
    } else if (E == "SS") {
      second = static_cast<int>(number(2));
      if (second > 59) Fail(1852, "seconds must be between 0 and 59");
    } else if (E == "AM" || E == "PM" || E == "A.M." || E == "P.M.") {
      skip_blanks();
      has_ampm = true;
      if (StartsWithCI(text, p, "AM") || StartsWithCI(text, p, "PM")) {
        // Only the letter A or P decides, so "P.M." in the text satisfies an AM element.
        pm = std::toupper(static_cast<unsigned char>(text[p])) == 'P';
        p += 2;
      } else if (StartsWithCI(text, p, "A.M.") || StartsWithCI(text, p, "P.M.")) {
        pm = std::toupper(static_cast<unsigned char>(text[p])) == 'P';
        p += 4;
      } else {
        Fail(1855, "AM/A.M. or PM/P.M. required");
      }
    } else if (E.rfind("FF", 0) == 0) {
      size_t start = p;
      // The digits read are scaled to nanoseconds: "5" gives 500000000 and "123" gives 123000000.
      long v = number(9);
      int digits = static_cast<int>(p - start);
      while (digits++ < 9) v *= 10;
      nanos = static_cast<uint32_t>(v);
    } else if (E == "J") {
      julian = static_cast<int>(number(7));
    } else if (E == "TZH") {
      skip_blanks();
      // The sign is noted before reading because "-00" reads as 0 and would lose it. The absolute
      // hours are taken later and combined with zone_negative.
      bool neg = p < text.size() && text[p] == '-';
      zone_hours = static_cast<int>(number(2, true));
      zone_negative = neg || zone_hours < 0;
      has_zone = true;
    } else if (E == "TZM") {
      zone_mins = static_cast<int>(number(2));
      has_zone = true;
    } else if (E == "TZR") {
      skip_blanks();
      // UTC, GMT and Z mean offset zero; anything else must be a numeric offset, optionally
      // followed by ":mm".
      if (StartsWithCI(text, p, "UTC") || StartsWithCI(text, p, "GMT")) {
        p += 3;
      } else if (p < text.size() && (text[p] == 'Z' || text[p] == 'z')) {
        ++p;
      } else {
        bool neg = p < text.size() && text[p] == '-';
        zone_hours = static_cast<int>(number(2, true));
        zone_negative = neg || zone_hours < 0;
        if (p < text.size() && text[p] == ':') {
          ++p;
          zone_mins = static_cast<int>(number(2));
        }
      }
      has_zone = true;
    } else if (E == "X") {
      if (p < text.size() && text[p] == '.') ++p;
    } else {
      Fail(1820, "format code cannot appear in date input format");
    }
  }
  skip_blanks();
  // Trailing text other than blanks fails with ORA-01830.
  if (p < text.size()) Fail(1830, "date format picture ends before converting entire input string");
  if (h12 || has_ampm) {
    // 12 AM becomes 0, 12 PM stays 12, and 3 PM becomes 15.
    if (hour == 12) hour = 0;
    if (pm) hour += 12;
  }
  // J replaces year, month and day. DDD then replaces month and day within the resulting year, so
  // 2024 with DDD 61 gives 1 March.
  if (julian >= 0) {
    int y, m, d;
    CivilFromDays(julian - 2440588, &y, &m, &d);
    year = y;
    month = m;
    day = d;
  }
  if (day_of_year > 0) {
    int y, m, d;
    CivilFromDays(DaysFromCivil(year, 1, 1) + day_of_year - 1, &y, &m, &d);
    month = m;
    day = d;
  }
  // Year 0 and years outside -4712..9999 are refused.
  if (year == 0 || year < -4712 || year > 9999)
    Fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
  if (day > DaysInMonth(year, month)) Fail(1839, "date not valid for month specified");
  DateTime v;
  v.date = {static_cast<int16_t>(year), static_cast<uint8_t>(month),  static_cast<uint8_t>(day),
            static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), static_cast<uint8_t>(second)};
  v.nanos = nanos;
  if (has_zone) {
    zone_hours = std::abs(zone_hours);
    // Hours above 14 or minutes above 59 fail. The sign is applied last, so -05 with 30 gives -330
    // minutes.
    if (zone_hours > 14 || zone_mins > 59) Fail(1874, "time zone hour must be between -15 and 15");
    v.has_zone = true;
    v.zone_minutes = (zone_negative ? -1 : 1) * (zone_hours * 60 + zone_mins);
  }
  return v;
}

}  // namespace ociembedded
