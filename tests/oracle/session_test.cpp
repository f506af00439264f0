#include "oracle/session/session.h"

#include <gtest/gtest.h>

#include <thread>

#include "oracle/client/reentrant_lock.h"
#include "tests/oracle/client_library_fixture.h"

namespace {

struct TVersionCase {
  const char* Text;
  bool Before8;
};

class ServerVersionTest : public testing::TestWithParam<TVersionCase> {};

TEST_P(ServerVersionTest, OnlyReleasesBelow8Downgrade) {
  EXPECT_EQ(ServerVersionBefore8(GetParam().Text), GetParam().Before8) << GetParam().Text;
}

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
  lock.Release();  // no entry: harmless
  EXPECT_EQ(lock.EntryCount(), 0);
  lock.Acquire();
  lock.Acquire();
  std::thread other([&] {
    lock.Release();
    EXPECT_EQ(lock.EntryCount(), 0) << "the other thread holds no entry";
  });
  other.join();
  EXPECT_EQ(lock.EntryCount(), 2);
  lock.Release();
  lock.Release();
  lock.Release();
  EXPECT_EQ(lock.EntryCount(), 0);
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
  session.SetPreferences(other.Preferences());
  EXPECT_TRUE(session.Preferences()->UseOCI7());
  EXPECT_EQ(session.Preferences()->FloatPrecision(), 15);
}

TEST(SessionProperties, LegacyODBCFlags) {
  TOracleSession session(nullptr);
  session.SetLogonDatabase("odbc:Payroll");
  EXPECT_TRUE(session.IsODBC());
  session.SetLogonDatabase("orcl");
  EXPECT_FALSE(session.IsODBC());
}

class SessionLoaderTest : public ClientLibraryFixture {};

// An ODBC session without the adapter forces the old client name before loading.
TEST_F(SessionLoaderTest, ODBCSessionWithoutAdapterAsksForTheOldClient) {
  TOracleSession session(nullptr);
  session.SetLogonUsername("scott/tiger@ODBC:Payroll");
  EXPECT_THROW(session.LogOn(), Exception);
  EXPECT_EQ(OCIDLL(), "ora73.dll");
}

TEST_F(SessionLoaderTest, OCI7LogonThroughOrlonWithoutOlog) {
  SetOCIDLL(FAKE_CLIENT_NO_OLOG);
  TOracleSession session(nullptr);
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
  session.SetLogonUsername("scott/tiger@db as sysoper");
  session.LogOn();
  ASSERT_TRUE(session.Connected());
  EXPECT_FALSE(session.InOCI8Mode());
  EXPECT_EQ(session.ConnectAs(), caSYSOPER);
  session.Commit();
  session.Rollback();
  session.LogOff();
  const std::string calls = FakeCalls();
  EXPECT_LT(calls.find("opinit(0);olog("), calls.find("ocom(")) << calls;
  EXPECT_LT(calls.find("ocom("), calls.find("orol(")) << calls;
  EXPECT_LT(calls.find("orol("), calls.find("ologof(")) << calls;
  EXPECT_EQ(session.SessionLock().EntryCount(), 0);
}

TEST_F(OCI7SessionTest, FailedCommitReleasesTheSessionLockOnce) {
  TOracleSession session(nullptr);
  session.SetLogonUsername("scott/tiger");
  session.LogOn();
  session.Lock();  // an outer operation of this thread holds the lock
  testing_support::ScopedEnv failing("FAKE_CLIENT_RESULT", "-1");
  EXPECT_THROW(session.Commit(), EOracleError);
  EXPECT_EQ(session.SessionLock().EntryCount(), 1) << "only the commit's own entry is given back";
  session.Unlock();
  std::thread other([&] { EXPECT_THROW(session.RawRollback(), EOracleError); });
  other.join();
  EXPECT_EQ(session.SessionLock().EntryCount(), 0);
}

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
  EXPECT_FALSE(session.Downgraded());
  session.Commit();
  EXPECT_NE(FakeCalls().find("OCITransCommit("), std::string::npos);
  EXPECT_NE(FakeCalls().find("OCIEnvCreate(2);"), std::string::npos) << "object mode, unthreaded";
}

}  // namespace
