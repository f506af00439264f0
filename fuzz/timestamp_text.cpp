// Timestamp texts a client hands to the embedded library (OCIDateTimeFromText, character binds
// into TIMESTAMP columns, OCIDateTimeConstruct's zone): the input up to the first newline is the
// format, the rest the text. Whatever parses must format again with the same model.
#include <cstdint>
#include <string>
#include <string_view>

#include "embedded/engine/instant_collation.h"
#include "embedded/engine/ora_error.h"
#include "embedded/engine/time_zone.h"
#include "embedded/oci/timestamp_text.h"

using namespace ociembedded;
using namespace ociembedded::oci;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  ParseZoneOffset(all);
  size_t newline = all.find('\n');
  // Zone names (ALTER SESSION SET TIME_ZONE, FROM_TZ, AT TIME ZONE) and literals with a zone.
  try {
    TimeZone zone = TimeZone::Parse(all);
    zone.OffsetAtUtc(static_cast<int64_t>(size) * 86400 * 97);
    zone.Name();
  } catch (const OraError&) {
  }
  if (size_t at = ZoneSuffixStart(all); at > all.size()) __builtin_trap();
  if (newline != std::string_view::npos) {
    std::string_view a = all.substr(0, newline), b = all.substr(newline + 1);
    if (CompareInstants(a, b, TimeZone::Fixed(0)) != -CompareInstants(b, a, TimeZone::Fixed(0)))
      __builtin_trap();
  }
  std::string_view format =
      newline == std::string_view::npos ? "DD-MON-RR HH.MI.SSXFF AM" : all.substr(0, newline);
  std::string_view text = newline == std::string_view::npos ? all : all.substr(newline + 1);
  try {
    OraTimestamp ts = ParseTimestamp(text, format);
    CheckTimestamp(ts);
    FormatTimestamp(ts, format, static_cast<int>(size % 10));
    AsKind(ts, TimestampKind::LocalZone);
    AsKind(ts, TimestampKind::WithZone);
  } catch (const OraError&) {
  }
  return 0;
}
