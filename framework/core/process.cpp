/*
 * Holds the command line in a mutex-guarded static, set by SetCmdLineArgs or read once from
 * /proc/self/cmdline on first use; every accessor works on a copy taken under the lock.
 * Environment reads and writes share a second mutex, so getenv never races setenv or unsetenv
 * within these functions.
 */
#include "framework/core/process.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {

struct TCommandLine {
  std::mutex lock;
  bool set = false;
  std::vector<std::string> args;
};

TCommandLine& CommandLine() {
  static TCommandLine state;
  return state;
}

std::vector<std::string> ReadProcCmdLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string::size_type start = 0;
  // Arguments end in NUL. The loop stops at the end, so the final NUL adds no empty argument,
  // while inner empty ones stay: "a\0\0b\0" gives "a", "", "b". An unreadable file yields no
  // arguments.
  while (start < all.size()) {
    auto end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

std::vector<std::string> Args() {
  TCommandLine& cl = CommandLine();
  std::lock_guard<std::mutex> guard(cl.lock);
  if (!cl.set) {
    cl.args = ReadProcCmdLine();
    cl.set = true;
  }
  // Returned by value, so callers never hold the lock and a later SetCmdLineArgs does not change a
  // copy in use.
  return cl.args;
}

// Local ASCII helper; argument names are plain ASCII words.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// At most Limit bytes, backing off so no UTF-8 sequence is cut in two.
std::string CutUtf8(const std::string& s, size_t Limit) {
  if (s.size() <= Limit) return s;
  size_t n = Limit;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

std::mutex& EnvLock() {
  static std::mutex lock;
  return lock;
}

bool ValidEnvName(const std::string& Name) {
  return !Name.empty() && Name.find('=') == std::string::npos &&
         Name.find('\0') == std::string::npos;
}

}  // namespace

void SetCmdLineArgs(std::vector<std::string> NewArgs) {
  TCommandLine& cl = CommandLine();
  std::lock_guard<std::mutex> guard(cl.lock);
  cl.args = std::move(NewArgs);
  cl.set = true;
}

void SetCmdLineArgs(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Stops at argc or at the first null entry, whichever comes first.
  for (int i = 0; i < argc && argv && argv[i]; ++i) args.emplace_back(argv[i]);
  SetCmdLineArgs(std::move(args));
}

int ParamCount() {
  auto args = Args();
  // Element 0 is the program, so it is not counted.
  return args.empty() ? 0 : static_cast<int>(args.size()) - 1;
}

std::string ParamStr(int Index) {
  auto args = Args();
  if (Index < 0 || Index >= static_cast<int>(args.size())) return "";
  return args[static_cast<size_t>(Index)];
}

std::optional<std::string> FindCmdLineArg(const std::string& Name) {
  if (Name.empty()) return std::nullopt;
  const std::string prefix = Name + "=";
  auto args = Args();
  // Skips the program name; the first argument that matches "Name=" case-insensitively wins, and
  // its value is cut to 255 bytes.
  for (size_t i = 1; i < args.size(); ++i)
    if (StartsWithNoCase(args[i], prefix)) return CutUtf8(args[i].substr(prefix.size()), 255);
  return std::nullopt;
}

std::string GetEnvironmentVariable(const std::string& Name) {
  return FindEnvironmentVariable(Name).value_or("");
}

std::optional<std::string> FindEnvironmentVariable(const std::string& Name) {
  if (!ValidEnvName(Name)) return std::nullopt;
  std::lock_guard<std::mutex> guard(EnvLock());
  const char* value = std::getenv(Name.c_str());
  if (!value) return std::nullopt;
  // Copied while the lock is held, since a setenv through these functions may replace the storage
  // that getenv returned.
  return std::string(value);
}

bool SetEnvironmentVariable(const std::string& Name, const std::string& Value) {
  if (!ValidEnvName(Name) || Value.find('\0') != std::string::npos) return false;
  std::lock_guard<std::mutex> guard(EnvLock());
  return ::setenv(Name.c_str(), Value.c_str(), 1) == 0;
}

bool UnsetEnvironmentVariable(const std::string& Name) {
  if (!ValidEnvName(Name)) return false;
  std::lock_guard<std::mutex> guard(EnvLock());
  return ::unsetenv(Name.c_str()) == 0;
}
