/*
 * Holds the registry text format and the on-disk store built on it. RegistryHive keeps keys in a
 * map indexed by case-folded full path, and each key keeps its stored spelling and an ordered
 * value list. Parse builds a hive through CreateKey and SetValue, line by line; Serialize writes
 * it back in map order. RegistryStore maps each root to one file. Read caches the parsed hive per
 * root and reloads it when the file stamp moves. Modify re-reads and re-parses under a lock file,
 * applies the caller's change and writes the file only when the text differs.
 */
#include "framework/core/registry_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "framework/core/exceptions.h"
#include "framework/core/unicode_case.h"
#include "framework/core/utf8.h"

namespace {

constexpr std::string_view kHeader = "; registry store v1";

// Folds each decoded code point with unicode::FoldCase, so "Software" and "SOFTWARE" give the same
// key. Bytes that do not decode as UTF-8 are copied unchanged, so damaged names still compare byte
// for byte.
std::string FoldName(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    const utf8::Unit u = utf8::DecodeAt(s, pos);
    if (u.valid) {
      utf8::Append(out, unicode::FoldCase(u.code_point));
    } else {
      out += s[pos];
    }
    pos += u.length;
  }
  return out;
}

// Empty components are dropped; "A\\B\" gives {"A", "B"}, and "" gives no parts (the root).
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Joins the first count parts; CreateKey uses this to walk the prefixes "A", then "A\B", and so
// on.
std::string JoinPath(const std::vector<std::string_view>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += '\\';
    out.append(parts[i]);
  }
  return out;
}

std::string_view LastComponent(std::string_view path) {
  const auto at = path.rfind('\\');
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

// Lower-case digits on output; HexDigit accepts either case on input.
const char kHex[] = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHexByte(std::string& out, unsigned char b) {
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

// ---- key paths: %HH for '%', '[', ']' and control characters ----

std::string EscapeKeyPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '%' || c == '[' || c == ']' || b < 0x20 || b == 0x7F) {
      out += '%';
      AppendHexByte(out, b);
    } else {
      out += c;
    }
  }
  return out;
}

// Decodes only a '%' followed by two hex digits; any other '%' is kept literally, so damaged text
// still yields a path.
std::string UnescapeKeyPath(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // i + 2 < size guarantees both digit positions exist; "%4" at the end is copied as is.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ---- quoted strings: \\ \" \n \r \t \xHH ----

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          out += "\\x";
          AppendHexByte(out, b);
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

// Reads a quoted string at text[pos]; advances pos past the closing quote. False when damaged.
bool Unquote(std::string_view text, std::size_t& pos, std::string& out) {
  // The text after the opening quote is scanned until an unescaped closing quote. An unknown
  // escape, a cut \x sequence or a missing closing quote makes the whole string damaged. Decoded
  // characters are appended to out as they are read, so out holds partial text on failure.
  if (pos >= text.size() || text[pos] != '"') return false;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      pos = i + 1;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        // Both hex digits must lie inside the text, i.e. positions i+1 and i+2.
        if (i + 2 >= text.size()) return false;
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

// Integers are always eight hex digits, e.g. 42 becomes dword:0000002a. rdUnknown is written as
// hex: and so reads back as rdBinary.
std::string FormatValue(const RegistryValue& v) {
  switch (v.type) {
    case rdString:
      return "sz:" + Quote(v.data);
    case rdExpandString:
      return "expand_sz:" + Quote(v.data);
    case rdInteger: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v.dword));
      return std::string("dword:") + buf;
    }
    case rdBinary:
    case rdUnknown: {
      std::string out = "hex:";
      for (std::size_t i = 0; i < v.data.size(); ++i) {
        if (i) out += ',';
        AppendHexByte(out, static_cast<unsigned char>(v.data[i]));
      }
      return out;
    }
  }
  return {};
}

