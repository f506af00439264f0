/*
 * Formats a TDateTime through a format string and parses dates and times from text using
 * TFormatSettings. DateWriter decodes the value once into Fields and then walks the format. It
 * expands c, t, ddddd and dddddd into the settings' own formats through Nested, which stops two
 * levels deep. Scanner walks the input by position and skips blanks before each token. Date
 * assigns numbers to day, month and year in the order found in ShortDateFormat, and TimeOfDay
 * takes an AM/PM marker on either side. The Try functions succeed only when the scanner also
 * reaches the end of the text, and the throwing and default versions wrap them.
 */
#include "framework/core/date_format.h"

#include <cctype>
#include <cmath>

#include "framework/core/exceptions.h"

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view prefix) {
  // An empty prefix never matches, so an empty TimeAMString or TimePMString cannot make Marker
  // succeed while consuming nothing.
  if (prefix.empty() || s.size() - pos < prefix.size() || pos > s.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[pos + i]) != Lower(prefix[i])) return false;
  return true;
}

std::string Pad(int value, size_t width) {
  std::string s = std::to_string(value);
  // Only pads: a value wider than width is kept whole, so Pad(2024, 2) gives "2024".
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// Counts repeats of the character at i, ignoring case, so "DdD" is one run of 3.
size_t RunLength(std::string_view f, size_t i) {
  size_t n = 1;
  while (i + n < f.size() && Lower(f[i + n]) == Lower(f[i])) ++n;
  return n;
}

// Is there an am/pm specifier after position i (outside quotes)?
bool HasAmPmAfter(std::string_view f, size_t i) {
  char quote = 0;
  // Scans the whole rest of the format rather than just the next token, skipping quoted text, so
  // "hh:nn am/pm" makes the hour twelve-hour.
  for (; i < f.size(); ++i) {
    if (quote) {
      if (f[i] == quote) quote = 0;
    } else if (f[i] == '\'' || f[i] == '"') {
      quote = f[i];
    } else if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
               StartsWithNoCase(f, i, "ampm")) {
      return true;
    }
  }
  return false;
}

struct Fields {
  int year, month, day, hour, minute, second, msec, dow;
  bool hasTime;
};

class DateWriter {
 public:
  DateWriter(TDateTime dt, const TFormatSettings& s) : s_(s) {
    DecodeDateTime(dt, f_.year, f_.month, f_.day, f_.hour, f_.minute, f_.second, f_.msec);
    f_.dow = DayOfWeek(dt);
    // hasTime is false only at exactly midnight, which makes "c" print just the date.
    f_.hasTime = TimeOfDayMSecs(dt) != 0;
  }

  std::string Run(std::string_view format) {
    // out_ is moved out, so each DateWriter serves a single Run.
    Write(format.empty() ? std::string_view("c") : format, 0);
    return std::move(out_);
  }

