// The requirement check on connected sessions of the embedded server: in OCI8 mode it passes; in
// OCI7 mode (chosen by preference, reached by a downgrade, or forced by the client) the message
// says whether the client could have done better. (A client with OCI8 but without the 9 group is
// tried with a fake client: the embedded variants without the 9 group lack OCI7.)
#include <gtest/gtest.h>

#include "framework/core/exceptions.h"
#include "oracle/client/oracle_error.h"
#include "oracle/session/session_requirement.h"
#include "tests/oracle/e2e/embedded_fixture.h"

namespace {

constexpr const char* kOCI7Used = " requires OCI8 mode, but OCI7 mode is used.";
constexpr const char* kNoNet8 = " requires Net8, which is not detected on this PC";
constexpr const char* kNoNet9 = " requires Oracle Net 9, which is not detected on this PC";

struct TRequirementCase {
  const char* Title;
  const char* Library;  // nullptr: the full embedded client
  bool UseOCI7;
  bool OldServer;          // the server reports a release before 8, so an OCI8 logon downgrades
  const char* OCI8Suffix;  // what rqOCI8 raises after the subject; nullptr: passes
  const char* OCI9Suffix;  // the same for rqOCI9
};

std::vector<TRequirementCase> Cases() {
  std::vector<TRequirementCase> cases = {
      {"OCI8ModePasses", nullptr, false, false, nullptr, nullptr},
      {"OCI7ByPreference", nullptr, true, false, kOCI7Used, kOCI7Used},
      {"OCI7AfterDowngrade", nullptr, false, true, kOCI7Used, kOCI7Used},
  };
#ifdef OCIEMBEDDED7_LIBRARY
  cases.push_back({"OCI7OnlyClient", OCIEMBEDDED7_LIBRARY, false, false, kNoNet8, kNoNet9});
#endif
  return cases;
}

class RequirementCheckTest : public EmbeddedSessionTest,
                             public testing::WithParamInterface<TRequirementCase> {
 protected:
  static std::string Check(TOracleSession* Session, TOracleRequirement Level) {
    try {
      CheckOracleRequirement(Session, "A query with LOB's", Level);
    } catch (const Exception& e) {
      return e.Message();
    }
    return "(passed)";
  }
  static std::string Expected(const char* Suffix) {
    return Suffix ? std::string("A query with LOB's") + Suffix : "(passed)";
  }
};

TEST_P(RequirementCheckTest, ConnectedSession) {
  const TRequirementCase& c = GetParam();
  if (c.Library) {
    ResetLoader();
    SetOCIDLL(c.Library);
    LoadClientLibrary();
  }
  if (c.OldServer)
    Diagnostic<void (*)(const char*)>("ociembedded_set_server_version")(
        "Oracle7 Server Release 7.3.4.0.0 - Production");
  TOracleSession session(nullptr);
  session.Preferences()->SetUseOCI7(c.UseOCI7);
  Connect(session, "scott", "tiger");
  ASSERT_EQ(session.InOCI8Mode(), c.OCI8Suffix == nullptr);
  EXPECT_EQ(Check(&session, rqOCI8), Expected(c.OCI8Suffix));
  EXPECT_EQ(Check(&session, rqOCI9), Expected(c.OCI9Suffix));
  session.LogOff();
  EXPECT_EQ(Check(&session, rqOCI8), "A query with LOB's requires a connected session");
}

INSTANTIATE_TEST_SUITE_P(Clients, RequirementCheckTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TRequirementCase>& info) {
                           return info.param.Title;
                         });

}  // namespace
