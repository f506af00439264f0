/*
 * Table-driven tests of ChooseClientLibrary, which picks one client library from a list of file
 * names under Windows or Linux naming rules and also returns a log of the candidates it found.
 * Each TChoiceCase gives the naming, the files and the expected file name, which is empty when no
 * file qualifies. The title is streamed into the failure message, so a failing row names itself.
 * The rows pin the rules down: the unnumbered oci.dll or libclntsh.so beats numbered names,
 * versions compare as numbers, ties keep the earlier file, and zero or missing versions and the
 * other platform's names are no candidates.
 */
#include "oracle/client/library_candidates.h"

#include <gtest/gtest.h>

namespace {

struct TChoiceCase {
  const char* Title;
  TLibraryNaming Naming;
  std::vector<std::string> Files;
  std::string Expected;
};

class ChooseClientLibraryTest : public testing::TestWithParam<TChoiceCase> {};

TEST_P(ChooseClientLibraryTest, PicksTheExpectedFile) {
  const TChoiceCase& c = GetParam();
  EXPECT_EQ(ChooseClientLibrary(c.Files, c.Naming).FileName, c.Expected) << c.Title;
}

using N = TLibraryNaming;
INSTANTIATE_TEST_SUITE_P(
    Table, ChooseClientLibraryTest,
    testing::Values(
        TChoiceCase{"oci.dll beats ora81.dll", N::Windows, {"ora81.dll", "oci.dll"}, "oci.dll"},
        TChoiceCase{"OCI.DLL in any case", N::Windows, {"ora92.dll", "OCI.DLL"}, "OCI.DLL"},
        TChoiceCase{"ora805 beats ora73 (fractions)",
                    N::Windows,
                    {"ora73.dll", "ora805.dll"},
                    "ora805.dll"},
        TChoiceCase{"NT infix is skipped", N::Windows, {"ORANT71.DLL", "ora7.dll"}, "ORANT71.DLL"},
        TChoiceCase{"ties keep the earlier", N::Windows, {"ora8.dll", "ora80.dll"}, "ora8.dll"},
        TChoiceCase{
            "no number, no candidate", N::Windows, {"oraclient.dll", "ora0.dll", "ora.dll"}, ""},
        TChoiceCase{"other files ignored", N::Windows, {"readme.txt", "ora81.exe"}, ""},
        TChoiceCase{"libclntsh.so beats versions",
                    N::Linux,
                    {"libclntsh.so.21.1", "libclntsh.so"},
                    "libclntsh.so"},
        TChoiceCase{"19.1 beats 9.0 (numbers, not text)",
                    N::Linux,
                    {"libclntsh.so.9.0", "libclntsh.so.19.1", "libclntsh.so.10.2"},
                    "libclntsh.so.19.1"},
        TChoiceCase{
            "19 ties 19.0", N::Linux, {"libclntsh.so.19", "libclntsh.so.19.0"}, "libclntsh.so.19"},
        TChoiceCase{
            "Linux names are case-sensitive", N::Linux, {"LIBCLNTSH.SO", "libclntsh.so.x"}, ""},
        TChoiceCase{"zero version is no candidate", N::Linux, {"libclntsh.so.0"}, ""},
        TChoiceCase{"Windows names ignored on Linux", N::Linux, {"oci.dll", "ora81.dll"}, ""}));

// x.dll is no candidate and gets no entry; oci.dll leads the log although it is third in the
// input, and the numbered files follow it.
TEST(ChooseClientLibrary, LogsEveryCandidateWithThePreferredFirst) {
  const TLibraryChoice choice =
      ChooseClientLibrary({"ora73.dll", "x.dll", "oci.dll", "ora805.dll"}, N::Windows);
  EXPECT_EQ(choice.FoundLog,
            (std::vector<std::string>{"Found: oci.dll", "Found: ora73.dll", "Found: ora805.dll"}));
}

}  // namespace