 private:
  void Write(std::string_view f, int depth) {
    bool afterHour = false;
    for (size_t i = 0; i < f.size();) {
      const char c = Lower(f[i]);
      // An unclosed quote copies the rest of the format literally; i then lands past the end and
      // the loop stops.
      if (f[i] == '\'' || f[i] == '"') {
        const size_t end = f.find(f[i], i + 1);
        const size_t stop = end == std::string_view::npos ? f.size() : end;
        out_.append(f.substr(i + 1, stop - i - 1));
        i = stop + 1;
        continue;
      }
      // Handled before run lengths so that "am/pm", "a/p" and "ampm" match as whole markers; a
      // lone 'a' is copied as text.
      if (c == 'a') {
        i = AmPm(f, i);
        continue;
      }
      // Only specifier letters form runs; every other character, separators included, is taken one
      // at a time, so "yyyy" is one token with n=4.
      const size_t n =
          std::string_view("cdegymhnszt").find(c) != std::string_view::npos ? RunLength(f, i) : 1;
      bool wasHour = false;
      switch (c) {
        case 'c':
          Nested(s_.ShortDateFormat, depth);
          if (f_.hasTime) {
            out_ += ' ';
            Nested(s_.LongTimeFormat, depth);
          }
          break;
        case 'd':
          Day(n, depth);
          break;
        case 'e':
          out_ += Pad(f_.year, n >= 2 ? 2 : 1);
          break;
        case 'g':
          out_ += "AD";
          break;
        case 'y':
          // One or two y give the last two digits and three or more give four: for year 2024, "y"
          // prints 24 and "yyy" prints 2024.
          out_ += n <= 2 ? Pad(f_.year % 100, 2) : Pad(f_.year, 4);
          break;
        case 'm':
          Month(n, afterHour);
          break;
        case 'h':
          // The twelve-hour check starts after this run, so only markers later in the format
          // count.
          Hour(n, HasAmPmAfter(f, i + n));
          wasHour = true;
          break;
        case 'n':
          out_ += Pad(f_.minute, n >= 2 ? 2 : 1);
          break;
        case 's':
          out_ += Pad(f_.second, n >= 2 ? 2 : 1);
          break;
        case 'z':
          out_ += Pad(f_.msec, n >= 3 ? 3 : 1);
          break;
        case 't':
          Nested(n == 1 ? s_.ShortTimeFormat : s_.LongTimeFormat, depth);
          break;
        case '/':
          if (s_.DateSeparator) out_ += s_.DateSeparator;
          break;
        case ':':
          if (s_.TimeSeparator) out_ += s_.TimeSeparator;
          break;
        default:
          out_.append(f.substr(i, n));
          break;
      }
      // afterHour lasts only until the next letter: in "hh:mm" the ':' keeps it, so mm is minutes,
      // while in "hh dd mm" the d clears it and mm is a month again.
      if (std::isalpha(static_cast<unsigned char>(c))) afterHour = wasHour;
      i += n;
    }
  }

  // Formats inside formats stop at two levels, so "c" in ShortDateFormat cannot loop.
  void Nested(const std::string& format, int depth) {
    if (depth < 2) Write(format, depth + 1);
  }

  void Day(size_t n, int depth) {
    // An out-of-range day of week, such as the 0 that DayOfWeek returns for an unusable value,
    // falls back to the first name rather than indexing outside the arrays.
    const int dow = f_.dow >= 1 && f_.dow <= 7 ? f_.dow - 1 : 0;
    switch (n) {
      case 1:
        out_ += std::to_string(f_.day);
        break;
      case 2:
        out_ += Pad(f_.day, 2);
        break;
      case 3:
        out_ += s_.ShortDayNames[dow];
        break;
      case 4:
        out_ += s_.LongDayNames[dow];
        break;
      case 5:
        Nested(s_.ShortDateFormat, depth);
        break;
      // Six or more d all mean LongDateFormat.
      default:
        Nested(s_.LongDateFormat, depth);
        break;
    }
  }

  void Month(size_t n, bool minutes) {
    // Only one or two m can mean minutes; a longer run after an hour still prints a month name.
    if (minutes && n <= 2) {
      out_ += Pad(f_.minute, n);
      return;
    }
    const int m = f_.month >= 1 && f_.month <= 12 ? f_.month - 1 : 0;
    switch (n) {
      case 1:
        out_ += std::to_string(f_.month);
        break;
      case 2:
        out_ += Pad(f_.month, 2);
        break;
      case 3:
        out_ += s_.ShortMonthNames[m];
        break;
      // Four or more m give the long month name.
      default:
        out_ += s_.LongMonthNames[m];
        break;
    }
  }

  void Hour(size_t n, bool twelveHour) {
    int h = f_.hour;
    if (twelveHour) {
      // Twelve-hour hours map 0 to 12 and 13 to 1, so 00:30 prints 12 and 15:00 prints 3.
      h %= 12;
      if (h == 0) h = 12;
    }
    out_ += Pad(h, n >= 2 ? 2 : 1);
  }

