/*
 * These tests check how the client-library loader finds the library: a path forced by ocidll=, the
 * lib folder of ORACLE_HOME, a PATH entry holding the library, or a registry home. They also check
 * the exact error text built when it cannot, the capability flags and entry-point groups that
 * follow from what a fake library exports, and where the MTS library is looked for beside the
 * client. Every test starts from the fixture's cleared process state, and LoadError turns a load
 * attempt into its message so whole texts can be compared.
 */
#include "oracle/client/client_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/core/exceptions.h"
#include "framework/core/registry.h"
#include "oracle/client/oci_entry_points.h"
#include "tests/oracle/client_library_fixture.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

class LoaderTest : public ClientLibraryFixture {
 protected:
  // Returns "(loaded)" on success, so an unexpected load shows as a mismatched message rather than
  // a missing exception.
  std::string LoadError() {
    try {
      LoadClientLibrary();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "(loaded)";
  }
};

// A path forced by ocidll= skips home discovery, so no OracleHomeDir line appears. The message
// names the file and LoadLibrary's 0 result, and the forced OCIDLL is still set after the failed
// load's unload.
TEST_F(LoaderTest, ForcedMissingFileSkipsDiscoveryAndNamesTheFile) {
  const std::string missing = dir_.File("nowhere/libclntsh.so");
  SetCmdLineArgs(std::vector<std::string>{"tests", "ocidll=" + missing});
  const std::string message = LoadError();
  EXPECT_THAT(message, StartsWith("Initialization error\r\nCould not load \"" + missing +
                                  "\"\r\n\r\nOCIDLL forced to " + missing + "\r\n"));
  EXPECT_THAT(message, HasSubstr("LoadLibrary(" + missing + ") returned 0"));
  EXPECT_THAT(message, testing::Not(HasSubstr("OracleHomeDir")));
  EXPECT_FALSE(ClientLibraryLoaded());
  EXPECT_EQ(OCIDLL(), missing) << "a forced OCIDLL survives the unload";
}

// The fixture leaves ORACLE_HOME empty, PATH as one empty folder and the registry empty. No home
// is found, so both lines of the report stay blank.
TEST_F(LoaderTest, NoHomeAnywhereIsNotInstalled) {
  EXPECT_EQ(LoadError(),
            "Initialization error\r\nSQL*Net not properly installed\r\n\r\n"
            "OracleHomeKey: \r\nOracleHomeDir: ");
}

// The home and its lib folder exist but hold no libclntsh file.
TEST_F(LoaderTest, HomeWithoutLibraryCannotLocate) {
  testing_support::ScopedEnv home("ORACLE_HOME", dir_.File("home"));
  std::filesystem::create_directories(dir_.Path() / "home" / "lib");
  EXPECT_THAT(LoadError(), StartsWith("Initialization error\r\nCould not locate OCI dll\r\n"));
}

// Versions are compared as numbers: 19.1 beats 10.2 and 9.2, whereas text order would have put
// "9.2" above "19.1". Every candidate is logged as Found, and the lib folder is put at the front
// of PATH with a ":" separator.
TEST_F(LoaderTest, OracleHomeLibFolderGivesHighestVersionAndPrependsPath) {
  const auto lib = dir_.Path() / "home" / "lib";
  Install(FAKE_CLIENT_FULL, lib, "libclntsh.so.9.2");
  const std::string best = Install(FAKE_CLIENT_FULL, lib, "libclntsh.so.19.1");
  Install(FAKE_CLIENT_FULL, lib, "libclntsh.so.10.2");
  testing_support::ScopedEnv home("ORACLE_HOME", (dir_.Path() / "home").string());

  LoadClientLibrary();
  EXPECT_EQ(OCIDLL(), best);
  EXPECT_EQ(OracleHomeDir(), (dir_.Path() / "home").string());
  const std::string log = ClientLoadLog();
  EXPECT_THAT(log, HasSubstr("OracleHomeDir: " + (dir_.Path() / "home").string() + "\r\n"));
  EXPECT_THAT(log, HasSubstr("Found: libclntsh.so.9.2"));
  EXPECT_THAT(log, HasSubstr("Using: " + best));
  EXPECT_THAT(GetEnvironmentVariable("PATH"), StartsWith(lib.string() + ":"));

  UnloadClientLibrary();
  EXPECT_EQ(OCIDLL(), "") << "a discovered OCIDLL is forgotten by the unload";
  EXPECT_FALSE(OCI8Available());
}

// The first PATH entry is the empty folder. The second holds libclntsh.so directly, so that folder
// itself becomes the home rather than its lib subfolder.
TEST_F(LoaderTest, HomeFoundThroughPathHoldsTheLibraryDirectly) {
  const auto dir = dir_.Path() / "instantclient";
  const std::string lib = Install(FAKE_CLIENT_FULL, dir, "libclntsh.so");
  testing_support::ScopedEnv path("PATH", (dir_.Path() / "empty").string() + ":" + dir.string());
  LoadClientLibrary();
  EXPECT_EQ(OracleHomeDir(), dir.string());
  EXPECT_EQ(OCIDLL(), lib);
}

// The key is written to the fixture's registry folder. Its ORACLE_HOME is used even though the
// environment names another home.
TEST_F(LoaderTest, RegistryHomeWinsOverEnvironment) {
  const auto home = dir_.Path() / "reghome";
  const std::string lib = Install(FAKE_CLIENT_FULL, home / "lib", "libclntsh.so");
  {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\ORACLE\\KEY_OraClient19", true));
    registry.WriteString("ORACLE_HOME", home.string());
  }
  testing_support::ScopedEnv env_home("ORACLE_HOME", dir_.File("elsewhere"));
  LoadClientLibrary();
  EXPECT_EQ(OracleHomeKey(), "SOFTWARE\\ORACLE\\KEY_OraClient19");
  EXPECT_EQ(OracleHomeDir(), home.string());
  EXPECT_EQ(OCIDLL(), lib);
}

struct TCapabilityCase {
  const char* Title;
  const char* Library;
  bool OCI7, OLog, OPInit, OCI8, OCI81, OCI9, OCI92;
  // Compared with the fake's call log, which the fixture clears before each test; an empty text
  // means no start-up call was made.
  const char* InitCalls;  // what the loader called in the library to initialise it
};

class CapabilityTest : public ClientLibraryFixture,
                       public testing::WithParamInterface<TCapabilityCase> {};

TEST_P(CapabilityTest, FlagsFollowTheExportedGroups) {
  const TCapabilityCase& c = GetParam();
  SetOCIDLL(c.Library);
  LoadClientLibrary();
  EXPECT_EQ(OCI7Available(), c.OCI7);
  EXPECT_EQ(OLogAvailable(), c.OLog);
  EXPECT_EQ(OPInitAvailable(), c.OPInit);
  EXPECT_EQ(OCI8Available(), c.OCI8);
  EXPECT_EQ(OCI81Available(), c.OCI81);
  EXPECT_EQ(OCI9Available(), c.OCI9);
  EXPECT_EQ(OCI92Available(), c.OCI92);
  EXPECT_EQ(FakeCalls(), c.InitCalls);
}

// The full fake needs no start-up call. The 8.0 fake gets OCIInitialize(3), the threaded and
// object flags. The OCI7 fake gets opinit(0), and without opinit exported nothing is called and
// OPInitAvailable is false.
INSTANTIATE_TEST_SUITE_P(
    Fakes, CapabilityTest,
    testing::Values(
        TCapabilityCase{"full", FAKE_CLIENT_FULL, true, true, true, true, true, true, true, ""},
        TCapabilityCase{"8.0 style: OCIInitialize(threaded|object)", FAKE_CLIENT_80, true, true,
                        true, true, false, false, false, "OCIInitialize(3);"},
        TCapabilityCase{"OCI7 only: opinit(0)", FAKE_CLIENT_OCI7, true, true, true, false, false,
                        false, false, "opinit(0);"},
        TCapabilityCase{"OCI7 without opinit", FAKE_CLIENT_NO_OPINIT, true, true, false, false,
                        false, false, false, ""}));

// One missing name in each of the OCI7 and OCI8 groups fails initialisation, and every entry point
// resolved so far is cleared again.
TEST_F(LoaderTest, LibraryMissingOneOCI7AndOneOCI8FunctionCannotInitialize) {
  SetOCIDLL(FAKE_CLIENT_TWO_MISSING);
  EXPECT_EQ(LoadError(), std::string("Initialization error\r\nCould not initialize \"") +
                             FAKE_CLIENT_TWO_MISSING + "\"\r\n\r\nOCIDLL forced to " +
                             FAKE_CLIENT_TWO_MISSING);
  EXPECT_FALSE(ClientLibraryLoaded());
  EXPECT_EQ(OCIEntryPoints().orlon, nullptr) << "a failed load leaves no entry point behind";
}

// The 8.0 fake resolves OCICacheFlush, but its 8.1 group stops at OCIEnvCreate. The 9.0 group,
// which needs 8.1, leaves OCIStmtFetch2 unresolved.
TEST_F(LoaderTest, GroupStopsAtItsFirstMissingName) {
  SetOCIDLL(FAKE_CLIENT_80);
  LoadClientLibrary();
  EXPECT_NE(OCIEntryPoints().OCICacheFlush, nullptr);
  EXPECT_EQ(OCIEntryPoints().OCIEnvCreate, nullptr);
  EXPECT_EQ(OCIEntryPoints().OCIStmtFetch2, nullptr) << "9.0 needs 8.1";
}

// The MTS library is looked for in the folder of OCIDLL. The first attempt finds nothing and names
// liboramts.so. After the unload, a versioned liboramts10.so is accepted, and the next unload
// makes MTS unavailable again.
TEST_F(LoaderTest, MTSLibraryBesideTheClient) {
  const auto dir = dir_.Path() / "client";
  SetOCIDLL(Install(FAKE_CLIENT_FULL, dir, "libclntsh.so"));
  try {
    LoadMTSLibrary();
    FAIL() << "no MTS library yet";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Initialization error\r\nCould not locate \"" +
                               (dir / "liboramts.so").string() + "\"");
  }
  UnloadClientLibrary();
  Install(FAKE_CLIENT_MTS, dir, "liboramts10.so");
  LoadMTSLibrary();
  EXPECT_TRUE(MTSAvailable());
  EXPECT_EQ(MTSLibraryPath(), (dir / "liboramts10.so").string());
  UnloadClientLibrary();
  EXPECT_FALSE(MTSAvailable());
}

// A file named liboramts.so that lacks the MTS entry points is found but cannot initialise, and
// its path is not kept.
TEST_F(LoaderTest, MTSLibraryWithoutEntryPointsCannotInitialize) {
  const auto dir = dir_.Path() / "client";
  SetOCIDLL(Install(FAKE_CLIENT_FULL, dir, "libclntsh.so"));
  Install(FAKE_CLIENT_FULL, dir, "liboramts.so");
  try {
    LoadMTSLibrary();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Initialization error\r\nCould not initialize \"" +
                               (dir / "liboramts.so").string() + "\"");
  }
  EXPECT_EQ(MTSLibraryPath(), "") << "the path is forgotten after a failed resolution";
}

}  // namespace
