// Fuzz target: the ini-file reader over arbitrary bytes. Parsing never fails; what it reads must
// survive a write-back unchanged, and a write must read back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/exceptions.h"
#include "framework/core/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniDocument doc = IniDocument::Parse(text);
  for (const auto& section : doc.SectionNames()) {
    for (const auto& key : doc.Keys(section)) {
      std::string value;
      if (!doc.Read(section, key, value)) std::abort();
    }
    doc.KeyValueLines(section);
  }
  const std::string saved = doc.Serialize();
  if (IniDocument::Parse(saved).Serialize() != saved) std::abort();

  // Use part of the input as a value to write; names that cannot be stored must raise.
  const std::string_view value = text.substr(0, text.find_first_of("\r\n"));
  try {
    doc.Write("Fuzz", "key", value);
    std::string back;
    if (!doc.Read("fuzz", "KEY", back) || back != value) std::abort();
  } catch (const EIniFileException&) {
    std::abort();  // a value without line breaks is always storable
  }
  try {
    doc.Write(value, value, "x");
  } catch (const EIniFileException&) {
  }
  doc.EraseSection("fuzz");
  if (doc.SectionExists("Fuzz")) std::abort();
  return 0;
}
