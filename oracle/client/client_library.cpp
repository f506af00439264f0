/*
 * Finds, loads, initialises and unloads the client library and the transaction-server glue
 * library. All their state sits in one function-local TClientLibraryState guarded by one
 * re-entrant lock. LoadClientLibrary runs Discover (a forced OCIDLL, or a file chosen in the
 * Oracle home), then LoadFoundLibrary, then resolves the entry points into capability flags and
 * initialises the client; the first stage that fails makes it unload and raise with the collected
 * search log. UnloadClientLibrary runs the subscribed listeners first, then closes both libraries
 * and resets the state. LoadMTSLibrary loads the client first and looks for the glue library
 * beside it.
 */
#include "oracle/client/client_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/module_state.h"
#include "framework/core/process.h"
#include "framework/core/string_utils.h"
#include "oracle/client/library_candidates.h"
#include "oracle/client/oci_calls.h"
#include "oracle/client/oci_entry_points.h"
#include "oracle/client/oracle_home.h"

namespace {

// Each loading stage runs only while the previous one returned drFound; FailureText turns the
// first other value into the reason text.
enum TDiscoveryResult { drFound = 0, drNoLibrary = 1, drNotInitialized = 2, drNoHome = 3 };

struct TClientLibraryState {
  std::string OCIDLL;
  // True when the loader chose OCIDLL itself (discovery or UseLegacyClientLibrary), so the unload
  // clears it; a forced OCIDLL keeps it false and survives unloads.
  bool OCIDLLAuto = false;
  TOracleHomeState Home;
  std::vector<std::string> Log;
  void* Library = nullptr;
  // InitialPath is PATH as first seen, so every PrependToPath starts from it and repeated loads do
  // not stack directories.
  bool InitialPathSaved = false;
  std::string InitialPath;
  TClientCapabilities Caps;
  void* MTSLibrary = nullptr;
  std::string MTSPath;
  bool MTSAvailable = false;
  std::vector<std::function<void()>> UnloadListeners;
};

// Re-entrant because LoadMTSLibrary calls LoadClientLibrary under it, and unload listeners such as
// ClearNetServiceNameCaches take it again while the unload holds it.
TReentrantLock& Lock() {
  static TReentrantLock lock;
  return lock;
}

TClientLibraryState& State() {
  static TClientLibraryState state;
  return state;
}

void AddLog(const std::string& Line) { State().Log.push_back(Line); }

// "/usr/lib/libclntsh.so" gives "/usr/lib/" with the slash kept so a file name can be appended
// directly; a bare name gives "".
std::string DirectoryOf(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

std::string CurrentDirectory() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

// A lone "/" is kept so the root stays a usable PATH entry: "/opt/client//" gives "/opt/client".
std::string WithoutTrailingSlash(std::string Dir) {
  while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
  return Dir;
}

// Puts Dir first in PATH, starting each time from PATH as it was before the first change.
void PrependToPath(const std::string& Dir) {
  TClientLibraryState& s = State();
  if (!s.InitialPathSaved) {
    s.InitialPath = GetEnvironmentVariable("PATH");
    s.InitialPathSaved = true;
  }
  // An empty Dir (a bare library name) restores PATH as it was before any change.
  if (Dir.empty()) {
    SetEnvironmentVariable("PATH", s.InitialPath);
    return;
  }
  std::string path = s.InitialPath;
  const std::string entry = Dir + ":";
  // An earlier "Dir:" entry, compared case-insensitively, is removed so Dir appears once:
  // InitialPath "/x:/y" with Dir "/x" becomes "/x:/y".
  if (const std::size_t at = UpperCase(path).find(UpperCase(entry)); at != std::string::npos)
    path.erase(at, entry.size());
  SetEnvironmentVariable("PATH", path.empty() ? Dir : entry + path);
}

// Names only, in iteration order; a directory that cannot be read gives what was read before the
// error, possibly nothing.
std::vector<std::string> ListDirectory(const std::string& Dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(Dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

// Any non-empty OCIDLL (from the command line, SetOCIDLL or UseLegacyClientLibrary) is used as
// given, without checking that the file exists; only an empty one starts the search in the Oracle
// home.
TDiscoveryResult Discover() {
  TClientLibraryState& s = State();
  if (auto forced = FindCmdLineArg("OCIDLL")) {
    s.OCIDLL = *forced;
    s.OCIDLLAuto = false;
  }
  if (!s.OCIDLL.empty()) {
    AddLog("OCIDLL forced to " + s.OCIDLL);
    return drFound;
  }
  ComputeOracleHomeDir(s.Home);
  AddLog("OracleHomeKey: " + s.Home.HomeKey);
  AddLog("OracleHomeDir: " + s.Home.HomeDir);
  if (s.Home.HomeDir.empty()) return drNoHome;
  const std::string dir = s.Home.HomeHasBin
                              ? JoinPath(JoinPath(s.Home.HomeDir, kHomeLibrarySubdirectory), "")
                              : JoinPath(s.Home.HomeDir, "");
  const TLibraryChoice choice = ChooseClientLibrary(ListDirectory(dir), NativeLibraryNaming());
  for (const std::string& line : choice.FoundLog) AddLog(line);
  // The candidate log lines are kept even when no file qualifies, so the failure message shows
  // what was seen.
  if (choice.FileName.empty()) return drNoLibrary;
  s.OCIDLL = dir + choice.FileName;
  s.OCIDLLAuto = true;
  AddLog("Using: " + s.OCIDLL);
  return drFound;
}

// The library stays mapped after dlclose: a client keeps process-wide state (threads, caches,
// handle registries) that does not survive being unmapped, and a later load must find it intact.
void* OpenLibrary(const std::string& Path) {
  // RTLD_NOW resolves every symbol here, so a missing dependency fails the load instead of a later
  // call; RTLD_LOCAL keeps its symbols out of the global namespace.
  return dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

// The working directory to go back to after a load that had to enter the library's folder.
class TDirectoryRestorer {
 public:
  TDirectoryRestorer() = default;
  TDirectoryRestorer(const TDirectoryRestorer&) = delete;
  TDirectoryRestorer& operator=(const TDirectoryRestorer&) = delete;
  // Restores only when Enter succeeded; errors are ignored because a destructor has nobody to
  // tell.
  ~TDirectoryRestorer() {
    std::error_code ec;
    if (!saved_.empty()) std::filesystem::current_path(saved_, ec);
  }
  void Enter(const std::string& Dir) {
    const std::string previous = CurrentDirectory();
    std::error_code ec;
    std::filesystem::current_path(Dir, ec);
    // Only the first successful Enter saves, so later ones still return to the original directory;
    // a failed change saves nothing.
    if (!ec && saved_.empty()) saved_ = previous;
  }

 private:
  std::string saved_;
};

// Two attempts: the second from inside the library's directory (a client whose own libraries are
// found relative to it).
TDiscoveryResult LoadFoundLibrary(TDirectoryRestorer& Directory) {
  TClientLibraryState& s = State();
  const std::string dir = WithoutTrailingSlash(DirectoryOf(s.OCIDLL));
  PrependToPath(dir);
  s.Library = OpenLibrary(s.OCIDLL);
  if (s.Library) return drFound;
  // A bare name has no folder to enter, and the second attempt then repeats the first.
  if (!dir.empty()) Directory.Enter(dir);
  PrependToPath(dir);
  s.Library = OpenLibrary(s.OCIDLL);
  if (s.Library) return drFound;
  AddLog("LoadLibrary(" + s.OCIDLL + ") returned 0");
  // dlerror gives the text of the last failing dlopen, or null.
  if (const char* why = dlerror()) AddLog(why);
  return drNoLibrary;
}

std::string Quoted(const std::string& Text) { return " \"" + Text + "\""; }

// drNoLibrary with an empty OCIDLL means discovery chose no file; drNoHome lands in the default
// text.
std::string FailureText(TDiscoveryResult Result) {
  const std::string& dll = State().OCIDLL;
  switch (Result) {
    case drNoLibrary:
      return dll.empty() ? "Could not locate OCI dll" : "Could not load" + Quoted(dll);
    case drNotInitialized:
      return "Could not initialize" + Quoted(dll);
    default:
      return "SQL*Net not properly installed";
  }
}

// CR LF between lines, none at the end; an empty log gives "".
std::string JoinedLog() {
  std::string text;
  for (const std::string& line : State().Log) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

// A client that refuses to start is as unusable as one that lacks its entry points.
TDiscoveryResult InitializeClient() {
  const TClientCapabilities& caps = State().Caps;
  sword status = OCI_SUCCESS;
  // The two conditions exclude each other, so status holds at most one call's result; a client
  // with OCI81 runs neither and counts as initialised.
  if (caps.OPInit && !caps.OCI8) {
    status = oci::OpInit();
    if (status != OCI_SUCCESS) AddLog("opinit(0) returned " + std::to_string(status));
  }
  if (caps.OCI8 && !caps.OCI81) {
    status = oci::Initialize(OCI_THREADED | OCI_OBJECT);
    if (status != OCI_SUCCESS) AddLog("OCIInitialize(3) returned " + std::to_string(status));
  }
  return status == OCI_SUCCESS ? drFound : drNotInitialized;
}

// Program end: the subscribers (sessions first of all) let go, then the library goes.
void EnsureShutdownRegistered() {
  // call_once registers the shutdown hook a single time, however many load and unload cycles
  // follow.
  static std::once_flag once;
  std::call_once(once, [] { RegisterModuleShutdown("oracle client", UnloadClientLibrary); });
}

}  // namespace

void LoadClientLibrary() {
  TReentrantLockGuard guard(&Lock());
  TClientLibraryState& s = State();
  if (s.Library) return;
  EnsureShutdownRegistered();
  // The log holds only this attempt's search, and the unload does not clear it, so ClientLoadLog
  // still shows it after a failure.
  s.Log.clear();
  // Lives to the end of the function, so the working directory is restored after initialisation
  // and also when the function throws.
  TDirectoryRestorer directory;
  TDiscoveryResult result = Discover();
  if (result == drFound) result = LoadFoundLibrary(directory);
  if (result == drFound) {
    s.Caps = ResolveClientEntryPoints(s.Library, MutableOCIEntryPoints());
    // A library exporting neither the OCI7 nor the OCI8 entry points is treated as one that did
    // not initialise.
    if (!s.Caps.OCI7 && !s.Caps.OCI8) result = drNotInitialized;
  }
  if (result == drFound) result = InitializeClient();
  if (result != drFound) {
    // Built before the unload, which clears an automatically chosen OCIDLL that FailureText names.
    const std::string message =
        "Initialization error\r\n" + FailureText(result) + "\r\n\r\n" + JoinedLog();
    UnloadClientLibrary();
    throw Exception(message);
  }
}

void UnloadClientLibrary() noexcept {
  TReentrantLockGuard guard(&Lock());
  TClientLibraryState& s = State();
  // Iterates over a copy, so a listener that subscribes during the unload cannot invalidate the
  // loop.
  for (const auto& listener : std::vector(s.UnloadListeners)) {
    try {
      listener();
    } catch (...) {
      // Unloading goes on: whatever a listener kept dies with the library anyway.
    }
  }
  // RTLD_NODELETE keeps both mapped after dlclose; the handles are dropped and the entry-point
  // tables reset so nothing calls through them until the next load.
  if (s.MTSLibrary) dlclose(s.MTSLibrary);
  if (s.Library) dlclose(s.Library);
  s.MTSLibrary = nullptr;
  s.Library = nullptr;
  if (s.OCIDLLAuto) s.OCIDLL.clear();
  s.OCIDLLAuto = false;
  // A home name given by the program survives; one the discovery picked is forgotten with the rest
  // of the home state.
  const std::string home_name = s.Home.HomeNameAuto ? std::string() : s.Home.HomeName;
  s.Home = TOracleHomeState{};
  s.Home.HomeName = home_name;
  s.Caps = TClientCapabilities{};
  MutableOCIEntryPoints() = TOCIEntryPoints{};
  MutableMTSEntryPoints() = TMTSEntryPoints{};
  s.MTSAvailable = false;
  s.MTSPath.clear();
}

void SubscribeClientUnload(std::function<void()> Listener) {
  TReentrantLockGuard guard(&Lock());
  State().UnloadListeners.push_back(std::move(Listener));
}

void LoadMTSLibrary() {
  TReentrantLockGuard guard(&Lock());
  TClientLibraryState& s = State();
  if (s.MTSLibrary) return;
  // Raises when the client cannot load; the glue file is sought in the client's directory, or
  // relative to the working directory when OCIDLL is a bare name.
  LoadClientLibrary();
  if (s.MTSPath.empty()) {
    const std::string dir = DirectoryOf(s.OCIDLL);
    // liboramts10.so is preferred; liboramts.so is taken when the first is absent.
    s.MTSPath = dir + "liboramts10.so";
    if (!FileExists(s.MTSPath)) s.MTSPath = dir + "liboramts.so";
  }
  std::string failure;
  if (!FileExists(s.MTSPath)) {
    failure = "Could not locate" + Quoted(s.MTSPath);
  } else if (!(s.MTSLibrary = OpenLibrary(s.MTSPath))) {
    failure = "Could not load" + Quoted(s.MTSPath);
  } else if (!ResolveMTSEntryPoints(s.MTSLibrary, MutableMTSEntryPoints())) {
    failure = "Could not initialize" + Quoted(s.MTSPath);
    dlclose(s.MTSLibrary);
    s.MTSLibrary = nullptr;
    s.MTSPath.clear();
  }
  if (!failure.empty()) throw Exception("Initialization error\r\n" + failure);
  s.MTSAvailable = true;
}

bool ClientLibraryLoaded() {
  TReentrantLockGuard guard(&Lock());
  return State().Library != nullptr;
}

// Generates one locked getter per capability flag.
#define CAPABILITY(Function, Field)     \
  bool Function() {                     \
    TReentrantLockGuard guard(&Lock()); \
    return State().Caps.Field;          \
  }
CAPABILITY(OCI7Available, OCI7)
CAPABILITY(OLogAvailable, OLog)
CAPABILITY(OPInitAvailable, OPInit)
CAPABILITY(OCI8Available, OCI8)
CAPABILITY(OCI81Available, OCI81)
CAPABILITY(OCI9Available, OCI9)
CAPABILITY(OCI92Available, OCI92)
#undef CAPABILITY

bool MTSAvailable() {
  TReentrantLockGuard guard(&Lock());
  return State().MTSAvailable;
}

std::string OCIDLL() {
  TReentrantLockGuard guard(&Lock());
  return State().OCIDLL;
}

void SetOCIDLL(const std::string& Value) {
  TReentrantLockGuard guard(&Lock());
  State().OCIDLL = Value;
  // Marked as forced, so the unload keeps it.
  State().OCIDLLAuto = false;
}

void UseLegacyClientLibrary(const std::string& FileName) {
  TReentrantLockGuard guard(&Lock());
  TClientLibraryState& s = State();
  // Applies only when nothing chose a library yet, and marks the choice as the loader's, so the
  // next unload clears it.
  if (!s.OCIDLL.empty()) return;
  s.OCIDLL = FileName;
  s.OCIDLLAuto = true;
}

std::string MTSLibraryPath() {
  TReentrantLockGuard guard(&Lock());
  return State().MTSPath;
}

std::string OracleHomeKey() {
  TReentrantLockGuard guard(&Lock());
  // Fills HomeKey into the shared home state before returning it.
  ComputeOracleHomeKey(State().Home);
  return State().Home.HomeKey;
}

std::string OracleHomeDir() {
  TReentrantLockGuard guard(&Lock());
  return State().Home.HomeDir;
}

std::string ClientLoadLog() {
  TReentrantLockGuard guard(&Lock());
  return JoinedLog();
}

// Lets other modules guard their own caches with this same lock.
TReentrantLock& ClientLibraryLock() { return Lock(); }
