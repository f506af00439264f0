// LOBs meeting PL/SQL blocks through the published calls: a block filling the client's locator
// (SELECT … INTO :loc, RETURNING … INTO :loc) that OCILobWrite/OCILobRead then use, the row-lock
// rule on such a locator, a temporary LOB bound as an input of a block, and a LOB returned into
// a text bind (contents, ORA-06502 when the buffer is too small).
#include <cstring>

#include "tests/embedded/oci/e2e_lob_test_support.h"

namespace oci_e2e {
namespace {

// Each test gets an admin session and a table t whose row 1 holds the CLOB 'hello' and a two-byte
// BLOB; tests that change row 1 put it back themselves.
class PlSqlLobs : public DatabaseFixture {
 protected:
  // The commit makes row 1 the committed starting state that each case of
  // BlockFillsTheClientsLocator restores after its own commit.
  void SetUp() override {
    s = Admin();
    s->Run("create table t (id number(10) primary key, c clob, b blob)");
    s->Run("insert into t values (1, 'hello', hextoraw('0102'))");
    s->Run("commit");
  }
  // Runs `block` with :loc bound to `loc` (as `dty`) and :id to `id`.
  sword RunWithLocator(const std::string& block, OCILobLocator** loc, int id = 1,
                       ub2 dty = SQLT_CLOB) {
    // The locator goes in by the address of the caller's pointer, with the pointer's size, so the
    // block fills the descriptor the caller allocated and the caller keeps using it after this
    // returns.
    OCIStmt* st = s->Prepare(block);
    OCIBind *bl = nullptr, *bi = nullptr;
    // The indicator stays local, so callers cannot see whether the block left :loc null; 0 sends
    // the locator in as not null.
    sb2 ind = 0;
    EXPECT_EQ(Oci().OCIBindByName(st, &bl, s->err, T(":loc"), -1, loc, sizeof(OCILobLocator*), dty,
                                  &ind, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    // :id is bound only when the block names it, since binding an absent name would fail the
    // EXPECT; blocks that write their id literally leave the id argument unused.
    if (block.find(":id") != std::string::npos) {
      EXPECT_EQ(Oci().OCIBindByName(st, &bi, s->err, T(":id"), -1, &id, sizeof id, SQLT_INT,
                                    nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
                OCI_SUCCESS);
    }
    sword rc = Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    // Freeing the statement here does not end the locator: the tests go on reading and writing
    // through it after this call.
    s->Free(st);
    return rc;
  }
  std::unique_ptr<Session> s;
};

TEST_F(PlSqlLobs, BlockFillsTheClientsLocator) {
  struct Case {
    const char* block;
    int id;
    const char* appended;  // written at the end through OCILobWrite
    const char* stored;    // the row's value after commit
  };
  // The four cases fill the locator in four ways: directly with SELECT … FOR UPDATE, through a
  // PL/SQL variable, by INSERT … RETURNING of an empty_clob() for row 2, and by UPDATE …
  // RETURNING; the first three rely on the row being locked or new, so the write below is allowed.
  const Case cases[] = {
      {"begin select c into :loc from t where id = :id for update; end;", 1, " world",
       "hello world"},
      {"declare v clob; begin select c into v from t where id = :id for update; :loc := v; end;", 1,
       "!", "hello!"},
      {"begin insert into t (id, c) values (:id, empty_clob()) returning c into :loc; end;", 2,
       "new", "new"},
      {"begin update t set c = 'upd' where id = :id returning c into :loc; end;", 1, "ated",
       "updated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    OCILobLocator* loc = NewLocator(*s);
    ASSERT_EQ(RunWithLocator(c.block, &loc, c.id), OCI_SUCCESS) << s->ErrorText();
    // The inserted empty_clob() has length 0, so ReadAll is skipped and before is ""; for the
    // other cases it is the row's current text, e.g. 'upd' after the UPDATE case.
    std::string before = LengthOf(*s, loc) ? ReadAll(*s, loc) : "";
    ub4 amount = static_cast<ub4>(std::strlen(c.appended));
    // LOB offsets start at 1, so length + 1 appends: for 'hello' (5 characters) the write starts
    // at 6 and the row becomes 'hello world'.
    ASSERT_EQ(Oci().OCILobWrite(s->svc, s->err, loc, &amount, LengthOf(*s, loc) + 1,
                                const_cast<char*>(c.appended), amount, OCI_ONE_PIECE, nullptr,
                                nullptr, 0, SQLCS_IMPLICIT),
              OCI_SUCCESS)
        << s->ErrorText();
    EXPECT_EQ(ReadAll(*s, loc), before + c.appended);
    ASSERT_EQ(Oci().OCITransCommit(s->svc, s->err, OCI_DEFAULT), OCI_SUCCESS);
    // A fresh query after the commit proves the write reached the row and not only the client's
    // locator.
    EXPECT_EQ(s->Scalar("select c from t where id = " + std::to_string(c.id)), c.stored);
    Oci().OCIDescriptorFree(loc, OCI_DTYPE_LOB);
    // These reset statements run after every case; the delete matches nothing unless the INSERT
    // case made row 2.
    s->Run("delete from t where id = 2");
    s->Run("update t set c = 'hello' where id = 1");
    s->Run("commit");
  }
}

TEST_F(PlSqlLobs, LocatorOfAnUnlockedRowReadsButDoesNotWrite) {
  OCILobLocator* loc = NewLocator(*s);
  // No FOR UPDATE: the row is not locked, so the locator can be read but, as the next call shows,
  // not written.
  ASSERT_EQ(RunWithLocator("begin select c into :loc from t where id = :id; end;", &loc),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(ReadAll(*s, loc), "hello");
  ub4 amount = 1;
  EXPECT_EQ(Oci().OCILobWrite(s->svc, s->err, loc, &amount, 1, const_cast<char*>("x"), 1,
                              OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT),
            OCI_ERROR);
  // The refused write leaves this error code on the session's error handle.
  EXPECT_EQ(s->ErrorCode(), 22920);
  // The BLOB of the same row through a BLOB locator bind.
  OCILobLocator* b = NewLocator(*s);
  // SQLT_BLOB matches the column; the id is written into the block, so no :id is bound.
  ASSERT_EQ(RunWithLocator("begin select b into :loc from t where id = 1; end;", &b, 1, SQLT_BLOB),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(ReadAll(*s, b), std::string("\x01\x02", 2));
  Oci().OCIDescriptorFree(loc, OCI_DTYPE_LOB);
  Oci().OCIDescriptorFree(b, OCI_DTYPE_LOB);
}

TEST_F(PlSqlLobs, TemporaryLobBoundAsBlockInput) {
  OCILobLocator* tmp = NewLocator(*s);
  // A session-duration temporary: it lasts until OCILobFreeTemporary below or the end of the
  // session.
  ASSERT_EQ(Oci().OCILobCreateTemporary(s->svc, s->err, tmp, 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, 0,
                                        OCI_DURATION_SESSION),
            OCI_SUCCESS);
  WritePieces(*s, tmp, "temporary text");
  // The insert copies the temporary's contents into row 5; the query below reads them back from
  // the table, not from the temporary.
  ASSERT_EQ(RunWithLocator("begin insert into t (id, c) values (:id, :loc); end;", &tmp, 5),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(s->Scalar("select c from t where id = 5"), "temporary text");

  // The same temporary goes into a second block, now as the argument of dbms_lob.getlength;
  // 'temporary text' is 9 + 1 + 4 = 14 characters.
  OCIStmt* st = s->Prepare("begin :n := dbms_lob.getlength(:loc); end;");
  OCIBind *bn = nullptr, *bl = nullptr;
  int n = -1;
  // Neither bind passes an indicator, so both variables go in as not null.
  Oci().OCIBindByName(st, &bn, s->err, T(":n"), -1, &n, sizeof n, SQLT_INT, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(st, &bl, s->err, T(":loc"), -1, &tmp, sizeof tmp, SQLT_CLOB, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(n, 14);
  s->Free(st);
  // The block did not take the temporary away from its descriptor.
  EXPECT_EQ(ReadAll(*s, tmp), "temporary text");
  EXPECT_EQ(Oci().OCILobFreeTemporary(s->svc, s->err, tmp), OCI_SUCCESS);
  Oci().OCIDescriptorFree(tmp, OCI_DTYPE_LOB);
}

// A temporary freed by the client, or by the block, names no LOB any more.
TEST_F(PlSqlLobs, FreedTemporaryIsAnInvalidLocator) {
  struct Case {
    bool client_frees;
    const char* block;
  };
  // The first case frees the temporary before the block writes to it, the second has the block
  // free it, the third has the block free it and then write to it.
  const Case cases[] = {
      {true, "begin dbms_lob.writeappend(:loc, 1, 'x'); end;"},
      {false, "begin dbms_lob.freetemporary(:loc); end;"},
      {false, "begin dbms_lob.freetemporary(:loc); dbms_lob.writeappend(:loc, 1, 'x'); end;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    OCILobLocator* tmp = NewLocator(*s);
    ASSERT_EQ(Oci().OCILobCreateTemporary(s->svc, s->err, tmp, 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, 0,
                                          OCI_DURATION_SESSION),
              OCI_SUCCESS);
    WritePieces(*s, tmp, "abc");
    if (c.client_frees) {
      ASSERT_EQ(Oci().OCILobFreeTemporary(s->svc, s->err, tmp), OCI_SUCCESS);
    }
    sword rc = RunWithLocator(c.block, &tmp);
    // Only the second case lets the block succeed; then the length call on the freed locator
    // supplies the error code checked below, while in the other cases it comes from the failing
    // block.
    if (rc == OCI_SUCCESS) {
      ub4 length = 0;
      EXPECT_EQ(Oci().OCILobGetLength(s->svc, s->err, tmp, &length), OCI_ERROR);
    }
    EXPECT_EQ(s->ErrorCode(), 22275) << s->ErrorText();
    Oci().OCIDescriptorFree(tmp, OCI_DTYPE_LOB);
  }
}

TEST_F(PlSqlLobs, LobIntoTextBind) {
  struct Case {
    const char* sql;
    // Buffer size given to the bind, at most the 32 bytes of buf; SQLT_STR needs one of them for
    // the terminator.
    sb4 size;
    sword rc;
    const char* text;  // value, or the error's first line
  };
  // Size 4 cannot hold 'hello' (5 characters plus terminator), which gives ORA-06502; the last
  // case is plain DML whose RETURNING fills the text bind.
  const Case cases[] = {
      {"begin select c into :txt from t where id = 1; end;", 20, OCI_SUCCESS, "hello"},
      {"declare v clob; begin select c into v from t where id = 1 for update; "
       "dbms_lob.writeappend(v, 1, '!'); :txt := v; end;",
       20, OCI_SUCCESS, "hello!"},
      {"begin select c into :txt from t where id = 1; end;", 4, OCI_ERROR,
       "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
      {"update t set c = 'returned' where id = 1 returning c into :txt", 20, OCI_SUCCESS,
       "returned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    OCIStmt* st = s->Prepare(c.sql);
    OCIBind* b = nullptr;
    // Zeroed so EXPECT_STREQ always meets a terminator.
    char buf[32] = {};
    sb2 ind = 0;
    Oci().OCIBindByName(st, &b, s->err, T(":txt"), -1, buf, c.size, SQLT_STR, &ind, nullptr,
                        nullptr, 0, nullptr, OCI_DEFAULT);
    sword rc = Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    EXPECT_EQ(rc, c.rc);
    if (rc == OCI_SUCCESS) {
      EXPECT_STREQ(buf, c.text);
    } else {
      std::string e = s->ErrorText();
      // Only the error's first line is compared, because further lines may follow it.
      EXPECT_EQ(e.substr(0, e.find('\n')), c.text);
    }
    s->Free(st);
    // The rollback undoes the writeappend of the second case and the update of the last, so every
    // case starts from 'hello'.
    s->Run("rollback");
  }
}

}  // namespace
}  // namespace oci_e2e
