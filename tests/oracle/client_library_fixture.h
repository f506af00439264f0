// A clean process-wide client-library state for each test: no library loaded, no OCIDLL, no
// command-line arguments, an empty registry store, no ORACLE_HOME and a PATH of one empty
// directory. The current directory is put back afterwards (a failed load may change it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/core/process.h"
#include "oracle/client/client_library.h"
#include "oracle/client/oracle_warnings.h"
#include "tests/support/temp_dir.h"

class ClientLibraryFixture : public testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    unsetenv("FAKE_CLIENT_CALLS");
    std::filesystem::create_directories(dir_.Path() / "registry");
    std::filesystem::create_directories(dir_.Path() / "empty");
  }
  void TearDown() override {
    ResetState();
    std::filesystem::current_path(cwd_);
  }

  static void ResetState() {
    UnloadClientLibrary();
    SetOCIDLL("");
    SetCmdLineArgs(std::vector<std::string>{"tests"});
    SetOracleWarnings({});
  }

  // Copies a fake (or real) client library into Dir under Name; returns the full path.
  std::string Install(const std::string& Library, const std::filesystem::path& Dir,
                      const std::string& Name) {
    std::filesystem::create_directories(Dir);
    const std::filesystem::path target = Dir / Name;
    std::filesystem::copy_file(Library, target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
  }

  static std::string FakeCalls() {
    const char* calls = std::getenv("FAKE_CLIENT_CALLS");
    return calls ? calls : "";
  }

  testing_support::TempDir dir_;
  std::filesystem::path cwd_ = std::filesystem::current_path();
  testing_support::ScopedEnv registry_{"ROZW_REGISTRY_DIR", (dir_.Path() / "registry").string()};
  testing_support::ScopedEnv home_{"ORACLE_HOME", ""};
  testing_support::ScopedEnv tns_admin_{"TNS_ADMIN", ""};
  testing_support::ScopedEnv path_{"PATH", (dir_.Path() / "empty").string()};
};
