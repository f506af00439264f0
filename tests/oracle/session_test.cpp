/*
 * Checks the session's client-dependent behaviour against fake client libraries. Fixtures pick a
 * fake with SetOCIDLL, make its calls succeed through FAKE_CLIENT_RESULT, and can make a named
 * call fail with FAKE_CLIENT_FAIL. Most tests read the fake's accumulated call log from
 * FakeCalls() and compare positions of calls to prove their order. The cases cover the
 * server-version test behind the OCI8-to-OCI7 downgrade, the reentrant lock's release rules,
 * default properties, the loader's choice for ODBC, and logon, commit and log-off in both modes,
 * including failures. They also check that a failure leaves the caller's lock entries and the
 * process-wide lock as they should be.
 */
#include "oracle/session/session.h"

#include <gtest/gtest.h>

#include <thread>

#include "oracle/client/reentrant_lock.h"
#include "tests/oracle/client_library_fixture.h"

namespace {

// Text is a server version banner; Before8 is whether ServerVersionBefore8 must report it as older
// than release 8.
struct TVersionCase {
  const char* Text;
  bool Before8;
};

class ServerVersionTest : public testing::TestWithParam<TVersionCase> {};

TEST_P(ServerVersionTest, OnlyReleasesBelow8Downgrade) {
  EXPECT_EQ(ServerVersionBefore8(GetParam().Text), GetParam().Before8) << GetParam().Text;
}

// Only the release-7 banners are true. "Some Server Version 7" shows that a 7 elsewhere is not
// enough, and the empty banner is false too.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerVersionTest,
    testing::Values(TVersionCase{"Oracle7 Server Release 7.3.4.0.0 - Production", true},
                    TVersionCase{"Personal Oracle Release 7.2.2.3.1", true},
                    TVersionCase{"Oracle8 Enterprise Edition Release 8.0.5.0.0", false},
                    TVersionCase{"Oracle9i Enterprise Edition Release 9.2.0.1.0", false},
                    TVersionCase{"Oracle Database 10g Release 10.2.0.1.0", false},
                    TVersionCase{"Oracle Database 19c Enterprise Edition Release 19.0.0.0.0",
                                 false},
                    TVersionCase{"Oracle Database 23ai Free Release 23.0.0.0.0", false},
                    TVersionCase{"Oracle AI Database 26ai Release 20.1", false},
                    TVersionCase{"Some Server Version 7", false}, TVersionCase{"", false}));

TEST(ReentrantLock, ReleaseByAnotherThreadOrWithoutEntryDoesNothing) {
  TReentrantLock lock;
  // A Release with no matching Acquire leaves the count at 0.
  lock.Release();  // no entry: harmless
  EXPECT_EQ(lock.EntryCount(), 0);
  lock.Acquire();
  lock.Acquire();
  std::thread other([&] {
    // From a thread holding no entry, EntryCount reads 0 and its Release takes nothing. The owner
    // still has two entries afterwards.
    lock.Release();
    EXPECT_EQ(lock.EntryCount(), 0) << "the other thread holds no entry";
  });
  other.join();
  EXPECT_EQ(lock.EntryCount(), 2);
  lock.Release();
  lock.Release();
  // The third Release has no entry to give back and leaves the count at 0.
  lock.Release();
  EXPECT_EQ(lock.EntryCount(), 0);
  // Another thread can acquire now, so the two releases really freed the lock.
  std::thread taker([&] {
    lock.Acquire();
    EXPECT_TRUE(lock.HeldByCurrentThread());
    lock.Release();
  });
  taker.join();
}

TEST(SessionProperties, PoolingAndPreferencesRules) {
  TOracleSession session(nullptr);
  EXPECT_EQ(session.Cursor(), crHourGlass);
  EXPECT_EQ(session.BytesPerCharacter(), bc1Byte);
  EXPECT_EQ(session.StatementCacheSize(), 20);
  EXPECT_TRUE(session.MTSOptions().Contains(moImplicit));
  EXPECT_EQ(session.Preferences()->SmallIntPrecision(), -1);
  EXPECT_EQ(session.Preferences()->TemporaryLOB(), tlCache);

  TOracleSession other(nullptr);
  other.Preferences()->SetUseOCI7(true);
  other.Preferences()->SetFloatPrecision(15);
  // Afterwards the session reads the other session's preference values.
  session.SetPreferences(other.Preferences());
  EXPECT_TRUE(session.Preferences()->UseOCI7());
  EXPECT_EQ(session.Preferences()->FloatPrecision(), 15);
}

