// History entries of any length: the stored form keeps every byte, and values written by earlier
// versions (a single piece of 4-digit groups, cut where a group outgrew four digits) still read.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "oracle/gui/logon_history.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Bytes(std::size_t Size, unsigned Seed) {
  std::mt19937 generator(Seed);
  std::string text(Size, '\0');
  for (char& c : text) c = static_cast<char>(1 + generator() % 255);
  return text;
}

// What earlier versions stored: one group per byte until a group no longer fitted four digits.
std::string EarlierVersionStored(const std::string& Text, int Salt) {
  std::string out = std::to_string(Salt);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const unsigned code = static_cast<unsigned char>(Text[i]);
    const unsigned value = ((static_cast<unsigned>(i) * 10 + Salt + 10) ^ (code * 16)) + 1000;
    if (value > 9999) break;
    out += std::to_string(value);
  }
  return out;
}

// How earlier versions read: 4-digit groups up to the end or the first that is not a number.
std::string EarlierVersionRead(const std::string& Stored) {
  auto group = [&](std::size_t at) {
    if (at + 4 > Stored.size()) return -1;
    const std::string digits = Stored.substr(at, 4);
    return digits.find_first_not_of("0123456789") == std::string::npos ? std::stoi(digits) : -1;
  };
  const int salt = group(0);
  std::string text;
  for (int k = 1; salt >= 0 && group(4 * k) >= 0; ++k)
    text += static_cast<char>((((group(4 * k) - 1000) ^ (salt + k * 10)) / 16) & 0xFF);
  return text;
}

TEST(HistoryLengthTest, TextsOfAnyLengthRoundTripAndStayReadableByEarlierVersions) {
  for (std::size_t size : {0u, 1u, 499u, 500u, 501u, 1000u, 1001u, 70000u}) {
    const std::string text = Bytes(size, static_cast<unsigned>(size));
    for (int salt : {2000, 2999}) {
      const std::string stored = ScrambleHistoryText(text, salt);
      ASSERT_EQ(UnscrambleHistoryText(stored), text) << size << " bytes, salt " << salt;
      ASSERT_EQ(stored.find_first_not_of("0123456789-"), std::string::npos);
      // An earlier version reads the first 500 bytes, which is all it could ever store.
      ASSERT_EQ(EarlierVersionRead(stored), text.substr(0, 500));
    }
  }
}

TEST(HistoryLengthTest, ValuesOfEarlierVersionsStillRead) {
  // Written by an earlier version for "scott/tiger@orcl as SYSDBA" with salt 2468.
  EXPECT_EQ(UnscrambleHistoryText("24684742497648904724473438324754494049824160437846124286434440"
                                  "8242043126414444103156491048565026479647744768"),
            "scott/tiger@orcl as SYSDBA");
  // Near the old limit, every group that was written is read, whatever the salt.
  const std::string text = Bytes(600, 7);
  for (int salt : {2000, 2500, 2999}) {
    const std::string old = EarlierVersionStored(text, salt);
    const std::size_t kept = (old.size() - 4) / 4;
    EXPECT_GT(kept, 500u);
    EXPECT_EQ(UnscrambleHistoryText(old), text.substr(0, kept)) << "salt " << salt;
  }
}

TEST(HistoryLengthTest, LongEntrySurvivesIniFileAndRegistry) {
  testing_support::TempDir dir;
  testing_support::ScopedEnv registry("ROZW_REGISTRY_DIR", dir.File("registry"));
  std::string descriptor = "(DESCRIPTION=(ADDRESS_LIST=";
  for (int i = 0; descriptor.size() < 3000; ++i)
    descriptor +=
        "(ADDRESS=(PROTOCOL=TCP)(HOST=node" + std::to_string(i) + ".example.com)(PORT=1521))";
  descriptor += ")(CONNECT_DATA=(SERVICE_NAME=zażółć)))";
  const std::string password(700, 'p');
  THistoryItems history;
  history.SetHistoryWithPassword(true);
  history.Add("scott", password, descriptor, "SYSDBA", true, false);
  history.Add("adam", "x", "orcl", "", true, false);

  history.SaveToIniFile(dir.File("history.ini"));
  history.SaveToRegistry("Software\\Test\\Logon");
  for (bool from_ini : {true, false}) {
    THistoryItems loaded;
    loaded.SetHistoryWithPassword(true);
    if (from_ini)
      loaded.LoadFromIniFile(dir.File("history.ini"));
    else
      loaded.LoadFromRegistry("Software\\Test\\Logon");
    ASSERT_EQ(loaded.Count(), 2) << (from_ini ? "ini file" : "registry");
    const THistoryItem& item = loaded.Item(1);
    EXPECT_EQ(item.Username, "scott");
    EXPECT_EQ(item.Password, password);
    EXPECT_EQ(item.Database, descriptor);
    EXPECT_EQ(item.Role, "SYSDBA");
  }
}

TEST(HistoryLengthTest, IniFileOfAnEarlierVersionLoads) {
  testing_support::TempDir dir;
  std::ofstream(dir.File("old.ini"))
      << "[Logon]\n0=" << EarlierVersionStored("adam/secret@prod", 2222)
      << "\n1=24684742497648904724473438324754494049824160437846124286434440"
         "8242043126414444103156491048565026479647744768\n";
  THistoryItems loaded;
  loaded.SetHistoryWithPassword(true);
  loaded.LoadFromIniFile(dir.File("old.ini"));
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Item(0).DisplayText(), "adam@prod");
  EXPECT_EQ(loaded.Item(0).Password, "secret");
  EXPECT_EQ(loaded.Item(1).DisplayText(), "scott@orcl as SYSDBA");
  EXPECT_EQ(loaded.Item(1).Password, "tiger");
}

}  // namespace
