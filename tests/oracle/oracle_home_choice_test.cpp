// Choosing among several registered Oracle homes: numbered homes counted by HOME_COUNTER and
// KEY_ homes in one list sorted by name, then the ORACLEHOME argument, the order of PATH, or the
// last home.
#include <gtest/gtest.h>

#include "framework/core/registry.h"
#include "oracle/client/oci_entry_points.h"
#include "tests/oracle/client_library_fixture.h"

namespace {

// One home to register: its key decides whether it is a numbered or a KEY_ home, and
// HasLibraryFolder decides whether Register makes a "lib" folder inside it.
struct THome {
  std::string Key;   // "HOME<n>" or "KEY_<name>" under SOFTWARE\ORACLE
  std::string Name;  // ORACLE_HOME_NAME of a numbered home
  // False leaves the home without its lib folder, and the cases expect such a home never to be
  // chosen, even when PATH and the argument both name it.
  bool HasLibraryFolder = true;
};

// One row of the parameterised suite; Title also becomes the generated test name, so it has to be
// unique and made of letters, digits and underscores.
struct THomeChoiceCase {
  const char* Title;
  std::vector<THome> Homes;
  const char* Counter;                 // HOME_COUNTER: a DWORD, "sz:…" a text, nullptr none
  std::vector<std::string> PathHomes;  // homes whose library folder PATH lists, in order
  const char* Argument;                // ORACLEHOME=…; nullptr: none
  const char* Expected;                // the chosen key under SOFTWARE\ORACLE
};

class HomeChoiceTest : public ClientLibraryFixture,
                       public testing::WithParamInterface<THomeChoiceCase> {
 protected:
  // Each key gets its own folder under the fixture's temporary directory, e.g. "KEY_Beta" becomes
  // dir_/home_KEY_Beta, which lets a case name PATH entries by key alone.
  std::filesystem::path HomeDir(const std::string& Key) { return dir_.Path() / ("home_" + Key); }

  // Writes ORACLE_HOME as the folder path and ORACLE_HOME_NAME only when Name is non-empty, which
  // is how NumberedHomesNeedAName registers a HOME0 without a name.
  void Register(const THome& Home) {
    const auto home = HomeDir(Home.Key);
    std::filesystem::create_directories(Home.HasLibraryFolder ? home / "lib" : home);
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // ASSERT_TRUE inside a void helper returns only from Register, so the test body keeps running
    // after a failed OpenKey.
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\ORACLE\\" + Home.Key, true));
    registry.WriteString("ORACLE_HOME", home.string());
    if (!Home.Name.empty()) registry.WriteString("ORACLE_HOME_NAME", Home.Name);
  }

  // A counter with the "sz:" prefix is stored as text without the prefix ("sz:two" stores "two");
  // any other is parsed by std::stoi and stored as an integer, so it must be a decimal number. The
  // cases trace its effect: with 2 the pick is HOME2 though PATH lists HOME3 first, with 0 HOME0
  // is chosen though PATH lists HOME1, and with "two" no numbered home is a candidate and KEY_Beta
  // wins.
  static void SetCounter(const std::string& Counter) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\ORACLE\\ALL_HOMES", true));
    if (Counter.starts_with("sz:"))
      registry.WriteString("HOME_COUNTER", Counter.substr(3));
    else
      registry.WriteInteger("HOME_COUNTER", std::stoi(Counter));
  }
};

TEST_P(HomeChoiceTest, ChoosesTheExpectedHome) {
  const THomeChoiceCase& c = GetParam();
  for (const THome& home : c.Homes) Register(home);
  if (c.Counter) SetCounter(c.Counter);
  // PATH always starts with dir_/empty, so it is never empty, and then lists each home's lib
  // folder in PathHomes order joined by ":"; in EarliestInPathWins KEY_Gamma comes before
  // KEY_Alpha and is chosen.
  std::string path = (dir_.Path() / "empty").string();
  for (const std::string& key : c.PathHomes) path += ":" + (HomeDir(key) / "lib").string();
  // Kept alive to the end of the test so that OracleHomeKey sees this PATH.
  testing_support::ScopedEnv env_path("PATH", path);
  // The first argument stands for the program name. The match ignores case: "oracleHome=alpha"
  // selects KEY_Alpha, "ORACLEHOME=ALPHA" the HOME0 named Alpha, while "ORACLEHOME=Gamma" names no
  // home and PATH decides.
  if (c.Argument) SetCmdLineArgs(std::vector<std::string>{"tests", c.Argument});

  EXPECT_EQ(OracleHomeKey(), std::string("SOFTWARE\\ORACLE\\") + c.Expected);
}