  size_t AmPm(std::string_view f, size_t i) {
    const bool pm = f_.hour >= 12;
    if (StartsWithNoCase(f, i, "am/pm")) {
      // Copies the "am" or "pm" half exactly as written in the format, keeping its case: "AM/pm"
      // at 15:00 prints "pm".
      out_.append(f.substr(pm ? i + 3 : i, 2));
      return i + 5;
    }
    if (StartsWithNoCase(f, i, "a/p")) {
      // Likewise prints the 'a' or the 'p' character as written.
      out_ += f[pm ? i + 2 : i];
      return i + 3;
    }
    if (StartsWithNoCase(f, i, "ampm")) {
      const std::string& text = pm ? s_.TimePMString : s_.TimeAMString;
      // ampm uses the settings' strings and falls back to AM and PM when those are empty.
      out_ += text.empty() ? (pm ? "PM" : "AM") : text;
      return i + 4;
    }
    out_ += f[i];
    return i + 1;
  }

  const TFormatSettings& s_;
  Fields f_{};
  std::string out_;
};

// ---- parsing ----

class Scanner {
 public:
  Scanner(std::string_view s, const TFormatSettings& settings) : s_(s), set_(settings) {}

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= s_.size();
  }
  size_t Pos() const { return pos_; }
  void SetPos(size_t p) { pos_ = p; }

  void SkipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }

  // Accepts at most four digits, and a fifth fails the whole number instead of ending it, so
  // "12345" is rejected rather than read as 1234.
  bool Number(int& value, int& digits) {
    SkipBlanks();
    value = 0;
    digits = 0;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      if (digits >= 4) return false;
      value = value * 10 + (s_[pos_++] - '0');
      ++digits;
    }
    return digits > 0;
  }

  bool Char(char c) {
    SkipBlanks();
    // A '\0' separator never matches, so settings without a separator cannot consume input.
    if (c != '\0' && pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Consumes an AM or PM marker; returns 0 for none, 1 for AM, 2 for PM.
  int Marker() {
    SkipBlanks();
    // The settings' own strings are tried before the English ones; an empty one is skipped because
    // StartsWithNoCase rejects empty prefixes.
    for (const auto& [text, kind] : {std::pair<std::string_view, int>{set_.TimeAMString, 1},
                                     {set_.TimePMString, 2},
                                     {"AM", 1},
                                     {"PM", 2}}) {
      if (StartsWithNoCase(s_, pos_, text)) {
        pos_ += text.size();
        return kind;
      }
    }
    return 0;
  }

  bool Date(TDateTime& value);
  bool TimeOfDay(TDateTime& value);

 private:
  std::string_view s_;
  const TFormatSettings& set_;
  size_t pos_ = 0;
};

// The order of day, month and year in ShortDateFormat: "DMY", "MDY" or "YMD".
std::string DateOrder(std::string_view format) {
  std::string order;
  char quote = 0;
  for (char ch : format) {
    if (quote) {
      if (ch == quote) quote = 0;
      continue;
    }
    if (ch == '\'' || ch == '"') quote = ch;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if ((c == 'D' || c == 'M' || c == 'Y') && order.find(c) == std::string::npos) order += c;
  }
  // Letters inside quotes are ignored, and a format that lacks any of D, M or Y falls back to
  // month-day-year.
  return order.size() == 3 ? order : "MDY";
}

int ExpandYear(int year, const TFormatSettings& s) {
  // Two-digit years land in the century of the window start. If CurrentYear() is 2030 with a
  // window of 50, base is 1980: 85 becomes 1985, and 20 becomes 1920 and then 2020 because it is
  // below base. A window of 0 or less only adds base's century.
  const int base = CurrentYear() - s.TwoDigitYearCenturyWindow;
  year += base / 100 * 100;
  if (s.TwoDigitYearCenturyWindow > 0 && year < base) year += 100;
  return year;
}

bool Scanner::Date(TDateTime& value) {
  int n[3], digits[3], count = 0;
  if (!Number(n[0], digits[0])) return false;
  count = 1;
  while (count < 3 && Char(set_.DateSeparator)) {
    if (!Number(n[count], digits[count])) return false;
    ++count;
  }
  // A single number is never taken as a date.
  if (count < 2) return false;
  if (count == 2 && Char(set_.DateSeparator)) {
  }  // "12-31-" : a trailing separator is allowed
  std::string order = DateOrder(set_.ShortDateFormat);
  int y = 0, m = 0, d = 0, yearDigits = 4;
  if (count == 2) {
    // With two numbers the year is dropped from the order and the current year is used, so under
    // "MDY" the text "12/31" is month 12, day 31.
    order.erase(order.find('Y'), 1);
    y = CurrentYear();
  }
  for (int i = 0; i < count; ++i) {
    switch (order[i]) {
      case 'D':
        d = n[i];
        break;
      case 'M':
        m = n[i];
        break;
      default:
        y = n[i];
        // Only the year keeps its digit count, so "0024" stays year 24 while "24" is expanded.
        yearDigits = digits[i];
        break;
    }
  }
  // A missing year keeps yearDigits at 4, so the current year is never expanded.
  if (yearDigits <= 2) y = ExpandYear(y, set_);
  // Day and month ranges are checked only here, so an impossible day fails instead of rolling
  // over.
  return TryEncodeDate(y, m, d, value);
}

bool Scanner::TimeOfDay(TDateTime& value) {
  // A marker may come first, as in "PM 3:15".
  int marker = Marker();
  int h = 0, n = 0, sec = 0, ms = 0, digits = 0;
  if (!Number(h, digits) || digits > 2) return false;
  bool minutes = false;
  if (Char(set_.TimeSeparator)) {
    if (!Number(n, digits) || digits > 2) return false;
    minutes = true;
    if (Char(set_.TimeSeparator)) {
      if (!Number(sec, digits) || digits > 2) return false;
      // The fraction may use the settings' decimal separator or a plain '.', and it is scaled to
      // milliseconds, so ".5" is 500 and ".05" is 50.
      if (Char(set_.DecimalSeparator) || Char('.')) {
        if (!Number(ms, digits) || digits > 3) return false;
        for (; digits < 3; ++digits) ms *= 10;
      }
    }
  }
  if (marker == 0) marker = Marker();
  // An hour alone is accepted only with a marker: "3 PM" parses and "3" does not.
  if (!minutes && marker == 0) return false;
  if (marker != 0) {
    // With a marker the hour must be 1..12; 12 AM becomes 0 and 1..11 PM become 13..23.
    if (h < 1 || h > 12) return false;
    if (marker == 1 && h == 12) h = 0;
    if (marker == 2 && h < 12) h += 12;
  }
  return TryEncodeTime(h, n, sec, ms, value);
}

[[noreturn]] void Invalid(std::string_view s, const char* what) {
  throw EConvertError("'" + std::string(s) + "' is not a valid " + what);
}

}  // namespace

