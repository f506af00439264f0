/*
 * Tests error and warning handling: the length cut of Oracle message text, MTS error messages
 * built from a code and a function name, and CheckOracleRequirement's messages for a missing or
 * unconnected session. It also covers the list of warning numbers read from the registry and how a
 * listed number turns a failed logon's error into EOracleWarning. The fixture tests load the fake
 * client library and check through FakeCalls which OCI entries were called.
 */
#include "oracle/client/oracle_error.h"

#include <gtest/gtest.h>

#include "framework/core/registry.h"
#include "oracle/client/oracle_warnings.h"
#include "oracle/session/session.h"
#include "oracle/session/session_requirement.h"
#include "tests/oracle/client_library_fixture.h"

namespace {

TEST(OracleMessage, CutAt1023Characters) {
  std::string long_text(1500, 'x');
  long_text.replace(0, 9, "ORA-20001");
  // The 1500-character text is cut to its first 1023 characters; the shorter text, newline
  // included, comes back unchanged.
  const std::string cut = CutOracleMessage(long_text.c_str());
  EXPECT_EQ(cut.size(), 1023u);
  EXPECT_EQ(cut, long_text.substr(0, 1023));
  EXPECT_EQ(CutOracleMessage("ORA-00942: table or view does not exist\nline 2"),
            "ORA-00942: table or view does not exist\nline 2");
}

TEST(MTSError, MessageCarriesCodeTextAndFunction) {
  const EOracleMTSError error = CreateMTSError("OraMTSSvcGet", 4002);
  EXPECT_EQ(error.Message(), "MTS error 4002: failed logon to Oracle\r\nin function OraMTSSvcGet");
  EXPECT_EQ(error.ErrorCode(), 4002);
  // An unknown code such as 7777 leaves the text after the colon empty.
  EXPECT_EQ(CreateMTSError("OraMTSSvcRel", 7777).Message(),
            "MTS error 7777: \r\nin function OraMTSSvcRel");
  // With code 0 the function argument is returned as the whole message.
  EXPECT_EQ(CreateMTSError("Initialization error\r\nCould not load", 0).Message(),
            "Initialization error\r\nCould not load");
  EXPECT_EQ(MTSErrorText(6014), "error exporting trans.");
}

TEST(RequirementCheck, MissingAndUnconnectedSession) {
  // The lambda returns the exception's message, or "(passed)" when the check raises nothing.
  auto message = [](TOracleSession* session) {
    try {
      CheckOracleRequirement(session, "A query with LOB's", rqOCI8);
    } catch (const Exception& e) {
      return e.Message();
    }
    return std::string("(passed)");
  };
  // A null session and a session that was never connected give two different messages.
  EXPECT_EQ(message(nullptr), "A query with LOB's requires a session");
  TOracleSession session(nullptr);
  EXPECT_EQ(message(&session), "A query with LOB's requires a connected session");
}

class WarningsTest : public ClientLibraryFixture {};

TEST_F(WarningsTest, RegistryListSkipsStarredAndNonNumericValues) {
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\Kestrelworks\\Varnel\\Warnings", true));
    registry.WriteString("1", "1403");
    registry.WriteString("2", "*24347");
    registry.WriteString("3", "abc");
    registry.WriteString("4", "28002");
    registry.WriteString("6", "1");  // after the gap: not read
  }
  // Values are read by the names 1, 2, 3 and so on until the first missing name; the starred
  // "*24347" and the non-numeric "abc" are skipped, so 1403 and 28002 remain.
  EXPECT_EQ(ReadWarningsFromRegistry(), (std::vector<int>{1403, 28002}));
  EXPECT_FALSE(DebuggerPresent());
}

// Through a fake OCI7 library every call fails, with error number 1 in the logon data area.
TEST_F(WarningsTest, ListedNumberRaisesWarningCaughtAsError) {
  SetOCIDLL(FAKE_CLIENT_FULL);
  TOracleSession session(nullptr);
  // With OCI7 preferred, the logon goes through olog, which the FakeCalls checks below confirm.
  session.Preferences()->SetUseOCI7(true);
  session.SetLogonUsername("scott/tiger");
  // Listing error number 1 makes the failing logon raise EOracleWarning, which is still caught as
  // EOracleError and carries the session.
  SetOracleWarnings({1});
  try {
    session.LogOn();
    FAIL() << "the fake library fails every call";
  } catch (const EOracleError& e) {
    EXPECT_STREQ(e.ClassName(), "EOracleWarning");
    EXPECT_EQ(e.ErrorCode(), 1);
    EXPECT_EQ(e.Session(), &session);
  }
  // With the list emptied, the same failure raises a plain EOracleError.
  SetOracleWarnings({});
  try {
    session.LogOn();
    FAIL();
  } catch (const EOracleError& e) {
    EXPECT_STREQ(e.ClassName(), "EOracleError");
  }
  EXPECT_FALSE(session.Connected());
  EXPECT_NE(FakeCalls().find("olog("), std::string::npos) << "OCI7 logon goes through olog";
  EXPECT_NE(FakeCalls().find("oerhms("), std::string::npos) << "OCI7 text comes from oerhms";
}

}  // namespace
