// OCI7 logon data areas: logon forms and failures, messages, transactions, auto-commit, break,
// invalid areas, and the conversions between a service context and a logon data area.
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "tests/embedded/oci/e2e_oci7_client.h"

namespace oci_e2e {
namespace {

// The test class adds nothing to Oci7Fixture. Each test logs on for itself.
class Oci7LogonTest : public Oci7Fixture {};

// Returns the session's user name through "select user from dual". The 31-byte buffer leaves room
// for a 30-character name plus the terminator.
std::string User(Lda_Def& lda) {
  Oci7Cursor c(lda);
  char user[31] = {};
  EXPECT_EQ(c.Parse("select user from dual"), 0);
  EXPECT_EQ(c.DefineText(1, user, sizeof user), 0);
  EXPECT_EQ(Oci().oexfet(&c.cda, 1, 0, 0), 0) << c.cda.rc;
  return user;
}

TEST_F(Oci7LogonTest, EveryLogonFormReachesTheAccount) {
  const std::string db = Name();
  struct Case {
    const char* what;
    std::function<sword(Oci7Logon&)> logon;
  } cases[] = {
      {"olog, separate arguments", [&](Oci7Logon& l) { return l.Olog("admin", "admin", db); }},
      {"olog, whole text in uid",
       [&](Oci7Logon& l) { return l.Olog("admin/admin@" + db, "", ""); }},
      {"orlon, whole text", [&](Oci7Logon& l) { return l.Orlon("ADMIN/admin@" + db); }},
      {"orlon, password apart",
       [&](Oci7Logon& l) {
         // The connect text without a password goes in uid, and the password is passed apart. Its
         // length, 5, is that of "admin".
         std::string uid = "admin@" + db;
         return Oci().orlon(&l.lda, l.hda, W(uid), -1, W("admin"), 5, 0);
       }},
      {"olog, as sysdba",
       [&](Oci7Logon& l) { return l.Olog("admin/admin@" + db + " AS SYSDBA", "", ""); }},
  };
  for (const auto& c : cases) {
    Oci7Logon l;
    ASSERT_EQ(c.logon(l), 0) << c.what << ": " << l.Message(l.lda.rc);
    // The raw orlon case does not go through Oci7Logon, so this makes the destructor log off on a
    // failed assertion. Ologof below clears it again.
    l.logged_on = true;
    EXPECT_EQ(l.lda.rc, 0) << c.what;
    // The AS SYSDBA form is expected to report SYS as the session user. Every other form reports
    // ADMIN.
    EXPECT_EQ(User(l.lda),
              std::string(c.what).find("sysdba") != std::string::npos ? "SYS" : "ADMIN")
        << c.what;
    EXPECT_EQ(l.Ologof(), 0) << c.what;
    // After logoff the same area is refused by ocom with 1012.
    EXPECT_EQ(Oci().ocom(&l.lda), -1) << c.what;
    EXPECT_EQ(l.lda.rc, 1012) << "a logged-off area is not logged on: " << c.what;
  }
}

TEST_F(Oci7LogonTest, FailedLogonsLeaveNumberAndTextWithoutAConnection) {
  struct Case {
    std::string user, password, db;
    int code;
    const char* text;
  } cases[] = {
      {"ADMIN", "wrong", Name(), 1017, "ORA-01017: invalid username/password; logon denied"},
      {"NOBODY", "x", Name(), 1017, "ORA-01017: invalid username/password; logon denied"},
      {"ADMIN", "admin", "no_such_database", 12154,
       "ORA-12154: TNS:could not resolve the connect identifier specified"},
  };
  for (const auto& c : cases) {
    Oci7Logon l;
    EXPECT_EQ(l.Olog(c.user, c.password, c.db), -1);
    EXPECT_EQ(l.lda.rc, c.code);
    EXPECT_EQ(l.Message(l.lda.rc), c.text);
    Lda_Def zero{};
    OraText buf[200] = {};
    // oerhms gives the same text on a zero-filled area and returns the text's length.
    const sword n = Oci().oerhms(&zero, static_cast<sb2>(c.code), buf, sizeof buf);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), c.text) << "a zero-filled area too";
    EXPECT_EQ(n, static_cast<sword>(std::strlen(c.text)));
    // A null cursor area is refused by oopen.
    EXPECT_EQ(Oci().oopen(nullptr, &l.lda, nullptr, -1, -1, nullptr, -1), -1);
  }
}

