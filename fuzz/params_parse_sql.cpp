// Fuzz target for TParams::ParseSQL, which scans SQL text typed by users or read from stored
// forms. Must never crash or raise, never lengthen the text, and create parameters without
// changing what it returns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/db/params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string sql(reinterpret_cast<const char*>(Data), Size);
  TParams params;
  const std::string out = params.ParseSQL(sql, true);
  if (out.size() > sql.size()) std::abort();
  TParams none;
  if (none.ParseSQL(sql, false) != out || none.Count() != 0) std::abort();
  return 0;
}
