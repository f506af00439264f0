/*
 * These tests exercise TRegistry against a file store in a temporary folder named by
 * ROZW_REGISTRY_DIR, with one .reg file per root key. A TRegistry opens keys by path, either
 * absolute with a leading backslash or relative to the open key, and reads and writes typed values
 * through the store file. As a result, separate objects and separate processes see each other's
 * writes. The tests cover round trips, the text form of the store, type and access errors,
 * case-insensitive lookup that keeps stored spelling, deletion, damaged files and concurrent
 * writers. RegistryHive and RegistryStore are also tested directly.
 */
#include "framework/core/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "framework/core/exceptions.h"
#include "framework/core/string_list.h"
#include "tests/support/temp_dir.h"

namespace {

using V = std::vector<std::string>;

// Copies a TStrings into a vector so gtest can compare and print the list whole.
V Lines(const TStrings& list) {
  V out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Members initialise in order, so the temporary folder exists before the variable points the store
// at it, and each test starts with an empty store.
class RegistryTest : public testing::Test {
 protected:
  testing_support::TempDir dir_;
  testing_support::ScopedEnv env_{"ROZW_REGISTRY_DIR", dir_.Path().string()};
  std::string HiveFile(const char* root = "HKEY_CURRENT_USER") const {
    return dir_.File(std::string(root) + ".reg");
  }
};

// The writer is destroyed at the end of its block, and a new object reads the values back using
// names and paths in a different case. The empty name is the key's default value. Value names come
// back in write order.
TEST_F(RegistryTest, ValuesRoundTripThroughTheStore) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Firm\\Program", true));
    reg.WriteString("Name", "zażółć \"quoted\" back\\slash\nnew line\ttab");
    reg.WriteString("Empty", "");
    reg.WriteInteger("Count", 42);
    reg.WriteInteger("Negative", -1);
    reg.WriteBool("Flag", true);
    reg.WriteExpandString("Path", "%HOME%/x");
    reg.WriteString("", "default value");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("software\\FIRM\\program"));
  EXPECT_EQ(reg.ReadString("NAME"), "zażółć \"quoted\" back\\slash\nnew line\ttab");
  EXPECT_EQ(reg.ReadString("Empty"), "");
  EXPECT_EQ(reg.ReadInteger("count"), 42);
  EXPECT_EQ(reg.ReadInteger("Negative"), -1);
  EXPECT_TRUE(reg.ReadBool("Flag"));
  EXPECT_EQ(reg.ReadString("Path"), "%HOME%/x");
  EXPECT_EQ(reg.GetDataType("Path"), rdExpandString);
  EXPECT_EQ(reg.ReadString(""), "default value");
  EXPECT_EQ(reg.ReadString("Missing"), "");
  TStringList names;
  reg.GetValueNames(names);
  EXPECT_EQ(Lines(names), (V{"Name", "Empty", "Count", "Negative", "Flag", "Path", ""}));
  // The store is readable text.
  const std::string text = ReadFile(HiveFile());
  EXPECT_NE(text.find("[Software\\Firm\\Program]"), std::string::npos);
  // Integers are stored as eight lowercase hex digits, so 42 is written as 0000002a.
  EXPECT_NE(text.find("\"Count\"=dword:0000002a"), std::string::npos);
  // Inside the quotes, quotes, backslashes, newlines and tabs are written as backslash escapes,
  // while non-ASCII text is kept as it is.
  EXPECT_NE(text.find("\"Name\"=sz:\"zażółć \\\"quoted\\\" back\\\\slash\\nnew line\\ttab\""),
            std::string::npos);
}

// A read requires the stored type: a string does not read as an integer or a boolean, and an
// integer does not read as a string. A missing value raises a different message.
TEST_F(RegistryTest, WrongTypesAndMissingValuesRaise) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Key", true));
  reg.WriteString("Text", "12");
  reg.WriteInteger("Number", 12);
  struct Row {
    std::function<void()> call;
    const char* message;
  };
  const Row rows[] = {
      {[&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
      {[&] { reg.ReadBool("Text"); }, "Invalid data type for 'Text'"},
      {[&] { reg.ReadString("Number"); }, "Invalid data type for 'Number'"},
      {[&] { reg.ReadInteger("Nothing"); }, "Failed to get data for 'Nothing'"},
  };
  for (const auto& row : rows) {
    try {
      row.call();
      ADD_FAILURE() << "no exception for " << row.message;
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), row.message);
    }
  }
  // After a read-only open, writes throw and DeleteValue returns false, and the stored value
  // stays.
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Key"));
  EXPECT_THROW(reg.WriteString("Text", "x"), ERegistryException);
  EXPECT_FALSE(reg.DeleteValue("Text"));
  EXPECT_EQ(reg.ReadString("Text"), "12");
}