TEST_F(Oci7LogonTest, MessagesForNumbersWithoutAnError) {
  Lda_Def zero{};
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {1403, "ORA-01403: no data found"},
      {1001, "ORA-01001: invalid cursor"},
      {4711, "ORA-04711: Message 4711 not found;  product=RDBMS; facility=ORA"},
  };
  for (const auto& c : cases) {
    OraText buf[100];
    // Filling with 'x' first makes the string comparison also prove the text is zero-terminated
    // within the buffer.
    std::memset(buf, 'x', sizeof buf);
    Oci().oerhms(&zero, static_cast<sb2>(c.code), buf, sizeof buf);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), c.text);
  }
  OraText small[10];
  // With 10 bytes, the text is cut to 9 characters plus the terminator: "ORA-01403".
  Oci().oerhms(&zero, 1403, small, sizeof small);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(small)), "ORA-01403") << "cut, zero-terminated";
  // With a null buffer, oerhms returns 0.
  EXPECT_EQ(Oci().oerhms(&zero, 1403, nullptr, 10), 0);
}

TEST_F(Oci7LogonTest, ZeroFilledStaleAndGarbageAreasAreRefused) {
  Lda_Def zero{};
  Lda_Def garbage;
  std::memset(&garbage, 0xAB, sizeof garbage);
  for (Lda_Def* lda : {&zero, &garbage}) {
    // Each of the five logon calls refuses both areas with 1012. oopen on them also fails, and
    // leaves the cursor's library_state null.
    for (auto call : {Oci().ocom, Oci().orol, Oci().ocon, Oci().ocof, Oci().ologof}) {
      EXPECT_EQ(call(lda), -1);
      EXPECT_EQ(lda->rc, 1012);
    }
    EXPECT_EQ(Oci().obreak(lda), -1);
    Cda_Def cda{};
    EXPECT_EQ(Oci().oopen(&cda, lda, nullptr, -1, -1, nullptr, -1), -1);
    EXPECT_EQ(cda.library_state, nullptr);
  }
  EXPECT_EQ(Oci().ocom(nullptr), -1);

  Oci7Logon l;
  LogOn(l);
  Cda_Def closed{};
  ASSERT_EQ(Oci().oopen(&closed, &l.lda, nullptr, -1, -1, nullptr, -1), 0);
  // copy is a byte-for-byte copy of an open area. After oclose, the copy is refused with 1001, and
  // opening orphan afterwards does not make it usable.
  Cda_Def copy = closed;
  ASSERT_EQ(Oci().oclose(&closed), 0);
  Cda_Def orphan{};
  ASSERT_EQ(Oci().oopen(&orphan, &l.lda, nullptr, -1, -1, nullptr, -1), 0);
  // The new cursor may well live where the closed one did; the old area still does not reach it.
  EXPECT_EQ(Oci().oparse(&copy, W("select 1 from dual"), -1, 1, 2), -1);
  EXPECT_EQ(copy.rc, 1001);
  EXPECT_EQ(Oci().oparse(&orphan, W("select 1 from dual"), -1, 1, 2), 0);
  // After logoff, every cursor area is refused by each cursor call, including orphan, which worked
  // just before.
  ASSERT_EQ(l.Ologof(), 0);
  Cda_Def zero_cda{};
  Cda_Def garbage_cda;
  std::memset(&garbage_cda, 0x5C, sizeof garbage_cda);
  for (Cda_Def* cda : {&closed, &copy, &orphan, &zero_cda, &garbage_cda}) {
    EXPECT_EQ(Oci().oparse(cda, W("select 1 from dual"), -1, 1, 2), -1);
    EXPECT_EQ(cda->rc, 1001);
    EXPECT_EQ(Oci().oexec(cda), -1);
    EXPECT_EQ(Oci().ofen(cda, 1), -1);
    EXPECT_EQ(Oci().oexfet(cda, 1, 0, 0), -1);
    EXPECT_EQ(Oci().odescr(cda, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr),
              -1);
    EXPECT_EQ(Oci().oclose(cda), -1);
    EXPECT_EQ(cda->rc, 1001);
  }
  EXPECT_EQ(Oci().oexec(nullptr), -1);
}

TEST_F(Oci7LogonTest, CommitAndRollbackDecideWhatOthersSee) {
  Oci7Logon writer, reader;
  LogOn(writer);
  LogOn(reader);
  Oci7Cursor w(writer.lda);
  ASSERT_EQ(w.Run("create table t (n number)"), 0);
  ASSERT_EQ(w.Run("insert into t values (1)"), 0);
  EXPECT_EQ(w.cda.rpc, 1u);
  EXPECT_EQ(w.cda.ft, 3) << "INSERT";
  EXPECT_NE(w.cda.rid.object_number, 0u) << "the ROWID of the inserted row";
  // The reader is a separate session, so it sees the row only after the writer's ocom.
  EXPECT_EQ(Count(reader.lda, "select count(*) from t"), 0);
  ASSERT_EQ(Oci().ocom(&writer.lda), 0);
  EXPECT_EQ(Count(reader.lda, "select count(*) from t"), 1);

  ASSERT_EQ(w.Run("insert into t values (2)"), 0);
  // orol drops the uncommitted second row in both sessions' view, and leaves rc at 0.
  ASSERT_EQ(Oci().orol(&writer.lda), 0);
  EXPECT_EQ(writer.lda.rc, 0);
  EXPECT_EQ(Count(writer.lda, "select count(*) from t"), 1);
  EXPECT_EQ(Count(reader.lda, "select count(*) from t"), 1);
}

