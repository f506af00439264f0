// The session's services against the embedded server, in OCI8 and OCI7 mode: the settings as the
// server receives them, the probes once per connection, auto-commit, message texts, the OCI7
// password change, the connection check on a killed session, sharing a connection and the
// statement cache.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "oracle/query/query.h"
#include "tests/oracle/e2e/embedded_fixture.h"

namespace {

using testing::HasSubstr;

class SessionServicesE2ETest : public EmbeddedSessionTest {
 protected:
  void StartLog() {
    Diagnostic<void (*)(int)>("ociembedded_set_statement_log")(1);
    Diagnostic<void (*)()>("ociembedded_clear_statement_log")();
  }
  unsigned long Calls(const char* Name) {
    return Diagnostic<unsigned long (*)(const char*)>("ociembedded_call_count")(Name);
  }
  // Runs Sql through a query of the session (as applications do); a select answers its first
  // column of the first row.
  static int Run(TOracleSession& Session, const std::string& Sql) {
    TOracleQuery query(nullptr);
    query.SetSession(&Session);
    query.SQL()->SetText(Sql);
    query.Execute();
    return query.FieldCount() > 0 && !query.Eof() ? query.FieldAsInteger(0) : -1;
  }
  // Raw statements in the session's mode, so that sharing is tested apart from the query layer.
  static int Count(TOracleSession& Session, const std::string& Table) {
    return QueryInt(Session, "select count(*) from " + Table);
  }
  void Connect(TOracleSession& Session, bool OCI7) {
    Session.Preferences()->SetUseOCI7(OCI7);
    EmbeddedSessionTest::Connect(Session, "scott", "tiger");
    ASSERT_EQ(Session.InOCI8Mode(), !OCI7);
  }
};

class ModeTest : public SessionServicesE2ETest, public testing::WithParamInterface<bool> {
 protected:
  bool OCI7() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Modes, ModeTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "OCI7" : "OCI8"; });

TEST_P(ModeTest, SettingsReachTheServerWhenSetAndAtLogon) {
  TOracleSession session(nullptr);
  Connect(session, OCI7());
  StartLog();
  session.SetSQLTrace(stTrue);
  session.SetOptimizerGoal(ogFirstRows);
  session.SetIsolationLevel(ilSerializable);
  const std::string expected = std::string("alter session set sql_trace = true\n") +
                               (OCI7() ? "alter session set optimizer_goal = first_rows\n"
                                       : "alter session set optimizer_mode = first_rows\n") +
                               "alter session set isolation_level = serializable";
  EXPECT_EQ(StatementLog(), expected);
  session.LogOff();
  StartLog();
  session.LogOn();
  EXPECT_EQ(StatementLog(), expected);
}