// Opening a missing key without create fails. Lookup ignores case, but CurrentPath and GetKeyNames
// give the spelling used when each key was made. KeyExists resolves relative paths from the open
// key, so deeper is not found directly under MixedCase. Key names come back sorted, and after
// CloseKey they are listed from the root.
TEST_F(RegistryTest, PathsResolveRelativeToTheOpenKeyAndKeepStoredCase) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("\\A\\B", false));
  ASSERT_TRUE(reg.OpenKey("\\Software\\MixedCase", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\MixedCase");
  ASSERT_TRUE(reg.OpenKey("Sub\\Deeper", true));  // relative
  EXPECT_EQ(reg.CurrentPath(), "Software\\MixedCase\\Sub\\Deeper");
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\mixedcase", false));
  EXPECT_TRUE(reg.KeyExists("sub"));
  EXPECT_TRUE(reg.KeyExists("\\software\\MIXEDCASE\\SUB\\deeper"));
  EXPECT_FALSE(reg.KeyExists("deeper"));
  EXPECT_TRUE(reg.HasSubKeys());
  reg.CreateKey("Other");
  TStringList keys;
  reg.GetKeyNames(keys);
  EXPECT_EQ(Lines(keys), (V{"Other", "Sub"}));  // stored spelling
  reg.CloseKey();
  EXPECT_EQ(reg.CurrentPath(), "");
  reg.GetKeyNames(keys);
  EXPECT_EQ(Lines(keys), V{"Software"});
}

// Deleting a key removes its whole subtree but leaves the parent. A write through the deleted open
// key throws, and the root itself cannot be deleted.
TEST_F(RegistryTest, DeleteKeyRemovesSubkeysAndOpenKeyWritesThenFail) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Root\\Child\\Grandchild", true));
  reg.WriteString("v", "1");
  EXPECT_FALSE(reg.DeleteKey("\\Root\\Nope"));
  EXPECT_TRUE(reg.DeleteKey("\\root\\child"));
  EXPECT_FALSE(reg.KeyExists("\\Root\\Child\\Grandchild"));
  EXPECT_TRUE(reg.KeyExists("\\Root"));
  EXPECT_THROW(reg.WriteString("v", "2"), ERegistryException);  // its key is gone
  EXPECT_FALSE(reg.DeleteKey("\\"));                            // the root stays
}

// Each root key has its own file. The current-user file is never created because nothing was
// written under that root. An unknown root handle throws.
TEST_F(RegistryTest, RootKeysAreSeparateFiles) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\ORACLE", true));
  reg.WriteString("ORACLE_HOME", "/opt/oracle");
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\ORACLE");
  reg.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_EQ(reg.CurrentPath(), "");  // changing the root closes the key
  EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\ORACLE"));
  EXPECT_TRUE(std::filesystem::exists(HiveFile("HKEY_LOCAL_MACHINE")));
  EXPECT_FALSE(std::filesystem::exists(HiveFile("HKEY_CURRENT_USER")));
  EXPECT_THROW(reg.SetRootKey(0x1234), ERegistryException);
}

// KEY_READ access refuses to create a key, so OpenKey with create fails, yet an existing key still
// opens for reading.
TEST_F(RegistryTest, AccessWithoutWriteRightsCannotWrite) {
  TRegistry writer;
  ASSERT_TRUE(writer.OpenKey("\\K", true));
  TRegistry reader(KEY_READ);
  EXPECT_FALSE(reader.OpenKey("\\New", true));
  ASSERT_TRUE(reader.OpenKey("\\K", false));
  EXPECT_THROW(reader.WriteInteger("x", 1), ERegistryException);
  EXPECT_EQ(reader.Access(), KEY_READ);
}

