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

// An owner's components hand resources back to services as they die, so owners go first even when
// a service registered before them (the glyph cache made by a button of the first form).
TEST(ModuleState, OwnersShutDownBeforeServicesWhateverTheRegistrationOrder) {
  ShutdownModules();
  std::vector<std::string> ran;
  RegisterModuleShutdown("themes", [&] { ran.push_back("themes"); });
  RegisterModuleShutdown(
      "application", [&] { ran.push_back("application"); }, TModuleKind::mkOwner);
  RegisterModuleShutdown("glyph cache", [&] {
    ran.push_back("glyph cache");
    RegisterModuleShutdown(
        "late owner", [&] { ran.push_back("late owner"); }, TModuleKind::mkOwner);
  });
  RegisterModuleShutdown(
      "data modules", [&] { ran.push_back("data modules"); }, TModuleKind::mkOwner);

  EXPECT_TRUE(ShutdownModules().empty());
  EXPECT_EQ(ran, (std::vector<std::string>{"data modules", "application", "glyph cache",
                                           "late owner", "themes"}));
}

}  // namespace