// The probes ask once per connection; the date-format length asks nothing while logged off.
TEST_P(ModeTest, ProbesRunOncePerConnection) {
  TOracleSession session(nullptr);
  session.SetBytesPerCharacter(bcAutoDetect);
  session.SetLogonDatabase(database_);
  StartLog();
  EXPECT_EQ(session.DateFormatLength(), 40);
  EXPECT_EQ(session.BytesPerCharacterInUse(), 1);
  Connect(session, OCI7());
  for (int connection = 0; connection < 2; ++connection) {
    for (int ask = 0; ask < 2; ++ask) {
      EXPECT_EQ(session.BytesPerCharacterInUse(), 1);
      EXPECT_EQ(session.DateFormatLength(), 9) << "DD-MON-RR";
      EXPECT_EQ(session.MaxStringSize(), OCI7() ? 2000 : 4000);
    }
    const std::string log = StatementLog();
    EXPECT_THAT(log, testing::StartsWith("select length(chr(2000000000)) l4,"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 23) << "two probes:\n" << log;
    session.LogOff();
    StartLog();
    session.LogOn();
  }
}

// OCI7 mode switches the connection to auto-commit at logon; OCI8 mode commits each statement.
TEST_P(ModeTest, AutoCommitLetsOthersSeeEveryStatement) {
  TOracleSession writer(nullptr), reader(nullptr);
  writer.SetAutoCommit(true);
  Connect(writer, OCI7());
  Connect(reader, false);
  Run(writer, "create table t (n number)");
  Run(writer, "insert into t values (1)");
  EXPECT_EQ(Run(reader, "select count(*) from t"), 1);
  writer.SetAutoCommit(false);
  Run(writer, "insert into t values (2)");
  EXPECT_EQ(Run(reader, "select count(*) from t"), 1);
  writer.Rollback();
}

// The client has the text of an error it reported on the logon data area; OCI8 mode asks with a
// blank one, which has only the number.
TEST_P(ModeTest, MessageTextOfANumber) {
  TOracleSession session(nullptr);
  session.Preferences()->SetUseOCI7(OCI7());
  EXPECT_THAT(session.MessageText(942), testing::StartsWith("ORA-00942"));
  Connect(session, OCI7());
  const TOCIEntryPoints& oci = OCIEntryPoints();
  Cda_Def cda{};
  std::string text = "select * from no_such_table";
  if (OCI7()) {
    ASSERT_EQ(oci.oopen(&cda, session.LogonDataArea(), nullptr, -1, -1, nullptr, -1), 0);
    EXPECT_NE(oci.oparse(&cda, reinterpret_cast<OraText*>(text.data()), -1, 0, 2), 0);
    oci.oclose(&cda);
  } else {
    EXPECT_THROW(Exec(session, text), EOracleError);
  }
  EXPECT_THAT(session.MessageText(1), testing::StartsWith("ORA-00001"));
  if (OCI7()) {
    EXPECT_EQ(session.MessageText(942), "ORA-00942: table or view does not exist");
  } else {
    EXPECT_THAT(session.MessageText(942), testing::Not(HasSubstr("table or view")));
  }
}

TEST_P(ModeTest, ChangedPasswordLogsOnNextTime) {
  TOracleSession session(nullptr);
  Connect(session, OCI7());
  StartLog();
  session.ChangePassword("lion");
  EXPECT_EQ(StatementLog(), OCI7() ? "alter user scott identified by lion" : "");
  EXPECT_EQ(session.LogonPassword(), "lion");
  session.LogOff();
  TOracleSession other(nullptr);
  EmbeddedSessionTest::Connect(other, "scott", "lion");
  EXPECT_TRUE(other.Connected());
}

// The engine kills a session through its service context, so OCI8 mode only.
TEST_F(SessionServicesE2ETest, KilledSessionIsFoundAndReconnected) {
  TOracleSession session(nullptr);
  Connect(session, false);
  EXPECT_EQ(session.CheckConnection(false), ccOK);
  auto kill = Diagnostic<sword (*)(OCISvcCtx*)>("ociembedded_kill_session");
  ASSERT_EQ(kill(session.ServiceContextHandle()), OCI_SUCCESS);
  EXPECT_EQ(session.CheckConnection(true), ccReconnected);
  EXPECT_TRUE(session.Connected());
  EXPECT_EQ(Run(session, "select 1 from dual"), 1);
  ASSERT_EQ(kill(session.ServiceContextHandle()), OCI_SUCCESS);
  EXPECT_EQ(session.CheckConnection(false), ccError);
  EXPECT_FALSE(session.Connected());
}

// A session sharing another's connection runs in its transaction; its log-off leaves the owner
// connected, and the owner's log-off takes the sharer with it.
TEST_P(ModeTest, SharedSessionRunsInTheOwnersTransaction) {
  TOracleSession owner(nullptr), sharer(nullptr), outsider(nullptr);
  owner.SetRollbackOnDisconnect(true);
  Connect(owner, OCI7());
  Connect(outsider, false);
  Exec(owner, "create table t (n number)");
  Exec(owner, "insert into t values (1)");
  const unsigned long logons = Calls("OCISessionBegin") + Calls("olog");
  owner.Share(&sharer);
  EXPECT_TRUE(sharer.Connected());
  EXPECT_TRUE(sharer.Shared());
  EXPECT_EQ(sharer.InOCI8Mode(), !OCI7());
  EXPECT_EQ(sharer.LogonUsername(), "scott");
  EXPECT_EQ(Calls("OCISessionBegin") + Calls("olog"), logons) << "no logon of its own";
  EXPECT_EQ(Count(sharer, "t"), 1) << "the owner's uncommitted row";
  EXPECT_EQ(Count(outsider, "t"), 0);
  Exec(sharer, "insert into t values (2)");
  sharer.SetRollbackOnDisconnect(true);
  sharer.LogOff();
  EXPECT_FALSE(sharer.Shared());
  EXPECT_THROW(sharer.ExternalSVC(), Exception);
  ASSERT_TRUE(owner.Connected());
  EXPECT_EQ(Count(owner, "t"), 2) << "the sharer neither rolled back nor ended";
  owner.Commit();
  EXPECT_EQ(Count(outsider, "t"), 2);

  owner.Share(&sharer);
  owner.LogOff();
  EXPECT_FALSE(sharer.Connected()) << "the owner's handles are gone";
  EXPECT_FALSE(sharer.Shared());
  sharer.LogOn();  // on its own now, with the logon values it was given
  EXPECT_FALSE(sharer.Shared());
  EXPECT_EQ(Count(sharer, "t"), 2);
}

TEST_F(SessionServicesE2ETest, ExternalServiceContextOfAnotherComponent) {
  TOracleSession owner(nullptr), adopter(nullptr);
  Connect(owner, false);
  Run(owner, "create table t (n number)");
  Run(owner, "insert into t values (1)");
  adopter.SetExternalSVC(owner.ExternalSVC());
  EXPECT_EQ(adopter.ServiceContextHandle(), owner.ServiceContextHandle());
  EXPECT_EQ(adopter.EnvironmentHandle(), owner.EnvironmentHandle());
  EXPECT_EQ(adopter.ServerHandle(), owner.ServerHandle());
  EXPECT_EQ(adopter.UserSessionHandle(), owner.UserSessionHandle());
  EXPECT_NE(adopter.ErrorHandle(), owner.ErrorHandle());
  EXPECT_EQ(Run(adopter, "select count(*) from t"), 1);
  adopter.SetExternalSVC(nullptr);
  EXPECT_FALSE(adopter.Connected());
  EXPECT_EQ(adopter.EnvironmentHandle(), nullptr);
  EXPECT_EQ(Run(owner, "select count(*) from t"), 1);
}

// With the statement cache a 9.2 client hands out the query's statements.
TEST_F(SessionServicesE2ETest, StatementCacheSuppliesTheStatements) {
  TOracleSession session(nullptr);
  session.SetStatementCache(true);
  session.SetStatementCacheSize(5);
  Connect(session, false);
  ASSERT_TRUE(session.StatementCacheInUse());
  auto cache_size = [&] {
    ub4 size = 0;
    EXPECT_EQ(OCIEntryPoints().OCIAttrGet(session.ServiceContextHandle(), OCI_HTYPE_SVCCTX, &size,
                                          nullptr, OCI_ATTR_STMTCACHESIZE, session.ErrorHandle()),
              OCI_SUCCESS);
    return size;
  };
  EXPECT_EQ(cache_size(), 5u) << "set at logon";
  session.SetStatementCacheSize(8);
  EXPECT_EQ(cache_size(), 8u);
  const unsigned long prepare = Calls("OCIStmtPrepare"), prepare2 = Calls("OCIStmtPrepare2");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Run(session, "select 7 from dual"), 7);
  EXPECT_EQ(Calls("OCIStmtPrepare2"), prepare2 + 3);
  EXPECT_EQ(Calls("OCIStmtPrepare"), prepare);
  EXPECT_GE(Calls("OCIStmtRelease"), 3u);

  TOracleSession sharer(nullptr);
  session.Share(&sharer);
  EXPECT_FALSE(sharer.StatementCacheInUse()) << "the cache is the owner's";
}