TEST_F(Oci7LogonTest, AutoCommitCommitsEachExecution) {
  Oci7Logon writer, reader;
  LogOn(writer);
  LogOn(reader);
  Oci7Cursor w(writer.lda);
  ASSERT_EQ(w.Run("create table t (n number)"), 0);
  // ocon makes each execution commit. ocof turns that off, so the later row stays private until
  // the orol drops it.
  ASSERT_EQ(Oci().ocon(&writer.lda), 0);
  ASSERT_EQ(w.Run("insert into t values (1)"), 0);
  EXPECT_EQ(Count(reader.lda, "select count(*) from t"), 1) << "committed by the execution";
  ASSERT_EQ(Oci().ocof(&writer.lda), 0);
  ASSERT_EQ(w.Run("insert into t values (2)"), 0);
  EXPECT_EQ(Count(reader.lda, "select count(*) from t"), 1) << "auto-commit is off again";
  ASSERT_EQ(Oci().orol(&writer.lda), 0);
  EXPECT_EQ(Count(writer.lda, "select count(*) from t"), 1);
}

TEST_F(Oci7LogonTest, BreakWithNothingRunningLeavesTheSessionUsable) {
  Oci7Logon l;
  LogOn(l);
  // obreak with nothing running returns 0, and the next query still works.
  EXPECT_EQ(Oci().obreak(&l.lda), 0);
  EXPECT_EQ(Count(l.lda, "select count(*) from dual"), 1);
}

