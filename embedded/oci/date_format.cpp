/*
 * Converts between OraDate and text under an Oracle-style format model. Tokenize splits the model
 * into elements and literals on each call. FormatDate walks the tokens and appends fields.
 * ParseDate feeds the tokens to a DateReader, which consumes the input left to right and fills the
 * fields it meets. Fields it never meets keep today's year and month, day 1 and midnight, and the
 * whole date is validated only at the end, in Build.
 */
#include "embedded/oci/date_format.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "embedded/engine/ora_error.h"

namespace ociembedded::oci {
namespace {

// These are full upper-case names indexed by month - 1. The three-letter abbreviation is the first
// three characters, and CaseLike sets the letter case.
constexpr std::array<const char*, 12> kMonths = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                 "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                 "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// The array is indexed by DayOfWeek's result, so Sunday must stay first.
constexpr std::array<const char*, 7> kDays = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                              "THURSDAY", "FRIDAY", "SATURDAY"};

enum class Element {
  Literal,
  Fill,
  Year4,
  Year2,
  RoundYear4,
  RoundYear2,
  Month,
  MonthName,
  MonthAbbr,
  DayName,
  DayAbbr,
  Day,
  Hour24,
  Hour12,
  Minute,
  Second,
  Meridian,
  MeridianDots
};

struct Token {
  Element element = Element::Literal;
  std::string text;  // the literal, or the element as written (its letter case matters)
};

struct Pattern {
  const char* name;
  Element element;
};

// Longest names first, so that MONTH wins over MON and HH24 over HH.
constexpr std::array<Pattern, 20> kPatterns = {{
    {"MONTH", Element::MonthName},   {"RRRR", Element::RoundYear4}, {"YYYY", Element::Year4},
    {"HH24", Element::Hour24},       {"HH12", Element::Hour12},     {"A.M.", Element::MeridianDots},
    {"P.M.", Element::MeridianDots}, {"MON", Element::MonthAbbr},   {"DAY", Element::DayName},
    {"YY", Element::Year2},          {"RR", Element::RoundYear2},   {"MM", Element::Month},
    {"DY", Element::DayAbbr},        {"DD", Element::Day},          {"HH", Element::Hour12},
    {"MI", Element::Minute},         {"SS", Element::Second},       {"AM", Element::Meridian},
    {"PM", Element::Meridian},       {"FM", Element::Fill},
}};

// Each input character is upper-cased before it is compared, so `prefix` must itself be upper
// case. `at` must not exceed s.size(), or the unsigned subtraction wraps.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[at + i])) != prefix[i]) return false;
  return true;
}

// Example: "DD-MON-RR" gives Day "DD", Literal "-", MonthAbbr "MON", Literal "-" and RoundYear2
// "RR". Text between double quotes becomes one literal without the quotes, and an unclosed quote
// runs to the end of the format.
std::vector<Token> Tokenize(std::string_view format) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] == '"') {
      size_t end = format.find('"', i + 1);
      if (end == std::string_view::npos) end = format.size();
      out.push_back({Element::Literal, std::string(format.substr(i + 1, end - i - 1))});
      i = end + 1;
      continue;
    }
    bool matched = false;
    for (const Pattern& p : kPatterns) {
      std::string_view name(p.name);
      if (StartsWithNoCase(format, i, name)) {
        out.push_back({p.element, std::string(format.substr(i, name.size()))});
        i += name.size();
        matched = true;
        break;
      }
    }
    if (!matched) out.push_back({Element::Literal, std::string(1, format[i++])});
  }
  return out;
}

// Letter case of a name element follows the element's first two letters: MON, Mon, mon.
std::string CaseLike(std::string name, const std::string& element) {
  // Example: "Mon" has an upper first letter and a lower second one, so "JANUARY" becomes
  // "January". "MON" keeps everything upper case, and "mon" makes everything lower case.
  bool first_upper = std::isupper(static_cast<unsigned char>(element[0])) != 0;
  bool second_upper = element.size() > 1 && std::isupper(static_cast<unsigned char>(element[1]));
  for (size_t i = 0; i < name.size(); ++i) {
    bool upper = i == 0 ? first_upper : (first_upper && second_upper);
    name[i] = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(name[i]))
                                      : std::tolower(static_cast<unsigned char>(name[i])));
  }
  return name;
}

