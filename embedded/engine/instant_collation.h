// The ORA_INSTANT collation: orders stored TIMESTAMP WITH TIME ZONE text by the instant it names,
// so that sorting, grouping, MIN/MAX, BETWEEN, IN and indexes treat the same instant written in
// two zones as equal, as Oracle does. Registered on each session connection; session thread only.
#pragma once

#include <string_view>

struct sqlite3;

namespace ociembedded {

class TimeZone;

inline constexpr std::string_view kInstantCollation = "ORA_INSTANT";

// `session` (kept by pointer; it outlives the connection) places values written without a zone.
void RegisterInstantCollation(sqlite3* db, const TimeZone* session);

// <0, 0, >0 as `a` names an earlier, the same or a later instant; text that is no timestamp sorts
// after every timestamp, bytewise among itself.
int CompareInstants(std::string_view a, std::string_view b, const TimeZone& session);

}  // namespace ociembedded
