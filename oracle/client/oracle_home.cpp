/*
 * Chooses the installed Oracle home and finds its directory from the machine registry.
 * InstalledHomes gathers the numbered HOMEn keys and then the KEY_ keys, keeps the first home of
 * each name and sorts them by name; PickHome then chooses one. ComputeOracleHomeKey caches that
 * choice in the state. ComputeOracleHomeDir turns the choice into a directory, falling back to
 * ORACLE_HOME and then to the PATH directory holding the client library. A home counts only when
 * its library subfolder exists.
 */
#include "oracle/client/oracle_home.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "framework/core/process.h"
#include "framework/core/registry.h"
#include "framework/core/string_list.h"
#include "framework/core/string_utils.h"
#include "oracle/client/library_candidates.h"

namespace {

constexpr const char* kOracleKey = "SOFTWARE\\ORACLE";
constexpr std::size_t kRegistryTextLimit = 1023;

struct TInstalledHome {
  std::string Name;
  std::string Key;
};

bool HomeHasLibraryFolder(const std::string& Home) {
  return !Home.empty() && DirectoryExists(JoinPath(Home, kHomeLibrarySubdirectory));
}

std::string LibraryFolderOf(const std::string& Home) {
  return JoinPath(Home, kHomeLibrarySubdirectory);
}

void AddHome(std::vector<TInstalledHome>& Homes, TInstalledHome Home) {
  for (const TInstalledHome& h : Homes)
    if (SameText(h.Name, Home.Name)) return;
  Homes.push_back(std::move(Home));
}

// HOME0, HOME1 … as counted by ALL_HOMES\HOME_COUNTER.
void AddNumberedHomes(std::vector<TInstalledHome>& Homes) {
  const std::string counter =
      ReadMachineRegistryString("SOFTWARE\\ORACLE\\ALL_HOMES", "HOME_COUNTER");
  char* end = nullptr;
  const long n = std::strtol(counter.c_str(), &end, 10);
  // An empty counter is refused explicitly because strtol would leave end on its terminator;
  // trailing text such as "2x" is refused too.
  if (counter.empty() || *end != '\0') return;
  // At least one home is sought even for a counter of 0 or below, and unusable HOMEn keys do not
  // count. With counter 2, a HOME0 lacking the folder, and usable HOME1 and HOME2, the loop adds
  // HOME1 and HOME2.
  const long wanted = std::max(n, 1L);
  long added = 0;
  for (int number = 0; number <= 999 && added < wanted; ++number) {
    const std::string key = std::string(kOracleKey) + "\\HOME" + std::to_string(number);
    const std::string home = ReadMachineRegistryString(key, "ORACLE_HOME");
    const std::string name = ReadMachineRegistryString(key, "ORACLE_HOME_NAME");
    if (home.empty() || name.empty() || !HomeHasLibraryFolder(home)) continue;
    AddHome(Homes, {name, key});
    ++added;
  }
}

// Every SOFTWARE\ORACLE\KEY_<name> with a usable home.
void AddKeyHomes(std::vector<TInstalledHome>& Homes) {
  TStringList names;
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(kOracleKey)) return;
    registry.GetKeyNames(names);
  } catch (...) {
    return;
  }
  for (int i = 0; i < names.Count(); ++i) {
    const std::string sub = names.Strings(i);
    if (!StartsText("KEY_", sub)) continue;
    const std::string key = std::string(kOracleKey) + "\\" + sub;
    if (!HomeHasLibraryFolder(ReadMachineRegistryString(key, "ORACLE_HOME"))) continue;
    // The name is the subkey without its four-character KEY_ prefix; a name already taken by a
    // numbered home keeps that home.
    AddHome(Homes, {sub.substr(4), key});
  }
}

std::vector<TInstalledHome> InstalledHomes() {
  std::vector<TInstalledHome> homes;
  AddNumberedHomes(homes);
  AddKeyHomes(homes);
  std::stable_sort(homes.begin(), homes.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.Name, b.Name) < 0; });
  return homes;
}

