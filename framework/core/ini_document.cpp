/*
 * Keeps an ini file as its raw lines and answers every query by reclassifying those lines on
 * demand, with no index. Parse splits text on CR, LF or CR LF, and Classify turns a line into a
 * section header, an entry or other text. FindSection locates the first section of a name and its
 * body up to the next header. Read, Keys and the other queries scan that range, while Write,
 * EraseSection and DeleteKey edit lines_ in place.
 */
#include "framework/core/ini_document.h"

#include "framework/core/exceptions.h"
#include "framework/core/string_utils.h"

namespace {

enum class LineKind { Section, Entry, Other };

struct Line {
  LineKind kind = LineKind::Other;
  std::string name;   // section name or key, trimmed
  std::string value;  // entry value, trimmed and unquoted
};

// Strips one pair of matching quotes; a lone quote or mismatched ends such as 'a" stay as they
// are.
std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

Line Classify(std::string_view raw) {
  const std::string text = Trim(raw);
  Line line;
  // Blank lines and ';' comments are Other.
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    const auto close = text.find(']');
    line.kind = LineKind::Section;
    // The name runs to the first ']', or to the line's end when there is none: "[ Main ] x" names
    // "Main".
    line.name = Trim(std::string_view(text).substr(
        1, close == std::string::npos ? std::string::npos : close - 1));
    return line;
  }
  const auto eq = text.find('=');
  // A line with no '=', or starting with one, is not an entry; the key ends at the first '=', so
  // values may contain '='.
  if (eq == std::string::npos || eq == 0) return line;
  line.kind = LineKind::Entry;
  line.name = TrimRight(std::string_view(text).substr(0, eq));
  // The whole line was trimmed already, so only the value's left edge needs trimming before quotes
  // are removed: k = " a " reads back with both of its blanks.
  line.value = Unquote(TrimLeft(std::string_view(text).substr(eq + 1)));
  return line;
}

// Quotes a value that would not read back as written (surrounding blanks or quotes).
std::string StoredValue(std::string_view value) {
  // Any byte up to ' ', control characters included, counts as blank.
  const bool blank_edge = !value.empty() && (static_cast<unsigned char>(value.front()) <= ' ' ||
                                             static_cast<unsigned char>(value.back()) <= ' ');
  const bool quoted_look = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                           value.back() == value.front();
  // Wrapping adds one pair of quotes that Unquote takes off again: "a" in quotes is stored as
  // ""a"" and reads back as "a" in quotes.
  if (blank_edge || quoted_look) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Rejects names and values that Classify would not read back as the same section or entry, so a
// Write never splits or merges lines.
void CheckWritable(std::string_view section, std::string_view ident, std::string_view value) {
  if (section.empty() || Trim(section) != section || HasLineBreak(section) ||
      section.find(']') != std::string_view::npos)
    throw EIniFileException("Invalid section name \"" + std::string(section) + "\"");
  if (ident.empty() || Trim(ident) != ident || HasLineBreak(ident) ||
      ident.find('=') != std::string_view::npos || ident.front() == '[' || ident.front() == ';')
    throw EIniFileException("Invalid key name \"" + std::string(ident) + "\"");
  if (HasLineBreak(value))
    throw EIniFileException("Invalid value for \"" + std::string(ident) +
                            "\": line breaks cannot be stored");
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    // Example "a\r\nb\n\nc" gives lines "a", "b", "" and "c". A lone '\r' also ends a line, a
    // final line without a break is kept, and a trailing break adds no empty line.
    doc.lines_.emplace_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    // Each line gets CR LF, so text read with LF endings is written back with CR LF.
    out += "\r\n";
  }
  return out;
}

