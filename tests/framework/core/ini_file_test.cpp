/*
 * Tests TIniFile, which keeps keyed values in bracketed sections of a text file. Writes go
 * straight to the file, keep comments, blank lines and order, and produce CRLF line ends. Reads
 * match section and key names without regard to case and trim values. Other tests cover numbers
 * and booleans, rejected names, deleting, damaged files, two objects sharing a file, a failing
 * write and the default location. Each test gets a file name in its own temporary directory.
 */
#include "framework/core/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "framework/core/exceptions.h"
#include "framework/core/string_list.h"
#include "tests/support/temp_dir.h"

namespace {

using V = std::vector<std::string>;

// Reads raw bytes so line ends compare exactly.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

V Lines(const TStrings& list) {
  V out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

class IniFileTest : public testing::Test {
 protected:
  testing_support::TempDir dir_;
  // Declared after dir_ so it is built from an existing directory; the file itself exists only
  // once a test creates it.
  std::string file_ = dir_.File("settings.ini");
};

TEST_F(IniFileTest, WritesKeepFileOrderCommentsAndBlankLines) {
  WriteFile(file_,
            "; logon history\n"
            "[History]\n"
            "Count=2\n"
            "; newest first\n"
            "Item0=scott@orcl\n"
            "\n"
            "[Grid]\n"
            "Width = 80\n");
  // The input has LF line ends; after any write, every line ends in CRLF and spaces around = in a
  // rewritten line are gone.
  TIniFile ini(file_);
  ini.WriteString("history", "item1", "system@xe");  // after the section's last non-blank line
  ini.WriteInteger("GRID", "width", 120);            // replaced in place, stored key spelling
  ini.WriteBool("New", "Flag", true);                // new section at the end
  EXPECT_EQ(ReadFile(file_),
            "; logon history\r\n"
            "[History]\r\n"
            "Count=2\r\n"
            "; newest first\r\n"
            "Item0=scott@orcl\r\n"
            "item1=system@xe\r\n"
            "\r\n"
            "[Grid]\r\n"
            "Width=120\r\n"
            "[New]\r\n"
            "Flag=1\r\n");
}

// Case-insensitive matching covers non-ASCII letters. One pair of double or single quotes is
// removed after trimming, keeping the spaces inside, and with duplicate keys the first wins. The
// list readers give stored spellings in file order, with values processed as by ReadString.
TEST_F(IniFileTest, ReadsAreCaseInsensitiveAndTrimmed) {
  WriteFile(file_,
            "[Łódź]\r\n"
            "  Key One =  value with spaces  \r\n"
            "Quoted=\"  padded  \"\r\n"
            "Single='x'\r\n"
            "dup=first\r\n"
            "DUP=second\r\n"
            "[other]\r\n"
            "a=1\r\n");
  TIniFile ini(file_);
  EXPECT_EQ(ini.ReadString("łÓDŹ", "key one", "?"), "value with spaces");
  EXPECT_EQ(ini.ReadString("Łódź", "quoted", "?"), "  padded  ");
  EXPECT_EQ(ini.ReadString("Łódź", "single", "?"), "x");
  EXPECT_EQ(ini.ReadString("Łódź", "Dup", "?"), "first");
  EXPECT_EQ(ini.ReadString("Łódź", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("nosection", "a", "dflt"), "dflt");
  EXPECT_TRUE(ini.SectionExists("OTHER"));
  EXPECT_FALSE(ini.SectionExists("third"));
  EXPECT_TRUE(ini.ValueExists("other", "A"));
  EXPECT_FALSE(ini.ValueExists("other", "b"));

  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(Lines(list), (V{"Łódź", "other"}));
  ini.ReadSection("łódź", list);
  EXPECT_EQ(Lines(list), (V{"Key One", "Quoted", "Single", "dup"}));
  ini.ReadSectionValues("łódź", list);
  EXPECT_EQ(Lines(list),
            (V{"Key One=value with spaces", "Quoted=  padded  ", "Single=x", "dup=first"}));
}

// Accepted forms are decimal, $ hex and 0x hex, with surrounding spaces allowed; $FFFFFFFF wraps
// to -1. Trailing text, an empty value, or anything beyond 32 bits gives the default.
TEST_F(IniFileTest, IntegersAndBooleans) {
  struct Row {
    const char* text;
    int expected;  // with default -99
  };
  const Row rows[] = {
      {"42", 42},
      {"-7", -7},
      {" 12 ", 12},
      {"$1F", 31},
      {"0x10", 16},
      {"$FFFFFFFF", -1},
      {"abc", -99},
      {"", -99},
      {"12abc", -99},
      {"99999999999", -99},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  TIniFile ini(file_);
  for (const auto& row : rows) {
    ini.WriteString("N", "v", row.text);
    EXPECT_EQ(ini.ReadInteger("N", "v", -99), row.expected) << row.text;
  }
  // ReadBool reads a number: 0 is false and any other number true, while text such as true gives
  // the default; WriteBool stores 0 or 1.
  ini.WriteString("B", "zero", "0");
  ini.WriteString("B", "two", "2");
  ini.WriteString("B", "word", "true");  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("B", "zero", true));
  EXPECT_TRUE(ini.ReadBool("B", "two", false));
  EXPECT_FALSE(ini.ReadBool("B", "word", false));
  EXPECT_TRUE(ini.ReadBool("B", "missing", true));
  ini.WriteBool("B", "flag", false);
  EXPECT_EQ(ini.ReadString("B", "flag", ""), "0");
}

// A fresh object reads each value, so spaces, quotes, = and ;, an empty string and a non-ASCII
// letter must come back unchanged from the file itself.
TEST_F(IniFileTest, ValuesReadBackAsWritten) {
  TIniFile ini(file_);
  const std::string values[] = {"  lead and trail  ", "\"quoted\"", "'single'", "a=b;c", "", "ż"};
  for (const auto& v : values) {
    ini.WriteString("S", "k", v);
    EXPECT_EQ(TIniFile(file_).ReadString("S", "k", "?"), v);
  }
}

TEST_F(IniFileTest, NamesThatCannotBeStoredRaise) {
  // A line break, an empty section, ] in a section, = in a key, or a key starting with ; or a
  // space cannot be stored, and each is rejected before anything is written.
  TIniFile ini(file_);
  EXPECT_THROW(ini.WriteString("S", "k", "two\nlines"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S]", "k", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("", "k", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", "a=b", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", ";k", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", " k", "v"), EIniFileException);
  EXPECT_FALSE(std::filesystem::exists(file_));  // nothing half-written
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  // A and a are two sections whose names differ only in case.
  WriteFile(file_, "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  TIniFile ini(file_);
  ini.DeleteKey("a", "X");
  EXPECT_FALSE(ini.ValueExists("A", "x"));
  EXPECT_EQ(ini.ReadInteger("A", "y", 0), 2);
  ini.EraseSection("A");  // every section of that name
  EXPECT_FALSE(ini.SectionExists("a"));
  EXPECT_EQ(ReadFile(file_), "[B]\r\nz=3\r\n");
  ini.DeleteKey("nosuch", "k");  // no error
}

// Each file has an [S] section holding k=v among damage; unusable lines are skipped, and a later
// write must keep the readable pair.
TEST_F(IniFileTest, DamagedFilesReadAsFarAsTheyAreSound) {
  static const char kJunk[] = "\x00\xFF\x01\n[S]\n\xFE\xFF\x00junk\nk=v\n\x00=\x00\n[\xFF\x00]\n";
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {
      {"truncated", "[S]\nk=v\n[T"},
      {"no final newline", "[S]\nk=v"},
      {"binary junk", std::string(kJunk, sizeof kJunk - 1)},
      {"lines without =", "[S]\nnot a pair\nk=v\n   \njust text"},
      {"key before any section", "k=outside\n[S]\nk=v"},
      {"bare CR line ends", "[S]\rk=v\r"},
      {"header without ]", "[S\nk=v"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(file_, row.bytes);
    TIniFile ini(file_);
    EXPECT_EQ(ini.ReadString("S", "k", "?"), "v");
    ini.WriteString("S", "added", "1");
    EXPECT_EQ(ini.ReadString("S", "k", "?"), "v");
    EXPECT_EQ(ini.ReadString("S", "added", "?"), "1");
  }
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOtherAndLoseNothing) {
  TIniFile a(file_), b(file_);
  EXPECT_EQ(b.ReadString("S", "x", "none"), "none");  // b caches the empty state
  for (int i = 0; i < 20; ++i) {
    a.WriteInteger("S", "a" + std::to_string(i), i);
    b.WriteInteger("S", "b" + std::to_string(i), i);
  }
  // b sees a's latest write, and no write from either object is lost: all 40 keys remain.
  EXPECT_EQ(b.ReadInteger("S", "a19", -1), 19);
  TStringList keys;
  a.ReadSection("S", keys);
  EXPECT_EQ(keys.Count(), 40);
}

TEST_F(IniFileTest, WriteFailureRaisesAndMissingFileReadsDefaults) {
  WriteFile(dir_.File("plainfile"), "x");
  // The path runs through a regular file, so nothing can be read or created there: reads give the
  // default and the write raises.
  TIniFile ini(dir_.File("plainfile") + "/sub.ini");
  EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
  EXPECT_THROW(ini.WriteString("S", "k", "v"), EIniFileException);
  EXPECT_EQ(ini.FileName(), dir_.File("plainfile") + "/sub.ini");
}

// An absolute XDG_CONFIG_HOME is the base; a relative one is ignored in favour of HOME/.config,
// and the application folder and file name are appended.
TEST(IniFileLocationTest, DefaultDirectoryIsTheUsersConfigFolder) {
  {
    testing_support::ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(TIniFile::DefaultFileName("rozwiazania", "logon.ini"),
              "/xdg/config/rozwiazania/logon.ini");
  }
  testing_support::ScopedEnv home("HOME", "/home/someone");
  testing_support::ScopedEnv relative("XDG_CONFIG_HOME", "relative/dir");  // ignored
  EXPECT_EQ(TIniFile::DefaultDirectory("rozwiazania"), "/home/someone/.config/rozwiazania");
}

}  // namespace
