/*
 * Formats and parses timestamp text by converting between OraTimestamp and the engine's DateTime,
 * then calling the engine's date formatter and parser. Formatting first rewrites each bare FF in
 * the model to carry the fractional precision. Parsing tries the given model, then the same model
 * with a zone, then a canonical model for text shaped like one. Also reads zone offsets, checks
 * field ranges and converts a value to plain, zoned or local-zone form.
 */
#include "embedded/oci/timestamp_text.h"

#include <algorithm>
#include <cctype>

#include "embedded/engine/datetime.h"
#include "embedded/engine/ora_error.h"

namespace ociembedded::oci {
namespace {

DateTime ToDateTime(const OraTimestamp& ts) {
  DateTime d;
  d.date = ts.date;
  d.nanos = ts.nanos;
  d.has_zone = ts.has_zone;
  d.zone_minutes = ts.zone_minutes;
  return d;
}

OraTimestamp FromDateTime(const DateTime& d) {
  OraTimestamp ts;
  ts.date = d.date;
  ts.nanos = d.nanos;
  ts.has_zone = d.has_zone;
  // The zone offset is narrowed to int16_t here.
  ts.zone_minutes = static_cast<int16_t>(d.zone_minutes);
  return ts;
}

// Matches FF in either case when no digit follows it, so FF3 is left as it is.
bool IsBareFF(std::string_view fmt, size_t i) {
  if (i + 1 >= fmt.size()) return false;
  if (std::toupper(static_cast<unsigned char>(fmt[i])) != 'F' ||
      std::toupper(static_cast<unsigned char>(fmt[i + 1])) != 'F')
    return false;
  return i + 2 >= fmt.size() || !std::isdigit(static_cast<unsigned char>(fmt[i + 2]));
}

// Each double quote toggles literal mode, so FF inside quoted text stays unchanged. For example,
// HH24:MI:SS.FF with precision 3 becomes HH24:MI:SS.FF3. Only one digit is appended, so a
// precision of 0 to 9 is assumed.
std::string WithPrecision(std::string_view fmt, int fsprec) {
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] == '"') quoted = !quoted;
    if (!quoted && IsBareFF(fmt, i)) {
      out += fmt.substr(i, 2);
      out += static_cast<char>('0' + fsprec);
      ++i;
      continue;
    }
    out += fmt[i];
  }
  return out;
}

}  // namespace

std::string FormatTimestamp(const OraTimestamp& ts, std::string_view fmt, int fsprec) {
  if (fsprec < 0 || fsprec > 9) throw OraError(1821, "date format not recognized");
  // A precision of 0 becomes 6, so a bare FF then prints six fractional digits.
  std::string model = WithPrecision(fmt, fsprec == 0 ? 6 : fsprec);
  return FormatDate(ToDateTime(ts), model);
}

OraTimestamp ParseTimestamp(std::string_view text, std::string_view fmt) {
  // The current time is taken once and passed to every attempt, so all of them fill missing fields
  // from the same moment.
  DateTime now = Now();
  try {
    return FromDateTime(ParseDate(text, fmt, now));
  } catch (const OraError&) {
    // The canonical form only for text that starts like it: it would read "31.02.2003" as a year.
    bool canonical = text.size() > 4 && text[4] == '-' &&
                     std::all_of(text.begin(), text.begin() + 4, [](char c) {
                       return std::isdigit(static_cast<unsigned char>(c));
                     });
    std::string zoned = std::string(fmt) + " TZR";
    for (std::string_view other :
         {std::string_view(zoned),
          std::string_view(canonical ? "YYYY-MM-DD HH24:MI:SS.FF TZR" : ""),
          std::string_view(canonical ? "YYYY-MM-DD HH24:MI:SS.FF" : "")}) {
      if (other.empty()) continue;
      try {
        return FromDateTime(ParseDate(text, other, now));
      } catch (const OraError&) {
      }
    }
    // If every fallback fails, the error from the caller's own model is the one thrown.
    throw;
  }
}