// The wanted name first; else the home whose library folder comes earliest in PATH; else the last.
const TInstalledHome& PickHome(const std::vector<TInstalledHome>& Homes,
                               const std::string& Wanted) {
  const std::string path = UpperCase(GetEnvironmentVariable("PATH"));
  const TInstalledHome* best = nullptr;
  std::size_t best_pos = std::string::npos;
  for (const TInstalledHome& h : Homes) {
    // A match on the wanted name returns at once, even if another home comes earlier in PATH.
    if (!Wanted.empty() && UpperCase(h.Name) == Wanted) return h;
    const std::string folder =
        UpperCase(LibraryFolderOf(ReadMachineRegistryString(h.Key, "ORACLE_HOME")));
    const std::size_t pos = path.find(folder);
    // Strict less-than keeps the earlier sorted home on a tie; with PATH "/u/b/lib:/u/a/lib", home
    // B is found at 0 and wins over A at 9.
    if (pos != std::string::npos && pos < best_pos) {
      best = &h;
      best_pos = pos;
    }
  }
  return best ? *best : Homes.back();
}

}  // namespace

std::string ReadMachineRegistryString(const std::string& Key, const std::string& Name) {
  if (Key.empty()) return "";
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(Key) || !registry.ValueExists(Name)) return "";
    std::string text = registry.GetDataType(Name) == rdInteger
                           ? std::to_string(registry.ReadInteger(Name))
                           : registry.ReadString(Name);
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    if (text.size() > kRegistryTextLimit) text.resize(kRegistryTextLimit);
    return text;
  } catch (...) {
    return "";
  }
}

void ComputeOracleHomeKey(TOracleHomeState& State) {
  if (State.HomeKeyComputed) return;
  // The state is marked computed before the work, so the fallback key and a key cleared below are
  // cached as well.
  State.HomeKeyComputed = true;
  const std::vector<TInstalledHome> homes = InstalledHomes();
  if (homes.empty()) {
    State.HomeKey = kOracleKey;
  } else {
    // An ORACLEHOME command-line argument takes precedence over a remembered HomeName.
    const std::string wanted = UpperCase(FindCmdLineArg("ORACLEHOME").value_or(State.HomeName));
    const TInstalledHome& chosen = PickHome(homes, wanted);
    State.HomeKey = chosen.Key;
    if (State.HomeName.empty()) {
      State.HomeName = chosen.Name;
      State.HomeNameAuto = true;
    }
  }
  // The chosen key, or the bare base key, is kept only if its ORACLE_HOME has the library
  // subfolder; otherwise HomeKey ends up empty.
  if (!HomeHasLibraryFolder(ReadMachineRegistryString(State.HomeKey, "ORACLE_HOME")))
    State.HomeKey.clear();
}

void ComputeOracleHomeDir(TOracleHomeState& State) {
  State.HomeHasBin = true;
  ComputeOracleHomeKey(State);
  State.HomeDir = ReadMachineRegistryString(State.HomeKey, "ORACLE_HOME");
  if (!State.HomeDir.empty()) return;
  State.HomeKey.clear();
  std::string env = GetEnvironmentVariable("ORACLE_HOME");
  if (env.size() > 10000) env.resize(10000);
  // "." counts as unset; a set ORACLE_HOME is accepted even without the library subfolder, and
  // HomeHasBin records whether it has one.
  if (!env.empty() && env != ".") {
    State.HomeDir = env;
    State.HomeHasBin = HomeHasLibraryFolder(env);
    return;
  }
  std::string dir = FindFileOnPath(PreferredClientLibraryName(NativeLibraryNaming()));
  const std::string suffix = std::string("/") + kHomeLibrarySubdirectory;
  // A directory such as "/opt/ora/lib" becomes "/opt/ora" with HomeHasBin true; any other
  // directory, or "" when nothing was found, stays as is with HomeHasBin false.
  if (dir.size() >= 5 && EndsText(suffix, dir)) {
    dir.resize(dir.size() - suffix.size());
    State.HomeHasBin = true;
  } else {
    State.HomeHasBin = false;
  }
  State.HomeDir = dir;
}

std::string FindFileOnPath(const std::string& FileName) {
  const std::string path = GetEnvironmentVariable("PATH");
  std::size_t start = 0;
  // Using <= lets the segment after a trailing colon be visited; empty segments are skipped rather
  // than read as the current directory.
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (!dir.empty() && FileExists(JoinPath(dir, FileName))) return dir;
    start = end + 1;
  }
  return "";
}

std::string JoinPath(const std::string& Dir, const std::string& Name) {
  if (Dir.empty() || Dir.back() == '/') return Dir + Name;
  return Dir + "/" + Name;
}

bool DirectoryExists(const std::string& Path) {
  std::error_code ec;
  return !Path.empty() && std::filesystem::is_directory(Path, ec);
}

bool FileExists(const std::string& Path) {
  std::error_code ec;
  return !Path.empty() && std::filesystem::is_regular_file(Path, ec);
}