TEST(SessionProperties, LegacyODBCFlags) {
  TOracleSession session(nullptr);
  // The "odbc:" prefix marks the session as ODBC, and a plain database name clears the mark.
  session.SetLogonDatabase("odbc:Payroll");
  EXPECT_TRUE(session.IsODBC());
  session.SetLogonDatabase("orcl");
  EXPECT_FALSE(session.IsODBC());
}

class SessionLoaderTest : public ClientLibraryFixture {};

// An ODBC session without the adapter asks for the old client; the choice is the loader's, so
// the failed load forgets it and the next session finds the installed client again.
TEST_F(SessionLoaderTest, ODBCChoiceOfTheOldClientDoesNotOutliveItsLoad) {
  // Puts the OCI7-only fake under ORACLE_HOME as the client the loader finds by default.
  const auto home = dir_.Path() / "home";
  Install(FAKE_CLIENT_OCI7, home / "lib", "libclntsh.so");
  testing_support::ScopedEnv home_env("ORACLE_HOME", home.string());
  testing_support::ScopedEnv result("FAKE_CLIENT_RESULT", "0");
  TOracleSession odbc(nullptr);
  // The ODBC database in the logon string makes the loader ask for "ora73.dll", which is not
  // installed.
  odbc.SetLogonUsername("scott/tiger@ODBC:Payroll");
  try {
    odbc.LogOn();
    FAIL() << "there is no old client here";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("Could not load \"ora73.dll\""), std::string::npos) << e.Message();
  }
  // The failed load leaves no library chosen.
  EXPECT_EQ(OCIDLL(), "");
  // Run twice with an unload in between, each plain session finds the installed client again, not
  // the ODBC choice.
  for (int attempt = 0; attempt < 2; ++attempt) {
    TOracleSession plain(nullptr);
    plain.SetLogonUsername("scott/tiger@db");
    plain.LogOn();
    EXPECT_TRUE(plain.Connected());
    EXPECT_EQ(OCIDLL(), (home / "lib" / "libclntsh.so").string());
    plain.LogOff();
    UnloadClientLibrary();
  }
}

TEST_F(SessionLoaderTest, OCI7LogonThroughOrlonWithoutOlog) {
  SetOCIDLL(FAKE_CLIENT_NO_OLOG);
  TOracleSession session(nullptr);
  // A bare user name with the fake that lacks olog. The logon fails, but the test only checks the
  // path taken: orlon is called and opinit is neither looked up nor called.
  session.SetLogonUsername("scott");
  EXPECT_THROW(session.LogOn(), EOracleError);
  EXPECT_FALSE(session.InOCI8Mode()) << "a client without OCI8 logs on in OCI7 mode";
  EXPECT_FALSE(OPInitAvailable()) << "opinit is not looked up without olog";
  EXPECT_NE(FakeCalls().find("orlon("), std::string::npos);
  EXPECT_EQ(FakeCalls().find("opinit("), std::string::npos);
}

}  // namespace

namespace {

// OCI7 mode against a fake OCI7 client whose calls succeed until told otherwise.
class OCI7SessionTest : public ClientLibraryFixture {
 protected:
  void SetUp() override {
    ClientLibraryFixture::SetUp();
    SetOCIDLL(FAKE_CLIENT_OCI7);
  }
  testing_support::ScopedEnv result_{"FAKE_CLIENT_RESULT", "0"};
};

TEST_F(OCI7SessionTest, LogonCommitRollbackLogoffUseTheLogonDataArea) {
  TOracleSession session(nullptr);
  session.SetThreadSafe(true);
  // The " as sysoper" suffix of the logon string sets ConnectAs to caSYSOPER.
  session.SetLogonUsername("scott/tiger@db as sysoper");
  session.LogOn();
  ASSERT_TRUE(session.Connected());
  EXPECT_FALSE(session.InOCI8Mode());
  EXPECT_EQ(session.ConnectAs(), caSYSOPER);
  session.Commit();
  session.Rollback();
  session.LogOff();
  const std::string calls = FakeCalls();
  // opinit(0) runs right before olog, and commit, rollback and log-off follow in that order, all
  // as OCI7 calls.
  EXPECT_LT(calls.find("opinit(0);olog("), calls.find("ocom(")) << calls;
  EXPECT_LT(calls.find("ocom("), calls.find("orol(")) << calls;
  EXPECT_LT(calls.find("orol("), calls.find("ologof(")) << calls;
  // The thread-safe session gives back every lock entry it took.
  EXPECT_EQ(session.SessionLock().EntryCount(), 0);
}

}  // namespace

