// The one door (presence and handle checks, raised statuses, handle owners), the loader's start-up
// status and its unload announcement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "oracle/client/client_handle.h"
#include "oracle/client/client_library.h"
#include "oracle/client/oci_calls.h"
#include "oracle/session/session.h"
#include "tests/oracle/client_library_fixture.h"

namespace {

using testing::HasSubstr;

// Returns the message of the Exception the action throws. If nothing is thrown it returns "(no
// error)", so an expected failure that did not happen shows up as a mismatched string.
std::string MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

class OneDoorTest : public ClientLibraryFixture {
 protected:
  // Each test of this fixture, and of DroppedStatusTest derived from it, runs with
  // FAKE_CLIENT_RESULT set to "0".
  testing_support::ScopedEnv result_{"FAKE_CLIENT_RESULT", "0"};
};

// The dummy buffer only gives the calls non-null handle pointers; the door refuses each call
// before using them. OCILobRead belongs to the OCI8 group, which this OCI7 fake lacks, yet the
// null locator is what gets reported. So the handle check comes before the presence check.
TEST_F(OneDoorTest, MissingEntryPointOrHandleIsAClearError) {
  SetOCIDLL(FAKE_CLIENT_OCI7);
  LoadClientLibrary();
  char dummy[8];
  auto* svc = reinterpret_cast<OCISvcCtx*>(dummy);
  auto* err = reinterpret_cast<OCIError*>(dummy);
  EXPECT_EQ(MessageOf([&] { oci::TransCommit(svc, err, {}); }),
            "OCITransCommit is not available in the client library");
  EXPECT_EQ(MessageOf([&] { oci::Ocom(nullptr, {}); }), "ocom needs a handle");
  auto* lob = reinterpret_cast<OCILobLocator*>(dummy);
  EXPECT_EQ(MessageOf([&] { (void)oci::LobTrim(svc, err, lob, 0); }),
            "OCILobTrim is not available in the client library");
  ub4 amount = 1;
  EXPECT_EQ(MessageOf([&] { (void)oci::LobRead(svc, err, nullptr, amount, 1, dummy, 1, 1); }),
            "OCILobRead needs a handle");
}

// FAKE_CLIENT_FAIL makes the fake's ocom fail. The preset lda.rc of 1013 becomes the raised
// EOracleError's code. The context gives the session the error names and where the status is
// recorded, which is -1 afterwards.
TEST_F(OneDoorTest, FailedStatusIsRaisedForTheCallerAndRecorded) {
  SetOCIDLL(FAKE_CLIENT_OCI7);
  LoadClientLibrary();
  testing_support::ScopedEnv failing("FAKE_CLIENT_FAIL", "ocom");
  Lda_Def lda{};
  lda.rc = 1013;
  sword last = 0;
  TOracleSession session(nullptr);
  try {
    oci::Ocom(&lda, {&session, &session, &last});
    FAIL() << "the failed commit must raise";
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 1013);
    EXPECT_EQ(e.Session(), &session);
  }
  EXPECT_EQ(last, -1);
}

// Moving the error-handle owner leaves the source empty, so only the moved owner and the
// environment owner free at scope end. The call log must show the error-handle allocation and at
// least two frees.
TEST_F(OneDoorTest, HandleOwnerFreesWhatItAllocated) {
  SetOCIDLL(FAKE_CLIENT_SMART);
  LoadClientLibrary();
  {
    TClientHandle<OCIEnv, OCI_HTYPE_ENV> env;
    oci::EnvCreate(env.Address(), OCI_OBJECT, {});
    TClientHandle<OCIError, OCI_HTYPE_ERROR> err;
    err.Allocate(env.Get(), {});
    TClientHandle<OCIError, OCI_HTYPE_ERROR> moved(std::move(err));
    EXPECT_FALSE(err);
    EXPECT_TRUE(moved);
  }
  const std::string calls = FakeCalls();
  EXPECT_NE(calls.find("OCIHandleAlloc(2);"), std::string::npos) << calls;
  const std::size_t first = calls.find("OCIHandleFree(");
  ASSERT_NE(first, std::string::npos) << calls;
  EXPECT_NE(calls.find("OCIHandleFree(", first + 1), std::string::npos)
      << "the error handle and the environment are both freed: " << calls;
}

// Statuses the session used to drop: each now fails the operation it belongs to.
struct TDroppedStatusCase {
  // The fake-client call named in FAKE_CLIENT_FAIL, which makes that call fail.
  const char* Failing;
  bool AtLogOn;  // false: log-off
};

