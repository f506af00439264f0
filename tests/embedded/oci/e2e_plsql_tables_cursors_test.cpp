// PL/SQL index-by tables (OCIBindByName with a maximum and a current element count) in and out,
// and REF cursors (SQLT_RSET binds of a client statement handle) described, defined and fetched
// after the block opened them, as a record set on "begin open :c for select … end;" does.
#include <cstring>

#include "tests/embedded/oci/plsql_variable.h"

namespace oci_e2e {
namespace {

// The engine answers ORA-03001 for index-by tables and REF cursors until its interpreter has them.
#define SKIP_IF_THE_ENGINE_LACKS_IT(session)                                             \
  if ((session).ErrorCode() == 3001)                                                     \
  GTEST_SKIP() << "the engine does not run this block yet: " << (session).ErrorText()

// Each test gets an admin session; the tables are client arrays passed to the blocks by RunBlock.
class PlsqlTables : public DatabaseFixture {
 protected:
  void SetUp() override { s = Admin(); }
  std::unique_ptr<Session> s;
};

TEST_F(PlsqlTables, InputElementsReachTheBlock) {
  // The fourth argument is the table's maximum element count: five elements of 11 bytes each.
  Variable names(":NAMES", SQLT_STR, 11, 5), joined(":JOINED", SQLT_STR, 100);
  names.SetText(0, "a");
  names.SetText(2, "c");
  names.count = 3;  // element 1 stays NULL, 3 and 4 are not sent
  // Set after count was lowered, so this element lies beyond the three that are sent.
  names.SetText(3, "not sent");
  sword rc = RunBlock(*s,
                      "begin\n"
                      "  :joined := :names(1) || nvl(:names(2), '-') || :names(3);\n"
                      "end;",
                      {&names, &joined});
  // Checked before the assertion, so an engine without index-by tables skips the test instead of
  // failing it.
  SKIP_IF_THE_ENGINE_LACKS_IT(*s);
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
  // Client element k is PL/SQL index k + 1: "a" is :names(1), the null element 1 becomes '-', "c"
  // is :names(3).
  EXPECT_EQ(joined.Text(), "a-c");
  // A block that only reads the table leaves its current count as sent.
  EXPECT_EQ(names.count, 3u);
  EXPECT_EQ(names.ind[1], -1);
}

TEST_F(PlsqlTables, OutputTablesOfTheFourKinds) {
  // Ten elements each, but the block assigns indexes 1 to 3 only, so every count comes back as 3.
  Variable ints(":I", SQLT_INT, 4, 10), reals(":R", SQLT_FLT, 8, 10),
      texts(":T", SQLT_STR, 6, 10), dates(":D", SQLT_DAT, 7, 10);
  sword rc = RunBlock(*s,
                      "begin\n"
                      "  for k in 1 .. 3 loop\n"
                      "    :i(k) := k * 10;\n"
                      "    :r(k) := k / 2;\n"
                      "    :t(k) := rpad('x', k, 'y');\n"
                      "    :d(k) := to_date('2024-01-0' || k, 'YYYY-MM-DD');\n"
                      "  end loop;\n"
                      "  :t(2) := null;\n"
                      "end;",
                      {&ints, &reals, &texts, &dates});
  SKIP_IF_THE_ENGINE_LACKS_IT(*s);
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
  for (Variable* v : {&ints, &reals, &texts, &dates}) EXPECT_EQ(v->count, 3u) << v->name;
  // Element 2 is k = 3, so 3 * 10 = 30; element 0 of reals is 1 / 2 = 0.5.
  EXPECT_EQ(ints.Number<int32_t>(2), 30);
  EXPECT_EQ(reals.Number<double>(0), 0.5);
  EXPECT_EQ(texts.Text(0), "x");
  // :t(2) was set to null last, so client element 1 comes back with indicator -1.
  EXPECT_EQ(texts.ind[1], -1);
  EXPECT_EQ(texts.Text(2), "xyy");
  // rpad('x', 3, 'y') is "xyy"; the returned length is 3, without the terminator.
  EXPECT_EQ(texts.alen[2], 3);
  // The third date's raw 7-byte value is compared as returned.
  EXPECT_EQ(dates.Bytes(2), std::string("\x78\x7C\x01\x03\x01\x01\x01", 7));
  EXPECT_EQ(ints.rcode[0], 0);
}

TEST_F(PlsqlTables, InOutTableComesBackWithItsNewCount) {
  Variable t(":T", SQLT_INT, 4, 4);
  for (ub4 k = 0; k < 2; ++k) t.SetNumber<int32_t>(k, static_cast<int32_t>(k + 1));
  // Two elements go in, 1 and 2; the block adds a third, so the count grows to 3 within the
  // maximum of 4.
  t.count = 2;
  sword rc = RunBlock(*s, "begin :t(3) := :t(1) + :t(2); end;", {&t});
  SKIP_IF_THE_ENGINE_LACKS_IT(*s);
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
  EXPECT_EQ(t.count, 3u);
  EXPECT_EQ(t.Number<int32_t>(2), 3);
}

TEST_F(PlsqlTables, ServerOutputComesBackAsATableOfLines) {
  // The lines are buffered in the session, so a later block in the same session can read them
  // back.
  sword rc = s->Exec("begin dbms_output.enable(10000); dbms_output.put_line('first'); "
                     "dbms_output.put_line('second'); end;");
  SKIP_IF_THE_ENGINE_LACKS_IT(*s);
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
  Variable lines(":LINES", SQLT_STR, 256, 10), n(":N", SQLT_INT, 4);
  n.SetNumber<int32_t>(0, 10);
  // :n goes in as 10, the most lines wanted, and comes back as the number actually returned.
  rc = RunBlock(*s, "begin dbms_output.get_lines(:lines, :n); end;", {&lines, &n});
  SKIP_IF_THE_ENGINE_LACKS_IT(*s);
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
  EXPECT_EQ(n.Number<int32_t>(), 2);
  EXPECT_EQ(lines.count, 2u);
  EXPECT_EQ(lines.Text(0), "first");
  EXPECT_EQ(lines.Text(1), "second");
}

TEST_F(PlsqlTables, TablesThatDoNotFitAreErrors) {
  // More current elements than the maximum: refused before the block runs.
  Variable t(":T", SQLT_INT, 4, 2), n(":N", SQLT_INT, 4);
  t.count = 3;
  // Count 3 exceeds the maximum of 2, so the error comes before the engine sees the block and no
  // skip check is needed.
  ASSERT_EQ(RunBlock(*s, "begin :n := :t.count; end;", {&t, &n}), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 6513);

  Variable small(":T", SQLT_INT, 4, 2);
  // A block that assigns a third element to a table with room for two fails the same way.
  sword rc = RunBlock(*s, "begin for k in 1 .. 3 loop :t(k) := k; end loop; end;", {&small});
  SKIP_IF_THE_ENGINE_LACKS_IT(*s);
  ASSERT_EQ(rc, OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 6513);

  Variable narrow(":T", SQLT_STR, 4, 3);
  // Four bytes hold 'ok' with its terminator but not 'too long'.
  ASSERT_EQ(RunBlock(*s, "begin :t(1) := 'ok'; :t(2) := 'too long'; end;", {&narrow}), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 6502);
  EXPECT_NE(s->ErrorText().find("character string buffer too small"), std::string::npos);
}

class RefCursors : public DatabaseFixture {
 protected:
  void SetUp() override {
    s = Admin();
    s->Run("create table emp (id number(10), name varchar2(20), hired date)");
    // Five rows: ids 1 to 5, names e1 to e5, hired on 2020-01-01 through 2020-01-05.
    for (int i = 1; i <= 5; ++i)
      s->Run("insert into emp values (" + std::to_string(i) + ", 'e" + std::to_string(i) +
             "', date '2020-01-0" + std::to_string(i) + "')");
  }