namespace {

// Sessions on fake clients whose calls succeed unless named in FAKE_CLIENT_FAIL.
struct TFakeSessionCase {
  const char* Name;
  const char* Library;
  bool ThreadSafe;
  const char* EndCall;     // ends the session at log-off
  const char* CommitCall;  // commits
};

class FakeSessionTest : public ClientLibraryFixture,
                        public testing::WithParamInterface<TFakeSessionCase> {
 protected:
  void SetUp() override {
    ClientLibraryFixture::SetUp();
    SetOCIDLL(GetParam().Library);
    session_.SetThreadSafe(GetParam().ThreadSafe);
    session_.SetLogonUsername("scott/tiger@db");
  }
  void TearDown() override {
    session_.OnChange = nullptr;
    session_.AfterLogOn = nullptr;
    ClientLibraryFixture::TearDown();
  }
  // Only the smart fake runs in OCI8 mode; the OCI7 fake does not.
  bool OCI8() const { return std::string(GetParam().Library) == FAKE_CLIENT_SMART; }

  testing_support::ScopedEnv result_{"FAKE_CLIENT_RESULT", "0"};
  // The event handlers are cleared in TearDown because the tests' handlers capture locals of the
  // test body.
  TOracleSession session_{nullptr};
};

// Notes what the session told it.
class TRecordingDependent : public TOracleSessionDependent {
 public:
  void SessionDisconnecting(TOracleSession*) override { ++Disconnecting; }
  void SessionDestroying(TOracleSession*) override {}
  void SessionDisconnected(TOracleSession*) override { ++Disconnected; }
  int Disconnecting = 0;
  int Disconnected = 0;
};

// The session lock belongs to the caller: a failed call gives back only what it took itself.
TEST_P(FakeSessionTest, FailedCallLeavesTheCallersSessionLockAlone) {
  session_.LogOn();
  // The outer Lock adds one entry. The failing Commit must give back only the entry it took,
  // leaving 1.
  session_.Lock();  // an outer operation of this thread holds the lock
  {
    testing_support::ScopedEnv failing("FAKE_CLIENT_FAIL", GetParam().CommitCall);
    EXPECT_THROW(session_.Commit(), EOracleError);
  }
  EXPECT_EQ(session_.SessionLock().EntryCount(), 1);
  session_.Unlock();
  EXPECT_EQ(session_.SessionLock().EntryCount(), 0);
  // A successful Commit also gives back its own entry.
  session_.Commit();
  EXPECT_EQ(session_.SessionLock().EntryCount(), 0);
}

// Events may wait on threads that load the library or list aliases: the process-wide lock is not
// held while they run, after a good logon or a failed one.
TEST_P(FakeSessionTest, LogonEventsRunWithoutTheProcessWideLock) {
  int events = 0;
  auto check = [&](TOracleSession*) {
    ++events;
    EXPECT_FALSE(ClientLibraryLock().HeldByCurrentThread());
  };
  session_.AfterLogOn = check;
  session_.OnChange = check;
  session_.LogOn();
  // A logon fires AfterLogOn and OnChange (2 events), a log-off fires OnChange (3), and the failed
  // logon still fires both (5).
  EXPECT_EQ(events, 2);
  session_.LogOff();
  EXPECT_EQ(events, 3);
  // The failing call depends on the mode: the OCI8 session begin or the OCI7 olog.
  testing_support::ScopedEnv failing("FAKE_CLIENT_FAIL", OCI8() ? "OCISessionBegin" : "olog");
  EXPECT_THROW(session_.LogOn(), EOracleError);
  EXPECT_EQ(events, 5);
}

// A dead connection makes ending the session fail; the log-off still completes, and the error
// comes last.
TEST_P(FakeSessionTest, LogOffCompletesWhenTheServerDoesNotAnswer) {
  session_.LogOn();
  TRecordingDependent dependent;
  session_.RegisterDependent(sdQuery, &dependent);
  int changes = 0;
  bool freed_before_change = false;
  session_.OnChange = [&](TOracleSession* s) {
    ++changes;
    // Records whether the environment handle was already gone when OnChange ran.
    freed_before_change = s->EnvironmentHandle() == nullptr;
  };
  {
    testing_support::ScopedEnv failing("FAKE_CLIENT_FAIL", GetParam().EndCall);
    // LogOff throws the end call's error, yet afterwards the session is disconnected and
    // dependents were told both before and after.
    EXPECT_THROW(session_.LogOff(), EOracleError);
  }
  EXPECT_FALSE(session_.Connected());
  EXPECT_EQ(changes, 1);
  if (OCI8()) {
    EXPECT_FALSE(freed_before_change) << "OnChange comes before the handles go";
  }
  EXPECT_EQ(dependent.Disconnecting, 1);
  EXPECT_EQ(dependent.Disconnected, 1);
  EXPECT_EQ(session_.EnvironmentHandle(), nullptr);
  const std::string calls = FakeCalls();
  if (OCI8()) {
    // Uses the last end call in the log. The detach and handle free must come after it, so the
    // failure did not skip freeing the handles.
    const std::size_t end = calls.rfind(std::string(GetParam().EndCall) + "(");
    EXPECT_NE(calls.find("OCIServerDetach(", end), std::string::npos) << calls;
    EXPECT_NE(calls.find("OCIHandleFree(", end), std::string::npos) << calls;
  }
  session_.LogOn();  // nothing of the dead connection is left in the way
  EXPECT_TRUE(session_.Connected());
  // Unregistered before the dependent, a local, goes out of scope.
  session_.UnregisterDependent(&dependent);
}

// Each mode runs with and without thread safety; EndCall and CommitCall name that mode's client
// calls to make fail.
INSTANTIATE_TEST_SUITE_P(
    Fakes, FakeSessionTest,
    testing::Values(TFakeSessionCase{"OCI7", FAKE_CLIENT_OCI7, false, "ologof", "ocom"},
                    TFakeSessionCase{"OCI7ThreadSafe", FAKE_CLIENT_OCI7, true, "ologof", "ocom"},
                    TFakeSessionCase{"OCI8", FAKE_CLIENT_SMART, false, "OCISessionEnd",
                                     "OCITransCommit"},
                    TFakeSessionCase{"OCI8ThreadSafe", FAKE_CLIENT_SMART, true, "OCISessionEnd",
                                     "OCITransCommit"}),
    [](const testing::TestParamInfo<TFakeSessionCase>& info) { return info.param.Name; });

}  // namespace