std::string FormatDateTime(std::string_view Format, TDateTime DateTime,
                           const TFormatSettings& Settings) {
  return DateWriter(DateTime, Settings).Run(Format);
}

std::string FormatDateTime(std::string_view Format, TDateTime DateTime) {
  return FormatDateTime(Format, DateTime, FormatSettings());
}

std::string DateToStr(TDateTime Date, const TFormatSettings& Settings) {
  return FormatDateTime("ddddd", Date, Settings);
}
std::string DateToStr(TDateTime Date) { return DateToStr(Date, FormatSettings()); }

std::string TimeToStr(TDateTime Time, const TFormatSettings& Settings) {
  return FormatDateTime("tt", Time, Settings);
}
std::string TimeToStr(TDateTime Time) { return TimeToStr(Time, FormatSettings()); }

std::string DateTimeToStr(TDateTime DateTime, const TFormatSettings& Settings) {
  return FormatDateTime(TimeOfDayMSecs(DateTime) != 0 ? "ddddd tt" : "ddddd", DateTime, Settings);
}
std::string DateTimeToStr(TDateTime DateTime) { return DateTimeToStr(DateTime, FormatSettings()); }

bool TryStrToDate(std::string_view S, TDateTime& Value, const TFormatSettings& Settings) {
  Scanner scan(S, Settings);
  TDateTime v;
  // AtEnd skips trailing blanks, so trailing blanks are allowed but any other leftover text fails.
  if (!scan.Date(v) || !scan.AtEnd()) return false;
  // Value is written only on success, so a failed parse leaves the caller's variable unchanged.
  Value = v;
  return true;
}

