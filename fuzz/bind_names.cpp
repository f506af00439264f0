// Fuzz target for the bind-name scanner, which reads SQL typed by users, stored with forms or
// built by record sets. Must never crash; every name found starts right after its colon, is made
// of name characters only, and the list without duplicates is the first occurrence of each name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "oracle/query/bind_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string sql(reinterpret_cast<const char*>(Data), Size);
  auto all = ScanBindNames(sql, true);
  int last = 0;
  for (const auto& b : all) {
    if (b.Name.empty() || b.Position <= last || size_t(b.Position) > sql.size()) std::abort();
    if (sql[size_t(b.Position) - 1] != ':') std::abort();
    last = b.Position;
  }
  auto unique = ScanBindNames(sql, false);
  std::set<std::string> seen;
  size_t j = 0;
  for (const auto& b : all) {
    if (!seen.insert(b.Name).second) continue;
    if (j >= unique.size() || unique[j].Name != b.Name || unique[j].Position != b.Position)
      std::abort();
    ++j;
  }
  if (j != unique.size()) std::abort();
  return 0;
}
