// Where tnsnames.ora is looked for when TNS_ADMIN is not set: the TNS_ADMIN values of the home's
// key and of SOFTWARE\ORACLE, the NET80 / NET20 value by client generation, and the home's own
// network/admin (net80/admin for an 8.0 client).
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "framework/core/registry.h"
#include "oracle/client/net_service_names.h"
#include "tests/oracle/client_library_fixture.h"

namespace {

constexpr const char* kHomeKey = "SOFTWARE\\ORACLE\\KEY_OraHome";

struct TNamesFileCase {
  const char* Title;
  const char* Library;
  std::map<std::string, std::string> HomeValues;  // values under the home's key
  const char* OracleTnsAdmin;                     // TNS_ADMIN under SOFTWARE\ORACLE, or nullptr
  const char* ExpectedDirectory;                  // relative to the test folder
};

// A home registered under kHomeKey whose library folder holds the given client.
class NamesFileFixture : public ClientLibraryFixture {
 protected:
  std::filesystem::path home_ = dir_.Path() / "orahome";

  void SetUpHome(const std::string& Library, const std::map<std::string, std::string>& Values) {
    Install(Library, home_ / "lib", "libclntsh.so");
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(kHomeKey, true));
    registry.WriteString("ORACLE_HOME", home_.string());
    for (const auto& [name, value] : Values) registry.WriteString(name, dir_.File(value));
  }
};

class NamesFileLocationTest : public NamesFileFixture,
                              public testing::WithParamInterface<TNamesFileCase> {};

TEST_P(NamesFileLocationTest, FollowsTheRegistryAndTheClientGeneration) {
  const TNamesFileCase& c = GetParam();
  SetUpHome(c.Library, c.HomeValues);
  if (c.OracleTnsAdmin) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\ORACLE", true));
    registry.WriteString("TNS_ADMIN", dir_.File(c.OracleTnsAdmin));
  }
  EXPECT_EQ(NamesFilePath(), dir_.File(std::string(c.ExpectedDirectory) + "/tnsnames.ora"));
  EXPECT_EQ(OracleHomeKey(), kHomeKey);
}

const std::map<std::string, std::string> kNetValues = {{"NET80", "net80"}, {"NET20", "net20"}};

INSTANTIATE_TEST_SUITE_P(
    Clients, NamesFileLocationTest,
    testing::Values(
        TNamesFileCase{"Client81UsesTheHomesNetworkAdmin",
                       FAKE_CLIENT_FULL,
                       {},
                       nullptr,
                       "orahome/network/admin"},
        TNamesFileCase{
            "Client80UsesTheHomesNet80Admin", FAKE_CLIENT_80, {}, nullptr, "orahome/net80/admin"},
        TNamesFileCase{"OCI7ClientUsesTheHomesNetworkAdmin",
                       FAKE_CLIENT_OCI7,
                       {},
                       nullptr,
                       "orahome/network/admin"},
        TNamesFileCase{"OCI8ClientReadsNET80", FAKE_CLIENT_FULL, kNetValues, nullptr,
                       "net80/admin"},
        TNamesFileCase{"Client80ReadsNET80", FAKE_CLIENT_80, kNetValues, nullptr, "net80/admin"},
        TNamesFileCase{"OCI7ClientReadsNET20", FAKE_CLIENT_OCI7, kNetValues, nullptr,
                       "net20/admin"},
        TNamesFileCase{"OracleKeyTnsAdminBeatsNET80", FAKE_CLIENT_FULL, kNetValues, "oracle-admin",
                       "oracle-admin"},
        TNamesFileCase{"HomeKeyTnsAdminBeatsTheOracleKey",
                       FAKE_CLIENT_FULL,
                       {{"TNS_ADMIN", "home-admin"}, {"NET80", "net80"}},
                       "oracle-admin",
                       "home-admin"}),
    [](const testing::TestParamInfo<TNamesFileCase>& info) { return info.param.Title; });

// The aliases come from the home's network/admin, with the default domain of the sqlnet.ora
// there; the unload forgets them, so a later look-up reads the files again.
class NamesFileAliasesTest : public NamesFileFixture {};

TEST_F(NamesFileAliasesTest, AliasesOfTheHomesNamesFile) {
  SetUpHome(FAKE_CLIENT_FULL, {});
  const auto admin = home_ / "network" / "admin";
  std::filesystem::create_directories(admin);
  std::ofstream(admin / "tnsnames.ora") << "ORCL.WORLD = (DESCRIPTION = (SID = orcl))\n"
                                           "test.world = (DESCRIPTION = (SID = test))\n";
  std::ofstream(admin / "sqlnet.ora") << "names.default_domain = world\n";
  EXPECT_EQ(AliasList(), (std::vector<std::string>{"ORCL", "test"}));

  std::ofstream(admin / "sqlnet.ora") << "names.default_domain = example.com\n";
  EXPECT_EQ(AliasList(), (std::vector<std::string>{"ORCL", "test"})) << "kept until unloaded";
  UnloadClientLibrary();
  EXPECT_EQ(AliasList(), (std::vector<std::string>{"ORCL.WORLD", "test.world"}));
}

}  // namespace
