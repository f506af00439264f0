// TimeZone: a time zone as a session or a conversion names it — a fixed offset, the process's
// local zone, or a region whose rules come from the system's zoneinfo files. A value; every
// member is const and safe from any thread (region rules are loaded once and shared read-only).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "embedded/engine/datetime.h"

namespace ociembedded {

// The offsets of a region: `offsets[i]` (seconds east of UTC) holds from `transitions[i - 1]`
// (UTC seconds) on; offsets[0] before the first transition.
struct ZoneRules {
  std::vector<int64_t> transitions;
  std::vector<int32_t> offsets;
};

// Reads a compiled zoneinfo (TZif) file. False for anything malformed; never reads out of bounds.
bool ParseZoneInfo(std::string_view bytes, ZoneRules* out);

class TimeZone {
 public:
  TimeZone() = default;  // the process's local zone
  static TimeZone Fixed(int minutes);
  // '+02:00', '-5:30', 'UTC', 'GMT', 'Z', 'LOCAL', 'DBTIMEZONE' or a region ('Europe/Warsaw').
  // Throws OraError 1874/1875 for an offset out of range, 1882 for an unknown region.
  static TimeZone Parse(std::string_view text);

  // Minutes east of UTC at an instant, and at a wall-clock time of this zone.
  int OffsetAtUtc(int64_t utc_seconds) const;
  int OffsetAtLocal(const OraDate& local) const;
  // As SESSIONTIMEZONE shows it: the region name or the offset (the current one when local).
  std::string Name() const;
  // The region's name; empty for offsets, UTC, GMT and the local zone.
  std::string Region() const { return kind_ == Kind::Region ? name_ : std::string(); }

 private:
  enum class Kind { Local, Fixed, Region };
  Kind kind_ = Kind::Local;
  int minutes_ = 0;
  std::string name_;
  std::shared_ptr<const ZoneRules> rules_;
};

// Where the zone of a TIMESTAMP literal's text ("2024-01-01 09:00:00 +02:00", "... Europe/Warsaw",
// "...09:00:00-05:00") starts; 0 when it has none.
size_t ZoneSuffixStart(std::string_view literal);
// "+hh:mm" of an offset in minutes.
std::string OffsetText(int minutes);
// A wall-clock value given the zone's offset at that time (a value with a zone is kept).
DateTime WithZone(const DateTime& v, const TimeZone& zone);
// The same instant as wall-clock time in `zone` (a value without one counts in `assumed`).
DateTime AtZone(const DateTime& v, const TimeZone& zone, const TimeZone& assumed);
// The instant as seconds since 1970 UTC (a value without a zone counts in `assumed`).
int64_t UtcSeconds(const DateTime& v, const TimeZone& assumed);

}  // namespace ociembedded
