/*
 * These tests cover the process-wide command line and environment helpers. The CmdLine fixture
 * copies the current arguments when it is constructed and restores them in TearDown, because
 * SetCmdLineArgs replaces state that other tests also read.
 */
#include "framework/core/process.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

class CmdLine : public ::testing::Test {
 protected:
  void TearDown() override { SetCmdLineArgs(saved_); }

 private:
  // The copy is made in a member initialiser, before the test body changes anything. It runs up to
  // ParamCount inclusive because index 0 holds the program.
  std::vector<std::string> saved_ = [] {
    std::vector<std::string> args;
    for (int i = 0; i <= ParamCount(); ++i) args.push_back(ParamStr(i));
    return args;
  }();
};

TEST_F(CmdLine, FindCmdLineArgMatchesNameEqualsValue) {
  // Names match without regard to case. The value is everything after the first equals sign, and
  // only an exact name before that sign counts.
  SetCmdLineArgs({"OCIDLL=/program/itself", "ocidll=/opt/oracle/libclntsh.so", "OCIDLL=/second",
                  "UserIdX=wrong", "userid=scott/tiger@orcl", "ORACLEHOME", "TNS=", "Empty=a=b"});
  struct {
    const char* name;
    std::optional<std::string> value;
  } cases[] = {
      {"OCIDLL", "/opt/oracle/libclntsh.so"},  // argv[0] is the program, never an argument
      {"OciDll", "/opt/oracle/libclntsh.so"},  // first match wins
      {"UserId", "scott/tiger@orcl"},          // "UserIdX=" is another name
      {"ORACLEHOME", std::nullopt},            // no "=": not of the form
      {"TNS", ""},
      {"Empty", "a=b"},
      {"User", std::nullopt},  // a prefix of a name does not match
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindCmdLineArg(c.name), c.value);
  }
  // Eight entries give seven arguments after argv[0]. Index 8 is past the end and returns an empty
  // string.
  EXPECT_EQ(ParamCount(), 7);
  EXPECT_EQ(ParamStr(0), "OCIDLL=/program/itself");
  EXPECT_EQ(ParamStr(8), "");
}

// A value longer than 255 bytes is cut to 255. When that cut would split a UTF-8 sequence, the
// whole character is dropped, leaving 254 bytes.
TEST_F(CmdLine, ValuesAreCutTo255BytesWithoutSplittingACharacter) {
  const std::string ascii(300, 'a');
  const std::string accented = std::string(254, 'b') + "ół";  // 'ó' straddles byte 255
  const char* argv[] = {"prog", nullptr, nullptr};
  std::string a1 = "A=" + ascii, a2 = "B=" + accented;
  argv[1] = a1.c_str();
  argv[2] = a2.c_str();
  SetCmdLineArgs(3, argv);
  EXPECT_EQ(FindCmdLineArg("A"), std::string(255, 'a'));
  EXPECT_EQ(FindCmdLineArg("B"), std::string(254, 'b'));
}

TEST(Environment, SetFindAndUnset) {
  const std::string name = "CORE_PROCESS_TEST_VARIABLE";
  ASSERT_TRUE(SetEnvironmentVariable(name, ""));
  EXPECT_EQ(FindEnvironmentVariable(name), "");  // set but empty differs from unset
  ASSERT_TRUE(SetEnvironmentVariable(name, "/u01/app/oracle"));
  EXPECT_EQ(GetEnvironmentVariable(name), "/u01/app/oracle");
  ASSERT_TRUE(UnsetEnvironmentVariable(name));
  // FindEnvironmentVariable returns nullopt only when the name is unset, whereas
  // GetEnvironmentVariable gives an empty string in both cases.
  EXPECT_EQ(FindEnvironmentVariable(name), std::nullopt);
  EXPECT_EQ(GetEnvironmentVariable(name), "");
  // A name containing an equals sign, or an empty name, is refused with false.
  EXPECT_FALSE(SetEnvironmentVariable("A=B", "x"));
  EXPECT_FALSE(SetEnvironmentVariable("", "x"));
}

}  // namespace