TEST_F(Oci7LogonTest, BreakFromAnotherThreadCancelsTheRunningCall) {
  Oci7Logon l;
  LogOn(l);
  Oci7Cursor c(l.lda);
  ASSERT_EQ(c.Run("create table t (n number)"), 0);
  // 100 rows in one array insert. The five-way self join below then has 100^5 = 10^10 rows to
  // count.
  sb4 values[100];
  for (int i = 0; i < 100; ++i) values[i] = i;
  ASSERT_EQ(c.Parse("insert into t values (:n)"), 0);
  ASSERT_EQ(c.BindInt(":n", values), 0);
  ASSERT_EQ(Oci().oexn(&c.cda, 100, 0), 0);
  // Runs until broken: 10^10 rows to count.
  ASSERT_EQ(c.Parse("select count(*) from t a, t b, t c, t d, t e"), 0);
  sb4 count = 0;
  ASSERT_EQ(c.DefineInt(1, &count), 0);
  std::atomic<bool> done{false};
  // result is written by the worker and read only after join, which makes the write visible.
  sword result = 0;
  std::thread worker([&] {
    result = Oci().oexfet(&c.cda, 1, 0, 0);
    done = true;
  });
  // A break before the query starts is lost, so keep breaking until the call returns.
  while (!done) {
    // Breaking repeatedly until done covers a break sent before the query started, which is lost.
    Oci().obreak(&l.lda);
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_EQ(result, -1);
  // The cancelled call ends with 1013, and the count afterwards shows the session still works.
  EXPECT_EQ(c.cda.rc, 1013);
  EXPECT_EQ(l.Message(1013), "ORA-01013: user requested cancel of current operation");
  EXPECT_EQ(Count(l.lda, "select count(*) from t"), 100) << "the session goes on";
}

TEST_F(Oci7LogonTest, ServiceContextAndLogonDataAreaShareOneSession) {
  auto s = Admin();
  s->Run("create table t (n number)");
  Lda_Def lda{};
  // The area and s->svc share one session, so s sees the row inserted through the area before any
  // commit.
  ASSERT_EQ(Oci().OCISvcCtxToLda(s->svc, s->err, &lda), OCI_SUCCESS) << s->ErrorText();
  EXPECT_EQ(lda.rc, 0);
  {
    Oci7Cursor c(lda);
    ASSERT_EQ(c.Run("insert into t values (7)"), 0) << c.cda.rc;
  }
  EXPECT_EQ(s->Scalar("select count(*) from t"), "1") << "the uncommitted row is the session's own";
  OCISvcCtx* back = nullptr;
  // Converting back yields the same service context. The area is then refused by ocom and by a
  // second conversion, both with 1012.
  ASSERT_EQ(Oci().OCILdaToSvcCtx(&back, s->err, &lda), OCI_SUCCESS);
  EXPECT_EQ(back, s->svc);
  EXPECT_EQ(Oci().ocom(&lda), -1) << "the area is done once converted back";
  EXPECT_EQ(lda.rc, 1012);
  EXPECT_EQ(Oci().OCILdaToSvcCtx(&back, s->err, &lda), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1012);
  s->Run("commit");
  EXPECT_EQ(s->Scalar("select sum(n) from t"), "7");

  Oci7Logon own;
  LogOn(own);
  Oci7Cursor c(own.lda);
  ASSERT_EQ(c.Run("insert into t values (8)"), 0);
  Environment e;
  OCISvcCtx* svc = nullptr;
  // Here the opposite direction is taken: an OCI7 logon is turned into a service context in a
  // fresh Environment. Its query counts 7 (committed) plus 8 (uncommitted in that session), which
  // is 2 rows.
  ASSERT_EQ(Oci().OCILdaToSvcCtx(&svc, e.err, &own.lda), OCI_SUCCESS);
  OCIStmt* stmt = nullptr;
  ASSERT_EQ(
      Oci().OCIHandleAlloc(e.env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr),
      OCI_SUCCESS);
  const std::string sql = "select count(*) from t";
  sb4 count = 0;
  OCIDefine* def = nullptr;
  ASSERT_EQ(Oci().OCIStmtPrepare(stmt, e.err, T(sql), L(sql), OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIDefineByPos(stmt, &def, e.err, 1, &count, sizeof count, SQLT_INT, nullptr,
                                 nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIStmtExecute(svc, stmt, e.err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << e.ErrorText();
  EXPECT_EQ(count, 2) << "the OCI7 logon's uncommitted row, seen through its service context";
  // Unlike the area converted from s, own.lda stays usable after OCILdaToSvcCtx.
  EXPECT_EQ(Oci().ocom(&own.lda), 0) << "a logon of its own stays usable";

  Lda_Def unused{};
  // A null service context or a null area gives OCI_INVALID_HANDLE.
  EXPECT_EQ(Oci().OCISvcCtxToLda(nullptr, s->err, &unused), OCI_INVALID_HANDLE);
  EXPECT_EQ(Oci().OCISvcCtxToLda(s->svc, s->err, nullptr), OCI_INVALID_HANDLE);
}

TEST_F(Oci7LogonTest, PasswordWarningLogsOnAndReachesTheLogonArea) {
  Admin()->Run("create user scott identified by tiger");
  Admin()->Run("grant connect, resource to scott");
  ASSERT_EQ(Oci().set_password_lifetime(Name().c_str(), "SCOTT", 5, 1), 0);
  Oci7Logon direct;
  // The password warning still lets olog return 0. The warning stays in lda.rc as 28002.
  ASSERT_EQ(direct.Olog("scott", "tiger", Name()), 0) << "a warning still logs on";
  direct.logged_on = true;
  EXPECT_EQ(direct.lda.rc, 28002);
  EXPECT_NE(direct.Message(28002).find("ORA-28002: the password will expire within"),
            std::string::npos);

  Session converted;
  ASSERT_EQ(converted.Attach(Name()), OCI_SUCCESS);
  // Through OCI8 the same logon gives OCI_SUCCESS_WITH_INFO, and converting that session carries
  // 28002 into the new area.
  ASSERT_EQ(converted.Begin("scott", "tiger"), OCI_SUCCESS_WITH_INFO);
  Lda_Def lda{};
  ASSERT_EQ(Oci().OCISvcCtxToLda(converted.svc, converted.err, &lda), OCI_SUCCESS);
  EXPECT_EQ(lda.rc, 28002) << "the logon's warning carries into the area";
  OraText buf[200] = {};
  Oci().oerhms(&lda, 28002, buf, sizeof buf);
  EXPECT_NE(std::string(reinterpret_cast<char*>(buf)).find("will expire within"),
            std::string::npos);
  OCISvcCtx* back = nullptr;
  EXPECT_EQ(Oci().OCILdaToSvcCtx(&back, converted.err, &lda), OCI_SUCCESS);
}

TEST_F(Oci7LogonTest, StoredProcedureDescribeFindsNoProcedure) {
  Oci7Logon l;
  LogOn(l);
  std::string name = "NO_SUCH_PROC";
  ub4 count = 10;
  // For an unknown name, odessp fails with 4043 and resets count from 10 to 0.
  EXPECT_EQ(Oci().odessp(&l.lda, W(name), name.size(), nullptr, 0, nullptr, 0, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, &count),
            -1);
  EXPECT_EQ(l.lda.rc, 4043);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(l.Message(4043), "ORA-04043: object NO_SUCH_PROC does not exist");
  // opinit(0) returns 0 on its own.
  EXPECT_EQ(Oci().opinit(0), 0);
}

}  // namespace
}  // namespace oci_e2e
