// LOB locators through the published calls: the client layer's insert and update paths (a bound
// temporary LOB; EMPTY_CLOB() returning the locator, then written), 10 MB values written and read
// in pieces, the row-lock rule, transactions, array fetches of locators, describe and errors.
#include <cstring>

#include "tests/embedded/oci/e2e_lob_test_support.h"

namespace oci_e2e {
namespace {

// Each test starts with table t, which has a CLOB, an NCLOB and a BLOB column. Fetch returns one
// locator from a single-row select, defaulting to SQLT_CLOB, and only EXPECTs success.
class Lobs : public DatabaseFixture {
 protected:
  void SetUp() override {
    s = Admin();
    s->Run("create table t (id number(10) primary key, c clob, n nclob, b blob)");
  }
  OCILobLocator* Fetch(const std::string& sql, ub2 dty = SQLT_CLOB) {
    OCILobLocator* loc = NewLocator(*s);
    EXPECT_EQ(SelectLocator(*s, sql, &loc, dty), OCI_SUCCESS) << sql << ": " << s->ErrorText();
    return loc;
  }
  std::unique_ptr<Session> s;
};

TEST_F(Lobs, EmptyClobReturningThenPiecewiseWriteOfTenMegabytes) {
  // 10u << 20 is 10,485,760.
  const std::string text = Utf8Text(10u << 20);
  OCILobLocator* loc = NewLocator(*s);
  // The insert stores an empty CLOB and returns its locator into :v1, so the length is 0 before
  // any write.
  ASSERT_EQ(
      ExecWithLocator(*s, "insert into t (id, c) values (1, empty_clob()) returning c into :v1",
                      ":v1", &loc, SQLT_CLOB),
      OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(LengthOf(*s, loc), 0u);
  WritePieces(*s, loc, text);
  EXPECT_EQ(LengthOf(*s, loc), text.size());
  // The commit comes before the second session reads, because another session does not see
  // uncommitted rows.
  ASSERT_EQ(Oci().OCITransCommit(s->svc, s->err, OCI_DEFAULT), OCI_SUCCESS);

  auto other = Admin();
  OCILobLocator* back = NewLocator(*other);
  ASSERT_EQ(SelectLocator(*other, "select c from t where id = 1", &back, SQLT_CLOB), OCI_SUCCESS);
  // EXPECT_TRUE on == avoids printing two 10 MB strings when the check fails.
  EXPECT_TRUE(ReadAll(*other, back) == text);
  // Pieces of another size, with an explicit amount, from an offset.
  std::string part(1000, '\0');
  ub4 amount = 1000;
  // LOB offsets are one-based; the test expects offset 5001 to line up with index 5000 of the
  // string.
  ASSERT_EQ(Oci().OCILobRead(other->svc, other->err, back, &amount, 5001, part.data(), 1000,
                             nullptr, nullptr, 0, SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(amount, 1000u);
  EXPECT_EQ(part, text.substr(5000, 1000));
}

// The client layer's statements without temporary LOBs: the rowid and the locators come back
// from one RETURNING clause, on insert and on update, and the row is written through them.
TEST_F(Lobs, RowidAndLocatorsReturnedTogether) {
  // The same binds run against an insert and then an update. The update hits row 1, which the
  // first pass inserted and committed.
  for (const char* sql : {"insert into t (id, c, b) values (1, empty_clob(), empty_blob()) "
                          "returning rowid, c, b into :varnel__rowid, :v1, :v2",
                          "update t set c = empty_clob(), b = empty_blob() where id = 1 "
                          "returning rowid, c, b into :varnel__rowid, :v1, :v2"}) {
    OCIStmt* st = s->Prepare(sql);
    // 19 bytes holds an 18-character rowid plus the terminating NUL that SQLT_STR writes.
    char rowid[19] = {};
    OCILobLocator* c = NewLocator(*s);
    OCILobLocator* b = NewLocator(*s);
    OCIBind *b0 = nullptr, *b1 = nullptr, *b2 = nullptr;
    // The bind return codes are not checked; any failure would surface at the execute.
    Oci().OCIBindByName(st, &b0, s->err, T(":varnel__rowid"), -1, rowid, sizeof rowid, SQLT_STR,
                        nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    // For a locator bind, the value is the address of the locator pointer and the size is the size
    // of that pointer.
    Oci().OCIBindByName(st, &b1, s->err, T(":v1"), -1, &c, sizeof c, SQLT_CLOB, nullptr, nullptr,
                        nullptr, 0, nullptr, OCI_DEFAULT);
    Oci().OCIBindByName(st, &b2, s->err, T(":v2"), -1, &b, sizeof b, SQLT_BLOB, nullptr, nullptr,
                        nullptr, 0, nullptr, OCI_DEFAULT);
    ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << sql << ": " << s->ErrorText();
    EXPECT_EQ(std::string(rowid), s->Scalar("select rowid from t where id = 1")) << sql;
    WritePieces(*s, c, Utf8Text(100000), 30000);
    WritePieces(*s, b, AllBytes(70000), 30000);
    ASSERT_EQ(Oci().OCITransCommit(s->svc, s->err, OCI_DEFAULT), OCI_SUCCESS);
    // The expected text is the CLOB length, then "/", then the BLOB length of 70000.
    EXPECT_EQ(s->Scalar("select dbms_lob.getlength(c) || '/' || dbms_lob.getlength(b) from t"),
              std::to_string(Utf8Text(100000).size()) + "/70000")
        << sql;
    EXPECT_TRUE(ReadAll(*s, b) == AllBytes(70000)) << sql;
    s->Free(st);
  }
}

// The client layer's path with temporary LOBs: each value in its own temporary LOB bound to the
// insert, later an update, a trim to shorten, reads in pieces as a stream does.
TEST_F(Lobs, TemporaryLobBoundToInsertAndUpdate) {
  const std::string bytes = AllBytes(10u << 20);
  OCILobLocator* tb = NewLocator(*s);
  // A session-duration temporary BLOB gives the insert a value to copy from.
  ASSERT_EQ(Oci().OCILobCreateTemporary(s->svc, s->err, tb, 0, SQLCS_IMPLICIT, OCI_TEMP_BLOB, 1,
                                        OCI_DURATION_SESSION),
            OCI_SUCCESS);
  // One piece at a time at growing offsets, as a stream writes.
  for (size_t off = 0; off < bytes.size(); off += 32 * 1024) {
    // 10,485,760 divided by 32,768 is exactly 320 pieces, so min never shortens a piece here; it
    // would shorten only a final partial piece.
    ub4 amount = static_cast<ub4>(std::min<size_t>(32 * 1024, bytes.size() - off));
    // Offsets are one-based, so the piece at byte off is written at off + 1.
    ASSERT_EQ(Oci().OCILobWrite(s->svc, s->err, tb, &amount, static_cast<ub4>(off + 1),
                                const_cast<char*>(bytes.data() + off), amount, OCI_ONE_PIECE,
                                nullptr, nullptr, 0, SQLCS_IMPLICIT),
              OCI_SUCCESS)
        << s->ErrorText();
  }
  boolean temp = 0;
  EXPECT_EQ(Oci().OCILobIsTemporary(s->env, s->err, tb, &temp), OCI_SUCCESS);
  EXPECT_TRUE(temp);
  ASSERT_EQ(ExecWithLocator(*s, "insert into t (id, b) values (1, :v3)", ":v3", &tb, SQLT_BLOB),
            OCI_SUCCESS)
      << s->ErrorText();
  // The temporary LOB is freed right after the insert, so the read of b further on shows that the
  // row holds its own copy.
  EXPECT_EQ(Oci().OCILobFreeTemporary(s->svc, s->err, tb), OCI_SUCCESS);

  OCILobLocator* tc = NewLocator(*s);
  ASSERT_EQ(Oci().OCILobCreateTemporary(s->svc, s->err, tc, 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, 0,
                                        OCI_DURATION_SESSION),
            OCI_SUCCESS);
  WritePieces(*s, tc, "the first text, soon shortened");
  ASSERT_EQ(ExecWithLocator(*s, "update t set c = :v2 where id = 1", ":v2", &tc, SQLT_CLOB),
            OCI_SUCCESS)
      << s->ErrorText();
  ASSERT_EQ(Oci().OCITransCommit(s->svc, s->err, OCI_DEFAULT), OCI_SUCCESS);

  OCILobLocator* b = Fetch("select b from t where id = 1", SQLT_BLOB);
  EXPECT_TRUE(ReadAll(*s, b, 7000) == bytes);
  // FOR UPDATE takes the row lock that the trim needs, as WritingNeedsALockedRow shows.
  OCILobLocator* c = Fetch("select c from t where id = 1 for update");
  // Trimming to 9 keeps "the first" out of "the first text, soon shortened".
  ASSERT_EQ(Oci().OCILobTrim(s->svc, s->err, c, 9), OCI_SUCCESS) << s->ErrorText();
  ASSERT_EQ(Oci().OCITransCommit(s->svc, s->err, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(s->Scalar("select c from t where id = 1"), "the first");
  // Reading as a stream does: amount = count, offset = position + 1, until nothing is left.
  std::string got;
  char buf[4];
  for (ub4 pos = 0;;) {
    // amount is reset on each pass because the call overwrites it with the count it read.
    ub4 amount = sizeof buf;
    sword rc = Oci().OCILobRead(s->svc, s->err, c, &amount, pos + 1, buf, sizeof buf, nullptr,
                                nullptr, 0, SQLCS_IMPLICIT);
    // With 9 characters and a 4-byte buffer, the reads return 4, 4 and 1, then offset 10 gives
    // OCI_NO_DATA and ends the loop.
    if (rc == OCI_NO_DATA || amount == 0) break;
    ASSERT_TRUE(rc == OCI_SUCCESS || rc == OCI_NEED_DATA) << s->ErrorText();
    got.append(buf, amount);
    pos += amount;
    if (rc == OCI_NEED_DATA) {
      // A polling read left open by a short buffer is finished before the next one.
      while (rc == OCI_NEED_DATA)
        rc = Oci().OCILobRead(s->svc, s->err, c, &amount, 1, buf, sizeof buf, nullptr, nullptr, 0,
                              SQLCS_IMPLICIT);
    }
  }
  // The three pieces "the ", "firs" and "t" join back into the trimmed value.
  EXPECT_EQ(got, "the first");
}

TEST_F(Lobs, WritingNeedsALockedRow) {
  s->Run("insert into t (id, c) values (1, 'abc')");
  s->Run("commit");
  // plain is fetched without FOR UPDATE, so the row is not locked through it.
  OCILobLocator* plain = Fetch("select c from t where id = 1");
  ub4 amount = 1;
  char x[] = "X";
  EXPECT_EQ(Oci().OCILobWrite(s->svc, s->err, plain, &amount, 1, x, 1, OCI_ONE_PIECE, nullptr,
                              nullptr, 0, SQLCS_IMPLICIT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorText(), "ORA-22920: row containing the LOB value is not locked");

  OCILobLocator* locked = Fetch("select c from t where id = 1 for update");
  // Offset 4 is just past "abc", so this appends X.
  EXPECT_EQ(Oci().OCILobWrite(s->svc, s->err, locked, &amount, 4, x, 1, OCI_ONE_PIECE, nullptr,
                              nullptr, 0, SQLCS_IMPLICIT),
            OCI_SUCCESS)
      << s->ErrorText();
  // The rollback drops the X and ends the transaction that held the lock.
  ASSERT_EQ(Oci().OCITransRollback(s->svc, s->err, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(s->Scalar("select c from t where id = 1"), "abc");
  // After the transaction the locator needs a new lock.
  EXPECT_EQ(Oci().OCILobWrite(s->svc, s->err, locked, &amount, 4, x, 1, OCI_ONE_PIECE, nullptr,
                              nullptr, 0, SQLCS_IMPLICIT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 22920);
  // Reading needs no lock, also after the commit of a change made through another locator.
  OCILobLocator* again = Fetch("select c from t where id = 1 for update");
  EXPECT_EQ(Oci().OCILobWrite(s->svc, s->err, again, &amount, 4, x, 1, OCI_ONE_PIECE, nullptr,
                              nullptr, 0, SQLCS_IMPLICIT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCITransCommit(s->svc, s->err, OCI_DEFAULT), OCI_SUCCESS);
  // plain was fetched before the change but reads the committed "abcX".
  EXPECT_EQ(ReadAll(*s, plain), "abcX");
}

// The three rows are a value, an empty LOB and a null.
TEST_F(Lobs, ArrayFetchOfLocatorsWithNullAndEmpty) {
  s->Run("insert into t (id, c, b) values (1, 'one', hextoraw('01'))");
  s->Run("insert into t (id, c, b) values (2, empty_clob(), empty_blob())");
  s->Run("insert into t (id, c, b) values (3, null, null)");
  // With ORDER BY the rows are read whole; without, the LOB contents stay unread until asked.
  for (const char* sql : {"select c from t order by id", "select c from t where id <= 3"}) {
    OCILobLocator* locs[3];
    sb2 inds[3];
    // Each array slot gets an allocated locator before the define.
    for (auto& l : locs) l = NewLocator(*s);
    OCIStmt* st = s->Prepare(sql);
    OCIDefine* d = nullptr;
    // The element size is the size of one locator pointer, so the define covers the three-slot
    // array.
    ASSERT_EQ(Oci().OCIDefineByPos(st, &d, s->err, 1, locs, sizeof(OCILobLocator*), SQLT_CLOB, inds,
                                   nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    // Three iterations fetch all three rows in a single execute.
    ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 3, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << s->ErrorText();
    EXPECT_EQ(inds[0], 0) << sql;
    EXPECT_EQ(inds[1], 0) << sql;
    // The null row has indicator -1, and its locator is left uninitialised.
    EXPECT_EQ(inds[2], -1) << sql;
    EXPECT_EQ(ReadAll(*s, locs[0]), "one") << sql;
    EXPECT_EQ(LengthOf(*s, locs[1]), 0u) << sql;
    boolean init = 1;
    EXPECT_EQ(Oci().OCILobLocatorIsInit(s->env, s->err, locs[2], &init), OCI_SUCCESS);
    EXPECT_FALSE(init) << sql;
    s->Free(st);
  }
}

TEST_F(Lobs, LocatorCalls) {
  s->Run("insert into t (id, c, n) values (1, 'hello', 'national')");
  OCILobLocator* a = Fetch("select c from t where id = 1 for update");
  OCILobLocator* n = Fetch("select n from t where id = 1");
  OCILobLocator* b = NewLocator(*s);
  // b receives a copy of a's locator and names the same row.
  ASSERT_EQ(Oci().OCILobAssign(s->env, s->err, a, &b), OCI_SUCCESS);
  boolean equal = 0;
  EXPECT_EQ(Oci().OCILobIsEqual(s->env, a, b, &equal), OCI_SUCCESS);
  EXPECT_TRUE(equal);
  // equal is still true from the previous call, so false here proves it was written.
  EXPECT_EQ(Oci().OCILobIsEqual(s->env, a, n, &equal), OCI_SUCCESS);
  EXPECT_FALSE(equal);
  ub1 form = 0;
  EXPECT_EQ(Oci().OCILobCharSetForm(s->env, s->err, n, &form), OCI_SUCCESS);
  EXPECT_EQ(form, SQLCS_NCHAR);
  EXPECT_EQ(Oci().OCILobCharSetForm(s->env, s->err, a, &form), OCI_SUCCESS);
  EXPECT_EQ(form, SQLCS_IMPLICIT);

  // Append, copy and erase on the locked row; buffering calls are accepted.
  EXPECT_EQ(Oci().OCILobEnableBuffering(s->svc, s->err, a), OCI_SUCCESS);
  // Trace: a holds "hello" and n holds "national". Appending gives "hellonational". Copying 3
  // characters from n at offset 2 ("ati") to a at offset 1 gives "atilonational". Erasing 2
  // characters at offset 4 turns "lo" into spaces, giving "ati  national".
  EXPECT_EQ(Oci().OCILobAppend(s->svc, s->err, a, n), OCI_SUCCESS) << s->ErrorText();
  EXPECT_EQ(Oci().OCILobCopy(s->svc, s->err, a, n, 3, 1, 2), OCI_SUCCESS) << s->ErrorText();
  ub4 amount = 2;
  EXPECT_EQ(Oci().OCILobErase(s->svc, s->err, a, &amount, 4), OCI_SUCCESS);
  EXPECT_EQ(amount, 2u);
  EXPECT_EQ(Oci().OCILobFlushBuffer(s->svc, s->err, a, 0), OCI_SUCCESS);
  EXPECT_EQ(Oci().OCILobDisableBuffering(s->svc, s->err, a), OCI_SUCCESS);
  EXPECT_EQ(s->Scalar("select c from t where id = 1"), "ati  national");
  // The assigned locator names the same row and sees the change.
  EXPECT_EQ(ReadAll(*s, b), "ati  national");

  // A temporary LOB assigned is a copy of its own.
  OCILobLocator* t1 = NewLocator(*s);
  OCILobLocator* t2 = NewLocator(*s);
  Oci().OCILobCreateTemporary(s->svc, s->err, t1, 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, 0,
                              OCI_DURATION_SESSION);
  WritePieces(*s, t1, "abc");
  // Assigning a temporary LOB yields an independent copy, so writing "X" through t2 makes "Xbc"
  // while t1 stays "abc".
  ASSERT_EQ(Oci().OCILobAssign(s->env, s->err, t1, &t2), OCI_SUCCESS);
  WritePieces(*s, t2, "X");
  EXPECT_EQ(ReadAll(*s, t1), "abc");
  EXPECT_EQ(ReadAll(*s, t2), "Xbc");
}

TEST_F(Lobs, ReadCallbackDeliversEveryPiece) {
  const std::string text = Utf8Text(100000);
  s->Run("insert into t (id, c) values (1, empty_clob())");
  OCILobLocator* loc = Fetch("select c from t where id = 1 for update");
  WritePieces(*s, loc, text, 4096);
  // The sink collects every piece and counts how many arrive marked as the last one.
  struct Sink {
    std::string data;
    int last = 0;
  } sink;
  // The lambda captures nothing, so it converts to the plain function pointer that OCILobRead
  // takes; OCI_CONTINUE asks for the next piece.
  auto cb = [](void* ctx, const void* buf, ub4 len, ub1 piece) -> sb4 {
    auto* k = static_cast<Sink*>(ctx);
    k->data.append(static_cast<const char*>(buf), len);
    if (piece == OCI_LAST_PIECE) ++k->last;
    return OCI_CONTINUE;
  };
  char buf[3000];
  // amount 0 with a callback asks for the whole LOB; afterwards it holds the total delivered.
  ub4 amount = 0;
  ASSERT_EQ(Oci().OCILobRead(s->svc, s->err, loc, &amount, 1, buf, sizeof buf, &sink, cb, 0,
                             SQLCS_IMPLICIT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(amount, text.size());
  EXPECT_TRUE(sink.data == text);
  // With a 3000-byte buffer and 100000 characters, many pieces arrive, but exactly one is marked
  // last.
  EXPECT_EQ(sink.last, 1);
}

TEST_F(Lobs, DescribeReportsLobTypes) {
  s->Run("create table d (c clob, n nclob, b blob, f bfile)");
  OCIStmt* st = s->Prepare("select c, n, b, f from d");
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY),
            OCI_SUCCESS);
  struct {
    ub2 type;
    ub1 form;
  } expected[] = {
      {SQLT_CLOB, SQLCS_IMPLICIT}, {SQLT_CLOB, SQLCS_NCHAR}, {SQLT_BLOB, 0}, {SQLT_BFILEE, 0}};
  for (ub4 i = 0; i < 4; ++i) {
    void* p = nullptr;
    ASSERT_EQ(Oci().OCIParamGet(st, OCI_HTYPE_STMT, s->err, &p, i + 1), OCI_SUCCESS);
    ub2 type = 0;
    ub1 form = 0;
    // The attribute return codes are ignored; a failed call leaves type or form at 0 and fails the
    // comparison.
    Oci().OCIAttrGet(p, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, s->err);
    Oci().OCIAttrGet(p, OCI_DTYPE_PARAM, &form, nullptr, OCI_ATTR_CHARSET_FORM, s->err);
    EXPECT_EQ(type, expected[i].type) << i;
    if (expected[i].form) {
      EXPECT_EQ(form, expected[i].form) << i;
    }
  }
  s->Free(st);
}

TEST_F(Lobs, BadArgumentsAndHandles) {
  s->Run("insert into t (id, c) values (1, 'abc')");
  OCILobLocator* loc = Fetch("select c from t where id = 1 for update");
  OCILobLocator* fresh = NewLocator(*s);
  char buf[8];
  ub4 amount = 1;
  struct Case {
    const char* what;
    sword status;
    int code;
  };
  // The error code is compared only for OCI_ERROR; the other cases pass 0, and it is never read.
  auto check = [&](const Case& k, sword rc) {
    EXPECT_EQ(rc, k.status) << k.what;
    if (k.status == OCI_ERROR) {
      EXPECT_EQ(s->ErrorCode(), k.code) << k.what << ": " << s->ErrorText();
    }
  };
  // The trailing 1 is the character set form argument, and offset 0 is invalid because offsets are
  // one-based.
  check({"read at offset 0", OCI_ERROR, 24801},
        Oci().OCILobRead(s->svc, s->err, loc, &amount, 0, buf, 8, nullptr, nullptr, 0, 1));
  check({"write at offset 0", OCI_ERROR, 24801},
        Oci().OCILobWrite(s->svc, s->err, loc, &amount, 0, buf, 1, OCI_ONE_PIECE, nullptr, nullptr,
                          0, 1));
  // OCI_NEXT_PIECE is sent with no OCI_FIRST_PIECE before it.
  check({"next piece without a first", OCI_ERROR, 24801},
        Oci().OCILobWrite(s->svc, s->err, loc, &amount, 1, buf, 1, OCI_NEXT_PIECE, nullptr, nullptr,
                          0, 1));
  check({"null amount", OCI_ERROR, 24801},
        Oci().OCILobRead(s->svc, s->err, loc, nullptr, 1, buf, 8, nullptr, nullptr, 0, 1));
  // fresh was never fetched into, assigned or made temporary.
  check({"uninitialised locator", OCI_ERROR, 22275},
        Oci().OCILobGetLength(s->svc, s->err, fresh, &amount));
  // The value "abc" is 3 long, so trimming to 10 would lengthen it and is refused.
  check({"trim beyond the end", OCI_ERROR, 22926}, Oci().OCILobTrim(s->svc, s->err, loc, 10));
  // loc names a stored row value, so freeing it as a temporary LOB is refused.
  check({"free a LOB that is not temporary", OCI_ERROR, 22275},
        Oci().OCILobFreeTemporary(s->svc, s->err, loc));
  check({"unknown temporary type", OCI_ERROR, 24801},
        Oci().OCILobCreateTemporary(s->svc, s->err, fresh, 0, 1, 9, 0, OCI_DURATION_SESSION));
  check({"statement handle as locator", OCI_INVALID_HANDLE, 0},
        Oci().OCILobGetLength(s->svc, s->err,
                              reinterpret_cast<OCILobLocator*>(s->Prepare("select 1 from dual")),
                              &amount));
  check({"null error handle", OCI_INVALID_HANDLE, 0},
        Oci().OCILobGetLength(s->svc, nullptr, loc, &amount));
  // Offset 10 lies past the 3-character value, so the read returns OCI_NO_DATA rather than an
  // error.
  check({"read past the end", OCI_NO_DATA, 0},
        Oci().OCILobRead(s->svc, s->err, loc, &amount, 10, buf, 8, nullptr, nullptr, 0, 1));
  Oci().OCIDescriptorFree(loc, OCI_DTYPE_LOB);
  // After OCIDescriptorFree, the locator pointer is rejected as a handle.
  check({"freed locator", OCI_INVALID_HANDLE, 0},
        Oci().OCILobGetLength(s->svc, s->err, loc, &amount));
  // A locator outlives its session: its calls fail, nothing crashes.
  OCILobLocator* orphan = Fetch("select c from t where id = 1");
  // The session ends while orphan still exists. OCILobLocatorIsInit, which takes only the
  // environment, still succeeds, and the length call must fail rather than crash.
  ASSERT_EQ(s->End(), OCI_SUCCESS);
  boolean init = 0;
  EXPECT_EQ(Oci().OCILobLocatorIsInit(s->env, s->err, orphan, &init), OCI_SUCCESS);
  EXPECT_NE(Oci().OCILobGetLength(s->svc, s->err, orphan, &amount), OCI_SUCCESS);
}

}  // namespace
}  // namespace oci_e2e