bool ParseValue(std::string_view text, RegistryValue& v) {
  std::size_t pos = 0;
  // The value must end right after the closing quote; trailing text rejects the line.
  if (text.starts_with("sz:") || text.starts_with("expand_sz:")) {
    v.type = text.starts_with("sz:") ? rdString : rdExpandString;
    // The first ':' ends the type prefix, so any ':' inside the quoted text is not mistaken for
    // it.
    pos = text.find(':') + 1;
    return Unquote(text, pos, v.data) && pos == text.size();
  }
  if (text.starts_with("dword:")) {
    const std::string_view digits = text.substr(6);
    // At most eight digits keeps the value within 32 bits, so the shift-and-add cannot overflow;
    // "dword:2a" gives 42.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t value = 0;
    for (char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      value = value * 16 + static_cast<std::uint32_t>(d);
    }
    v.type = rdInteger;
    v.dword = value;
    return true;
  }
  // Bytes are two hex digits each, separated by single commas; "hex:" alone is an empty value.
  if (text.starts_with("hex:")) {
    const std::string_view bytes = text.substr(4);
    v.type = rdBinary;
    // Tracing "01,ff": i=0 reads 01 and sees ',' at 2; i=3 reads ff at the end. "01," fails the
    // trailing-comma test.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
      if (i + 2 > bytes.size()) return false;
      const int hi = HexDigit(bytes[i]), lo = HexDigit(bytes[i + 1]);
      if (hi < 0 || lo < 0) return false;
      if (i + 2 < bytes.size() && bytes[i + 2] != ',') return false;
      if (i + 3 == bytes.size()) return false;  // trailing comma
      v.data += static_cast<char>(hi * 16 + lo);
    }
    return true;
  }
  return false;
}

}  // namespace

// ---- RegistryHive -----------------------------------------------------------------------------

std::string RegistryHive::Fold(std::string_view path) {
  // Path lookup ignores empty components and letter case: "\Software\\FIRM" and "software\firm"
  // find the same key.
  const auto parts = SplitPath(path);
  return FoldName(JoinPath(parts, parts.size()));
}

// The root entry under "" exists from construction, and DeleteKey refuses to erase it.
RegistryHive::RegistryHive() { keys_.emplace(std::string(), Key{}); }

RegistryHive::Key* RegistryHive::Find(std::string_view path) {
  const auto it = keys_.find(Fold(path));
  return it == keys_.end() ? nullptr : &it->second;
}

const RegistryHive::Key* RegistryHive::Find(std::string_view path) const {
  const auto it = keys_.find(Fold(path));
  return it == keys_.end() ? nullptr : &it->second;
}

bool RegistryHive::KeyExists(std::string_view path) const { return Find(path) != nullptr; }

std::string RegistryHive::StoredPath(std::string_view path) const {
  const Key* key = Find(path);
  return key ? key->path : std::string();
}

// Walks every prefix, so missing parents are made. Existing components keep their stored spelling,
// and new ones are appended to the parent's. With "Software" present, creating "SOFTWARE\New"
// stores "Software\New". An existing key is left unchanged.
void RegistryHive::CreateKey(std::string_view path) {
  const auto parts = SplitPath(path);
  std::string stored;
  for (std::size_t n = 1; n <= parts.size(); ++n) {
    const std::string folded = FoldName(JoinPath(parts, n));
    auto it = keys_.find(folded);
    if (it == keys_.end()) {
      std::string spelled =
          stored.empty() ? std::string(parts[n - 1]) : stored + "\\" + std::string(parts[n - 1]);
      it = keys_.emplace(folded, Key{std::move(spelled), {}}).first;
    }
    stored = it->second.path;
  }
}

// In the ordered map every descendant's folded path starts with folded plus '\', so they form one
// run from lower_bound(prefix). Requiring the separator keeps the sibling "AB" when "A" is
// deleted. An empty fold (the root) is refused.
bool RegistryHive::DeleteKey(std::string_view path) {
  const std::string folded = Fold(path);
  if (folded.empty() || !keys_.erase(folded)) return false;
  const std::string prefix = folded + "\\";
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix);)
    it = keys_.erase(it);
  return true;
}

