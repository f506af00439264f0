// Fuzz target: the registry store reader over arbitrary bytes. Parsing never fails; what it reads
// must serialize and parse back to the same content, and every key it reports must exist.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/registry_store.h"

namespace {

void Walk(const RegistryHive& hive, const std::string& path) {
  if (!hive.KeyExists(path)) std::abort();
  for (const auto& name : hive.ValueNames(path))
    if (!hive.FindValue(path, name)) std::abort();
  for (const auto& sub : hive.SubKeyNames(path)) Walk(hive, path.empty() ? sub : path + "\\" + sub);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RegistryHive hive = RegistryHive::Parse(text);
  Walk(hive, "");
  const std::string saved = hive.Serialize();
  const RegistryHive back = RegistryHive::Parse(saved);
  if (!(back == hive) || back.Serialize() != saved) std::abort();

  // Input bytes as key, value name and data must round-trip too.
  const std::string bytes(text.substr(0, 64));
  hive.SetValue("Fuzz\\" + bytes, bytes, {rdString, bytes, 0});
  const RegistryHive again = RegistryHive::Parse(hive.Serialize());
  if (!(again == hive)) std::abort();
  hive.DeleteKey("fuzz");
  if (hive.KeyExists("Fuzz")) std::abort();
  return 0;
}
