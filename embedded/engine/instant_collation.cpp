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

}  // namespace

int CompareInstants(std::string_view a, std::string_view b, const TimeZone& session) {
  DateTime x, y;
  bool xa = ParseStored(a, &x), yb = ParseStored(b, &y);
  if (xa && yb) {
    int64_t sx = UtcSeconds(x, session), sy = UtcSeconds(y, session);
    if (sx != sy) return sx < sy ? -1 : 1;
    if (x.nanos != y.nanos) return x.nanos < y.nanos ? -1 : 1;
    return 0;
  }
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
