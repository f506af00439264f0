// The requirement check of a session in OCI7 mode depends on what the client library offers:
// the OCI8 (or 9) generation present means OCI7 mode was chosen, absent means it is missing.
#include <gtest/gtest.h>

#include "framework/core/exceptions.h"
#include "oracle/client/oracle_error.h"
#include "oracle/session/session_requirement.h"
#include "oracle/session/session.h"
#include "tests/oracle/client_library_fixture.h"

namespace {

constexpr const char* kOCI7Used = "A query with LOB's requires OCI8 mode, but OCI7 mode is used.";
constexpr const char* kNoNet8 =
    "A query with LOB's requires Net8, which is not detected on this PC";
constexpr const char* kNoNet9 =
    "A query with LOB's requires Oracle Net 9, which is not detected on this PC";

struct TOCI7RequirementCase {
  const char* Title;
  const char* Library;
  const char* OCI8Message;
  const char* OCI9Message;
};

class OCI7RequirementTest : public ClientLibraryFixture,
                            public testing::WithParamInterface<TOCI7RequirementCase> {
 protected:
  static std::string Check(TOracleSession& Session, TOracleRequirement Level) {
    try {
      CheckOracleRequirement(&Session, "A query with LOB's", Level);
    } catch (const Exception& e) {
      return e.Message();
    }
    return "(passed)";
  }
  // Without this variable the fake's call results are not set to success, and the logon below
  // would not reach the requirement check.
  testing_support::ScopedEnv result_{"FAKE_CLIENT_RESULT", "0"};  // the fake client's calls succeed
};

TEST_P(OCI7RequirementTest, MessageFollowsTheClientsGenerations) {
  const TOCI7RequirementCase& c = GetParam();
  SetOCIDLL(c.Library);
  TOracleSession session(nullptr);
  // OCI7 mode is chosen before logon, and the assertion two lines down confirms the session did
  // not end up in OCI8 mode, so each message depends only on what the library offers.
  session.Preferences()->SetUseOCI7(true);
  session.SetLogonUsername("scott/tiger@db");
  session.LogOn();
  ASSERT_TRUE(session.Connected());
  ASSERT_FALSE(session.InOCI8Mode());
  // rqOCI8 and rqOCI9 are checked on one session so each case sets both expected messages at once.
  EXPECT_EQ(Check(session, rqOCI8), c.OCI8Message);
  EXPECT_EQ(Check(session, rqOCI9), c.OCI9Message);
  session.LogOff();
}

// Client80 offers OCI8 but not OCI9, so rqOCI8 reports that OCI7 mode is in use while rqOCI9
// reports missing Net 9. The OCI7-only client is missing both generations and reports the network
// product at each level.
INSTANTIATE_TEST_SUITE_P(
    Clients, OCI7RequirementTest,
    testing::Values(TOCI7RequirementCase{"Client92", FAKE_CLIENT_FULL, kOCI7Used, kOCI7Used},
                    TOCI7RequirementCase{"Client80", FAKE_CLIENT_80, kOCI7Used, kNoNet9},
                    TOCI7RequirementCase{"OCI7OnlyClient", FAKE_CLIENT_OCI7, kNoNet8, kNoNet9}),
    [](const testing::TestParamInfo<TOCI7RequirementCase>& info) { return info.param.Title; });

}  // namespace
