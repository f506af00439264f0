// Timestamp texts a client hands to the embedded library (OCIDateTimeFromText, character binds
// into TIMESTAMP columns, OCIDateTimeConstruct's zone): the input up to the first newline is the
// format, the rest the text. Whatever parses must format again with the same model.
#include <cstdint>
#include <string>
#include <string_view>

#include "embedded/engine/ora_error.h"
#include "embedded/oci/timestamp_text.h"

using namespace ociembedded;
using namespace ociembedded::oci;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  ParseZoneOffset(all);
  size_t newline = all.find('\n');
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
