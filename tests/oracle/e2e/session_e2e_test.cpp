/*
 * Exercises TOracleSession against the embedded client and server: what one session sees of
 * another's commits and rollbacks, what log-off does with open work, how connect strings are
 * split, how logon errors and warnings reach the caller, the ThreadSafe and OCI7 properties, a
 * connection stored in a loaded component, password change and the shutdown of all sessions. Each
 * test builds its own sessions on the EmbeddedSessionTest fixture, whose Connect, Exec, QueryInt
 * and StatementLog helpers talk to the embedded library. Diagnostic entries of that library change
 * server state, such as the server version, a killed session or the statement log, which the
 * logons later in the same test then see. A last test, built only when the 8.0-style library is
 * present, swaps the loaded client through ResetLoader and SetOCIDLL.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "framework/core/component_loader.h"
#include "oracle/session/oracle_shutdown.h"
#include "oracle/session/session_list.h"
#include "tests/oracle/e2e/embedded_fixture.h"

namespace {

using testing::HasSubstr;

// The reader sees only committed rows: 1 after Commit, still 1 after a rolled-back insert, and 2
// after RawCommit.
TEST_F(EmbeddedSessionTest, CommitIsVisibleToAnotherSessionRollbackIsNot) {
  TOracleSession writer(nullptr), reader(nullptr);
  Connect(writer, "scott", "tiger");
  Connect(reader, "scott", "tiger");
  ASSERT_TRUE(writer.InOCI8Mode());
  Exec(writer, "CREATE TABLE t (n NUMBER)");
  Exec(writer, "INSERT INTO t VALUES (1)");
  writer.Commit();
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 1);

  Exec(writer, "INSERT INTO t VALUES (2)");
  writer.Rollback();
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 1);
  EXPECT_EQ(QueryInt(writer, "SELECT COUNT(*) FROM t"), 1);

  Exec(writer, "INSERT INTO t VALUES (3)");
  // RawCommit commits as Commit does, so the third row becomes visible.
  writer.RawCommit();
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 2);
}

// With RollbackOnDisconnect set, log-off rolls back the uncommitted insert, so a new session
// counts 0 rows in the table.
TEST_F(EmbeddedSessionTest, LogOffWithRollbackOnDisconnectDropsTheTransaction) {
  TOracleSession writer(nullptr), reader(nullptr);
  Connect(writer, "scott", "tiger");
  Exec(writer, "CREATE TABLE t (n NUMBER)");
  Exec(writer, "INSERT INTO t VALUES (1)");
  writer.SetRollbackOnDisconnect(true);
  writer.LogOff();
  EXPECT_FALSE(writer.Connected());
  EXPECT_EQ(writer.EnvironmentHandle(), nullptr) << "log-off frees every handle";
  Connect(reader, "scott", "tiger");
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 0);
  writer.Commit();  // not connected: nothing happens
}

// Ending a session commits what it did, as the server does; a session that is killed does not.
TEST_F(EmbeddedSessionTest, LogOffCommitsTheOpenTransaction) {
  TOracleSession scott(nullptr);
  Connect(scott, "SCOTT", "tiger");
  Exec(scott, "CREATE TABLE kept (n NUMBER)");
  Exec(scott, "INSERT INTO kept VALUES (1)");
  // Log-off without RollbackOnDisconnect commits, so the row is there after the new logon.
  scott.LogOff();
  Connect(scott, "SCOTT", "tiger");
  EXPECT_EQ(QueryInt(scott, "SELECT COUNT(*) FROM kept"), 1);
  Exec(scott, "INSERT INTO kept VALUES (2)");
  // Killing the session on the server side makes the second insert lost.
  Diagnostic<sword (*)(OCISvcCtx*)>("ociembedded_kill_session")(scott.ServiceContextHandle());
  // The log-off of a killed session may throw; the test accepts either outcome.
  try {
    scott.LogOff();
  } catch (const EOracleError&) {
    // The killed session's end reports its loss.
  }
  Connect(scott, "SCOTT", "tiger");
  // Only the row committed by the first log-off remains.
  EXPECT_EQ(QueryInt(scott, "SELECT COUNT(*) FROM kept"), 1);
  scott.LogOff();
}

TEST_F(EmbeddedSessionTest, LogonSendsNoStatementWithDefaultSettings) {
  // Turns the statement log on and empties it, so that only this logon, commit and log-off can add
  // to it.
  Diagnostic<void (*)(int)>("ociembedded_set_statement_log")(1);
  Diagnostic<void (*)()>("ociembedded_clear_statement_log")();
  TOracleSession session(nullptr);
  Connect(session, "scott", "tiger");
  session.Commit();
  session.LogOff();
  EXPECT_EQ(StatementLog(), "");
}

// A lower-case "as sysdba" sets ConnectAs and is taken off the name, password and database parsed
// from the string.
TEST_F(EmbeddedSessionTest, ConnectStringWithLowerCaseSysdba) {
  TOracleSession session(nullptr);
  session.SetLogonUsername("system/manager@" + database_ + " as sysdba");
  session.LogOn();
  EXPECT_TRUE(session.Connected());
  EXPECT_EQ(session.LogonUsername(), "system");
  EXPECT_EQ(session.LogonPassword(), "manager");
  EXPECT_EQ(session.LogonDatabase(), database_);
  EXPECT_EQ(session.ConnectAs(), caSYSDBA);
}

TEST_F(EmbeddedSessionTest, QuotedPasswordWithAtSignIsNotSplit) {
  {
    TOracleSession admin(nullptr);
    Connect(admin, "SYSTEM", "manager");
    // The password holds an @, the same sign that separates password and database in a connect
    // string.
    Exec(admin, "ALTER USER scott IDENTIFIED BY \"p@ss\"");
  }
  TOracleSession session(nullptr);
  session.SetLogonUsername("scott/\"p@ss\"@" + database_);
  session.LogOn();
  // The double quotes keep the @ inside the password, and they are not part of LogonPassword.
  EXPECT_EQ(session.LogonPassword(), "p@ss");
  EXPECT_EQ(session.LogonDatabase(), database_);
}

// A failed logon still raises AfterLogOn and OnChange once each, and the exception carries the
// session that raised it.
TEST_F(EmbeddedSessionTest, FailedLogonRaisesTheServerMessageAndStillNotifies) {
  TOracleSession session(nullptr);
  int after = 0, changes = 0;
  session.AfterLogOn = [&](TOracleSession*) { ++after; };
  session.OnChange = [&](TOracleSession*) { ++changes; };
  try {
    Connect(session, "scott", "wrong");
    FAIL() << "wrong password accepted";
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 1017);
    EXPECT_THAT(e.Message(), testing::StartsWith("ORA-01017"));
    EXPECT_EQ(e.Session(), &session);
  }
  EXPECT_FALSE(session.Connected());
  EXPECT_EQ(after, 1);
  EXPECT_EQ(changes, 1);
}

// A 1500-character identifier makes the server's message longer than 1023 characters; the message
// is cut to exactly that length and still starts with "ORA-".
TEST_F(EmbeddedSessionTest, LongServerMessageIsCutAt1023Characters) {
  TOracleSession session(nullptr);
  Connect(session, "scott", "tiger");
  const std::string name(1500, 'X');
  try {
    Exec(session, "SELECT " + name + " FROM dual");
    FAIL();
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.Message().size(), 1023u) << e.Message().substr(0, 80);
    EXPECT_EQ(e.Message().find("ORA-"), 0u);
  }
}

// An error number in the warnings list raises EOracleWarning, which this handler catches as
// EOracleError.
TEST_F(EmbeddedSessionTest, ListedErrorNumberRaisesAWarning) {
  SetOracleWarnings({1017});
  TOracleSession session(nullptr);
  try {
    Connect(session, "scott", "wrong");
    FAIL();
  } catch (const EOracleError& e) {
    EXPECT_STREQ(e.ClassName(), "EOracleWarning");
    EXPECT_THAT(e.Message(), testing::StartsWith("ORA-01017"));
  }
}

TEST_F(EmbeddedSessionTest, PasswordGraceWarningConnects) {
  sqlite3* db = nullptr;
  // database_ names a SQLite database that the test opens to change the account row directly.
  ASSERT_EQ(sqlite3_open(database_.c_str(), &db), SQLITE_OK);
  // The embedded engine has no SQL for the grace period; set the account state directly.
  ASSERT_EQ(
      sqlite3_exec(db, "UPDATE \"ora$users\" SET status = 'EXPIRED(GRACE)' WHERE name = 'SCOTT'",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  TOracleSession session(nullptr);
  Connect(session, "scott", "tiger");
  EXPECT_TRUE(session.Connected());
  // The grace-period warning goes to LogonWarning instead of an exception, and the last status is
  // success.
  EXPECT_THAT(session.LogonWarning(), HasSubstr("ORA-28002"));
  EXPECT_EQ(session.LastStatus(), OCI_SUCCESS);
}

TEST_F(EmbeddedSessionTest, ThreadSafeCannotChangeWhileConnected) {
  TOracleSession session(nullptr);
  Connect(session, "scott", "tiger");
  try {
    // Setting ThreadSafe while connected throws, and the value stays false.
    session.SetThreadSafe(true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot change ThreadSafe property when connected");
  }
  EXPECT_FALSE(session.ThreadSafe());
  // The OCI7 preference likewise cannot change while connected.
  EXPECT_THROW(session.Preferences()->SetUseOCI7(true), Exception);
  session.LogOff();
  // After log-off the change is accepted and the logon works with it.
  session.SetThreadSafe(true);
  Connect(session, "scott", "tiger");
  EXPECT_TRUE(session.Connected());
  EXPECT_FALSE(ClientLibraryLock().HeldByCurrentThread()) << "the logon gave the lock back";
}

// While a component is loaded, a stored Connected does not connect at once: a property read after
// it still finds the session disconnected, and the logon happens once when loading ends.
TEST_F(EmbeddedSessionTest, StoredConnectedWaitsForTheEndOfLoading) {
  TComponent form(nullptr);
  auto* session = new TOracleSession(&form);
  bool connected_while_reading = true;
  TComponentLoader loader(&form);
  // Properties are applied in this order; "Cursor" comes after "Connected" and records whether the
  // session was already connected then.
  loader.Property(session, "LogonUsername", [&] { session->SetLogonUsername("scott"); })
      .Property(session, "LogonPassword", [&] { session->SetLogonPassword("tiger"); })
      .Property(session, "LogonDatabase", [&] { session->SetLogonDatabase(database_); })
      .Property(session, "Connected", [&] { session->SetConnected(true); })
      .Property(session, "Cursor", [&] { connected_while_reading = session->Connected(); });
  int after = 0;
  session->AfterLogOn = [&](TOracleSession*) { ++after; };
  loader.Load();
  EXPECT_FALSE(connected_while_reading);
  EXPECT_TRUE(session->Connected());
  EXPECT_EQ(after, 1) << "raised once, by Loaded";
}

// With DesignConnection stored, the logon name, database and Connected read from storage are
// dropped once loading ends.
TEST_F(EmbeddedSessionTest, DesignConnectionDiscardsStoredLogonAndConnected) {
  TComponent form(nullptr);
  auto* session = new TOracleSession(&form);
  TComponentLoader loader(&form);
  loader.Property(session, "DesignConnection", [&] { session->SetDesignConnection(true); })
      .Property(session, "LogonUsername", [&] { session->SetLogonUsername("scott"); })
      .Property(session, "LogonDatabase", [&] { session->SetLogonDatabase(database_); })
      .Property(session, "Connected", [&] { session->SetConnected(true); });
  loader.Load();
  EXPECT_FALSE(session->Connected());
  EXPECT_EQ(session->LogonUsername(), "");
  EXPECT_EQ(session->LogonDatabase(), "");
}

// A release string whose major version has two digits keeps the session in OCI8 mode with no
// downgrade.
TEST_F(EmbeddedSessionTest, NewServerReleasesKeepOCI8Mode) {
  auto set_version = Diagnostic<void (*)(const char*)>("ociembedded_set_server_version");
  set_version("Oracle Database 23ai Enterprise Edition Release 23.0.0.0.0 - Production");
  TOracleSession session(nullptr);
  Connect(session, "scott", "tiger");
  EXPECT_TRUE(session.InOCI8Mode());
  EXPECT_FALSE(session.Downgraded());
}

TEST_F(EmbeddedSessionTest, PasswordChangeThenLogonWithTheNewPassword) {
  TOracleSession session(nullptr);
  session.SetLogonUsername("scott");
  session.SetLogonPassword("tiger");
  session.SetLogonDatabase(database_);
  // The new password is stored in LogonPassword, and a separate session then logs on with it.
  session.ChangePassword("lion");
  EXPECT_EQ(session.LogonPassword(), "lion");
  session.LogOff();
  TOracleSession other(nullptr);
  Connect(other, "scott", "lion");
  EXPECT_TRUE(other.Connected());
}

TEST_F(EmbeddedSessionTest, ShutdownLogsEverySessionOffThenUnloads) {
  auto owned = std::make_unique<TOracleSession>(nullptr);
  TOracleSession* first = owned.get();
  TOracleSession second(nullptr);
  Connect(*first, "scott", "tiger");
  Connect(second, "SYSTEM", "manager");
  // Sessions of other tests may also be listed, so the check is for a superset.
  EXPECT_THAT(Sessions(), testing::IsSupersetOf({first, &second}));
  // After shutdown every listed session is logged off and the client library is no longer loaded.
  ShutdownOracle();
  EXPECT_FALSE(first->Connected());
  EXPECT_FALSE(second.Connected());
  EXPECT_FALSE(ClientLibraryLoaded());
  owned.reset();
  // Destroying the session removes it from the list.
  EXPECT_THAT(Sessions(), testing::Not(testing::Contains(first)));
}

}  // namespace

#ifdef OCIEMBEDDED80_LIBRARY
namespace {

// A client without the 8.1 group: initialised once with OCIInitialize, environments per session
// through OCIEnvInit.
TEST_F(EmbeddedSessionTest, ClientWithout81GroupWorksIn80Style) {
  // Drops the client loaded before, so that the 8.0-style library can be loaded in its place.
  ResetLoader();
  // Held open so that its counters start from 0 whatever ran before in this process.
  void* held = dlopen(OCIEMBEDDED80_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(held, nullptr) << dlerror();
  // Resets the library's call counters before the loader first initialises it.
  reinterpret_cast<void (*)()>(dlsym(held, "ociembedded_reset_call_counts"))();
  SetOCIDLL(OCIEMBEDDED80_LIBRARY);
  LoadClientLibrary();
  // This library has the OCI8 entry points but not the 8.1 group.
  ASSERT_TRUE(OCI8Available());
  ASSERT_FALSE(OCI81Available());
  auto count = Diagnostic<unsigned long (*)(const char*)>("ociembedded_call_count");
  // OCIInitialize runs once for the client, and each of the two sessions below gets its own
  // environment through OCIEnvInit, never OCIEnvCreate.
  EXPECT_EQ(count("OCIInitialize"), 1u);
  TOracleSession writer(nullptr), reader(nullptr);
  Connect(writer, "scott", "tiger");
  Connect(reader, "scott", "tiger");
  EXPECT_EQ(count("OCIEnvInit"), 2u);
  EXPECT_EQ(count("OCIEnvCreate"), 0u);
  Exec(writer, "CREATE TABLE t (n NUMBER)");
  Exec(writer, "INSERT INTO t VALUES (1)");
  writer.Commit();
  // The two environments share the server's data, so the writer's commit is visible to the reader.
  EXPECT_EQ(QueryInt(reader, "SELECT COUNT(*) FROM t"), 1);
  writer.LogOff();
  reader.LogOff();
  // The handle is closed only after both sessions have logged off.
  dlclose(held);
}

}  // namespace
#endif

