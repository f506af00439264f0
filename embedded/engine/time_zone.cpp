/*
 * Parses time zone texts into TimeZone values and converts DateTime values between wall-clock time
 * and UTC seconds. Parse tries a signed offset first, then the fixed keywords, then a region name
 * that is checked and then loaded from the zoneinfo directory. LoadRegion parses each file once
 * with ParseZoneInfo into sorted transition instants and the offset of each interval, and caches
 * the result per name behind a mutex, shared read-only. OffsetAtUtc looks an instant up among
 * those transitions, OffsetAtLocal probes it several times to turn a wall-clock time into an
 * offset, and WithZone, UtcSeconds and AtZone combine the two for DateTime values.
 */
#include "embedded/engine/time_zone.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "embedded/engine/ora_error.h"

namespace ociembedded {
namespace {

constexpr const char* kZoneDir = "/usr/share/zoneinfo/";

// Reads `bytes` bytes starting at `at`, most significant first; the caller must have checked that
// they are in range. A 4-byte value is sign-extended through int32, so a negative transition time
// in the 32-bit block stays negative, e.g. bytes FF FF FF FF give -1, not 4294967295.
int64_t BigEndian(std::string_view b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  if (bytes == 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
  return static_cast<int64_t>(v);
}

struct Counts {
  int64_t isut, isstd, leap, time, type, chars;
  // Bytes of the data block that follows the header, with `tbytes`-byte transition times.
  int64_t Size(int tbytes) const {
    // Per transition there are `tbytes` time bytes plus a one-byte type index, then 6 bytes per
    // type record, the abbreviation characters, `tbytes` + 4 bytes per leap record and one byte
    // per std and per ut indicator. Worked example: time 2, type 1, chars 4, the rest 0, tbytes 8
    // gives 16 + 2 + 6 + 4 = 28 bytes.
    return time * tbytes + time + type * 6 + chars + leap * (tbytes + 4) + isstd + isut;
  }
};

bool ReadHeader(std::string_view b, size_t at, Counts* c) {
  // The header is 44 bytes and its six counts start at byte 20, in the order of the `f` array.
  // Capping each at 100000 keeps Size and the size_t casts that follow it from overflowing. At
  // least one type record is required because ParseZoneInfo always reads type 0.
  if (b.size() < at + 44 || b.substr(at, 4) != "TZif") return false;
  int64_t* f[] = {&c->isut, &c->isstd, &c->leap, &c->time, &c->type, &c->chars};
  for (int i = 0; i < 6; ++i) {
    *f[i] = BigEndian(b, at + 20 + static_cast<size_t>(i) * 4, 4);
    if (*f[i] < 0 || *f[i] > 100000) return false;
  }
  return c->type > 0;
}

// Seconds since 1970 of a wall-clock time, as if it were UTC.
int64_t WallSeconds(const OraDate& d) {
  // Works as if the wall-clock time were in UTC, e.g. 1970-01-02 01:00:00 gives 86400 + 3600 =
  // 90000; OffsetAtLocal and UtcSeconds then subtract an offset from it.
  return DaysFromCivil(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

std::shared_ptr<const ZoneRules> LoadRegion(const std::string& name) {
  // The lock is held while the file is read and parsed, so two threads asking for the same new
  // name at once load it only once.
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<const ZoneRules>> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const ZoneRules> rules;
  // The name is appended to kZoneDir as given; Parse calls this only after PlausibleRegion has
  // accepted the name.
  std::ifstream in(kZoneDir + name, std::ios::binary);
  if (in) {
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto r = std::make_shared<ZoneRules>();
    if (ParseZoneInfo(bytes.str(), r.get())) rules = r;
  }
  if (rules) cache.emplace(name, rules);  // misses are not kept: names come from users
  return rules;
}

// Region names are looked up under the zoneinfo directory: letters, digits, '_', '-', '+', and
// '/' between parts, never "..".
bool PlausibleRegion(std::string_view n) {
  // The checks, together with the character set, keep the name from leaving kZoneDir: no leading
  // slash, no "..", no empty path component and nothing longer than 64 characters.
  if (n.empty() || n.size() > 64 || n.front() == '/' || n.back() == '/') return false;
  if (n.find("..") != std::string_view::npos || n.find("//") != std::string_view::npos)
    return false;
  return std::all_of(n.begin(), n.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' ||
           c == '/';
  });
}

// "+hh[:mm]" / "-hh[:mm]": true with the minutes, false when it is no offset at all; throws for an
// offset out of range.
bool ParseOffset(std::string_view t, int* minutes) {
  // Returns false without throwing when the text does not start with a sign, so Parse goes on to
  // try names. Up to two hour digits and an optional ":mm" are read, e.g. "+5:30" gives 330 and
  // "-05" gives -300. "+0530" throws 1882 because the character after "05" is not ':'. The range
  // checks on hours and minutes come only after the format has been accepted.
  if (t.empty() || (t[0] != '+' && t[0] != '-')) return false;
  size_t i = 1;
  auto digits = [&](int max_digits, int* v) {
    int n = 0;
    *v = 0;
    while (i < t.size() && n < max_digits && std::isdigit(static_cast<unsigned char>(t[i]))) {
      *v = *v * 10 + (t[i++] - '0');
      ++n;
    }
    return n > 0;
  };
  int h = 0, m = 0;
  if (!digits(2, &h)) throw OraError(1882, "timezone region not found");
  if (i < t.size()) {
    if (t[i] != ':') throw OraError(1882, "timezone region not found");
    ++i;
    if (!digits(2, &m) || i != t.size()) throw OraError(1882, "timezone region not found");
  }
  if (h > 15) throw OraError(1874, "time zone hour must be between -15 and 15");
  if (m > 59) throw OraError(1875, "time zone minute must be between -59 and 59");
  *minutes = (t[0] == '-' ? -1 : 1) * (h * 60 + m);
  return true;
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

bool ParseZoneInfo(std::string_view b, ZoneRules* out) {
  Counts c{};
  if (!ReadHeader(b, 0, &c)) return false;
  size_t at = 44;
  int tbytes = 4;
  // Byte 4 is the version. For version '2' or later the data block with 4-byte times is skipped
  // and the second header, whose block has 8-byte times, is read instead.
  if (b[4] >= '2') {  // the 64-bit block follows the 32-bit one
    at += static_cast<size_t>(c.Size(4));
    if (!ReadHeader(b, at, &c)) return false;
    at += 44;
    tbytes = 8;
  }
  // This one check covers every later read: the times, the type indices, and the type records,
  // because each index is checked against c.type before offset_of reads it.
  if (b.size() < at + static_cast<size_t>(c.Size(tbytes))) return false;
  const size_t times = at, indices = times + static_cast<size_t>(c.time * tbytes);
  const size_t types = indices + static_cast<size_t>(c.time);
  auto offset_of = [&](int64_t type) {
    return static_cast<int32_t>(BigEndian(b, types + static_cast<size_t>(type) * 6, 4));
  };
  ZoneRules r;
  // offsets[0] comes from type 0 and covers instants before the first transition; each transition
  // then adds one offset, so offsets ends up one longer than transitions, as ZoneRules expects.
  r.offsets.push_back(offset_of(0));
  for (int64_t i = 0; i < c.time; ++i) {
    int64_t type = static_cast<unsigned char>(b[indices + static_cast<size_t>(i)]);
    if (type >= c.type) return false;
    int64_t when = BigEndian(b, times + static_cast<size_t>(i * tbytes), tbytes);
    // Transitions must strictly increase, because OffsetAtUtc finds them with upper_bound.
    if (!r.transitions.empty() && when <= r.transitions.back()) return false;
    r.transitions.push_back(when);
    r.offsets.push_back(offset_of(type));
  }
  // Offsets beyond 26 hours either way are treated as a malformed file.
  for (int32_t o : r.offsets)
    if (o < -26 * 3600 || o > 26 * 3600) return false;
  *out = std::move(r);
  return true;
}

TimeZone TimeZone::Fixed(int minutes) {
  TimeZone z;
  z.kind_ = Kind::Fixed;
  z.minutes_ = minutes;
  return z;
}

TimeZone TimeZone::Parse(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int minutes = 0;
  // A signed offset is tried before any name, so "+02:00" never reaches the region lookup.
  if (ParseOffset(text, &minutes)) return Fixed(minutes);
  std::string upper = UpperAscii(text);
  if (upper == "LOCAL") return TimeZone();
  if (upper == "DBTIMEZONE") return Fixed(0);
  if (upper == "UTC" || upper == "GMT" || upper == "Z") {
    TimeZone z = Fixed(0);
    z.name_ = upper == "Z" ? "UTC" : upper;
    return z;
  }
  std::string name(text);
  if (!PlausibleRegion(name)) throw OraError(1882, "timezone region not found");
  auto rules = LoadRegion(name);
  if (!rules) throw OraError(1882, "timezone region not found");
  TimeZone z;
  z.kind_ = Kind::Region;
  z.name_ = name;
  z.rules_ = std::move(rules);
  return z;
}

int TimeZone::OffsetAtUtc(int64_t utc) const {
  switch (kind_) {
    case Kind::Fixed:
      return minutes_;
    case Kind::Region: {
      const auto& t = rules_->transitions;
      // upper_bound counts the transitions at or before `utc`, and that count indexes offsets.
      // Example: transitions {100, 200}; utc 150 gives 1, and so does utc 100, since a change
      // holds from its own instant on; utc 99 gives offsets[0].
      size_t i = static_cast<size_t>(std::upper_bound(t.begin(), t.end(), utc) - t.begin());
      return rules_->offsets[i] / 60;
    }
    case Kind::Local:
      break;
  }
  // The local zone asks the C library; if localtime_r fails the offset is 0. tm_gmtoff is in
  // seconds east of UTC.
  time_t tt = static_cast<time_t>(utc);
  struct tm tm;
  if (localtime_r(&tt, &tm) == nullptr) return 0;
  return static_cast<int>(tm.tm_gmtoff / 60);
}

int TimeZone::OffsetAtLocal(const OraDate& local) const {
  if (kind_ == Kind::Fixed) return minutes_;
  if (kind_ == Kind::Local) return LocalOffsetMinutes(local);
  // The offset whose instant maps back to this wall-clock time. In the gap of a change to a larger
  // offset none does: the one before the change (the smaller) counts, as the clock had not moved.
  int64_t wall = WallSeconds(local);
  // Worked gap example: the offset changes from +60 to +120 minutes at 01:00 UTC and the wall time
  // is 02:30. first = +120 (at 02:30 UTC), second = +60 (at 00:30 UTC), third = +120 (at 01:30
  // UTC) differs from second, so min(120, 60) = 60 is returned. When the first probe already maps
  // back to itself, as outside a change, it is returned after two lookups.
  int first = OffsetAtUtc(wall);
  int second = OffsetAtUtc(wall - first * 60);
  if (second == first) return first;
  int third = OffsetAtUtc(wall - second * 60);
  return third == second ? second : std::min(first, second);
}

std::string TimeZone::Name() const {
  if (!name_.empty()) return name_;
  if (kind_ == Kind::Fixed) return OffsetText(minutes_);
  // A zone with no name is the local zone here, reported as its offset at the current time.
  return OffsetText(OffsetAtUtc(static_cast<int64_t>(std::time(nullptr))));
}

size_t ZoneSuffixStart(std::string_view t) {
  size_t space = t.find_last_of(' ');
  // A space counts only after the first ten characters, which is the date part, and only when a
  // sign or a letter follows it. Otherwise the last '+' or '-' after position 10 counts, so the
  // date's hyphens never do. Example: "2024-01-01 09:00:00-05:00" has its last space at 10, which
  // does not count, and its last '-' at 19, which is returned.
  if (space != std::string_view::npos && space > 10 && space + 1 < t.size()) {
    char c = t[space + 1];
    if (c == '+' || c == '-' || std::isalpha(static_cast<unsigned char>(c))) return space + 1;
  }
  size_t sign = t.find_last_of("+-");
  return sign != std::string_view::npos && sign > 10 ? sign : 0;
}

std::string OffsetText(int minutes) {
  char buf[16];
  // Example: -330 gives "-05:30"; the sign comes from `minutes` and the digits from its absolute
  // value.
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                std::abs(minutes) % 60);
  return buf;
}

DateTime WithZone(const DateTime& v, const TimeZone& zone) {
  // A value that already has a zone keeps its own offset and region; `zone` is ignored then.
  if (v.has_zone) return v;
  DateTime out = v;
  out.has_zone = true;
  out.zone_minutes = zone.OffsetAtLocal(v.date);
  out.region = zone.Region();
  return out;
}

int64_t UtcSeconds(const DateTime& v, const TimeZone& assumed) {
  DateTime z = WithZone(v, assumed);
  // UTC is the wall-clock time minus the offset, e.g. 10:00 at +120 minutes gives 08:00 UTC.
  return WallSeconds(z.date) - z.zone_minutes * 60;
}

DateTime AtZone(const DateTime& v, const TimeZone& zone, const TimeZone& assumed) {
  int64_t utc = UtcSeconds(v, assumed);
  int offset = zone.OffsetAtUtc(utc);
  // The target offset is added back to the UTC instant to give the target zone's wall-clock time;
  // the nanoseconds are copied from the input into the result.
  DateTime out = FromSeconds(static_cast<double>(utc + offset * 60));
  out.nanos = v.nanos;
  out.has_zone = true;
  out.zone_minutes = offset;
  out.region = zone.Region();
  return out;
}

}  // namespace ociembedded