// Every key is in the map with its full path, so direct children are the entries under prefix with
// no further '\'. Names use the stored spelling of the last component. Order follows the folded
// paths, not creation.
std::vector<std::string> RegistryHive::SubKeyNames(std::string_view path) const {
  std::vector<std::string> names;
  const std::string folded = Fold(path);
  if (!KeyExists(path)) return names;
  // For the root the prefix is "", so the scan covers the whole map and the depth test keeps only
  // top-level keys.
  const std::string prefix = folded.empty() ? std::string() : folded + "\\";
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix);
       ++it) {
    if (it->first.size() == prefix.size()) continue;                         // the root itself
    if (it->first.find('\\', prefix.size()) != std::string::npos) continue;  // deeper
    names.emplace_back(LastComponent(it->second.path));
  }
  return names;
}

bool RegistryHive::HasSubKeys(std::string_view path) const { return !SubKeyNames(path).empty(); }

// A linear scan with folded comparison; names are unique up to case, so at most one entry matches.
const RegistryValue* RegistryHive::FindValue(std::string_view path, std::string_view name) const {
  const Key* key = Find(path);
  if (!key) return nullptr;
  const std::string folded = FoldName(name);
  for (const auto& [n, v] : key->values)
    if (FoldName(n) == folded) return &v;
  return nullptr;
}

// An existing value keeps its first name spelling and position and only gets the new data; a new
// name goes to the end.
void RegistryHive::SetValue(std::string_view path, std::string_view name, RegistryValue value) {
  CreateKey(path);
  Key* key = Find(path);
  const std::string folded = FoldName(name);
  for (auto& [n, v] : key->values) {
    if (FoldName(n) == folded) {
      v = std::move(value);
      return;
    }
  }
  key->values.emplace_back(std::string(name), std::move(value));
}

bool RegistryHive::DeleteValue(std::string_view path, std::string_view name) {
  Key* key = Find(path);
  if (!key) return false;
  const std::string folded = FoldName(name);
  for (auto it = key->values.begin(); it != key->values.end(); ++it) {
    if (FoldName(it->first) == folded) {
      key->values.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<std::string> RegistryHive::ValueNames(std::string_view path) const {
  std::vector<std::string> names;
  if (const Key* key = Find(path))
    for (const auto& entry : key->values) names.push_back(entry.first);
  return names;
}

// The root's section is skipped only when it has no values. Other keys are written even when
// empty, so they survive a round trip. Map order puts each parent before its children.
std::string RegistryHive::Serialize() const {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [folded, key] : keys_) {
    if (folded.empty() && key.values.empty()) continue;
    out += "\n[" + EscapeKeyPath(key.path) + "]\n";
    for (const auto& [name, value] : key.values)
      out += Quote(name) + "=" + FormatValue(value) + "\n";
  }
  return out;
}

// Line-by-line reader; damaged lines are skipped, values after a damaged key line are dropped.
class RegistryHiveParser {
 public:
  // Lines may end in "\n" or "\r\n". Value lines are ignored until a valid key line sets current.
  static RegistryHive Parse(std::string_view text) {
    RegistryHive hive;
    std::optional<std::string> current;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (line.ends_with('\r')) line.remove_suffix(1);
      start = end + 1;
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[') {
        // The last ']' closes the path, since any ']' inside it is escaped; anything after it
        // makes the line damaged.
        const auto close = line.rfind(']');
        // Reset before validation, so the values under a damaged key line are dropped and not
        // filed under the previous key.
        current.reset();
        if (close == std::string_view::npos || close + 1 != line.size()) continue;
        current = UnescapeKeyPath(line.substr(1, close - 1));
        hive.CreateKey(*current);
        continue;
      }
      if (!current) continue;
      std::size_t pos = 0;
      std::string name;
      RegistryValue value;
      if (!Unquote(line, pos, name) || pos >= line.size() || line[pos] != '=') continue;
      if (!ParseValue(line.substr(pos + 1), value)) continue;
      // A repeated name within one key overwrites the earlier value in place, so the last line
      // wins.
      hive.SetValue(*current, name, std::move(value));
    }
    return hive;
  }
};

RegistryHive RegistryHive::Parse(std::string_view text) { return RegistryHiveParser::Parse(text); }

// ---- RegistryStore ----------------------------------------------------------------------------

RegistryStore::RegistryStore(std::string directory) : directory_(std::move(directory)) {}

std::string RegistryStore::DefaultDirectory() {
  // A non-empty override wins outright. XDG_CONFIG_HOME counts only when absolute. The fallbacks
  // are HOME, then the password database, then /tmp.
  if (const char* dir = std::getenv("ROZW_REGISTRY_DIR"); dir && *dir) return dir;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    base = std::string(pw->pw_dir) + "/.config";
  } else {
    base = "/tmp";
  }
  return base + "/rozwiazania/registry";
}