// Spaces are trimmed, and UTC, GMT and Z in any case give 0. Otherwise a sign, one or two hour
// digits and an optional colon with one or two minute digits must fill the text: "-05:30" gives
// -330 and "+5" gives 300, while "+0530" fails because its third character is not a colon.
std::optional<int> ParseZoneOffset(std::string_view tz) {
  while (!tz.empty() && tz.front() == ' ') tz.remove_prefix(1);
  while (!tz.empty() && tz.back() == ' ') tz.remove_suffix(1);
  auto upper = [](std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
  };
  std::string u = upper(tz);
  if (u == "UTC" || u == "GMT" || u == "Z") return 0;
  if (tz.empty() || (tz[0] != '+' && tz[0] != '-')) return std::nullopt;
  int sign = tz[0] == '-' ? -1 : 1;
  size_t i = 1;
  auto digits = [&](int max) -> std::optional<int> {
    int v = 0, n = 0;
    while (i < tz.size() && n < max && std::isdigit(static_cast<unsigned char>(tz[i]))) {
      v = v * 10 + (tz[i++] - '0');
      ++n;
    }
    if (n == 0) return std::nullopt;
    return v;
  };
  auto hours = digits(2);
  if (!hours) return std::nullopt;
  int minutes = 0;
  if (i < tz.size()) {
    if (tz[i] != ':') return std::nullopt;
    ++i;
    auto m = digits(2);
    if (!m || i != tz.size()) return std::nullopt;
    minutes = *m;
  }
  // Hours above 14 or minutes above 59 are rejected, so "+14:59" is still accepted.
  if (*hours > 14 || minutes > 59) return std::nullopt;
  return sign * (*hours * 60 + minutes);
}

void CheckTimestamp(const OraTimestamp& ts) {
  const OraDate& d = ts.date;
  if (d.year == 0 || d.year < -4712 || d.year > 9999)
    throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
  if (d.month < 1 || d.month > 12) throw OraError(1843, "not a valid month");
  // Days 1 to 31 are checked before the month's own length, so February 30 raises ORA-01839 while
  // day 32 raises ORA-01847.
  if (d.day < 1 || d.day > 31)
    throw OraError(1847, "day of month must be between 1 and last day of month");
  if (d.day > DaysInMonth(d.year, d.month))
    throw OraError(1839, "date not valid for month specified");
  if (d.hour > 23) throw OraError(1850, "hour must be between 0 and 23");
  if (d.minute > 59) throw OraError(1851, "minutes must be between 0 and 59");
  if (d.second > 59) throw OraError(1852, "seconds must be between 0 and 59");
  if (ts.nanos > 999999999)
    throw OraError(1880, "the fractional seconds must be between 0 and 999999999");
}

int LocalZoneMinutes(const OraDate& local) { return LocalOffsetMinutes(local); }

// Plain drops the zone and keeps the wall time. WithZone adds the local offset for that date, only
// when no zone is set. LocalZone converts a zoned value to local time before dropping the zone,
// and keeps a value without a zone as it is.
OraTimestamp AsKind(const OraTimestamp& ts, TimestampKind kind) {
  OraTimestamp out = ts;
  switch (kind) {
    case TimestampKind::Plain:
      out.has_zone = false;
      out.zone_minutes = 0;
      break;
    case TimestampKind::WithZone:
      if (!out.has_zone) {
        out.has_zone = true;
        out.zone_minutes = static_cast<int16_t>(LocalZoneMinutes(out.date));
      }
      break;
    case TimestampKind::LocalZone:
      if (out.has_zone) out = FromDateTime(ToLocalTime(ToDateTime(out)));
      out.has_zone = false;
      out.zone_minutes = 0;
      break;
  }
  return out;
}

}  // namespace ociembedded::oci