  // Runs `block` with `cursor` bound to :c (and :lo = 2 when the block names it).
  sword Open(const std::string& block, OCIStmt* cursor, sb2* ind = nullptr) {
    OCIStmt* stmt = s->Prepare(block);
    OCIBind* b = nullptr;
    // The address of the local copy of the handle pointer is bound, with size 0 as SQLT_RSET takes
    // it; the block opens its cursor into the handle the caller allocated.
    EXPECT_EQ(Oci().OCIBindByName(stmt, &b, s->err, T(":c"), -1, &cursor, 0, SQLT_RSET, ind,
                                  nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    // :lo is always 2 and is bound only when the block names it; the bind's result is not checked.
    int32_t lo = 2;
    OCIBind* b2 = nullptr;
    if (block.find(":lo") != std::string::npos)
      Oci().OCIBindByName(stmt, &b2, s->err, T(":lo"), -1, &lo, sizeof lo, SQLT_INT, nullptr,
                          nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    sword rc = Oci().OCIStmtExecute(s->svc, stmt, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    s->Free(stmt);
    return rc;
  }

  std::unique_ptr<Session> s;
};

TEST_F(RefCursors, TheClientHandleDescribesDefinesAndFetchesTheCursor) {
  // A plain handle with no statement text: only the block gives it a query.
  OCIStmt* cursor = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  sword rc = Open("begin\n  open :c for select id, name, hired from emp where id >= :lo "
                  "order by id;\nend;",
                  cursor);
  SKIP_IF_THE_ENGINE_LACKS_IT(*s);
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();

  // The handle can be described after the block opened it, without the client ever executing it.
  ub4 columns = 0;
  ub2 type = 0;
  ASSERT_EQ(Oci().OCIAttrGet(cursor, OCI_HTYPE_STMT, &columns, nullptr, OCI_ATTR_PARAM_COUNT,
                             s->err),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(columns, 3u);
  Oci().OCIAttrGet(cursor, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, s->err);
  EXPECT_EQ(type, OCI_STMT_SELECT);
  void* param = nullptr;
  // Position 2 of the query, which is the NAME column.
  ASSERT_EQ(Oci().OCIParamGet(cursor, OCI_HTYPE_STMT, s->err, &param, 2), OCI_SUCCESS);
  OraText* name = nullptr;
  ub4 name_len = 0;
  ub2 dty = 0;
  Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &name_len, OCI_ATTR_NAME, s->err);
  Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &dty, nullptr, OCI_ATTR_DATA_TYPE, s->err);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name), name_len), "NAME");
  EXPECT_EQ(dty, SQLT_CHR);

