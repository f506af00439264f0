/*
 * Keeps the process-wide warnings list behind a mutex and fills it lazily, reading the numbered
 * registry values only when running under a tracer. SetOracleWarnings replaces the list, and when
 * called before first use it prevents the lazy read.
 */
#include "oracle/client/oracle_warnings.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "framework/core/registry.h"

namespace {

std::mutex g_mutex;
std::optional<std::vector<int>> g_warnings;

bool ReadInteger(const std::string& Text, int& Value) {
  if (Text.empty()) return false;
  std::size_t used = 0;
  try {
    Value = std::stoi(Text, &used, 10);
  } catch (...) {
    return false;
  }
  // The whole text must be a number: "12a" fails, and an out-of-range value throws and fails.
  return used == Text.size();
}

}  // namespace

bool DebuggerPresent() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("TracerPid:", 0) != 0) continue;
    // strtol skips the blank after the ten-character prefix; a nonzero tracer pid means the
    // process is traced.
    return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
  }
  return false;
}

std::vector<int> ReadWarningsFromRegistry() {
  std::vector<int> codes;
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly("SOFTWARE\\Kestrelworks\\Varnel\\Warnings")) return codes;
    for (int n = 1;; ++n) {
      const std::string name = std::to_string(n);
      if (!registry.ValueExists(name)) break;
      const std::string text = registry.GetDataType(name) == rdInteger
                                   ? std::to_string(registry.ReadInteger(name))
                                   : registry.ReadString(name);
      int code = 0;
      // Values starting with '*' are passed over without ending the scan, which stops only at the
      // first missing number.
      if (!text.empty() && text[0] == '*') continue;
      if (ReadInteger(text, code)) codes.push_back(code);
    }
  } catch (...) {
  }
  return codes;
}

std::vector<int> OracleWarnings() {
  std::lock_guard<std::mutex> guard(g_mutex);
  if (!g_warnings) g_warnings = DebuggerPresent() ? ReadWarningsFromRegistry() : std::vector<int>{};
  return *g_warnings;
}

void SetOracleWarnings(std::vector<int> Codes) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_warnings = std::move(Codes);
}
