// Sessions in OCI7 mode against the embedded client: chosen by preference, reached by the
// downgrade after an old server version, and forced by a client that has only the OCI7 group.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "oracle/client/oracle_error.h"
#include "tests/oracle/e2e/embedded_fixture.h"

namespace {

using testing::HasSubstr;

// Adds a reader for the embedded library's per-function call counters.
class EmbeddedOCI7SessionTest : public EmbeddedSessionTest {
 protected:
  // The counts are totals since the library last reset them, so tests compare them with a count
  // taken earlier.
  static unsigned long Calls(const char* Name) {
    return Diagnostic<unsigned long (*)(const char*)>("ociembedded_call_count")(Name);
  }
};

TEST_F(EmbeddedOCI7SessionTest, PreferenceLogsOnWithOlogAndCommitsThroughTheLogonArea) {
  TOracleSession writer(nullptr), reader(nullptr);
  writer.Preferences()->SetUseOCI7(true);
  // Taken before the logons, so the difference shows the writer's logon alone; the reader logs on
  // in OCI8 mode.
  const unsigned long ologs = Calls("olog");
  Connect(writer, "scott", "tiger");
  Connect(reader, "scott", "tiger");
  ASSERT_FALSE(writer.InOCI8Mode());
  EXPECT_FALSE(writer.Downgraded());
  EXPECT_EQ(Calls("olog"), ologs + 1);
  Exec7(writer, "CREATE TABLE t (n NUMBER)");
  Exec7(writer, "INSERT INTO t VALUES (1)");
  // In OCI7 mode the insert stays invisible to the reader until Commit.
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 0);
  writer.Commit();
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 1);
  Exec7(writer, "INSERT INTO t VALUES (2)");
  writer.Rollback();
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 1);

  // Auto-commit and break through the session's own logon data area.
  const TOCIEntryPoints& oci = OCIEntryPoints();
  // ocon turns on auto-commit on the writer's logon data area, so the next insert is visible at
  // once; ocof turns it off again.
  ASSERT_EQ(oci.ocon(writer.LogonDataArea()), 0);
  Exec7(writer, "INSERT INTO t VALUES (3)");
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 2);
  ASSERT_EQ(oci.ocof(writer.LogonDataArea()), 0);
  Exec7(writer, "INSERT INTO t VALUES (4)");
  // With auto-commit off, the fourth row stays uncommitted.
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 2);
  EXPECT_EQ(oci.obreak(writer.LogonDataArea()), 0);
  // RollbackOnDisconnect drops the fourth row at log-off, so the reader still counts 2.
  writer.SetRollbackOnDisconnect(true);
  writer.LogOff();
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 2);
  // After log-off the logon data area refuses ocom with -1.
  EXPECT_EQ(oci.ocom(writer.LogonDataArea()), -1) << "logged off";
}

TEST_F(EmbeddedOCI7SessionTest, WrongPasswordRaisesTheMessageOfTheLogonArea) {
  TOracleSession session(nullptr);
  session.Preferences()->SetUseOCI7(true);
  try {
    Connect(session, "scott", "wrong");
    FAIL() << "logged on";
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 1017);
    EXPECT_THAT(e.Message(), HasSubstr("ORA-01017: invalid username/password; logon denied"));
  }
  EXPECT_FALSE(session.Connected());
}

TEST_F(EmbeddedOCI7SessionTest, PasswordGraceWarningConnectsInBothWaysToOCI7) {
  // Sets a password lifetime for SCOTT through the embedded library so that each logon below draws
  // the ORA-28002 warning.
  ASSERT_EQ(Diagnostic<int (*)(const char*, const char*, int, int)>(
                "ociembedded_set_password_lifetime")(database_.c_str(), "SCOTT", 5, 1),
            0);
  struct Case {
    const char* what;
    bool use_oci7;
    const char* server_version;  // nullptr: the engine's own
  } cases[] = {
      {"olog", true, nullptr},
      {"downgrade", false, "Oracle7 Server Release 7.3.4.0.0 - Production"},
  };
  // Each case reaches OCI7 its own way: through the preference and olog, or through a downgrade
  // after an old release string.
  for (const auto& c : cases) {
    // A null version gives back the engine's own, so the first case is not downgraded.
    Diagnostic<void (*)(const char*)>("ociembedded_set_server_version")(c.server_version);
    TOracleSession session(nullptr);
    session.Preferences()->SetUseOCI7(c.use_oci7);
    Connect(session, "scott", "tiger");
    EXPECT_TRUE(session.Connected()) << c.what;
    EXPECT_FALSE(session.InOCI8Mode()) << c.what;
    EXPECT_THAT(session.LogonWarning(), HasSubstr("ORA-28002: the password will expire within"))
        << c.what;
    // The warning leaves no return code in the logon data area, and a statement still runs
    // afterwards.
    EXPECT_EQ(session.LogonDataArea()->rc, 0) << c.what;
    Exec7(session, "SELECT 1 FROM dual");
  }
}

