// Logon, password and connection flows through the published calls.
#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

class Logon : public DatabaseFixture {};

TEST_F(Logon, LogonReportsServerVersionAndLogsOff) {
  Environment e;
  OCISvcCtx* svc = nullptr;
  // The lengths 5 and 5 are the byte counts of "admin". The database name's length comes from L(),
  // so the same helper works for any fixture name.
  ASSERT_EQ(Oci().OCILogon(e.env, e.err, &svc, T("admin"), 5, T("admin"), 5, T(Name()), L(Name())),
            OCI_SUCCESS)
      << e.ErrorText();
  // The buffer is zero-filled so the std::string built below stops at a NUL even if the call
  // writes fewer bytes than the buffer holds.
  OraText version[501] = {};
  ASSERT_EQ(Oci().OCIServerVersion(svc, e.err, version, sizeof version, OCI_HTYPE_SVCCTX),
            OCI_SUCCESS);
  EXPECT_NE(std::string(reinterpret_cast<char*>(version)).find("Release 19.0.0.0.0"),
            std::string::npos);
  EXPECT_EQ(Oci().OCILogoff(svc, e.err), OCI_SUCCESS);
  // A second logoff on the same service context is expected to be refused as an invalid handle,
  // which shows that the first logoff released it.
  EXPECT_EQ(Oci().OCILogoff(svc, e.err), OCI_INVALID_HANDLE);
}

TEST_F(Logon, FailuresCarryOracleNumbersAndTexts) {
  struct Case {
    const char* db;  // nullptr: the fixture's database
    const char* user;
    const char* password;
    const char* text;
  } cases[] = {
      {nullptr, "ADMIN", "wrong", "ORA-01017: invalid username/password; logon denied"},
      {nullptr, "NOBODY", "x", "ORA-01017: invalid username/password; logon denied"},
      {nullptr, "ADMIN", "", "ORA-01005: null password given; logon denied"},
      {"no_such_database", "ADMIN", "admin",
       "ORA-12154: TNS:could not resolve the connect identifier specified"},
  };
  for (const auto& c : cases) {
    Environment e;
    OCISvcCtx* svc = nullptr;
    // A null db falls back to the fixture's own database, so in those cases only the user and
    // password vary.
    std::string db = c.db ? c.db : Name();
    EXPECT_EQ(Oci().OCILogon(e.env, e.err, &svc, T(c.user), L(c.user), T(c.password), L(c.password),
                             T(db), L(db)),
              OCI_ERROR);
    EXPECT_EQ(e.ErrorText(), c.text) << c.user;
    // After a failed logon the service context pointer must stay null, so the caller has nothing
    // to free.
    EXPECT_EQ(svc, nullptr);
  }
}

