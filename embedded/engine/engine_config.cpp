/*
 * Keeps one process-wide EngineConfig behind a mutex: Config returns a copy taken under the lock
 * and SetConfig replaces the whole value, so a reader never sees one half-written. DataDirectory
 * resolves the directory from such a copy, falling back to the environment.
 */
#include "embedded/engine/engine_config.h"

#include <cstdlib>
#include <mutex>

namespace ociembedded {
namespace {

std::mutex& ConfigMutex() {
  static std::mutex m;
  return m;
}

EngineConfig& Stored() {
  static EngineConfig c;
  return c;
}

}  // namespace

EngineConfig Config() {
  std::lock_guard<std::mutex> lock(ConfigMutex());
  return Stored();
}

void SetConfig(const EngineConfig& config) {
  std::lock_guard<std::mutex> lock(ConfigMutex());
  Stored() = config;
}

std::string DataDirectory() {
  std::string dir = Config().data_dir;
  if (dir.empty()) {
    if (const char* e = std::getenv("ROZW_EMBEDDED_DATA_DIR"); e && *e) {
      dir = e;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
      dir = std::string(x) + "/rozwiazania/embedded";
    } else {
      const char* home = std::getenv("HOME");
      dir = std::string(home && *home ? home : ".") + "/.local/share/rozwiazania/embedded";
    }
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace ociembedded
