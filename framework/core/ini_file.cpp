/*
 * Binds an IniDocument to a file path. Reads go through Document, which serves the cached document
 * or reparses the file when its stamp changed or is not settled. Each change goes through Modify.
 * Modify holds a lock file, reparses the current file rather than the cache, applies the change
 * and writes the result atomically, then refreshes the cache and stamp. File-layer failures
 * surface as EIniFileException naming the file.
 */
#include "framework/core/ini_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "framework/core/exceptions.h"
#include "framework/core/string_list.h"
#include "framework/core/string_utils.h"

namespace {

// Decimal, or hexadecimal with "$" / "0x"; optional sign. (A local parser: the framework's
// StrToIntDef lives in number_convert, which this module does not need to pull in.)
bool ParseInteger(const std::string& text, int& result) {
  // Examples: "$FFFFFFFF" and "-$1" read as -1, and "-2147483648" is accepted but "2147483648" is
  // not; "", "+" and "0x" fail.
  const std::string s = Trim(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == s.size()) return false;
  long long value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    // The bound checked after each digit also keeps value far from long long overflow.
    value = value * base + digit;
    // Hexadecimal may spell the full 32-bit pattern ($FFFFFFFF is -1), decimal must fit an int.
    if (value > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return false;
  }
  // Hex values above INT_MAX wrap to negative as 32-bit two's complement.
  if (base == 16 && value > 0x7FFFFFFFLL) value -= 0x100000000LL;
  if (negative) value = -value;
  if (value < -0x80000000LL || value > 0x7FFFFFFFLL) return false;
  result = static_cast<int>(value);
  return true;
}

std::string HomeDirectory() {
  // HOME is used only when set and non-empty, then the password entry's home directory, then
  // "/tmp".
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

void Fill(TStrings& strings, const std::vector<std::string>& lines) {
  // EndUpdate runs on both the normal and the throwing path, so it always matches BeginUpdate; the
  // list is cleared first and ends with exactly the given lines unless Add throws.
  strings.BeginUpdate();
  try {
    strings.Clear();
    for (const auto& line : lines) strings.Add(line);
  } catch (...) {
    strings.EndUpdate();
    throw;
  }
  strings.EndUpdate();
}

}  // namespace

TIniFile::TIniFile(std::string FileName) : file_name_(std::move(FileName)) {}

const IniDocument& TIniFile::Document() {
  const TFileStamp stamp = FileStamp(file_name_);
  // A matching stamp alone is not enough: until Settled() holds, the file is reparsed on every
  // read.
  if (loaded_ && stamp == stamp_ && stamp.Settled()) return document_;
  std::optional<std::string> text;
  try {
    text = ReadWholeFile(file_name_);
  } catch (const Exception& e) {
    throw EIniFileException("Unable to read " + file_name_ + ": " + e.Message());
  }
  // An empty optional from ReadWholeFile parses as an empty document.
  document_ = IniDocument::Parse(text ? *text : std::string());
  stamp_ = stamp;
  loaded_ = true;
  return document_;
}

template <typename Change>
void TIniFile::Modify(Change&& change) {
  try {
    // The lock is held from the read to the write; reparsing the file here rather than using the
    // cache keeps changes written since the last read.
    TFileLock lock(file_name_ + ".lock");
    const std::optional<std::string> text = ReadWholeFile(file_name_);
    IniDocument doc = IniDocument::Parse(text ? *text : std::string());
    change(doc);
    const std::string updated = doc.Serialize();
    // An unchanged document is not rewritten, but a missing file is always written, even when the
    // change leaves it empty.
    if (!text || updated != *text) WriteFileAtomically(file_name_, updated);
    document_ = std::move(doc);
    // The stamp is taken after the write, so a later Document call can reuse this document without
    // rereading.
    stamp_ = FileStamp(file_name_);
    loaded_ = true;
  } catch (const EIniFileException&) {
    // Validation errors from IniDocument::Write pass through unchanged; other framework exceptions
    // are rewrapped with the file name.
    throw;
  } catch (const Exception& e) {
    throw EIniFileException("Unable to write to " + file_name_ + ": " + e.Message());
  }
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) {
  std::string value;
  // Default is returned only when the section or key is absent; a key with an empty value returns
  // "".
  return Document().Read(Section, Ident, value) ? value : Default;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) {
  Modify([&](IniDocument& doc) { doc.Write(Section, Ident, Value); });
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) {
  std::string value;
  int result;
  // Values that ParseInteger rejects also fall back to Default.
  if (Document().Read(Section, Ident, value) && ParseInteger(value, result)) return result;
  return Default;
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value) {
  WriteString(Section, Ident, std::to_string(Value));
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
  // Any nonzero integer is true; text such as "true" does not parse and yields Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& Section) {
  return Document().SectionExists(Section);
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  return Document().ValueExists(Section, Ident);
}

void TIniFile::ReadSection(const std::string& Section, TStrings& Strings) {
  Fill(Strings, Document().Keys(Section));
}

void TIniFile::ReadSections(TStrings& Strings) { Fill(Strings, Document().SectionNames()); }

void TIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings) {
  Fill(Strings, Document().KeyValueLines(Section));
}

void TIniFile::EraseSection(const std::string& Section) {
  Modify([&](IniDocument& doc) { doc.EraseSection(Section); });
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  Modify([&](IniDocument& doc) { doc.DeleteKey(Section, Ident); });
}

// Only drops the cache so the next read reparses; nothing is written.
void TIniFile::UpdateFile() { loaded_ = false; }

std::string TIniFile::DefaultDirectory(const std::string& Program) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // XDG says a relative XDG_CONFIG_HOME is to be ignored.
  const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeDirectory() + "/.config";
  // With XDG_CONFIG_HOME unset and HOME "/home/u", program "Prog" maps to "/home/u/.config/Prog".
  return base + "/" + Program;
}

std::string TIniFile::DefaultFileName(const std::string& Program, const std::string& Name) {
  return DefaultDirectory(Program) + "/" + Name;
}
