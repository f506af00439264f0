// Timestamp values as the client library converts them: text through TIMESTAMP format models
// (NLS_TIMESTAMP_FORMAT by default, fractional precision, zone offsets) and between the three
// TIMESTAMP kinds (plain, WITH TIME ZONE, WITH LOCAL TIME ZONE; here, outside any session, the
// local zone is the process's — binds and defines apply the session's zone first). Stateless
// functions; usable from any thread. Failures throw OraError.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "embedded/engine/value.h"

namespace ociembedded::oci {

inline constexpr std::string_view kDefaultTimestampFormat = "DD-MON-RR HH.MI.SSXFF AM";

enum class TimestampKind { Plain, WithZone, LocalZone };

// `fmt` with every bare FF given `fsprec` digits (1..9; 0 keeps the default of 6).
std::string FormatTimestamp(const OraTimestamp& ts, std::string_view fmt, int fsprec = 0);

// Reads `text` with `fmt`; when that fails, also with a zone region after it and with the
// canonical "YYYY-MM-DD HH24:MI:SS.FF" form, then reports the first format's error.
OraTimestamp ParseTimestamp(std::string_view text, std::string_view fmt);

// "+05:30", "-8:00", "UTC", "GMT", "Z" as minutes east of UTC; nullopt for anything else (there are
// no region names).
std::optional<int> ParseZoneOffset(std::string_view tz);

// Checks the components of a timestamp as Oracle's date-time constructor does (ORA-01841, 01843,
// 01847, 01839, 01850, 01851, 01852, 01880).
void CheckTimestamp(const OraTimestamp& ts);

// `ts` as a value of `kind`: a plain timestamp keeps the wall-clock time and drops the zone; a
// zoned one without a zone gets the local offset; a local one is moved to the local zone.
OraTimestamp AsKind(const OraTimestamp& ts, TimestampKind kind);

// The local zone's offset, in minutes east of UTC, at local wall-clock time `local`.
int LocalZoneMinutes(const OraDate& local);

}  // namespace ociembedded::oci