TEST_F(RegistryTest, DamagedStoreReadsAsFarAsItIsSound) {
  {
    std::ofstream out(HiveFile(), std::ios::binary);
    // Valid lines are mixed with a bad escape, a bad dword, text outside any section, an unclosed
    // section header and a string cut off at the end of the file. Each unsound line is skipped on
    // its own. A value after the broken header belongs to no key.
    out << "; registry store v1\n"
        << "[Good]\n"
        << "\"a\"=sz:\"alpha\"\n"
        << "\"bad escape\"=sz:\"\\q\"\n"
        << "\"bad dword\"=dword:xyz\n"
        << "garbage line\n"
        << std::string("\x00\xFF\xFE", 3) << "\n"
        << "[Broken\n"
        << "\"lost\"=sz:\"belongs to no key\"\n"
        << "[Good\\Sub]\n"
        << "\"b\"=dword:00000007\n"
        << "\"c\"=hex:01,ff\n"
        << "\"d\"=sz:\"trunc";
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Good", false));
  EXPECT_EQ(reg.ReadString("a"), "alpha");
  EXPECT_FALSE(reg.ValueExists("bad escape"));
  EXPECT_FALSE(reg.ValueExists("bad dword"));
  EXPECT_FALSE(reg.ValueExists("lost"));
  ASSERT_TRUE(reg.OpenKey("Sub", false));
  EXPECT_EQ(reg.ReadInteger("b"), 7);
  EXPECT_EQ(reg.GetDataType("c"), rdBinary);
  EXPECT_FALSE(reg.ValueExists("d"));
  // Writing rewrites the sound part and keeps it.
  reg.WriteString("e", "new");
  TRegistry again;
  ASSERT_TRUE(again.OpenKey("\\Good", false));
  // The write rewrote the file, and the sound value from the damaged store survived.
  EXPECT_EQ(again.ReadString("a"), "alpha");
}

// b read the store before any of a's writes, so each write has to merge with the file as it is now
// and not with b's earlier view. Both objects end up seeing all 50 values.
TEST_F(RegistryTest, TwoObjectsOnOneStoreLoseNoWrites) {
  TRegistry a, b;
  ASSERT_TRUE(a.OpenKey("\\Shared", true));
  ASSERT_TRUE(b.OpenKey("\\Shared", false));
  EXPECT_FALSE(b.ValueExists("a0"));  // b has read (and cached) the store
  for (int i = 0; i < 25; ++i) {
    a.WriteInteger("a" + std::to_string(i), i);
    b.WriteInteger("b" + std::to_string(i), i);
  }
  EXPECT_EQ(b.ReadInteger("a24"), 24);
  EXPECT_EQ(a.ReadInteger("b24"), 24);
  TStringList names;
  a.GetValueNames(names);
  EXPECT_EQ(names.Count(), 50);
}

TEST_F(RegistryTest, ConcurrentProcessesLoseNoWrites) {
  constexpr int kWrites = 40;
  // The child and the parent write the same number of values under different names, so any lost
  // update shows up as a missing name. The child reports through its exit status and leaves with
  // _exit, which skips atexit handlers and static destructors copied from the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 0;
    try {
      TRegistry reg;
      if (!reg.OpenKey("\\Race", true)) status = 2;
      for (int i = 0; i < kWrites && status == 0; ++i)
        reg.WriteInteger("child" + std::to_string(i), i);
    } catch (...) {
      status = 1;
    }
    _exit(status);
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Race", true));
  for (int i = 0; i < kWrites; ++i) reg.WriteInteger("parent" + std::to_string(i), i);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(reg.ReadInteger("parent" + std::to_string(i)), i);
    EXPECT_EQ(reg.ReadInteger("child" + std::to_string(i)), i);
  }
}

// Names with brackets, backslashes, percent signs, newlines and control characters, along with
// empty and binary values, must compare equal after Serialize and Parse. StoredPath maps a path
// given in any case to its stored spelling, and an empty key survives the round trip.
TEST(RegistryStoreTest, HiveSerializationRoundTripsOddNames) {
  RegistryHive hive;
  hive.SetValue("A[1]\\50%\\new\nline", "name \"with\" \x01 ctl", {rdString, "v\x7F", 0});
  hive.SetValue("A[1]", "", {rdBinary, std::string("\x00\xFF", 2), 0});
  hive.SetValue("A[1]", "empty bytes", {rdBinary, "", 0});
  hive.CreateKey("Empty\\Key");
  const RegistryHive back = RegistryHive::Parse(hive.Serialize());
  EXPECT_TRUE(back == hive);
  EXPECT_EQ(back.StoredPath("a[1]\\50%"), "A[1]\\50%");
  EXPECT_TRUE(back.KeyExists("empty\\key"));
}

TEST(RegistryStoreTest, DefaultDirectoryFollowsTheEnvironment) {
  {
    testing_support::ScopedEnv dir("ROZW_REGISTRY_DIR", "/tmp/store");
    EXPECT_EQ(RegistryStore::DefaultDirectory(), "/tmp/store");
  }
  // An empty ROZW_REGISTRY_DIR counts as unset, and the folder then falls back to one under
  // XDG_CONFIG_HOME.
  testing_support::ScopedEnv dir("ROZW_REGISTRY_DIR", "");
  testing_support::ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
  EXPECT_EQ(RegistryStore::DefaultDirectory(), "/xdg/rozwiazania/registry");
}

}  // namespace
