// The working directory around a load that has to enter the client's folder: the second attempt
// loads from inside it, and the process is back where it was on every path, so nothing (a relative
// ini file, say) is ever written into the client's folder.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "oracle/client/client_library.h"
#include "oracle/session/session.h"
#include "tests/oracle/client_library_fixture.h"

namespace {

class ClientDirectoryTest : public ClientLibraryFixture {
 protected:
  void SetUp() override {
    ClientLibraryFixture::SetUp();
    std::filesystem::create_directories(work_);
    std::filesystem::current_path(work_);
  }
  bool StillInWork() const {
    return std::filesystem::equivalent(std::filesystem::current_path(), work_);
  }

  const std::filesystem::path home_ = dir_.Path() / "home";
  const std::filesystem::path client_ = home_ / "lib";
  const std::filesystem::path work_ = dir_.Path() / "work";
  testing_support::ScopedEnv home_env_{"ORACLE_HOME", home_.string()};
};

TEST_F(ClientDirectoryTest, SecondAttemptLoadsFromTheClientFolderAndComesBack) {
  ASSERT_EQ(dlopen(FAKE_CLIENT_DEPENDENCY_NAME, RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "the companion must not be loaded yet, or the first attempt succeeds";
  Install(FAKE_CLIENT_NEEDS_DEPENDENCY, client_, "libclntsh.so");
  Install(FAKE_CLIENT_DEPENDENCY, client_, FAKE_CLIENT_DEPENDENCY_NAME);
  LoadClientLibrary();
  EXPECT_TRUE(ClientLibraryLoaded());
  EXPECT_TRUE(OCI81Available());
  EXPECT_TRUE(StillInWork());
}

// The unload after a failed load forgets the discovered path; the way back must not depend on it.
TEST_F(ClientDirectoryTest, FailedLoadOfADiscoveredLibraryComesBack) {
  std::filesystem::create_directories(client_);
  std::ofstream(client_ / "libclntsh.so") << "not a library";
  EXPECT_THROW(LoadClientLibrary(), Exception);
  EXPECT_TRUE(StillInWork());

  TOracleSession session(nullptr);
  session.SetLogonUsername("scott/tiger@db");
  try {
    session.LogOn();
    FAIL() << "the library cannot load";
  } catch (const Exception& e) {
    EXPECT_THAT(e.Message(), testing::HasSubstr("Could not load \"" +
                                                (client_ / "libclntsh.so").string() + "\""));
  }
  EXPECT_TRUE(StillInWork());
  EXPECT_EQ(OCIDLL(), "");
}

}  // namespace