// With FM (fill) the zero padding is dropped, so day 5 prints "5" instead of "05". Without FM,
// `width` is the minimum digit count.
std::string Number(long v, int width, bool fill) {
  char buf[24];
  if (fill)
    std::snprintf(buf, sizeof buf, "%ld", v);
  else
    std::snprintf(buf, sizeof buf, "%0*ld", width, v);
  return buf;
}

// Names are padded to 9 characters, the length of SEPTEMBER and WEDNESDAY, so MONTH turns "MAY"
// into "MAY" plus six blanks. FM turns the padding off.
std::string Padded(std::string s, size_t width, bool fill) {
  if (!fill && s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// 0 = Sunday.
int DayOfWeek(int y, int m, int d) {
  // Months before March are counted in the previous year so that a leap day falls at the end of
  // that year, and t holds each month's offset. Example: 2024-01-01 uses y = 2023, giving (2023 +
  // 505 - 20 + 5 + 0 + 1) % 7 = 1, a Monday.
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  int r = (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
  // In C++, % keeps the sign of a negative year, so a negative remainder is moved into 0..6.
  return r < 0 ? r + 7 : r;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `m` must be 1..12; Build checks the month before calling.
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

std::string FormatDate(const OraDate& date, std::string_view format) {
  std::string out;
  // FM toggles, so a second FM in the format restores padding for the elements after it.
  bool fill = false;
  // Hours 0 and 12 both show as 12 in 12-hour form, and 13 shows as 1.
  int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
  for (const Token& t : Tokenize(format)) {
    switch (t.element) {
      case Element::Literal:
        out += t.text;
        break;
      case Element::Fill:
        fill = !fill;
        break;
      case Element::Year4:
      case Element::RoundYear4:
        // RR and RRRR print the same way as YY and YYYY; they differ only when parsing.
        out += Number(date.year, 4, fill);
        break;
      case Element::Year2:
      case Element::RoundYear2:
        // abs keeps the two digits positive for negative years.
        out += Number(std::abs(date.year) % 100, 2, fill);
        break;
      case Element::Month:
        out += Number(date.month, 2, fill);
        break;
      case Element::MonthName:
        out += Padded(CaseLike(kMonths[date.month - 1], t.text), 9, fill);
        break;
      case Element::MonthAbbr:
        out += CaseLike(std::string(kMonths[date.month - 1], 3), t.text);
        break;
      case Element::DayName:
        out += Padded(CaseLike(kDays[DayOfWeek(date.year, date.month, date.day)], t.text), 9, fill);
        break;
      case Element::DayAbbr:
        out += CaseLike(std::string(kDays[DayOfWeek(date.year, date.month, date.day)], 3), t.text);
        break;
      case Element::Day:
        out += Number(date.day, 2, fill);
        break;
      case Element::Hour24:
        out += Number(date.hour, 2, fill);
        break;
      case Element::Hour12:
        out += Number(hour12, 2, fill);
        break;
      case Element::Minute:
        out += Number(date.minute, 2, fill);
        break;
      case Element::Second:
        out += Number(date.second, 2, fill);
        break;
      case Element::Meridian:
        out += CaseLike(date.hour < 12 ? "AM" : "PM", t.text);
        break;
      case Element::MeridianDots:
        out += CaseLike(date.hour < 12 ? "A.M." : "P.M.", t.text);
        break;
    }
  }
  return out;
}

namespace {

// Consumes the input one token at a time from pos_. Each element records its own field, and
// nothing is checked across fields until Build.
class DateReader {
 public:
  DateReader(std::string_view text, const OraDate& today) : s_(text), today_(today) {}

  OraDate Read(const std::vector<Token>& tokens) {
    for (const Token& t : tokens) ReadToken(t);
    SkipBlanks();
    // Only blanks may remain after the last token; anything else raises ORA-01830.
    if (pos_ < s_.size())
      throw OraError(1830, "date format picture ends before converting entire input string");
    return Build();
  }

 private:
  void SkipBlanks() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }

  // Reads at most `max_width` digits after leading blanks, so "15JAN" can be read with "DDMON".
  // last_width_ keeps the digit count for RR.
  long ReadNumber(int max_width) {
    SkipBlanks();
    size_t start = pos_;
    long v = 0;
    while (pos_ < s_.size() && pos_ - start < static_cast<size_t>(max_width) &&
           std::isdigit(static_cast<unsigned char>(s_[pos_])))
      v = v * 10 + (s_[pos_++] - '0');
    if (pos_ == start)
      throw OraError(1858, "a non-numeric character was found where a numeric was expected");
    last_width_ = static_cast<int>(pos_ - start);
    return v;
  }

  // Full names are tried before three-letter abbreviations so that "JUNE" is consumed whole
  // instead of leaving "E" behind. Both MONTH and MON accept either form. The return value is the
  // index into `names`.
  int ReadName(const char* const* names, size_t count, int error, const char* message) {
    SkipBlanks();
    for (size_t i = 0; i < count; ++i)
      if (StartsWithNoCase(s_, pos_, names[i])) {
        pos_ += std::string_view(names[i]).size();
        return static_cast<int>(i);
      }
    for (size_t i = 0; i < count; ++i)
      if (StartsWithNoCase(s_, pos_, std::string_view(names[i], 3))) {
        pos_ += 3;
        return static_cast<int>(i);
      }
    throw OraError(error, message);
  }

  void ReadLiteral(const std::string& literal) {
    for (char c : literal) {
      // Input that ends inside a literal is accepted, so trailing separators may be left out.
      if (pos_ >= s_.size()) return;
      unsigned char in = static_cast<unsigned char>(s_[pos_]);
      // Letters and digits match case-insensitively, and any punctuation or blank matches any
      // other, so "15/JAN/24" reads with "DD-MON-RR".
      if (std::toupper(in) == std::toupper(static_cast<unsigned char>(c)) ||
          (!std::isalnum(in) && !std::isalnum(static_cast<unsigned char>(c))))
        ++pos_;
      else
        throw OraError(1861, "literal does not match format string");
    }
  }

  void ReadToken(const Token& t) {
    // Once the input is used up, the remaining elements are skipped and their fields keep their
    // defaults. For example, "15-JAN" with "DD-MON-RR" takes the current year.
    if (t.element != Element::Literal && t.element != Element::Fill && pos_ >= s_.size()) return;
    switch (t.element) {
      case Element::Literal:
        ReadLiteral(t.text);
        break;
      case Element::Fill:
        break;
      case Element::Year4:
        year_ = ReadNumber(4);
        break;
      case Element::RoundYear4:
      case Element::RoundYear2:
        year_ = ReadNumber(t.element == Element::RoundYear4 ? 4 : 2);
        // Only a one- or two-digit year is rounded, so "2024" under RR stays 2024.
        if (last_width_ <= 2) year_ = RoundYear(year_);
        break;
      case Element::Year2:
        // YY always takes today's century: in 2024, "99" gives 2099.
        year_ = (today_.year / 100) * 100 + ReadNumber(2);
        break;
      case Element::Month:
        month_ = ReadNumber(2);
        break;
      case Element::MonthName:
      case Element::MonthAbbr:
        month_ = 1 + ReadName(kMonths.data(), kMonths.size(), 1843, "not a valid month");
        break;
      case Element::DayName:
      case Element::DayAbbr:
        // The day name is checked for spelling but not against the date.
        ReadName(kDays.data(), kDays.size(), 1846, "not a valid day of the week");
        break;
      case Element::Day:
        day_ = ReadNumber(2);
        break;
      case Element::Hour24:
        hour_ = ReadNumber(2);
        break;
      case Element::Hour12:
        hour_ = ReadNumber(2);
        if (hour_ < 1 || hour_ > 12) throw OraError(1849, "hour must be between 1 and 12");
        // This marks the hour for AM/PM adjustment in Build; a meridian read with HH24 has no
        // effect.
        twelve_ = true;
        break;
      case Element::Minute:
        minute_ = ReadNumber(2);
        break;
      case Element::Second:
        second_ = ReadNumber(2);
        break;
      case Element::Meridian:
      case Element::MeridianDots:
        ReadMeridian();
        break;
    }
  }

  void ReadMeridian() {
    SkipBlanks();
    // Dotted forms are tried first, all of them case-insensitively, and only the first letter
    // decides PM.
    for (const char* m : {"A.M.", "P.M.", "AM", "PM"})
      if (StartsWithNoCase(s_, pos_, m)) {
        pm_ = m[0] == 'P';
        pos_ += std::string_view(m).size();
        return;
      }
    throw OraError(1855, "AM/A.M. or PM/P.M. required");
  }

  // Example with today in 2024 (now = 24): 10 gives 2010 and 99 gives 1999. With today in 2075
  // (now = 75): 10 gives 2110 and 60 gives 2060.
  long RoundYear(long yy) const {
    int century = today_.year / 100, now = today_.year % 100;
    if (yy < 50) return (now < 50 ? century : century + 1) * 100 + yy;
    return (now < 50 ? century - 1 : century) * 100 + yy;
  }

  OraDate Build() const {
    long hour = hour_;
    // 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
    if (twelve_) hour = hour % 12 + (pm_ ? 12 : 0);
    // The month and year are checked before the day because DaysInMonth indexes its table by month
    // and applies the leap rule to the year, so 29 February is valid only in leap years.
    if (month_ < 1 || month_ > 12) throw OraError(1843, "not a valid month");
    if (year_ < -4712 || year_ > 9999 || year_ == 0)
      throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    if (day_ < 1 || day_ > DaysInMonth(static_cast<int>(year_), static_cast<int>(month_)))
      throw OraError(1847, "day of month must be between 1 and last day of month");
    if (hour > 23) throw OraError(1850, "hour must be between 0 and 23");
    if (minute_ > 59) throw OraError(1851, "minutes must be between 0 and 59");
    if (second_ > 59) throw OraError(1852, "seconds must be between 0 and 59");
    OraDate d;
    d.year = static_cast<int16_t>(year_);
    d.month = static_cast<uint8_t>(month_);
    d.day = static_cast<uint8_t>(day_);
    d.hour = static_cast<uint8_t>(hour);
    d.minute = static_cast<uint8_t>(minute_);
    d.second = static_cast<uint8_t>(second_);
    return d;
  }

  std::string_view s_;
  OraDate today_;
  size_t pos_ = 0;
  int last_width_ = 0;
  // These initializers read today_, which is declared above them and is therefore already set;
  // moving today_ below them would break that.
  long year_ = today_.year, month_ = today_.month, day_ = 1;
  long hour_ = 0, minute_ = 0, second_ = 0;
  bool twelve_ = false, pm_ = false;
};

}  // namespace

// The format is tokenized again on every call.
OraDate ParseDate(std::string_view text, std::string_view format, const OraDate& today) {
  return DateReader(text, today).Read(Tokenize(format));
}

// Only the date fields are set, from the system clock's UTC day.
OraDate Today() {
  auto now = std::chrono::system_clock::now();
  std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(now)};
  OraDate d;
  d.year = static_cast<int16_t>(static_cast<int>(ymd.year()));
  d.month = static_cast<uint8_t>(static_cast<unsigned>(ymd.month()));
  d.day = static_cast<uint8_t>(static_cast<unsigned>(ymd.day()));
  return d;
}

}  // namespace ociembedded::oci
