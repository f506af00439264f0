// The user, password and database arguments of an OCI7 logon, split from the input at the first
// two NUL bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "embedded/oci/oci7_logon_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::string_view parts[3];
  for (auto& part : parts) {
    const size_t end = all.find('\0');
    part = all.substr(0, end);
    all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
  }
  ociembedded::oci::ParseOci7Logon(std::string(parts[0]), std::string(parts[1]),
                                   std::string(parts[2]));
  return 0;
}
