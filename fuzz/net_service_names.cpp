// Fuzz target: net service name files (tnsnames.ora with includes, sqlnet.ora) and connect strings,
// all text that comes from outside the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/string_utils.h"
#include "oracle/client/connect_string.h"
#include "oracle/client/net_service_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  // Every file name reads as the input itself, so IFILE lines recurse into the same text.
  std::vector<std::string> aliases;
  CollectAliases(
      "tnsnames.ora", "world", [&](const std::string&) { return std::optional(text); }, aliases);
  // The list stays sorted without duplicates (ignoring case).
  for (std::size_t i = 1; i < aliases.size(); ++i)
    if (CompareText(aliases[i - 1], aliases[i]) >= 0) std::abort();
  ParseDefaultDomain(text);
  ParseConnectString(text);
  return 0;
}