TEST_F(Logon, ServerCanBeAttachedAgainAfterDetach) {
  Session s;
  ASSERT_EQ(s.Attach(Name()), OCI_SUCCESS);
  ASSERT_EQ(s.Begin("ADMIN", "admin"), OCI_SUCCESS) << s.ErrorText();
  EXPECT_EQ(s.Scalar("select 1+1 from dual"), "2");
  EXPECT_EQ(s.End(), OCI_SUCCESS);
  // The server is detached after the session has ended. A statement on the same handles must then
  // fail with 1012 and not reach a server.
  EXPECT_EQ(Oci().OCIServerDetach(s.srv, s.err, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(s.Exec("select 1 from dual"), OCI_ERROR);
  EXPECT_EQ(s.ErrorCode(), 1012);

  // The same Session object attaches and begins again, so a detach leaves its handles reusable.
  ASSERT_EQ(s.Attach(Name()), OCI_SUCCESS) << s.ErrorText();
  ASSERT_EQ(s.Begin("ADMIN", "admin"), OCI_SUCCESS) << s.ErrorText();
  EXPECT_EQ(s.Scalar("select user from dual"), "ADMIN");
}

TEST_F(Logon, ExpiredPasswordIsChangedOnTheAttachedServer) {
  auto admin = Admin();
  admin->Run("create user scott identified by tiger");
  admin->Run("grant connect, resource to scott");
  admin->Run("alter user scott password expire");

  Session s;
  ASSERT_EQ(s.Attach(Name()), OCI_SUCCESS);
  ASSERT_EQ(s.Begin("scott", "tiger"), OCI_ERROR);
  EXPECT_EQ(s.ErrorText(), "ORA-28001: the password has expired");

  // The lengths 5, 5 and 4 are the byte counts of the user, old and new passwords. A wrong old
  // password is refused with 28008, and only the call with the right one succeeds.
  EXPECT_EQ(Oci().OCIPasswordChange(s.svc, s.err, T("scott"), 5, T("wrong"), 5, T("lion"), 4,
                                    OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(s.ErrorCode(), 28008);
  ASSERT_EQ(Oci().OCIPasswordChange(s.svc, s.err, T("scott"), 5, T("tiger"), 5, T("lion"), 4,
                                    OCI_DEFAULT),
            OCI_SUCCESS)
      << s.ErrorText();
  // No reattach is needed: the new password works on the server that stayed attached through the
  // failed Begin.
  ASSERT_EQ(s.Begin("scott", "lion"), OCI_SUCCESS) << s.ErrorText();
  EXPECT_EQ(s.Scalar("select user from dual"), "SCOTT");
}

TEST_F(Logon, GracePeriodIsAWarningWithItsText) {
  auto admin = Admin();
  admin->Run("create user scott identified by tiger");
  admin->Run("grant connect, resource to scott");
  // A test hook on Oci() sets SCOTT's password lifetime; the 28002 warning expected below shows
  // the account is in its grace period.
  ASSERT_EQ(Oci().set_password_lifetime(Name().c_str(), "SCOTT", 5, 1), 0);
  Session s;
  ASSERT_EQ(s.Attach(Name()), OCI_SUCCESS);
  EXPECT_EQ(s.Begin("scott", "tiger"), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(s.ErrorCode(), 28002);
  // The call rfind(..., 0) == 0 is a prefix test, so the remaining time after the fixed text is
  // not compared.
  EXPECT_EQ(s.ErrorText().rfind("ORA-28002: the password will expire within ", 0), 0u)
      << s.ErrorText();
  // A logon that only warned still gives a session that runs queries.
  EXPECT_EQ(s.Scalar("select user from dual"), "SCOTT");
}

TEST_F(Logon, PrivilegedAndLockedAccounts) {
  auto admin = Admin();
  admin->Run("create user scott identified by tiger");
  admin->Run("grant connect, resource to scott");
  {
    Session s;
    ASSERT_EQ(s.Attach(Name()), OCI_SUCCESS);
    EXPECT_EQ(s.Begin("ADMIN", "admin", OCI_SYSDBA), OCI_SUCCESS) << s.ErrorText();
  }
  {
    Session s;
    ASSERT_EQ(s.Attach(Name()), OCI_SUCCESS);
    // SYSDBA is granted to ADMIN above but refused to a user with only connect and resource.
    EXPECT_EQ(s.Begin("scott", "tiger", OCI_SYSDBA), OCI_ERROR);
    EXPECT_EQ(s.ErrorText(), "ORA-01031: insufficient privileges");
  }
  // The lock is applied only after the SYSDBA sessions have gone out of scope, so those cases ran
  // with the account open.
  admin->Run("alter user scott account lock");
  Session s;
  ASSERT_EQ(s.Attach(Name()), OCI_SUCCESS);
  EXPECT_EQ(s.Begin("scott", "tiger"), OCI_ERROR);
  EXPECT_EQ(s.ErrorText(), "ORA-28000: the account is locked");
}

TEST_F(Logon, ExternalCredentialsUseTheOperatingSystemAccount) {
  Session s;
  ASSERT_EQ(s.Attach(Name()), OCI_SUCCESS);
  // No OPS$ account exists in a fresh database.
  EXPECT_EQ(Oci().OCISessionBegin(s.svc, s.err, s.ses, OCI_CRED_EXT, OCI_DEFAULT), OCI_ERROR);
  // An external logon with no matching account gets the same 1017 as a wrong password.
  EXPECT_EQ(s.ErrorCode(), 1017);
}

TEST_F(Logon, KilledSessionFailsWithLostContact) {
  auto s = Admin();
  // Two statements follow the kill: the first reports 3113, and every later one reports 3114. This
  // shows the session stays marked as lost.
  ASSERT_EQ(Oci().kill_session(s->svc), OCI_SUCCESS);
  EXPECT_EQ(s->Exec("select 1 from dual"), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 3113);
  EXPECT_EQ(s->Exec("select 1 from dual"), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 3114);
}

TEST_F(Logon, ServerVersionTextIsConfigurable) {
  auto s = Admin();
  Oci().set_server_version("Oracle7 Server Release 7.3.4.0.0");
  OraText version[501] = {};
  EXPECT_EQ(Oci().OCIServerVersion(s->srv, s->err, version, sizeof version, OCI_HTYPE_SERVER),
            OCI_SUCCESS);
  // The version text is read first; passing nullptr afterwards undoes the setting before the
  // comparison and any later test.
  Oci().set_server_version(nullptr);
  EXPECT_STREQ(reinterpret_cast<char*>(version), "Oracle7 Server Release 7.3.4.0.0");
}

}  // namespace
}  // namespace oci_e2e
