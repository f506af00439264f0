/*
 * Finds tnsnames.ora and sqlnet.ora for the loaded client and lists the net service names. The
 * path, the default domain and the sorted alias list are cached until the next client unload
 * clears them. NamesFilePath loads the client to choose the directory, DefaultDomain reads
 * sqlnet.ora beside that file, and AliasList walks tnsnames.ora through TAliasCollector, which
 * follows ifile includes. Every public function holds the loader's lock, and a failing read yields
 * a fallback path, an empty domain or the aliases gathered so far instead of an exception.
 */
#include "oracle/client/net_service_names.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "framework/core/process.h"
#include "framework/core/string_list.h"
#include "framework/core/string_utils.h"
#include "oracle/client/client_library.h"
#include "oracle/client/oracle_home.h"

namespace {

// ReadFile at nesting 17 returns at once, so includes go at most sixteen levels deep.
constexpr int kMaxIncludeDepth = 16;

struct TNetCaches {
  std::optional<std::string> NamesFile;
  std::optional<std::string> Domain;
  std::optional<std::vector<std::string>> Aliases;
};

// The static initialiser subscribes the cache reset to the client unload once, on first access.
TNetCaches& Caches() {
  static TNetCaches caches;
  // The names were found for the library that is loaded; a later one may use other files.
  static const bool subscribed = (SubscribeClientUnload(ClearNetServiceNameCaches), true);
  (void)subscribed;
  return caches;
}

// Splits on LF and drops a CR before it; a final newline adds no empty line, while "a\n\nb" gives
// three lines.
std::vector<std::string> SplitLines(std::string_view Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < Text.size()) {
    std::size_t end = Text.find('\n', start);
    if (end == std::string_view::npos) end = Text.size();
    std::string line(Text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::optional<std::string> ReadTextFile(const std::string& FileName) {
  if (!FileExists(FileName)) return std::nullopt;
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Kept sorted case-insensitively; a name that differs only in case from one already present is
// dropped, so the first spelling stays.
void AddAlias(std::vector<std::string>& Aliases, const std::string& Name) {
  auto less = [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; };
  auto at = std::lower_bound(Aliases.begin(), Aliases.end(), Name, less);
  if (at == Aliases.end() || CompareText(*at, Name) != 0) Aliases.insert(at, Name);
}

// Text of a line outside parentheses; Depth carries over from line to line.
std::string TopLevelText(const std::string& Line, int& Depth) {
  std::string collected;
  for (char c : Line) {
    if (c == '(') ++Depth;
    if (Depth == 0 && static_cast<unsigned char>(c) > 31) collected += c;
    if (c == ')') --Depth;
  }
  return Trim(collected);
}

class TAliasCollector {
 public:
  TAliasCollector(const std::string& Domain, const TTextFileReader& Reader,
                  std::vector<std::string>& Aliases)
      : strip_world_(SameText(Domain, "WORLD")),
        suffix_("." + Domain),
        reader_(Reader),
        aliases_(Aliases) {}

  void ReadFile(std::string FileName, int Nesting) {
    if (Nesting > kMaxIncludeDepth) return;
    while (StartsStr("\\\\\\", FileName)) FileName.erase(0, 1);
    // A file read once has given all its names: reading it again (a file that includes itself, or
    // several includes of one file) would only multiply the work, exponentially with the nesting.
    if (!read_.insert(FileName).second) return;
    const std::optional<std::string> text = reader_(FileName);
    if (!text) return;
    int depth = 0;
    // Set by "IFILE =" with nothing after it: the next top-level text without "=" is then read as
    // the included file's name.
    bool include_pending = false;
    for (const std::string& line : SplitLines(*text)) {
      if (!line.empty() && line[0] == '#') continue;
      const std::string top = TopLevelText(line, depth);
      if (!top.empty()) Entry(top, include_pending, Nesting);
    }
  }

 private:
  void Entry(const std::string& Text, bool& IncludePending, int Nesting) {
    const std::size_t eq = Text.find('=');
    if (eq == std::string::npos) {
      if (IncludePending) {
        IncludePending = false;
        ReadFile(Text, Nesting + 1);
      }
      return;
    }
    std::string name = Trim(std::string_view(Text).substr(0, eq));
    const std::string value = Trim(std::string_view(Text).substr(eq + 1));
    // With domain WORLD, "ORCL.WORLD" becomes "ORCL"; a name that is only ".WORLD" stays as it is.
    if (strip_world_ && name.size() > suffix_.size() && EndsText(suffix_, name))
      name.resize(name.size() - suffix_.size());
    if (LowerCase(name) == "ifile") {
      if (value.empty())
        IncludePending = true;
      else
        ReadFile(value, Nesting + 1);
      return;
    }
    // Each non-empty comma-separated name before "=" becomes an alias, so "A, B = (…)" can give
    // both.
    TStringList parts;
    parts.SetCommaText(name);
    for (int i = 0; i < parts.Count(); ++i)
      if (!parts.Strings(i).empty()) AddAlias(aliases_, parts.Strings(i));
  }

  bool strip_world_;
  std::string suffix_;
  const TTextFileReader& reader_;
  std::vector<std::string>& aliases_;
  std::set<std::string> read_;
};

// Order: $TNS_ADMIN cut to 1000 characters, TNS_ADMIN under the home key, then under
// SOFTWARE\ORACLE, then the NET80 or NET20 value plus "admin", and finally the home directory with
// "net80/admin" for an OCI8 client before OCI81, else "network/admin".
std::string NamesDirectory() {
  std::string dir = GetEnvironmentVariable("TNS_ADMIN");
  if (dir.size() > 1000) dir.resize(1000);
  if (!dir.empty()) return dir;
  const std::string key = OracleHomeKey();
  dir = ReadMachineRegistryString(key, "TNS_ADMIN");
  if (!dir.empty()) return dir;
  if (!SameText(key, "SOFTWARE\\ORACLE")) {
    dir = ReadMachineRegistryString("SOFTWARE\\ORACLE", "TNS_ADMIN");
    if (!dir.empty()) return dir;
  }
  dir = ReadMachineRegistryString(key, OCI8Available() ? "NET80" : "NET20");
  if (!dir.empty()) return JoinPath(dir, "admin");
  const bool net80 = OCI8Available() && !OCI81Available();
  return JoinPath(OracleHomeDir(), net80 ? "net80/admin" : "network/admin");
}

std::string DirectoryOf(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

}  // namespace

std::string NamesFilePath() {
  TReentrantLockGuard guard(&ClientLibraryLock());
  TNetCaches& caches = Caches();
  if (caches.NamesFile) return *caches.NamesFile;
  OracleHomeKey();
  LoadClientLibrary();
  std::string path;
  // Any failure of the lookup falls back to a bare "tnsnames.ora", relative to the working
  // directory.
  try {
    path = JoinPath(NamesDirectory(), "tnsnames.ora");
  } catch (...) {
    path = "tnsnames.ora";
  }
  caches.NamesFile = path;
  return path;
}

std::string DefaultDomain() {
  TReentrantLockGuard guard(&ClientLibraryLock());
  TNetCaches& caches = Caches();
  if (caches.Domain) return *caches.Domain;
  // For a bare "tnsnames.ora" the directory is "", so sqlnet.ora is read relative to the working
  // directory as well.
  const std::string sqlnet = DirectoryOf(NamesFilePath()) + "sqlnet.ora";
  std::string domain;
  try {
    if (auto text = ReadTextFile(sqlnet)) domain = ParseDefaultDomain(*text);
  } catch (...) {
  }
  caches.Domain = domain;
  return domain;
}

std::vector<std::string> AliasList() {
  TReentrantLockGuard guard(&ClientLibraryLock());
  TNetCaches& caches = Caches();
  if (caches.Aliases) return *caches.Aliases;
  const std::string file = NamesFilePath();
  const std::string domain = DefaultDomain();
  std::vector<std::string> aliases;
  try {
    CollectAliases(file, domain, ReadTextFile, aliases);
  } catch (...) {
  }
  caches.Aliases = aliases;
  return aliases;
}

void ClearNetServiceNameCaches() noexcept {
  TReentrantLockGuard guard(&ClientLibraryLock());
  Caches() = TNetCaches{};
}

// The first key equal to "names.default_domain" regardless of case wins, its value trimmed; ""
// when no line has it.
std::string ParseDefaultDomain(std::string_view SqlNetText) {
  for (const std::string& line : SplitLines(SqlNetText)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (LowerCase(Trim(std::string_view(line).substr(0, eq))) == "names.default_domain")
      return Trim(std::string_view(line).substr(eq + 1));
  }
  return "";
}

void CollectAliases(const std::string& FileName, const std::string& Domain,
                    const TTextFileReader& Reader, std::vector<std::string>& Aliases) {
  // A fresh collector per call, so its read-once set covers only this walk.
  TAliasCollector(Domain, Reader, Aliases).ReadFile(FileName, 0);
}
