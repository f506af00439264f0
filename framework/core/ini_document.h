// The parsed text of an ini file, kept line by line so that writing it back keeps the order,
// comments (';' lines) and blank lines. Section and key names compare case-insensitively
// (Unicode case folding); names and values are trimmed, and a value enclosed in matching single
// or double quotes is read without them. Lines outside any section and lines without '=' are kept
// but ignored. Parsing never fails: damaged or binary text reads as far as it is sound.
// TIniFile wraps it with file access; on its own it is a value usable from one thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument Parse(std::string_view text);
  // Lines joined with CR LF, each line terminated.
  std::string Serialize() const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // Value of the first ident line in the first section of that name; false when absent.
  bool Read(std::string_view section, std::string_view ident, std::string& value) const;
  // Replaces the first ident line, or adds one after the section's last non-blank line, or adds
  // the section at the end. A value with surrounding blanks or quotes is stored quoted so it reads
  // back unchanged. Names and values that cannot be stored on one line as given (line breaks,
  // ']' in a section, '=' or a leading '[' or ';' in an ident, empty or blank-edged names) raise
  // EIniFileException.
  void Write(std::string_view section, std::string_view ident, std::string_view value);
  // Names in file order (sections once each, first spelling kept).
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> Keys(std::string_view section) const;
  // key=value lines of a section as read (trimmed key, unquoted value).
  std::vector<std::string> KeyValueLines(std::string_view section) const;
  // Removes every section of that name with all its lines.
  void EraseSection(std::string_view section);
  // Removes the ident lines of the first section of that name (the one reads look at).
  void DeleteKey(std::string_view section, std::string_view ident);

 private:
  std::vector<std::string> lines_;
};
