// TIniFile: the framework's ini-file access. Every read sees the file as it is on disk (it is
// re-read when its stamp changed); every write goes to disk at once, atomically and under an
// advisory lock (flock on <file>.lock beside it), after re-reading the file under that lock so
// other processes' changes survive. The file need not exist; it is created by the first write,
// private to the user (0600, missing folders 0700), and every write leaves it so. A damaged file
// reads as far as it is sound. I/O errors raise EIniFileException. One object per
// thread; several objects and processes may share a file.
#pragma once

#include <string>

#include "framework/core/atomic_file.h"
#include "framework/core/ini_document.h"
#include "framework/core/object.h"

class TStrings;

class TIniFile : public TObject {
 public:
  explicit TIniFile(std::string FileName);
  std::string ClassName() const override { return "TIniFile"; }

  const std::string& FileName() const { return file_name_; }

  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default);
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  // Decimal or hexadecimal ("$1F", "0x1F"); Default when absent or not a number.
  int ReadInteger(const std::string& Section, const std::string& Ident, int Default);
  void WriteInteger(const std::string& Section, const std::string& Ident, int Value);
  // "0" is false, any other number true; Default when absent or not a number. Writes "1"/"0".
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

  bool SectionExists(const std::string& Section);
  bool ValueExists(const std::string& Section, const std::string& Ident);
  // The section's keys / all section names / the section's key=value lines, replacing Strings.
  void ReadSection(const std::string& Section, TStrings& Strings);
  void ReadSections(TStrings& Strings);
  void ReadSectionValues(const std::string& Section, TStrings& Strings);
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Ident);
  // Writes are never buffered; this only re-reads the file on the next access.
  void UpdateFile();

  // $XDG_CONFIG_HOME/<Program> (or ~/.config/<Program>), never the program's own folder.
  static std::string DefaultDirectory(const std::string& Program);
  // DefaultDirectory(Program) + "/" + Name.
  static std::string DefaultFileName(const std::string& Program, const std::string& Name);

 private:
  const IniDocument& Document();
  template <typename Change>
  void Modify(Change&& change);

  std::string file_name_;
  IniDocument document_;
  TFileStamp stamp_;
  bool loaded_ = false;
};
