/*
 * Checks the logon history's scrambled storage and its list rules. ScrambleHistoryText writes a
 * four-digit salt followed by one four-digit group per byte, and UnscrambleHistoryText reads
 * groups back until one fails to parse. THistoryItems keeps ordinary entries newest first, up to a
 * size limit. Fixed entries added with the other flag pair are neither displaced nor saved. The
 * list is written as numbered values under an INI section or a registry key, and loading splits
 * each unscrambled text again as a connect string.
 */
#include "oracle/gui/logon_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/core/ini_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Returns an empty history with the given limit and password flag; a limit of 0 keeps every entry
// added in these tests.
THistoryItems History(int Size, bool WithPassword) {
  THistoryItems h;
  h.SetHistorySize(Size);
  h.SetHistoryWithPassword(WithPassword);
  return h;
}

// Collects each item's DisplayText in list order: user@database, or just the user when the
// database is empty, as the "only" entry shows.
std::vector<std::string> Displays(const THistoryItems& H) {
  std::vector<std::string> out;
  for (const auto& item : H.Items()) out.push_back(item.DisplayText());
  return out;
}

TEST(HistoryScrambleTest, StoredFormIsSaltThenOneGroupPerByte) {
  // 'A' at position 0 with salt 2000: ((0 + 2000 + 10) xor (65 * 16)) + 1000 = 1970.
  EXPECT_EQ(ScrambleHistoryText("A", 2000), "20001970");
  // The 14 bytes of this text give 4 + 4 * 14 = 60 characters, the salt coming first unchanged.
  const std::string text = "scott/tiger@db";
  const std::string stored = ScrambleHistoryText(text, 2345);
  EXPECT_EQ(stored.size(), 4 + 4 * text.size());
  EXPECT_EQ(stored.substr(0, 4), "2345");
}

TEST(HistoryScrambleTest, EveryByteRoundTripsWithAnySalt) {
  // Holds every byte value from 1 to 255, so high bytes must survive the group arithmetic too.
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  // The multibyte UTF-8 text round-trips because scrambling works on single bytes, not characters;
  // salts at both ends of the range and one in between are tried.
  for (const std::string& text : {std::string("zażółć gęślą jaźń/€@ДБ"), all})
    for (int salt : {2000, 2517, 2999})
      EXPECT_EQ(UnscrambleHistoryText(ScrambleHistoryText(text, salt)), text);
  // A fresh salt always has four digits, which the fixed-width salt prefix needs.
  const int salt = NewHistorySalt();
  EXPECT_GE(salt, 2000);
  EXPECT_LT(salt, 3000);
}

TEST(HistoryScrambleTest, ReadingStopsAtTheFirstGroupThatIsNoNumber) {
  const std::string stored = ScrambleHistoryText("abc", 2100);
  // "abc" with salt 2100 is 16 characters; the first 12 are the salt and the groups for 'a' and
  // 'b', so the bad group stops reading and the valid group for 'c' after it is ignored.
  EXPECT_EQ(UnscrambleHistoryText(stored.substr(0, 12) + "12x4" + stored.substr(12)), "ab");
  EXPECT_EQ(UnscrambleHistoryText(stored + "12"), "abc");  // a short tail is no group
  // An empty text, a text too short for a salt, and a salt that is no number all give an empty
  // result.
  for (const char* bad : {"", "12", "abcd1234", "20x0"}) EXPECT_EQ(UnscrambleHistoryText(bad), "");
}

TEST(HistoryItemTest, StoredTextSurvivesSeparatorsAndBlanksInEveryPart) {
  struct Case {
    THistoryItem item;
    std::string password_after;
  };
  // Blanks, '@' and '/' inside a part must not be read as connect-string separators on reload,
  // while a double quote in the password cannot be kept, so only the password is dropped.
  const Case cases[] = {
      {{"scott", "tiger", "orcl", ""}, "tiger"},
      {{"a b", "p@ss/x", "db 1", "SYSDBA"}, "p@ss/x"},
      {{"user@x", "pw d", "host/svc", ""}, "pw d"},
      {{"scott", "ti\"ger", "orcl", ""}, ""},  // cannot be quoted: kept without the password
  };
  for (const Case& c : cases) {
    THistoryItems h = History(6, true);
    h.Clear();
    // The item's text goes through the same scramble and INI value a save would write, so the load
    // below splits it as a connect string.
    const std::string stored = ScrambleHistoryText(c.item.StoredText(), 2222);
    std::ostringstream ini_text;
    // Through a real load: the stored text is split again as a connect string.
    testing_support::TempDir dir;
    {
      TIniFile ini(dir.File("h.ini"));
      ini.WriteString("Logon", "0", stored);
      // UpdateFile writes the value to disk before the history reads the file, and the block ends
      // the TIniFile first.
      ini.UpdateFile();
    }
    h.LoadFromIniFile(dir.File("h.ini"));
    ASSERT_EQ(h.Count(), 1) << c.item.StoredText();
    EXPECT_EQ(h.Item(0).Username, c.item.Username);
    EXPECT_EQ(h.Item(0).Password, c.password_after);
    EXPECT_EQ(h.Item(0).Database, c.item.Database);
    EXPECT_EQ(h.Item(0).Role, c.item.Role);
  }
}