// Five roots are known; any other throws, e.g. 7 gives "Invalid root key $00000007". FileName and
// Modify call this before touching the cache, so a bad root never adds a cache entry.
std::string RegistryStore::RootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE:
      return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS:
      return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG:
      return "HKEY_CURRENT_CONFIG";
    default: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(root));
      throw ERegistryException(std::string("Invalid root key $") + buf);
    }
  }
}

std::string RegistryStore::FileName(HKEY root) const {
  return directory_ + "/" + RootName(root) + ".reg";
}

// The directory is restricted once per store object; each file is restricted on every load or
// modify.
void RegistryStore::RestrictEarlierFiles(const std::string& file) {
  if (!directory_checked_) {
    RestrictToOwner(directory_);
    directory_checked_ = true;
  }
  RestrictToOwner(file);
}

// The cache entry is reused only when it was loaded, the stamp is unchanged and Settled() holds;
// otherwise the file is re-read and parsed. Unreadable files raise ERegistryException. No text
// parses as a hive holding only the root.
RegistryStore::Cached& RegistryStore::Load(HKEY root) {
  const std::string file = FileName(root);
  Cached& cached = cache_[root];
  const TFileStamp stamp = FileStamp(file);
  if (cached.loaded && stamp == cached.stamp && stamp.Settled()) return cached;
  RestrictEarlierFiles(file);
  std::optional<std::string> text;
  try {
    text = ReadWholeFile(file);
  } catch (const Exception& e) {
    throw ERegistryException("Unable to read the registry: " + e.Message());
  }
  cached.hive = RegistryHive::Parse(text ? *text : std::string());
  cached.stamp = stamp;
  cached.loaded = true;
  return cached;
}

const RegistryHive& RegistryStore::Read(HKEY root) { return Load(root).hive; }

// The file is re-read under the lock instead of using the cache, so values written by others since
// the last Read are kept. The change runs on that fresh copy. The file is written only when there
// was none or the text differs, so a change that alters nothing leaves the file alone. The cache
// takes the result and the new stamp.
void RegistryStore::Modify(HKEY root, const std::function<void(RegistryHive&)>& change) {
  const std::string file = FileName(root);
  Cached& cached = cache_[root];
  try {
    RestrictEarlierFiles(file);
    TFileLock lock(directory_ + "/" + RootName(root) + ".lock");
    const std::optional<std::string> text = ReadWholeFile(file);
    RegistryHive hive = RegistryHive::Parse(text ? *text : std::string());
    change(hive);
    const std::string updated = hive.Serialize();
    if (!text || updated != *text) WriteFileAtomically(file, updated);
    cached.hive = std::move(hive);
    cached.stamp = FileStamp(file);
    cached.loaded = true;
  } catch (const ERegistryException&) {
    throw;
  } catch (const Exception& e) {
    throw ERegistryException("Unable to write the registry: " + e.Message());
  }
}
