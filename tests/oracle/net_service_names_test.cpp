/*
 * Tests the reading of net service names: CollectAliases walks a names file and its IFILE includes
 * through a reader callback, and ParseDefaultDomain reads sqlnet.ora text. NamesFilePath,
 * DefaultDomain and AliasList find those files on disk and keep the results until
 * UnloadClientLibrary. The pure tests feed an in-memory map of file name to text, while the
 * fixture test uses a real folder, the registry and the TNS_ADMIN environment variable.
 */
#include "oracle/client/net_service_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "framework/core/registry.h"
#include "tests/oracle/client_library_fixture.h"

namespace {

using TFiles = std::map<std::string, std::string>;

// The reader returns a file's text from the map, or nullopt when the name is not in it, so an
// absent file reads as not found.
std::vector<std::string> Aliases(const TFiles& Files, const std::string& Domain) {
  std::vector<std::string> aliases;
  CollectAliases(
      "tnsnames.ora", Domain,
      [&](const std::string& name) -> std::optional<std::string> {
        auto it = Files.find(name);
        if (it == Files.end()) return std::nullopt;
        return it->second;
      },
      aliases);
  return aliases;
}

const char* kOrclWorld =
    "ORCL.WORLD =\n"
    "  (DESCRIPTION =\n"
    "    (ADDRESS = (PROTOCOL = TCP)(HOST = db)(PORT = 1521))\n"
    "    (CONNECT_DATA = (SERVICE_NAME = orcl))\n"
    "  )\n";

// The domain compares without regard to case: ORCL.WORLD loses its suffix under the domain "world"
// and keeps it under any other domain.
TEST(AliasList, WorldDomainSuffixIsDroppedOnlyForTheWorldDomain) {
  EXPECT_EQ(Aliases({{"tnsnames.ora", kOrclWorld}}, "world"), std::vector<std::string>{"ORCL"});
  EXPECT_EQ(Aliases({{"tnsnames.ora", kOrclWorld}}, "example.com"),
            std::vector<std::string>{"ORCL.WORLD"});
}

TEST(AliasList, DescriptorNamesNeverBecomeAliasesAndEntriesMaySpanLines) {
  const std::string text =
      "# comment = not an alias\n"
      "test =\n"
      "  (DESCRIPTION = (ADDRESS_LIST =\n"
      "      (ADDRESS = (HOST = h))\n"
      "  ))\n"
      "prod, \"backup\" = (DESCRIPTION = (SID = x))\n"
      "TEST = (DESCRIPTION = (SID = y))\n";
  // Comment lines and names inside parentheses are skipped, comma-separated and quoted names each
  // count with their quotes removed, and test and TEST are kept once as first spelled. The result
  // is sorted.
  EXPECT_EQ(Aliases({{"tnsnames.ora", text}}, ""),
            (std::vector<std::string>{"backup", "prod", "test"}));
}

TEST(AliasList, EveryFileIsReadOnceHoweverOftenItIsIncluded) {
  // Three includes of itself, nested up to the include limit, would be 3^16 reads.
  const std::string self = "IFILE = tnsnames.ora\nifile = tnsnames.ora\nIFILE = t.ora\nx = ()\n";
  int reads = 0;
  std::vector<std::string> aliases;
  CollectAliases(
      "tnsnames.ora", "",
      [&](const std::string& name) -> std::optional<std::string> {
        ++reads;
        if (name == "t.ora") return std::string("y = ()\nIFILE = tnsnames.ora\n");
        return self;
      },
      aliases);
  // The IFILE keyword matches in any case, and each distinct name is read once, so tnsnames.ora
  // and t.ora give exactly two reads.
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(aliases, (std::vector<std::string>{"x", "y"}));
}

TEST(AliasList, IncludedFilesOnTheSameOrTheNextLine) {
  const TFiles files = {
      {"tnsnames.ora", "IFILE = /etc/a.ora\nifile =\n/etc/b.ora\nmain = (DESCRIPTION=)\n"},
      {"/etc/a.ora", "alpha = (DESCRIPTION=)\n"},
      {"/etc/b.ora", "beta = (DESCRIPTION=)\nifile = tnsnames.ora\n"},
  };
  // The path of /etc/b.ora stands on the line after "ifile =" and is still followed; b.ora's
  // include of tnsnames.ora reads nothing new.
  EXPECT_EQ(Aliases(files, ""), (std::vector<std::string>{"alpha", "beta", "main"}))
      << "a file that includes itself ends";
}

TEST(AliasList, UnbalancedAndBinaryInputDoesNotCrash) {
  // The explicit length of 19 keeps the NUL byte inside the text. With no files at all the reader
  // returns nullopt and no alias is found.
  EXPECT_EQ(Aliases({{"tnsnames.ora", std::string("a = ((\n\0\x01))))\nb = x\n", 19)}}, ""),
            (std::vector<std::string>{"a"}));
  EXPECT_TRUE(Aliases({}, "").empty());
}

TEST(DefaultDomain, FirstNamesDefaultDomainLine) {
  // Only the first names.default_domain line counts; the key matches in any case and the value is
  // trimmed to "world". Without such a line the domain is empty.
  EXPECT_EQ(ParseDefaultDomain("# x\nsqlnet.expire_time = 10\n NAMES.Default_Domain = world \n"
                               "names.default_domain = other\n"),
            "world");
  EXPECT_EQ(ParseDefaultDomain("names.directory_path = (TNSNAMES)\n"), "");
}

class NetServiceNamesTest : public ClientLibraryFixture {};

TEST_F(NetServiceNamesTest, TnsAdminFromEnvironmentBeatsRegistry) {
  SetOCIDLL(FAKE_CLIENT_FULL);
  const auto admin = dir_.Path() / "admin";
  std::filesystem::create_directories(admin);
  std::ofstream(admin / "tnsnames.ora") << kOrclWorld << "dev.world = (DESCRIPTION=)\n";
  std::ofstream(admin / "sqlnet.ora") << "NAMES.DEFAULT_DOMAIN = WORLD\n";
  {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\ORACLE", true));
    registry.WriteString("TNS_ADMIN", dir_.File("registry-admin"));
  }
  testing_support::ScopedEnv tns("TNS_ADMIN", admin.string());
  // The environment variable wins over the registry's TNS_ADMIN written just above.
  EXPECT_EQ(NamesFilePath(), (admin / "tnsnames.ora").string());
  // The domain keeps its case as written, yet the .world suffixes are still dropped, since the
  // comparison ignores case; dev sorts before ORCL because the order also ignores case.
  EXPECT_EQ(DefaultDomain(), "WORLD");
  EXPECT_EQ(AliasList(), (std::vector<std::string>{"dev", "ORCL"}));

  UnloadClientLibrary();
  testing_support::ScopedEnv no_tns("TNS_ADMIN", "");
  EXPECT_EQ(NamesFilePath(), dir_.File("registry-admin/tnsnames.ora"))
      << "the unload clears the cached path; without TNS_ADMIN the registry decides";
}

}  // namespace
