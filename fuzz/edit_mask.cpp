// Fuzz target for TEditMask, whose masks come from stored forms and whose texts are typed by
// users. The input is "mask\ntext". Must never crash or raise, and what it stores must fit the
// mask again when literals are saved.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/db/edit_mask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string input(reinterpret_cast<const char*>(Data), Size);
  const std::size_t split = input.find('\n');
  const std::string mask = input.substr(0, split);
  const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
  const TEditMask parsed(mask);
  const auto stored = parsed.Apply(text);
  if (stored && parsed.SaveLiterals() && !parsed.Apply(*stored)) std::abort();
  return 0;
}
