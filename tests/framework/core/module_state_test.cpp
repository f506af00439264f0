#include "framework/core/module_state.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"

namespace {

TEST(ModuleState, ShutdownRunsNewestFirstOnceAndSurvivesFailures) {
  ShutdownModules();  // start from a clean registry
  std::vector<std::string> ran;
  RegisterModuleShutdown("client library", [&] { ran.push_back("client library"); });
  RegisterModuleShutdown("sessions", [&] {
    ran.push_back("sessions");
    throw EInvalidOperation("logoff failed");
  });
  RegisterModuleShutdown("pool", [&] {
    ran.push_back("pool");
    RegisterModuleShutdown("late", [&] { ran.push_back("late"); });
  });

  std::vector<std::string> failures = ShutdownModules();
  EXPECT_EQ(ran, (std::vector<std::string>{"pool", "late", "sessions", "client library"}));
  EXPECT_EQ(failures, (std::vector<std::string>{"sessions: logoff failed"}));

  EXPECT_TRUE(ShutdownModules().empty());
  EXPECT_EQ(ran.size(), 4u);
}

}  // namespace
