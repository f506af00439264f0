// The registry store and ini files are private to their user whatever the umask: folders 0700,
// files and lock files 0600, and what earlier versions left readable by others is restricted.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/core/ini_file.h"
#include "framework/core/registry.h"
#include "tests/support/file_modes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testing_support::ModeOf;
using testing_support::ScopedUmask;

// Opens the test key with creation allowed and writes one string, using a fresh TRegistry on each
// call. ASSERT_TRUE returns only from this helper, so the caller carries on after a failed open.
void WriteRegistryValue(const std::string& Name, const std::string& Value) {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(registry.OpenKey("Software\\Test\\Logon", true));
  registry.WriteString(Name, Value);
}

std::string ReadRegistryValue(const std::string& Name) {
  // Opens with KEY_READ and read-only, so that the effect of reading alone on file modes can be
  // checked. A missing key reads as an empty string.
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKeyReadOnly("Software\\Test\\Logon")) return "";
  return registry.ReadString(Name);
}

// Nothing but the given entries (no temporary file left behind).
std::vector<std::string> Entries(const fs::path& Dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Dir)) names.push_back(entry.path().filename());
  // The list is sorted because directory_iterator order is unspecified, which keeps the comparison
  // with a fixed list stable.
  std::sort(names.begin(), names.end());
  return names;
}

// Each test runs under every umask given at instantiation. Members initialise in declaration
// order, so the temporary folder is made before the umask changes.
class PrivateSettingsTest : public testing::TestWithParam<mode_t> {
 protected:
  testing_support::TempDir dir_;
  ScopedUmask umask_{GetParam()};
};

TEST_P(PrivateSettingsTest, NewStoreAndIniFileAreOwnerOnly) {
  // None of the three levels below the temporary folder exists yet, so the checks see the modes of
  // folders the store creates itself.
  const fs::path store = dir_.Path() / "config" / "program" / "registry";
  testing_support::ScopedEnv env("ROZW_REGISTRY_DIR", store.string());
  WriteRegistryValue("Logon0", "20001970");
  WriteRegistryValue("Logon1", "20001971");  // the atomic replacement of an existing file
  EXPECT_EQ(ModeOf(dir_.Path() / "config"), 0700u);
  EXPECT_EQ(ModeOf(dir_.Path() / "config" / "program"), 0700u);
  EXPECT_EQ(ModeOf(store), 0700u);
  EXPECT_EQ(ModeOf(store / "HKEY_CURRENT_USER.reg"), 0600u);
  EXPECT_EQ(ModeOf(store / "HKEY_CURRENT_USER.lock"), 0600u);
  // Only the hive and its lock remain, so the replacement left no temporary file behind.
  EXPECT_EQ(Entries(store),
            (std::vector<std::string>{"HKEY_CURRENT_USER.lock", "HKEY_CURRENT_USER.reg"}));

  const fs::path ini = dir_.Path() / "settings" / "history.ini";
  TIniFile file(ini.string());
  file.WriteString("Logon", "0", "20001970");
  file.WriteString("Logon", "1", "20001971");
  EXPECT_EQ(ModeOf(ini.parent_path()), 0700u);
  EXPECT_EQ(ModeOf(ini), 0600u);
  // The ini lock file sits beside the ini file, named by appending .lock.
  EXPECT_EQ(ModeOf(ini.string() + ".lock"), 0600u);
}

TEST_P(PrivateSettingsTest, FilesOfEarlierVersionsAreRestricted) {
  // What an earlier version left with the default mode.
  const fs::path store = dir_.Path() / "registry";
  fs::create_directories(store);
  std::ofstream(store / "HKEY_CURRENT_USER.reg")
      << "; registry store v1\n[Software\\Test\\Logon]\n\"Logon0\"=sz:\"20001970\"\n";
  std::ofstream(store / "HKEY_CURRENT_USER.lock");
  const fs::path ini = dir_.Path() / "history.ini";
  std::ofstream(ini) << "[Logon]\n0=20001970\n";
  std::ofstream(ini.string() + ".lock");
  // 0644 and 0755 are set explicitly, so the starting modes do not depend on the umask under test.
  for (const fs::path& p : {store / "HKEY_CURRENT_USER.reg", store / "HKEY_CURRENT_USER.lock", ini,
                            fs::path(ini.string() + ".lock")})
    fs::permissions(p, fs::perms(0644));
  fs::permissions(store, fs::perms(0755));
  testing_support::ScopedEnv env("ROZW_REGISTRY_DIR", store.string());

  // Reading the store is enough to close it.
  EXPECT_EQ(ReadRegistryValue("Logon0"), "20001970");
  EXPECT_EQ(ModeOf(store), 0700u);
  EXPECT_EQ(ModeOf(store / "HKEY_CURRENT_USER.reg"), 0600u);
  WriteRegistryValue("Logon1", "20001971");
  EXPECT_EQ(ModeOf(store / "HKEY_CURRENT_USER.lock"), 0600u);
  // Reading again after the write shows that the rewritten store kept the old value.
  EXPECT_EQ(ReadRegistryValue("Logon0"), "20001970");

  // An ini file is read as it is, and closed at the next write.
  TIniFile file(ini.string());
  EXPECT_EQ(file.ReadString("Logon", "0", ""), "20001970");
  EXPECT_EQ(ModeOf(ini), 0644u);
  file.WriteString("Logon", "1", "20001971");
  EXPECT_EQ(ModeOf(ini), 0600u);
  EXPECT_EQ(ModeOf(ini.string() + ".lock"), 0600u);
  // The rewrite kept the entry that was already in the file.
  EXPECT_EQ(file.ReadString("Logon", "0", ""), "20001970");
}

// Umask 0000 masks nothing, 0022 masks write for group and others, and 0077 masks every bit for
// group and others.
INSTANTIATE_TEST_SUITE_P(Umasks, PrivateSettingsTest, testing::Values(0000, 0022, 0077),
                         [](const testing::TestParamInfo<mode_t>& info) {
                           // Builds the name from the three octal digits, giving names such as
                           // umask0022, because gtest parameter names allow only letters, digits
                           // and underscores.
                           return "umask0" + std::to_string(info.param >> 6 & 7) +
                                  std::to_string(info.param >> 3 & 7) +
                                  std::to_string(info.param & 7);
                         });

}  // namespace