// In NumberedAndKeyHomesShareOneSortedListWithoutDuplicates the candidates sorted by name are Abc,
// Ora (HOME0) and Zed; PATH lists only the folder of the dropped KEY_Ora, so nothing matches and
// the last by name, KEY_Zed, is chosen. NoneInPathTakesTheLastByName registers Beta before Alpha
// to show that the order of registration does not matter.
INSTANTIATE_TEST_SUITE_P(
    Registry, HomeChoiceTest,
    testing::Values(
        THomeChoiceCase{"ArgumentWinsOverPath",
                        {{"KEY_Alpha"}, {"KEY_Beta"}},
                        nullptr,
                        {"KEY_Beta"},
                        "oracleHome=alpha",
                        "KEY_Alpha"},
        THomeChoiceCase{"ArgumentNamingNoHomeLeavesItToPath",
                        {{"KEY_Alpha"}, {"KEY_Beta"}},
                        nullptr,
                        {"KEY_Beta"},
                        "ORACLEHOME=Gamma",
                        "KEY_Beta"},
        THomeChoiceCase{"EarliestInPathWins",
                        {{"KEY_Alpha"}, {"KEY_Beta"}, {"KEY_Gamma"}},
                        nullptr,
                        {"KEY_Gamma", "KEY_Alpha"},
                        nullptr,
                        "KEY_Gamma"},
        THomeChoiceCase{"NoneInPathTakesTheLastByName",
                        {{"KEY_Beta"}, {"KEY_Alpha"}},
                        nullptr,
                        {},
                        nullptr,
                        "KEY_Beta"},
        THomeChoiceCase{"HomeWithoutLibraryFolderIsNoCandidate",
                        {{"KEY_Alpha"}, {"KEY_Beta", "", false}},
                        nullptr,
                        {"KEY_Beta"},
                        "ORACLEHOME=Beta",
                        "KEY_Alpha"},
        // HOME1 has no library folder and does not count; HOME3 lies beyond the counter.
        THomeChoiceCase{"CounterLimitsTheNumberedHomes",
                        {{"HOME0", "Zulu"},
                         {"HOME1", "Yankee", false},
                         {"HOME2", "Xray"},
                         {"HOME3", "Whiskey"}},
                        "2",
                        {"HOME3", "HOME2"},
                        nullptr,
                        "HOME2"},
        THomeChoiceCase{"CounterOfZeroStillProbesOneHome",
                        {{"HOME0", "Alpha"}, {"HOME1", "Beta"}},
                        "0",
                        {"HOME1"},
                        nullptr,
                        "HOME0"},
        THomeChoiceCase{"CounterAsTextCounts",
                        {{"HOME0", "Alpha"}, {"HOME1", "Beta"}},
                        "sz:2",
                        {"HOME1"},
                        nullptr,
                        "HOME1"},
        THomeChoiceCase{"CounterThatIsNoNumberSkipsTheNumberedHomes",
                        {{"HOME0", "Alpha"}, {"KEY_Beta"}},
                        "sz:two",
                        {"HOME0"},
                        nullptr,
                        "KEY_Beta"},
        THomeChoiceCase{"NumberedHomesNeedAName",
                        {{"HOME0", ""}, {"KEY_Beta"}},
                        "1",
                        {"HOME0"},
                        nullptr,
                        "KEY_Beta"},
        // The KEY_ home named like a numbered one is dropped, so PATH naming it picks nothing.
        THomeChoiceCase{"NumberedAndKeyHomesShareOneSortedListWithoutDuplicates",
                        {{"HOME0", "Ora"}, {"KEY_Ora"}, {"KEY_Zed"}, {"KEY_Abc"}},
                        "1",
                        {"KEY_Ora"},
                        nullptr,
                        "KEY_Zed"},
        THomeChoiceCase{"ArgumentReachesANumberedHome",
                        {{"HOME0", "Alpha"}, {"KEY_Beta"}},
                        "1",
                        {"KEY_Beta"},
                        "ORACLEHOME=ALPHA",
                        "HOME0"}),
    [](const testing::TestParamInfo<THomeChoiceCase>& info) { return info.param.Title; });

// A plain fixture: this test loads the client library for real instead of only asking which home
// would be chosen.
class HomeLoadTest : public ClientLibraryFixture {};

// The loader takes the library of the chosen home: the one PATH lists, or the one the argument
// names.
TEST_F(HomeLoadTest, LibraryComesFromTheChosenHome) {
  const auto old_home = dir_.Path() / "ora80";
  const auto new_home = dir_.Path() / "ora19";
  Install(FAKE_CLIENT_80, old_home / "lib", "libclntsh.so");
  const std::string library = Install(FAKE_CLIENT_FULL, new_home / "lib", "libclntsh.so");
  // Both homes are KEY_ homes with no ORACLE_HOME_NAME, so the later argument "ora19" can only
  // match the text after KEY_, here ignoring case.
  for (const auto& [key, home] :
       {std::pair{"KEY_Ora80", old_home}, std::pair{"KEY_Ora19", new_home}}) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(std::string("SOFTWARE\\ORACLE\\") + key, true));
    registry.WriteString("ORACLE_HOME", home.string());
  }
  // Only the old home's lib folder is on PATH, so the first load must take KEY_Ora80 and its
  // library.
  testing_support::ScopedEnv env_path(
      "PATH", (dir_.Path() / "empty").string() + ":" + (old_home / "lib").string());

  LoadClientLibrary();
  EXPECT_EQ(OracleHomeKey(), "SOFTWARE\\ORACLE\\KEY_Ora80");
  EXPECT_EQ(OCIDLL(), (old_home / "lib" / "libclntsh.so").string());
  // The FAKE_CLIENT_80 build is expected to leave OCI81Available false and the FAKE_CLIENT_FULL
  // build to set it true, which tells the two loads apart.
  EXPECT_FALSE(OCI81Available());

  // Unloading first makes the next LoadClientLibrary choose the home again with the argument in
  // place; the argument then wins over PATH, which still lists the old home.
  UnloadClientLibrary();
  SetCmdLineArgs(std::vector<std::string>{"tests", "ORACLEHOME=ora19"});
  LoadClientLibrary();
  EXPECT_EQ(OracleHomeKey(), "SOFTWARE\\ORACLE\\KEY_Ora19");
  // OracleHomeDir is expected to be the ORACLE_HOME value written for the chosen key.
  EXPECT_EQ(OracleHomeDir(), new_home.string());
  EXPECT_EQ(OCIDLL(), library);
  EXPECT_TRUE(OCI81Available());
}

}  // namespace