  // Room for two rows per fetch; 21 bytes hold varchar2(20) plus the terminator.
  int32_t ids[2];
  char names[2][21];
  ub1 hired[2][7];
  OCIDefine *d1 = nullptr, *d2 = nullptr, *d3 = nullptr;
  Oci().OCIDefineByPos(cursor, &d1, s->err, 1, ids, sizeof ids[0], SQLT_INT, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
  Oci().OCIDefineByPos(cursor, &d2, s->err, 2, names, sizeof names[0], SQLT_STR, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
  Oci().OCIDefineByPos(cursor, &d3, s->err, 3, hired, sizeof hired[0], SQLT_DAT, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
  // ids >= 2 in order, so the first fetch of two gets ids 2 and 3: names[1] is "e3" and hired[1]
  // is the date inserted with day 03.
  ASSERT_EQ(Oci().OCIStmtFetch2(cursor, s->err, 2, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(ids[0], 2);
  EXPECT_STREQ(names[1], "e3");
  EXPECT_EQ(hired[1][3], 3);
  // The older fetch call continues the same cursor: rows 4 and 5, so ids[1] is 5.
  ASSERT_EQ(Oci().OCIStmtFetch(cursor, s->err, 2, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(ids[1], 5);
  EXPECT_EQ(Oci().OCIStmtFetch2(cursor, s->err, 2, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_NO_DATA);
  // Both start non-zero so an attribute the call leaves unwritten would show; after the empty
  // third fetch, rows fetched is 0 for that call and the row count is the 4 rows of the cursor.
  ub4 fetched = 9, count = 0;
  Oci().OCIAttrGet(cursor, OCI_HTYPE_STMT, &fetched, nullptr, OCI_ATTR_ROWS_FETCHED, s->err);
  Oci().OCIAttrGet(cursor, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, s->err);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(count, 4u);

  // The handle has no text to execute; opening it again through the block starts afresh.
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, cursor, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  // Reopened with a different query, so the earlier defines no longer fit and a new one is made
  // for its single column.
  ASSERT_EQ(Open("begin open :c for select name from emp where id = 1; end;", cursor),
            OCI_SUCCESS)
      << s->ErrorText();
  char only[21] = {};
  OCIDefine* d = nullptr;
  Oci().OCIDefineByPos(cursor, &d, s->err, 1, only, sizeof only, SQLT_STR, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtFetch2(cursor, s->err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_STREQ(only, "e1");
  EXPECT_EQ(Oci().OCIHandleFree(cursor, OCI_HTYPE_STMT), OCI_SUCCESS);
}

TEST_F(RefCursors, ACursorTheBlockDoesNotOpenLeavesTheHandleUnexecuted) {
  OCIStmt* cursor = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  sb2 ind = 0;
  // The condition is never true, so the block never opens :c.
  sword rc =
      Open("begin if 1 = 0 then open :c for select 1 from dual; end if; end;", cursor, &ind);
  SKIP_IF_THE_ENGINE_LACKS_IT(*s);
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
  // The unopened cursor comes back as null through the indicator, and the handle stays unusable
  // for fetch and describe.
  EXPECT_EQ(ind, -1);
  EXPECT_EQ(Oci().OCIStmtFetch2(cursor, s->err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_ERROR);
  ub4 columns = 0;
  EXPECT_EQ(Oci().OCIAttrGet(cursor, OCI_HTYPE_STMT, &columns, nullptr, OCI_ATTR_PARAM_COUNT,
                             s->err),
            OCI_ERROR);
  Oci().OCIHandleFree(cursor, OCI_HTYPE_STMT);
}

TEST_F(RefCursors, ACachedStatementThatTookACursorIsNotHandedOutForItsOldText) {
  ub4 cache_size = 4;
  // A statement cache of 4 lets OCIStmtPrepare2 hand out and take back cached handles by their
  // text.
  Oci().OCIAttrSet(s->svc, OCI_HTYPE_SVCCTX, &cache_size, 0, OCI_ATTR_STMTCACHESIZE, s->err);
  const std::string text = "select count(*) from emp";
  OCIStmt* cursor = nullptr;
  ASSERT_EQ(Oci().OCIStmtPrepare2(s->svc, &cursor, s->err, T(text), L(text), nullptr, 0,
                                  OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_SUCCESS);
  // The block puts a cursor into the handle prepared for text, before it goes back to the cache.
  sword rc = Open("begin open :c for select id from emp; end;", cursor);
  SKIP_IF_THE_ENGINE_LACKS_IT(*s);
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
  ASSERT_EQ(Oci().OCIStmtRelease(cursor, s->err, nullptr, 0, OCI_DEFAULT), OCI_SUCCESS);
  OCIStmt* again = nullptr;
  // Preparing text again must give a handle that runs the count query, not the cursor that
  // replaced it.
  ASSERT_EQ(Oci().OCIStmtPrepare2(s->svc, &again, s->err, T(text), L(text), nullptr, 0,
                                  OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_SUCCESS);
  EXPECT_EQ(s->Scalar(text), "5");
  int32_t count = 0;
  OCIDefine* d = nullptr;
  Oci().OCIDefineByPos(again, &d, s->err, 1, &count, sizeof count, SQLT_INT, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, again, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  // All five rows of emp are counted.
  EXPECT_EQ(count, 5);
  Oci().OCIStmtRelease(again, s->err, nullptr, 0, OCI_DEFAULT);
}

TEST_F(RefCursors, ACursorOutlivesNeitherItsHandleNorItsSession) {
  // Two cursors from one block: the first is freed before any fetch, the second is still open when
  // the session ends.
  OCIStmt* cursor = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  sword rc = Open("begin open :c for select id from emp order by id; end;", cursor);
  SKIP_IF_THE_ENGINE_LACKS_IT(*s);
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
  // Freed unfetched, and a second one left open when the session ends.
  EXPECT_EQ(Oci().OCIHandleFree(cursor, OCI_HTYPE_STMT), OCI_SUCCESS);
  OCIStmt* again = s->Alloc<OCIStmt>(OCI_HTYPE_STMT);
  ASSERT_EQ(Open("begin open :c for select id from emp order by id; end;", again), OCI_SUCCESS);
  // After the session ends, the handle cannot fetch from its cursor, and the defines are made with
  // the session's error handle.
  ASSERT_EQ(s->End(), OCI_SUCCESS) << s->ErrorText();
  int32_t id = 0;
  OCIDefine* d = nullptr;
  Oci().OCIDefineByPos(again, &d, s->err, 1, &id, sizeof id, SQLT_INT, nullptr, nullptr, nullptr,
                       OCI_DEFAULT);
  EXPECT_EQ(Oci().OCIStmtFetch2(again, s->err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_ERROR);
}

}  // namespace
}  // namespace oci_e2e