bool TryStrToTime(std::string_view S, TDateTime& Value, const TFormatSettings& Settings) {
  Scanner scan(S, Settings);
  TDateTime v;
  if (!scan.TimeOfDay(v) || !scan.AtEnd()) return false;
  Value = v;
  return true;
}

bool TryStrToDateTime(std::string_view S, TDateTime& Value, const TFormatSettings& Settings) {
  // A date, optionally followed by blanks and a time; or a time alone.
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  // The text is split at its first blank and the part before it must be a whole date, so a date
  // with blanks inside it falls through to the time-only parse.
  const size_t blank = S.find_first_of(" \t");
  TDateTime date, time = 0;
  const bool dated = blank == std::string_view::npos
                         ? TryStrToDate(S, date, Settings)
                         : TryStrToDate(S.substr(0, blank), date, Settings);
  if (dated) {
    // Only blanks after the date leave the time at 0.
    if (blank != std::string_view::npos && !Scanner(S.substr(blank), Settings).AtEnd() &&
        !TryStrToTime(S.substr(blank), time, Settings))
      return false;
    // As in datetime.cpp, the time is subtracted from a negative date so the fraction still reads
    // as the time of day.
    Value = date >= 0 ? date + time : date - time;
    return true;
  }
  // Text that does not begin with a date is parsed as a time alone, giving a value on day 0.
  return TryStrToTime(S, Value, Settings);
}

bool TryStrToDate(std::string_view S, TDateTime& Value) {
  return TryStrToDate(S, Value, FormatSettings());
}
bool TryStrToTime(std::string_view S, TDateTime& Value) {
  return TryStrToTime(S, Value, FormatSettings());
}
bool TryStrToDateTime(std::string_view S, TDateTime& Value) {
  return TryStrToDateTime(S, Value, FormatSettings());
}

TDateTime StrToDate(std::string_view S, const TFormatSettings& Settings) {
  TDateTime v;
  if (!TryStrToDate(S, v, Settings)) Invalid(S, "date");
  return v;
}
TDateTime StrToTime(std::string_view S, const TFormatSettings& Settings) {
  TDateTime v;
  if (!TryStrToTime(S, v, Settings)) Invalid(S, "time");
  return v;
}
TDateTime StrToDateTime(std::string_view S, const TFormatSettings& Settings) {
  TDateTime v;
  if (!TryStrToDateTime(S, v, Settings)) Invalid(S, "date and time");
  return v;
}
TDateTime StrToDate(std::string_view S) { return StrToDate(S, FormatSettings()); }
TDateTime StrToTime(std::string_view S) { return StrToTime(S, FormatSettings()); }
TDateTime StrToDateTime(std::string_view S) { return StrToDateTime(S, FormatSettings()); }

TDateTime StrToDateDef(std::string_view S, TDateTime Default) {
  TDateTime v;
  // Uses the global FormatSettings(), so results follow whatever settings are current.
  return TryStrToDate(S, v) ? v : Default;
}
TDateTime StrToDateTimeDef(std::string_view S, TDateTime Default) {
  TDateTime v;
  return TryStrToDateTime(S, v) ? v : Default;
}
