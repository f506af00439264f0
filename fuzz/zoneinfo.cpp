// Compiled zone rules (TZif files) as the session time zone reads them from the system's
// zoneinfo directory. Whatever parses must give an offset for any instant.
#include <cstdint>
#include <string_view>

#include "embedded/engine/time_zone.h"

using namespace ociembedded;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ZoneRules rules;
  if (!ParseZoneInfo(bytes, &rules)) return 0;
  if (rules.offsets.size() != rules.transitions.size() + 1) __builtin_trap();
  return 0;
}