class DroppedStatusTest : public OneDoorTest,
                          public testing::WithParamInterface<TDroppedStatusCase> {};

// In the log-on case the failure is armed before LogOn. Otherwise LogOn first succeeds and only
// LogOff meets the failure. In both cases the session ends disconnected, and at log-off the
// environment handle is freed even though the call raises.
TEST_P(DroppedStatusTest, IsRaised) {
  SetOCIDLL(FAKE_CLIENT_SMART);
  TOracleSession session(nullptr);
  session.SetLogonUsername("scott/tiger@db");
  if (GetParam().AtLogOn) {
    testing_support::ScopedEnv failing("FAKE_CLIENT_FAIL", GetParam().Failing);
    EXPECT_THROW(session.LogOn(), EOracleError);
    EXPECT_FALSE(session.Connected());
    return;
  }
  session.LogOn();
  testing_support::ScopedEnv failing("FAKE_CLIENT_FAIL", GetParam().Failing);
  EXPECT_THROW(session.LogOff(), EOracleError);
  EXPECT_FALSE(session.Connected());
  EXPECT_EQ(session.EnvironmentHandle(), nullptr) << "handles are freed all the same";
}

// Each case is named after its failing call, e.g. IsRaised/OCIServerDetach.
INSTANTIATE_TEST_SUITE_P(Session, DroppedStatusTest,
                         testing::Values(TDroppedStatusCase{"OCIAttrSet", true},
                                         TDroppedStatusCase{"OCIServerVersion", true},
                                         TDroppedStatusCase{"OCIServerDetach", false}),
                         [](const testing::TestParamInfo<TDroppedStatusCase>& info) {
                           return std::string(info.param.Failing);
                         });

// A client that refuses to start is reported like one without its entry points.
struct TStartUpCase {
  const char* Library;
  const char* Failing;
};

class StartUpTest : public ClientLibraryFixture,
                    public testing::WithParamInterface<TStartUpCase> {};

// The message must start with the "Could not initialize" text for the library and must name the
// failing call followed by "(". Nothing may stay loaded.
TEST_P(StartUpTest, FailedStartCannotInitialize) {
  SetOCIDLL(GetParam().Library);
  testing_support::ScopedEnv failing("FAKE_CLIENT_FAIL", GetParam().Failing);
  const std::string message = MessageOf([] { LoadClientLibrary(); });
  EXPECT_THAT(message, testing::StartsWith(std::string("Initialization error\r\nCould not "
                                                       "initialize \"") +
                                           GetParam().Library + "\""));
  EXPECT_THAT(message, HasSubstr(std::string(GetParam().Failing) + "("));
  EXPECT_FALSE(ClientLibraryLoaded());
}

// These are the start-up calls each fake receives, as CapabilityTest's InitCalls show:
// OCIInitialize for the 8.0 fake and opinit for the OCI7 one.
INSTANTIATE_TEST_SUITE_P(Fakes, StartUpTest,
                         testing::Values(TStartUpCase{FAKE_CLIENT_80, "OCIInitialize"},
                                         TStartUpCase{FAKE_CLIENT_OCI7, "opinit"}),
                         [](const testing::TestParamInfo<TStartUpCase>& info) {
                           return std::string(info.param.Failing);
                         });

// Subscriptions last for the process: the listener reaches the test's session through these.
TOracleSession* g_watched = nullptr;
// Stays -1 if the listener never ran; otherwise it holds what Connected() returned when the unload
// was announced.
int g_connected_when_told = -1;

// The listener lambda captures nothing and reaches the session through g_watched. g_watched is
// reset right after the unload, so a later announcement, such as from the fixture's ResetState,
// never touches the destroyed session. The expected 0 shows the session was already logged off,
// through ologof, when this listener ran.
TEST_F(OneDoorTest, UnloadIsAnnouncedAndLogsSessionsOffFirst) {
  SetOCIDLL(FAKE_CLIENT_OCI7);
  TOracleSession session(nullptr);
  session.SetLogonUsername("scott/tiger");
  session.LogOn();
  g_watched = &session;
  SubscribeClientUnload([] {
    if (g_watched) g_connected_when_told = g_watched->Connected();
  });
  UnloadClientLibrary();
  g_watched = nullptr;
  EXPECT_FALSE(session.Connected());
  EXPECT_EQ(g_connected_when_told, 0) << "the session list hears first (it subscribed first)";
  EXPECT_NE(FakeCalls().find("ologof("), std::string::npos);
}

}  // namespace
