/*
 * Registers ORA_INSTANT as a SQLite collation whose callback turns the registered TimeZone pointer
 * back into a reference and defers to CompareInstants. The comparison takes a text shortcut when
 * both values are canonical and share an offset. Otherwise it parses both and compares UTC
 * seconds, then nanoseconds, and text that does not parse sorts after every timestamp.
 */
#include "embedded/engine/instant_collation.h"

#include <sqlite3.h>

#include <string>

#include "embedded/engine/datetime.h"
#include "embedded/engine/time_zone.h"

namespace ociembedded {
namespace {

int Collate(void* arg, int na, const void* a, int nb, const void* b) {
  const auto* session = static_cast<const TimeZone*>(arg);
  return CompareInstants(std::string_view(static_cast<const char*>(a), static_cast<size_t>(na)),
                         std::string_view(static_cast<const char*>(b), static_cast<size_t>(nb)),
                         *session);
}

// Stored text "YYYY-MM-DD HH:MI:SS.fffffffff+hh:mm..." (a year of four digits) is the common case.
bool Canonical(std::string_view s) {
  // A nine-digit fraction at 20–28 puts the offset sign at position 29.
  return s.size() >= 35 && s[0] >= '0' && s[0] <= '9' && s[4] == '-' && s[10] == ' ' &&
         s[19] == '.' && (s[29] == '+' || s[29] == '-');
}

}  // namespace

int CompareInstants(std::string_view a, std::string_view b, const TimeZone& session) {
  // The same offset: the wall-clock texts order as the instants do, without parsing.
  if (Canonical(a) && Canonical(b) && a.substr(29, 6) == b.substr(29, 6)) {
    // Only the 29 wall-clock characters are compared; with equal offsets their text order is the
    // instant order.
    int c = a.substr(0, 29).compare(b.substr(0, 29));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  DateTime x, y;
  bool xa = ParseStored(a, &x), yb = ParseStored(b, &y);
  if (xa && yb) {
    int64_t sx = UtcSeconds(x, session), sy = UtcSeconds(y, session);
    if (sx != sy) return sx < sy ? -1 : 1;
    if (x.nanos != y.nanos) return x.nanos < y.nanos ? -1 : 1;
    return 0;
  }
  // When only one side parsed, the timestamp is the smaller one, so text that is no timestamp
  // sorts last.
  if (xa != yb) return xa ? -1 : 1;
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void RegisterInstantCollation(sqlite3* db, const TimeZone* session) {
  std::string name(kInstantCollation);
  sqlite3_create_collation_v2(db, name.c_str(), SQLITE_UTF8, const_cast<TimeZone*>(session),
                              Collate, nullptr);
}

}  // namespace ociembedded
