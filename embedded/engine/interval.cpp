/*
 * Parses, formats, rounds and applies Oracle intervals. An Interval is either year-month, counted
 * in months, or day-second, counted in nanoseconds, and keeps its leading and fraction precisions
 * with it. ParseStoredInterval reads the stored text "+Y-MM" or "+D HH:MI:SS.f" and FormatInterval
 * writes it. Literals with a qualifier go through ParseIntervalLiteral, then FitInterval rounds
 * them and checks the precision. AddInterval and DatetimeDifference do their arithmetic in 128-bit
 * nanoseconds built on DaysFromCivil day counts.
 */
#include "embedded/engine/interval.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "embedded/engine/ora_error.h"

namespace ociembedded {
namespace {

constexpr int64_t kSecond = 1000000000;
constexpr int64_t kDay = 86400 * kSecond;

[[noreturn]] void Invalid() { throw OraError(1867, "the interval is invalid"); }
[[noreturn]] void TooSmall() {
  throw OraError(1873, "the leading precision of the interval is too small");
}

// Zero counts as one digit.
int Digits(int64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

std::string Padded(int64_t v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

// Reads an unsigned decimal integer at `i`; false when there is none or it overflows.
bool ReadNumber(std::string_view t, size_t& i, int64_t* out, int* digits = nullptr) {
  size_t from = i;
  int64_t v = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    // Refuses any further digit once v passes (INT64_MAX - 9) / 10, so v * 10 + 9 never overflows.
    if (v > (INT64_MAX - 9) / 10) return false;
    v = v * 10 + (t[i] - '0');
    ++i;
  }
  if (digits) *digits = static_cast<int>(i - from);
  *out = v;
  return i > from;
}

// ".fffffffff" at `i` as nanoseconds (the first nine digits count).
bool ReadFraction(std::string_view t, size_t& i, int64_t* nanos, int* digits) {
  *nanos = 0;
  *digits = 0;
  // No dot is not an error: the result is zero nanoseconds and zero digits.
  if (i >= t.size() || t[i] != '.') return true;
  ++i;
  // Digit weights fall tenfold from 100000000 ns, so ".5" gives 500000000. After the ninth digit
  // scale is 0, and further digits are consumed but add nothing.
  int64_t scale = kSecond / 10;
  size_t from = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    *nanos += (t[i] - '0') * scale;
    scale /= 10;
    ++i;
  }
  *digits = static_cast<int>(i - from);
  return true;
}

std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

int FieldRank(std::string_view f) {
  static const char* kFields[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
  for (int i = 0; i < 6; ++i)
    if (f == kFields[i]) return i;
  // An unknown field name throws ORA-01867, so no return is needed after the loop.
  Invalid();
}

// Only ranks 2 to 5 reach here; the default serves SECOND.
int64_t UnitNanos(int rank) {
  switch (rank) {
    case 2:
      return kDay;
    case 3:
      return 3600 * kSecond;
    case 4:
      return 60 * kSecond;
    default:
      return kSecond;
  }
}

__int128 NanosOf(const DateTime& d) {
  __int128 days = DaysFromCivil(d.date.year, d.date.month, d.date.day);
  int64_t secs = d.date.hour * 3600 + d.date.minute * 60 + d.date.second;
  return days * kDay + static_cast<__int128>(secs) * kSecond + d.nanos;
}

}  // namespace

std::string FormatInterval(const Interval& v) {
  if (v.year_month) {
    int64_t a = v.months < 0 ? -v.months : v.months;
    // Example: months -14 with leading 2 gives "-01-02".
    return std::string(v.months < 0 ? "-" : "+") + Padded(a / 12, v.leading) + "-" +
           Padded(a % 12, 2);
  }
  int64_t a = v.nanos < 0 ? -v.nanos : v.nanos;
  // Example: 90061500000000 ns with leading 2 and fraction 3 is 1 day, 3661 s and 500000000 ns,
  // giving "+01 01:01:01.500".
  int64_t days = a / kDay, rest = a % kDay;
  int64_t secs = rest / kSecond, nanos = rest % kSecond;
  std::string s = std::string(v.nanos < 0 ? "-" : "+") + Padded(days, v.leading) + " " +
                  Padded(secs / 3600, 2) + ":" + Padded(secs / 60 % 60, 2) + ":" +
                  Padded(secs % 60, 2);
  if (v.fraction > 0) s += "." + Padded(nanos, 9).substr(0, static_cast<size_t>(v.fraction));
  return s;
}

Interval FitInterval(Interval v, int leading, int fraction) {
  v.leading = leading;
  if (!v.year_month) {
    v.fraction = fraction;
    int64_t unit = 1;
    // unit is 10^(9 - fraction), so fraction 6 gives 1000 ns. The magnitude is rounded half up and
    // the sign restored: 1500 ns becomes 2000 and -1500 becomes -2000.
    for (int i = fraction; i < 9; ++i) unit *= 10;
    int64_t a = v.nanos < 0 ? -v.nanos : v.nanos;
    a = (a + unit / 2) / unit * unit;
    v.nanos = v.nanos < 0 ? -a : a;
  }
  int64_t lead = v.year_month ? std::llabs(v.months) / 12 : std::llabs(v.nanos) / kDay;
  // After rounding, the leading field (years or days) must fit in `leading` digits, or ORA-01873
  // is raised; 100 days with leading 2 fails.
  if (Digits(lead) > leading) TooSmall();
  return v;
}

bool ParseStoredInterval(std::string_view t, Interval* out) {
  if (t.empty() || (t[0] != '+' && t[0] != '-')) return false;
  bool negative = t[0] == '-';
  size_t i = 1;
  int64_t lead = 0;
  int width = 0;
  // The digit count of the leading number becomes the leading precision, and at least one
  // character must follow it.
  if (!ReadNumber(t, i, &lead, &width) || i >= t.size()) return false;
  Interval v;
  v.leading = width;
  if (t[i] == '-') {
    int64_t m = 0;
    ++i;
    // The month must end the text and be at most 11; the bound on lead keeps lead * 12 + m inside
    // int64.
    if (!ReadNumber(t, i, &m) || i != t.size() || m > 11 || lead > INT64_MAX / 12 - 1) return false;
    v.year_month = true;
    v.months = lead * 12 + m;
    if (negative) v.months = -v.months;
    *out = v;
    return true;
  }
  int64_t h = 0, mi = 0, s = 0, frac = 0;
  int fd = 0;
  if (t[i] != ' ' || !ReadNumber(t, ++i, &h) || i >= t.size() || t[i] != ':' ||
      !ReadNumber(t, ++i, &mi) || i >= t.size() || t[i] != ':' || !ReadNumber(t, ++i, &s) ||
      !ReadFraction(t, i, &frac, &fd) || i != t.size() || h > 23 || mi > 59 || s > 59 ||
      lead > INT64_MAX / kDay - 1)
    return false;
  v.fraction = fd;
  v.nanos = lead * kDay + ((h * 60 + mi) * 60 + s) * kSecond + frac;
  if (negative) v.nanos = -v.nanos;
  *out = v;
  return true;
}

Interval ParseIntervalLiteral(std::string_view text, std::string_view qualifier) {
  // The qualifier as the SQL parser writes it.
  std::vector<std::string> q;
  // Splits the qualifier on single spaces into four words: first field, its precision, last field
  // and fraction precision. A negative number takes the defaults below, 2 and 6.
  for (size_t i = 0; i < qualifier.size();) {
    size_t sp = qualifier.find(' ', i);
    if (sp == std::string_view::npos) sp = qualifier.size();
    q.emplace_back(qualifier.substr(i, sp - i));
    i = sp + 1;
  }
  if (q.size() != 4) Invalid();
  int first = FieldRank(q[0]), last = FieldRank(q[2]);
  int precision = std::atoi(q[1].c_str()), fraction = std::atoi(q[3].c_str());
  bool ym = first <= 1;
  // The range must run forward and must not mix the two kinds: YEAR TO MONTH and DAY TO SECOND
  // pass, MONTH TO DAY fails.
  if (last < first || (ym != (last <= 1))) Invalid();
  if (precision < 0) precision = 2;
  if (fraction < 0) fraction = 6;
  if (precision > 9 || fraction > 9)
    throw OraError(30088, "datetime/interval precision is out of range");
  std::string_view t = Trim(text);
  bool negative = !t.empty() && t[0] == '-';
  size_t i = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  Interval v;
  v.year_month = ym;
  v.leading = precision;
  // The fraction precision counts only when the range ends at SECOND.
  v.fraction = last == 5 ? fraction : 0;
  int64_t total = 0;
  for (int f = first; f <= last; ++f) {
    if (f > first) {
      // Each later field is preceded by '-' for a month, a space before the hour and ':' before
      // minute and second, as in DAY TO SECOND "3 04:05:06.7".
      char sep = ym ? '-' : f == 3 ? ' ' : ':';
      if (i >= t.size() || t[i] != sep) Invalid();
      ++i;
    }
    int64_t n = 0;
    int digits = 0;
    if (!ReadNumber(t, i, &n, &digits)) Invalid();
    // Only the leading field is limited by the precision, and it counts digits as written, so
    // "003" fails at precision 2.
    if (f == first && digits > precision) TooSmall();
    if (f != first) {
      if (f == 1 && n > 11) throw OraError(1843, "not a valid month");
      if (f == 3 && n > 23) throw OraError(1850, "hour must be between 0 and 23");
      if (f == 4 && n > 59) throw OraError(1851, "minutes must be between 0 and 59");
      if (f == 5 && n > 59) throw OraError(1852, "seconds must be between 0 and 59");
    }
    if (ym) {
      total += f == 0 ? n * 12 : n;
    } else {
      // Each field's contribution stays under half of INT64_MAX; a larger count reports ORA-01873
      // instead of wrapping.
      if (n > INT64_MAX / UnitNanos(f) / 2) TooSmall();
      total += n * UnitNanos(f);
    }
    if (f == 5) {
      int64_t frac = 0;
      int fd = 0;
      // The fraction is optional. Digits beyond the fraction precision are rounded away by
      // FitInterval below.
      ReadFraction(t, i, &frac, &fd);
      total += frac;
    }
  }
  if (i != t.size()) Invalid();
  if (ym)
    v.months = negative ? -total : total;
  else
    v.nanos = negative ? -total : total;
  if (!ym) {
    // Leading 9 makes this call only round; the leading digits were already checked as written,
    // and the precision is restored afterwards. Year-month values skip this step.
    v = FitInterval(v, 9, v.fraction);  // fractional seconds rounded to the precision
    v.leading = precision;
  }
  return v;
}

Interval ParseIntervalText(std::string_view text, bool year_month) {
  std::string_view t = Trim(text);
  std::string s(t);
  // Unsigned text gets a '+' so ParseStoredInterval accepts it; text of the other interval kind
  // fails with ORA-01867.
  if (!s.empty() && s[0] != '+' && s[0] != '-') s.insert(0, "+");
  Interval v;
  if (!ParseStoredInterval(s, &v) || v.year_month != year_month) Invalid();
  v.leading = 9;
  v.fraction = 9;
  return v;
}

Interval IntervalFromNumber(double n, std::string_view unit, bool year_month) {
  std::string u(Trim(unit));
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Interval v;
  v.year_month = year_month;
  v.leading = 9;
  v.fraction = 9;
  double scale = 0;
  if (year_month)
    scale = u == "YEAR" ? 12 : u == "MONTH" ? 1 : 0;
  else
    scale = u == "DAY"      ? static_cast<double>(kDay)
            : u == "HOUR"   ? 3600.0 * kSecond
            : u == "MINUTE" ? 60.0 * kSecond
            : u == "SECOND" ? static_cast<double>(kSecond)
                            : 0;
  if (scale == 0) throw OraError(1760, "illegal argument for function");
  double total = n * scale;
  // Written as a negated comparison so NaN fails as well; 9.2e18 lies just below INT64_MAX.
  if (!(std::fabs(total) < 9.2e18)) TooSmall();
  // Oracle truncates a fraction of a month; seconds keep nanoseconds.
  if (year_month)
    v.months = static_cast<int64_t>(std::trunc(total));
  else
    v.nanos = static_cast<int64_t>(std::llround(total));
  return v;
}

DateTime AddInterval(const DateTime& d, const Interval& v, int sign) {
  DateTime r = d;
  if (v.year_month) {
    // Works on a count of months, and floor division keeps y correct for negative m. Month 1 of
    // year Y minus one month gives m = 12Y - 1, which is month 12 of year Y - 1.
    int64_t m = static_cast<int64_t>(d.date.year) * 12 + (d.date.month - 1) + sign * v.months;
    int64_t y = m >= 0 ? m / 12 : (m - 11) / 12;
    if (y < 1 || y > 9999)
      throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    r.date.year = static_cast<int16_t>(y);
    r.date.month = static_cast<uint8_t>(m - y * 12 + 1);
    // The day is not clamped: a 31st moved into a 30-day month raises ORA-01839.
    if (r.date.day > DaysInMonth(r.date.year, r.date.month))
      throw OraError(1839, "date not valid for month specified");
    return r;
  }
  __int128 n = NanosOf(d) + static_cast<__int128>(sign) * v.nanos;
  // Floor division: n = -1 ns gives days -1 and rest kDay - 1.
  __int128 days = n >= 0 ? n / kDay : (n - kDay + 1) / kDay;
  int64_t rest = static_cast<int64_t>(n - days * kDay);
  int y = 0, mo = 0, dd = 0;
  // Day counts outside years 1 to 9999 raise ORA-01841 before any conversion.
  if (days < DaysFromCivil(1, 1, 1) || days > DaysFromCivil(9999, 12, 31))
    throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
  CivilFromDays(static_cast<int64_t>(days), &y, &mo, &dd);
  r.date.year = static_cast<int16_t>(y);
  r.date.month = static_cast<uint8_t>(mo);
  r.date.day = static_cast<uint8_t>(dd);
  int64_t secs = rest / kSecond;
  r.date.hour = static_cast<uint8_t>(secs / 3600);
  r.date.minute = static_cast<uint8_t>(secs / 60 % 60);
  r.date.second = static_cast<uint8_t>(secs % 60);
  r.nanos = static_cast<uint32_t>(rest % kSecond);
  return r;
}

Interval DatetimeDifference(const DateTime& a, const DateTime& b) {
  __int128 diff = NanosOf(a) - NanosOf(b);
  // Zoned values differ by the instants they stand for.
  diff -=
      static_cast<__int128>((a.has_zone ? a.zone_minutes : 0) - (b.has_zone ? b.zone_minutes : 0)) *
      60 * kSecond;
  Interval v;
  v.nanos = static_cast<int64_t>(diff);
  v.leading = 9;
  // The result always carries leading precision 9 and fraction precision 6.
  v.fraction = 6;
  return v;
}

}  // namespace ociembedded