namespace {

// OCI8 logon against a fake client whose calls succeed, with a chosen server version text.
class DowngradeTest : public ClientLibraryFixture {
 protected:
  void SetUp() override {
    ClientLibraryFixture::SetUp();
    SetOCIDLL(FAKE_CLIENT_SMART);
  }
  testing_support::ScopedEnv result_{"FAKE_CLIENT_RESULT", "0"};
};

TEST_F(DowngradeTest, ServerBeforeRelease8ContinuesInOCI7AndReturnsToOCI8AtLogOff) {
  // The fake reports this banner as the server version.
  testing_support::ScopedEnv version("FAKE_CLIENT_VERSION", "Oracle7 Server Release 7.3.4.0.0");
  TOracleSession session(nullptr);
  session.SetLogonUsername("scott/tiger@db");
  session.LogOn();
  EXPECT_FALSE(session.InOCI8Mode());
  EXPECT_TRUE(session.Downgraded());
  session.Commit();
  session.LogOff();
  EXPECT_TRUE(session.InOCI8Mode());
  const std::string calls = FakeCalls();
  const auto at = [&](const char* name) { return calls.find(name); };
  // The session starts the OCI8 way, converts to a logon data area, commits with the OCI7 call,
  // converts back, and ends the OCI8 way without ologof.
  EXPECT_LT(at("OCISessionBegin("), at("OCISvcCtxToLda(")) << calls;
  EXPECT_LT(at("OCISvcCtxToLda("), at("ocom(")) << calls;
  EXPECT_LT(at("ocom("), at("OCILdaToSvcCtx(")) << calls;
  EXPECT_LT(at("OCILdaToSvcCtx("), at("OCISessionEnd(")) << calls;
  EXPECT_EQ(at("ologof("), std::string::npos) << "the session ends the OCI8 way";
}

TEST_F(DowngradeTest, CurrentServersStayInOCI8) {
  testing_support::ScopedEnv version("FAKE_CLIENT_VERSION",
                                     "Oracle Database 23ai Free Release 23.0.0.0.0 - Production");
  TOracleSession session(nullptr);
  session.SetLogonUsername("scott/tiger@db");
  session.LogOn();
  EXPECT_TRUE(session.InOCI8Mode());
  // A current server banner keeps the session in OCI8 mode, and its commit uses the OCI8 call.
  EXPECT_FALSE(session.Downgraded());
  session.Commit();
  EXPECT_NE(FakeCalls().find("OCITransCommit("), std::string::npos);
  EXPECT_NE(FakeCalls().find("OCIEnvCreate(2);"), std::string::npos) << "object mode, unthreaded";
}

}  // namespace