namespace {

// Line range [first, last) of the body of the first section named `section`; first is the
// header line index. Returns false when the section is absent.
bool FindSection(const std::vector<std::string>& lines, std::string_view section,
                 std::size_t& header, std::size_t& end) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line line = Classify(lines[i]);
    if (line.kind != LineKind::Section || !AnsiSameText(line.name, section)) continue;
    header = i;
    // The body ends at the next header of any name, so a later section with the same name is not
    // part of it.
    end = i + 1;
    while (end < lines.size() && Classify(lines[end]).kind != LineKind::Section) ++end;
    return true;
  }
  return false;
}

}  // namespace

bool IniDocument::SectionExists(std::string_view section) const {
  std::size_t header, end;
  return FindSection(lines_, section, header, end);
}

bool IniDocument::ValueExists(std::string_view section, std::string_view ident) const {
  std::string value;
  return Read(section, ident, value);
}

bool IniDocument::Read(std::string_view section, std::string_view ident, std::string& value) const {
  std::size_t header, end;
  if (!FindSection(lines_, section, header, end)) return false;
  // Only the first section of the name is searched, and the first matching key wins.
  for (std::size_t i = header + 1; i < end; ++i) {
    Line line = Classify(lines_[i]);
    if (line.kind == LineKind::Entry && AnsiSameText(line.name, ident)) {
      value = std::move(line.value);
      return true;
    }
  }
  return false;
}

void IniDocument::Write(std::string_view section, std::string_view ident, std::string_view value) {
  CheckWritable(section, ident, value);
  std::size_t header, end;
  if (!FindSection(lines_, section, header, end)) {
    // A missing section is added at the end of the file, with the entry as its only line.
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::string(ident) + "=" + StoredValue(value));
    return;
  }
  std::size_t insert_at = header + 1;
  for (std::size_t i = header + 1; i < end; ++i) {
    const Line line = Classify(lines_[i]);
    if (line.kind == LineKind::Entry && AnsiSameText(line.name, ident)) {
      // The line is rebuilt from the key as already spelt plus the new value; spacing around '='
      // on the old line is not kept.
      lines_[i] = line.name + "=" + StoredValue(value);
      return;
    }
    // Comments count as non-blank, and blank lines that end the body stay before the next header;
    // an empty body inserts right after the header.
    if (!Trim(lines_[i]).empty()) insert_at = i + 1;  // after the last non-blank line
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at),
                std::string(ident) + "=" + StoredValue(value));
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const auto& raw : lines_) {
    const Line line = Classify(raw);
    if (line.kind != LineKind::Section) continue;
    // Duplicates compare case-insensitively and the first spelling is kept; the scan is quadratic
    // in the number of names.
    bool seen = false;
    for (const auto& n : names) seen = seen || AnsiSameText(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> IniDocument::KeyValueLines(std::string_view section) const {
  // Values come through Read, so a key listed twice yields its first value.
  std::vector<std::string> keys = Keys(section);
  for (auto& key : keys) {
    std::string value;
    Read(section, key, value);
    key += "=" + value;
  }
  return keys;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  std::size_t header, end;
  if (!FindSection(lines_, section, header, end)) return keys;
  for (std::size_t i = header + 1; i < end; ++i) {
    const Line line = Classify(lines_[i]);
    if (line.kind != LineKind::Entry) continue;
    bool seen = false;
    for (const auto& k : keys) seen = seen || AnsiSameText(k, line.name);
    if (!seen) keys.push_back(line.name);
  }
  return keys;
}

void IniDocument::EraseSection(std::string_view section) {
  std::size_t header, end;
  // Searches again after each erase because each pass removes only one occurrence of the section.
  while (FindSection(lines_, section, header, end))
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(end));
}

void IniDocument::DeleteKey(std::string_view section, std::string_view ident) {
  std::size_t header, end;
  if (!FindSection(lines_, section, header, end)) return;
  // Walks backwards so that erasing a line leaves the indices still to visit in place; every
  // matching line of that section is removed.
  for (std::size_t i = end; i-- > header + 1;) {
    const Line line = Classify(lines_[i]);
    if (line.kind == LineKind::Entry && AnsiSameText(line.name, ident))
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