TEST_F(EmbeddedOCI7SessionTest, OldServerVersionDowngradesAndLogOffConvertsBack) {
  Diagnostic<void (*)(const char*)>("ociembedded_set_server_version")(
      "Oracle7 Server Release 7.3.4.0.0 - Production");
  // Taken before the logon, so each check below counts only this test's calls.
  const unsigned long to_lda = Calls("OCISvcCtxToLda"), to_svc = Calls("OCILdaToSvcCtx"),
                      commits = Calls("ocom");
  TOracleSession writer(nullptr), reader(nullptr);
  Connect(writer, "scott", "tiger");
  ASSERT_FALSE(writer.InOCI8Mode());
  ASSERT_TRUE(writer.Downgraded());
  // The downgrade converts the OCI8 service context to a logon data area once.
  EXPECT_EQ(Calls("OCISvcCtxToLda"), to_lda + 1);
  // The reader logs on as SYSTEM, so it reads the writer's table as scott.t.
  Connect(reader, "SYSTEM", "manager");
  Exec7(writer, "CREATE TABLE t (n NUMBER)");
  Exec7(writer, "INSERT INTO t VALUES (1)");
  writer.RawCommit();
  // In OCI7 mode RawCommit goes through ocom.
  EXPECT_EQ(Calls("ocom"), commits + 1);
  Exec7(writer, "INSERT INTO t VALUES (2)");
  writer.RawRollback();
  // RawRollback dropped the second row, so one remains.
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM scott.t"), 1);

  const unsigned long ends = Calls("OCISessionEnd");
  writer.LogOff();
  EXPECT_FALSE(writer.Connected());
  // Log-off converts back with one OCILdaToSvcCtx and ends the session with one OCISessionEnd.
  EXPECT_EQ(Calls("OCILdaToSvcCtx"), to_svc + 1);
  EXPECT_EQ(Calls("OCISessionEnd"), ends + 1) << "the session ends in OCI8 mode";
  Connect(writer, "scott", "tiger");
  // The downgrade is not carried from one logon to the next.
  EXPECT_TRUE(writer.Downgraded()) << "a second logon downgrades again";
}

#ifdef OCIEMBEDDED7_LIBRARY
// A client with only the OCI7 group: initialised once with opinit, every session in OCI7 mode.
TEST_F(EmbeddedOCI7SessionTest, ClientWithOnlyTheOCI7GroupLogsOnInOCI7Mode) {
  // Drops the client loaded before, so that the OCI7-only library can be loaded in its place.
  ResetLoader();
  // Held open here so that its counters can be reset before the loader initialises it.
  void* held = dlopen(OCIEMBEDDED7_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(held, nullptr) << dlerror();
  // The counters are reset before loading, so the totals below count from 0.
  reinterpret_cast<void (*)()>(dlsym(held, "ociembedded_reset_call_counts"))();
  SetOCIDLL(OCIEMBEDDED7_LIBRARY);
  LoadClientLibrary();
  EXPECT_TRUE(OCI7Available());
  EXPECT_TRUE(OLogAvailable());
  EXPECT_TRUE(OPInitAvailable());
  EXPECT_FALSE(OCI8Available());
  EXPECT_FALSE(OCI81Available());
  // The client is initialised once with opinit, never with OCIInitialize.
  EXPECT_EQ(Calls("opinit"), 1u);
  EXPECT_EQ(Calls("OCIInitialize"), 0u);

  TOracleSession writer(nullptr), reader(nullptr);
  Connect(writer, "scott", "tiger");
  Connect(reader, "scott", "tiger");
  ASSERT_FALSE(writer.InOCI8Mode());
  Exec7(writer, "CREATE TABLE t (n NUMBER)");
  Exec7(writer, "INSERT INTO t VALUES (1)");
  writer.Commit();
  Exec7(writer, "INSERT INTO t VALUES (2)");
  writer.Rollback();
  writer.LogOff();
  Exec7(reader, "INSERT INTO t VALUES (10)");
  reader.Rollback();
  const TOCIEntryPoints& oci = OCIEntryPoints();
  // With this client the OCI8 entry points stay unset.
  EXPECT_EQ(oci.OCIStmtExecute, nullptr);
  // The writer's Commit gives the one ocom; the writer's Rollback and the reader's Rollback give
  // the two orol calls.
  EXPECT_EQ(Calls("ocom"), 1u);
  EXPECT_EQ(Calls("orol"), 2u);
  dlclose(held);
}
#endif

}  // namespace