TEST(HistoryItemsTest, NewLogonGoesFirstAndTheOldestBeyondTheSizeIsDropped) {
  THistoryItems h = History(6, false);
  // Seven ordinary logons with a limit of 6: u1 falls off the end.
  for (int i = 1; i <= 7; ++i) h.Add("u" + std::to_string(i), "pw", "db", "", true, false);
  EXPECT_EQ(Displays(h),
            (std::vector<std::string>{"u7@db", "u6@db", "u5@db", "u4@db", "u3@db", "u2@db"}));
  EXPECT_EQ(h.Item(0).Password, "");  // not kept without HistoryWithPassword
  // The same logon again, differently cased, moves instead of duplicating.
  h.Add("U4", "", "DB", "", true, false);
  // The match ignores case, and the moved entry takes the newly typed casing.
  EXPECT_EQ(Displays(h).front(), "U4@DB");
  EXPECT_EQ(h.Count(), 6);
}

TEST(HistoryItemsTest, ConnectStringInTheUserNameIsSplit) {
  THistoryItems h = History(0, true);
  // The user field holds a whole connect string, so the separate password and database arguments
  // are ignored and "as sysdba" becomes the upper-case role.
  h.Add("scott/tiger@orcl as sysdba", "ignored", "other", "", true, false);
  ASSERT_EQ(h.Count(), 1);
  EXPECT_EQ(h.Item(0).Username, "scott");
  EXPECT_EQ(h.Item(0).Password, "tiger");
  EXPECT_EQ(h.Item(0).Database, "orcl");
  EXPECT_EQ(h.Item(0).Role, "SYSDBA");
  // An empty user name adds nothing.
  h.Add("", "x", "y", "", true, false);
  EXPECT_EQ(h.Count(), 1);
}

TEST(HistoryItemsTest, FixedEntriesAreNeverDisplacedNorSaved) {
  testing_support::TempDir dir;
  THistoryItems h = History(2, false);
  // The reversed flag pair adds a fixed entry; the limit of 2 below counts only ordinary entries,
  // so three items remain.
  h.Add("demo", "demo", "db", "", false, true);
  for (int i = 1; i <= 4; ++i) h.Add("u" + std::to_string(i), "", "db", "", true, false);
  h.Add("DEMO", "", "DB", "", true, false);  // matches the fixed one: nothing added
  // Fixed entries come after the ordinary ones in the list.
  EXPECT_EQ(Displays(h), (std::vector<std::string>{"u4@db", "u3@db", "demo@db"}));
  EXPECT_EQ(h.Item(2).Password, "demo");  // a fixed entry keeps its password
  h.SaveToIniFile(dir.File("h.ini"));
  TIniFile ini(dir.File("h.ini"));
  EXPECT_FALSE(ini.ValueExists("Logon", "2"));
  // An ordinary entry saved without its password stores "user/@database".
  EXPECT_EQ(UnscrambleHistoryText(ini.ReadString("Logon", "0", "")), "u4/@db");
  // Loading replaces the ordinary entries and keeps the fixed one.
  THistoryItems other = History(2, false);
  other.Add("demo", "demo", "db", "", false, true);
  other.Add("x", "", "", "", true, false);
  other.LoadFromIniFile(dir.File("h.ini"));
  EXPECT_EQ(Displays(other), (std::vector<std::string>{"demo@db", "u4@db", "u3@db"}));
}

TEST(HistoryItemsTest, RegistryAndIniFileKeepTheOrderAndDropStaleValues) {
  testing_support::TempDir dir;
  // Registry access is redirected into the temporary directory for this scope.
  testing_support::ScopedEnv registry("ROZW_REGISTRY_DIR", dir.Path().string());
  THistoryItems h = History(0, true);
  for (int i = 1; i <= 3; ++i) h.Add("u" + std::to_string(i), "p w", "d", "SYSOPER", true, false);
  // Saved with a leading backslash and loaded without one, the key is the same.
  h.SaveToRegistry("\\Software\\Test\\Logon");
  THistoryItems shorter = History(0, true);
  shorter.Add("only", "", "", "", true, false);
  THistoryItems loaded = History(0, true);
  loaded.LoadFromRegistry("Software\\Test\\Logon");
  EXPECT_EQ(Displays(loaded), Displays(h));
  EXPECT_EQ(loaded.Item(0).Password, "p w");
  shorter.SaveToRegistry("Software\\Test\\Logon");  // the older Logon1, Logon2 must go
  loaded.LoadFromRegistry("Software\\Test\\Logon");
  EXPECT_EQ(Displays(loaded), (std::vector<std::string>{"only"}));
  // A size limit applies on loading too.
  THistoryItems limited = History(2, true);
  h.SaveToIniFile(dir.File("h.ini"));
  limited.LoadFromIniFile(dir.File("h.ini"));
  EXPECT_EQ(limited.Count(), 2);
  // A missing store or file leaves an empty history without an error.
  limited.LoadFromIniFile(dir.File("missing/none.ini"));
  limited.LoadFromRegistry("Software\\Nothing");
  EXPECT_EQ(limited.Count(), 0);
}

}  // namespace