#ifdef ORAMTS_STANDIN

// Through the transaction server: the connection comes from its pool and goes back at log-off;
// an implicitly enlisted session leaves commit and rollback to the coordinator.
TEST_F(SessionServicesE2ETest, TransactionServerConnection) {
  TOracleSession session(nullptr);
  session.SetPooling(spMTS);
  session.SetMTSOptions(TMTSOptions{moImplicit});  // a pooled connection
  EmbeddedSessionTest::Connect(session, "scott", "tiger");
  ASSERT_TRUE(session.Connected());
  EXPECT_TRUE(session.Shared());
  EXPECT_TRUE(session.MTSControlled());
  EXPECT_EQ(Run(session, "select count(*) from all_users where username = user"), 1);
  try {
    session.Commit();
    ADD_FAILURE() << "the coordinator commits";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot commit an MTS Controlled Transaction");
  }
  OCISvcCtx* const first = session.ServiceContextHandle();
  session.LogOff();
  EXPECT_FALSE(session.Shared());
  EXPECT_FALSE(session.MTSControlled());

  session.SetMTSOptions(TMTSOptions{});
  session.LogOn();
  EXPECT_EQ(session.ServiceContextHandle(), first) << "the released connection came back";
  EXPECT_FALSE(session.MTSControlled());
  Run(session, "create table t (n number)");
  session.Commit();
  session.LogOff();

  session.SetMTSOptions(TMTSOptions{moUniqueServer});
  session.LogOn();
  EXPECT_NE(session.ServiceContextHandle(), first) << "a unique server is never a pooled one";
  session.LogOff();
}

TEST_F(SessionServicesE2ETest, TransactionServerRefusesTheLogon) {
  TOracleSession session(nullptr);
  session.SetPooling(spMTS);
  session.SetLogonUsername("scott/wrong@" + database_);
  try {
    session.LogOn();
    ADD_FAILURE() << "wrong password";
  } catch (const EOracleMTSError& e) {
    EXPECT_EQ(e.ErrorCode(), 4002);
    EXPECT_THAT(e.Message(), HasSubstr("in function OraMTSSvcGet"));
  }
  EXPECT_FALSE(session.Connected());
  EXPECT_FALSE(session.MTSControlled());
}

#endif

}  // namespace
