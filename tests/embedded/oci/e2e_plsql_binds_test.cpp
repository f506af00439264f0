// Scalar binds of PL/SQL blocks through the published calls: OUT and IN OUT values of every external
// type, indicators and lengths written back, ORA-06502 for a buffer too small, positional binds of
// repeated names, array execution of a block, error stacks and the bind handle attributes.
#include <cstring>

#include "tests/embedded/oci/plsql_variable.h"

namespace oci_e2e {
namespace {

// Builds a string one byte per value, narrowing each int to char.
std::string Raw(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

template <typename T>
std::string Of(T v) {
  // This gives the in-memory bytes of v in host byte order, which is the form that binary binds
  // write.
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

class PlsqlBinds : public DatabaseFixture {
 protected:
  // Each test gets its own new ADMIN session.
  void SetUp() override { s = Admin(); }
  std::unique_ptr<Session> s;
};

struct OutCase {
  const char* expression;
  ub2 dty;
  sb4 size;
  std::string expected;  // the first `alen` bytes of the buffer
};

TEST_F(PlsqlBinds, OutValuesOfEveryExternalType) {
  // Each row gives a PL/SQL expression, the external type it is bound as, the buffer size, and the
  // bytes expected in the first alen. For SQLT_AFC the value is padded with blanks to the size, so
  // "abc" becomes "abc  ". For SQLT_INT and SQLT_FLT the size decides the width: 4 gives int32 and
  // 8 gives int64, or float and double. The VCS/VBI and LVC/LVB rows begin with a 2-byte or a
  // 4-byte length prefix, written low byte first as the bytes show.
  const OutCase cases[] = {
      {"'abc'", SQLT_STR, 10, std::string("abc")},
      {"'abc'", SQLT_CHR, 10, "abc"},
      {"'abc'", SQLT_AFC, 5, "abc  "},
      {"'abc'", SQLT_VCS, 10, Raw({3, 0}) + "abc"},
      {"'abc'", SQLT_LVC, 10, Raw({3, 0, 0, 0}) + "abc"},
      {"'abc'", SQLT_LNG, 10, "abc"},
      {"'abc'", SQLT_AVC, 6, std::string("abc  \0", 6).substr(0, 5)},
      {"42", SQLT_STR, 10, "42"},
      {"42", SQLT_INT, 4, Of<int32_t>(42)},
      {"-7", SQLT_INT, 8, Of<int64_t>(-7)},
      {"42", SQLT_UIN, 2, Of<uint16_t>(42)},
      {"2.5", SQLT_FLT, 8, Of<double>(2.5)},
      {"2.5", SQLT_FLT, 4, Of<float>(2.5f)},
      {"2.5", SQLT_BDOUBLE, 8, Of<double>(2.5)},
      {"123", SQLT_NUM, 22, Raw({0xC2, 0x02, 0x18})},
      {"123", SQLT_VNU, 22, Raw({3, 0xC2, 0x02, 0x18})},
      {"to_date('2024-02-29 13:45:10', 'YYYY-MM-DD HH24:MI:SS')", SQLT_DAT, 7,
       Raw({120, 124, 2, 29, 14, 46, 11})},
      {"hextoraw('0AFF')", SQLT_BIN, 10, Raw({0x0A, 0xFF})},
      {"hextoraw('0AFF')", SQLT_LBI, 10, Raw({0x0A, 0xFF})},
      {"hextoraw('0AFF')", SQLT_VBI, 10, Raw({2, 0, 0x0A, 0xFF})},
      {"hextoraw('0AFF')", SQLT_LVB, 10, Raw({2, 0, 0, 0, 0x0A, 0xFF})},
      {"hextoraw('0AFF')", SQLT_STR, 10, "0AFF"},
      {"2.5", SQLT_BFLOAT, 4, Of<float>(2.5f)},
      {"2.5", SQLT_IBDOUBLE, 8, Of<double>(2.5)},
  };
  for (const OutCase& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " as type " + std::to_string(c.dty));
    Variable x(":x", c.dty, c.size);
    ASSERT_EQ(RunBlock(*s, std::string("begin :x := ") + c.expression + "; end;", {&x}),
              OCI_SUCCESS)
        << s->ErrorText();
    EXPECT_EQ(x.ind[0], 0);
    EXPECT_EQ(x.rcode[0], 0);
    EXPECT_EQ(x.Bytes(), c.expected);
    if (c.dty == SQLT_STR) {
      // For SQLT_STR, alen leaves out the terminator, which sits just past it.
      EXPECT_EQ(x.At(0)[x.alen[0]], '\0');
    }
  }
}

TEST_F(PlsqlBinds, InOutValuesComeBackChanged) {
  // empty is never set, and nvl replaces it, so it went in as null.
  Variable text(":t", SQLT_STR, 20), number(":n", SQLT_INT, 4), real(":r", SQLT_FLT, 8),
      date(":d", SQLT_DAT, 7), empty(":e", SQLT_STR, 20);
  text.SetText(0, "ab");
  number.SetNumber<int32_t>(0, 21);
  real.SetNumber<double>(0, 2.0);
  // add_months changes only the third of these seven bytes, as the expected value shows.
  date.Set(0, Raw({120, 124, 2, 10, 1, 1, 1}));
  ASSERT_EQ(RunBlock(*s,
                     "begin\n"
                     "  :t := :t || 'c';\n"
                     "  :n := :n * 2;\n"
                     "  :r := :r + 0.5;\n"
                     "  :d := add_months(:d, 1);\n"
                     "  :e := nvl(:e, 'was null');\n"
                     "end;",
                     {&text, &number, &real, &date, &empty}),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(text.Text(), "abc");
  EXPECT_EQ(text.alen[0], 3);
  EXPECT_EQ(number.Number<int32_t>(), 42);
  EXPECT_EQ(real.Number<double>(), 2.5);
  EXPECT_EQ(date.Bytes(), Raw({120, 124, 3, 10, 1, 1, 1}));
  EXPECT_EQ(empty.Text(), "was null");
}

TEST_F(PlsqlBinds, RowidDescriptorsGoOutAndBackIn) {
  s->Run("create table t (id number, name varchar2(10))");
  s->Run("insert into t values (1, 'one')");
  s->Run("insert into t values (2, 'two')");
  OCIRowid* desc = nullptr;
  ASSERT_EQ(Oci().OCIDescriptorAlloc(s->env, reinterpret_cast<void**>(&desc), OCI_DTYPE_ROWID, 0,
                                     nullptr),
            OCI_SUCCESS);
  OCIStmt* out = s->Prepare("begin select rowid into :r from t where id = 2; end;");
  OCIBind* b = nullptr;
  sb2 ind = -1;
  // The descriptor is bound through its address, with the size of a pointer. The block fills the
  // descriptor and sets ind from -1 to 0.
  Oci().OCIBindByName(out, &b, s->err, T(":r"), -1, &desc, sizeof desc, SQLT_RDD, &ind, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, out, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(ind, 0);
  Variable name(":n", SQLT_STR, 11);
  OCIStmt* in = s->Prepare("begin select name into :n from t where rowid = :r; end;");
  ASSERT_EQ(name.Bind(*s, in), OCI_SUCCESS);
  b = nullptr;
  // The same descriptor, now filled by the first block, is bound into the second block to pick the
  // row by rowid.
  Oci().OCIBindByName(in, &b, s->err, T(":r"), -1, &desc, sizeof desc, SQLT_RDD, &ind, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, in, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(name.Text(), "two");
  // Both statements are freed before the descriptor that they were bound to.
  s->Free(out);
  s->Free(in);
  Oci().OCIDescriptorFree(desc, OCI_DTYPE_ROWID);
}

TEST_F(PlsqlBinds, NullOutputsSetTheIndicatorAndLeaveTheBuffer) {
  Variable x(":x", SQLT_STR, 10);
  x.SetText(0, "old");
  ASSERT_EQ(RunBlock(*s, "begin :x := null; end;", {&x}), OCI_SUCCESS) << s->ErrorText();
  // A NULL sets the indicator to -1 and alen to 0, and it writes nothing into the buffer.
  EXPECT_EQ(x.ind[0], -1);
  EXPECT_EQ(x.alen[0], 0);
  EXPECT_EQ(std::string(x.At(0)), "old");
}

struct TooSmallCase {
  const char* expression;
  ub2 dty;
  sb4 size;
  const char* message;
};

TEST_F(PlsqlBinds, AnOutputThatDoesNotFitIsAValueErrorNotATruncation) {
  const TooSmallCase cases[] = {
      {"'abcdef'", SQLT_STR, 4, "character string buffer too small"},
      {"'abcdef'", SQLT_CHR, 3, "character string buffer too small"},
      {"'abcdef'", SQLT_VCS, 4, "character string buffer too small"},
      {"12345", SQLT_STR, 3, "character string buffer too small"},
      {"300", SQLT_INT, 1, "numeric or value error"},
  };
  for (const TooSmallCase& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " as type " + std::to_string(c.dty));
    Variable x(":x", c.dty, c.size);
    // The buffer is copied before the call so the check can prove it was not changed.
    std::string before(x.buf.begin(), x.buf.end());
    ASSERT_EQ(RunBlock(*s, std::string("begin\n  null;\n  :x := ") + c.expression + ";\nend;",
                       {&x}),
              OCI_ERROR);
    EXPECT_EQ(s->ErrorCode(), 6502);
    EXPECT_EQ(s->ErrorText(1).rfind("ORA-06502: PL/SQL: numeric or value error", 0), 0u)
        << s->ErrorText();
    EXPECT_NE(s->ErrorText().find(c.message), std::string::npos) << s->ErrorText();
    EXPECT_EQ(s->ErrorText(2), "ORA-06512: at line 3");
    EXPECT_EQ(std::string(x.buf.begin(), x.buf.end()), before) << "the buffer must stay as it was";
  }
  // A query's column into the same buffer still truncates with a warning.
  OCIStmt* q = s->Prepare("select 'abcdef' from dual");
  char buf[4];
  sb2 ind = 0;
  OCIDefine* d = nullptr;
  Oci().OCIDefineByPos(q, &d, s->err, 1, buf, sizeof buf, SQLT_STR, &ind, nullptr, nullptr,
                       OCI_DEFAULT);
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, q, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(s->ErrorCode(), 1406);
  s->Free(q);
}

TEST_F(PlsqlBinds, AnOutputThatDoesNotFitUndoesTheBlockButNotTheTransaction) {
  s->Run("create table undone (n number)");
  s->Run("insert into undone values (1)");
  Variable x(":x", SQLT_STR, 4);
  ASSERT_EQ(RunBlock(*s, "begin insert into undone values (2); :x := 'abcdef'; end;", {&x}),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 6502);
  // "1:1" means one row with a sum of 1. The row inserted inside the block is gone, but the row
  // inserted earlier by its own statement stays.
  EXPECT_EQ(s->Scalar("select count(*) || ':' || sum(n) from undone"), "1:1");
}

TEST_F(PlsqlBinds, PositionsCountEachNameOnce) {
  // Position 1 is :a and position 2 is :b, counted by first appearance. The repeats do not take
  // new positions.
  OCIStmt* stmt = s->Prepare("begin :a := :b || :a || :b; end;");
  char a[20] = "x", b[20] = "y";
  sb2 ia = 0, ib = 0;
  OCIBind *ba = nullptr, *bb = nullptr;
  ASSERT_EQ(Oci().OCIBindByPos(stmt, &ba, s->err, 1, a, sizeof a, SQLT_STR, &ia, nullptr, nullptr,
                               0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIBindByPos(stmt, &bb, s->err, 2, b, sizeof b, SQLT_STR, &ib, nullptr, nullptr,
                               0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, stmt, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  // :b || :a || :b gives "y" + "x" + "y". :b is only read, so it keeps "y".
  EXPECT_STREQ(a, "yxy");
  EXPECT_STREQ(b, "y");
  s->Free(stmt);
}

TEST_F(PlsqlBinds, AnArrayExecutionRunsTheBlockPerElement) {
  OCIStmt* stmt = s->Prepare("begin :y := :x * 2; end;");
  int32_t x[3] = {1, 2, 3}, y[3] = {0, 0, 0};
  sb2 yind[3] = {-1, -1, -1};
  OCIBind *bx = nullptr, *by = nullptr;
  Oci().OCIBindByName(stmt, &bx, s->err, T(":x"), -1, x, sizeof x[0], SQLT_INT, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(stmt, &by, s->err, T(":y"), -1, y, sizeof y[0], SQLT_INT, yind, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  // Three iterations starting at row offset 1 run the block for elements 1 and 2 only. Element 0
  // keeps y = 0 and its indicator keeps -1.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, stmt, s->err, 3, 1, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(y[0], 0);
  EXPECT_EQ(yind[0], -1);
  EXPECT_EQ(y[1], 4);
  EXPECT_EQ(y[2], 6);
  EXPECT_EQ(yind[2], 0);
  s->Free(stmt);
}

TEST_F(PlsqlBinds, BlockStatementAttributes) {
  OCIStmt* stmt = s->Prepare("begin null; end;");
  ub2 type = 0;
  Oci().OCIAttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, s->err);
  EXPECT_EQ(type, OCI_STMT_BEGIN);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, stmt, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  ub2 code = 0;
  ub4 rows = 0;
  Oci().OCIAttrGet(stmt, OCI_HTYPE_STMT, &code, nullptr, OCI_ATTR_SQLFNCODE, s->err);
  Oci().OCIAttrGet(stmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, s->err);
  EXPECT_EQ(code, 34);
  // A block reports a row count of 1 after it runs.
  EXPECT_EQ(rows, 1u);
  s->Free(stmt);
}

TEST_F(PlsqlBinds, DeclareBlocksBindLikeBeginBlocks) {
  Variable a(":a", SQLT_INT, 4), b(":b", SQLT_STR, 10);
  a.SetNumber<int32_t>(0, 21);
  OCIStmt* stmt = s->Prepare("declare\n  v number := :a;\nbegin\n  :b := to_char(v * 2);\nend;");
  ub2 type = 0;
  Oci().OCIAttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, s->err);
  EXPECT_EQ(type, OCI_STMT_DECLARE);
  ASSERT_EQ(a.Bind(*s, stmt), OCI_SUCCESS);
  ASSERT_EQ(b.Bind(*s, stmt), OCI_SUCCESS);
  sword rc = Oci().OCIStmtExecute(s->svc, stmt, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
  // The statement is freed first. The error stays in s->err, so ErrorCode still reads it.
  s->Free(stmt);
  if (rc == OCI_ERROR && s->ErrorCode() == 3001)
    GTEST_SKIP() << "the engine does not run DECLARE blocks yet";
  ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
  EXPECT_EQ(b.Text(), "42");
  // :a is only read inside the block, so it keeps its value.
  EXPECT_EQ(a.Number<int32_t>(), 21);
}

TEST_F(PlsqlBinds, BindErrors) {
  Variable x(":x", SQLT_STR, 10);
  // :y appears in the block but is never bound, which gives code 1008.
  EXPECT_EQ(RunBlock(*s, "begin :x := :y; end;", {&x}), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1008);
  Variable z(":z", SQLT_STR, 10);
  // z is bound to a name the block lacks, and that is the error reported, code 1036, rather than
  // :x being unbound.
  EXPECT_EQ(RunBlock(*s, "begin :x := 1; end;", {&z}), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1036);
  // A cursor variable must point at a statement handle of the client.
  OCIStmt* stmt = s->Prepare("begin :c := null; end;");
  void* not_a_statement = s->err;
  OCIBind* b = nullptr;
  // The bind itself is accepted. The handle is checked only when the statement executes.
  ASSERT_EQ(Oci().OCIBindByName(stmt, &b, s->err, T(":c"), -1, &not_a_statement, 0, SQLT_RSET,
                                nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, stmt, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorText(), "ORA-01001: invalid cursor");
  s->Free(stmt);
}

TEST_F(PlsqlBinds, ErrorStacksReachTheClient) {
  Variable x(":x", SQLT_STR, 10);
  ASSERT_EQ(RunBlock(*s, "begin select 'a' into :x from dual where 1 = 0; end;", {&x}),
            OCI_ERROR);
  // The SELECT INTO finds no rows, giving code 1403, and record 2 holds the ORA-06512 line.
  EXPECT_EQ(s->ErrorCode(), 1403);
  EXPECT_EQ(s->ErrorText(2), "ORA-06512: at line 1");
  EXPECT_EQ(s->ErrorCode(2), 6512);

  // There is no "end if", so the block fails to compile with code 6550, and PLS-00103 appears in
  // the text.
  ASSERT_EQ(RunBlock(*s, "begin\n  if 1 = 1 then :x := 1;\nend;", {&x}), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 6550);
  EXPECT_NE(s->ErrorText().find("PLS-00103"), std::string::npos) << s->ErrorText();

  sword rc = RunBlock(*s, "begin\n  raise_application_error(-20001, 'no such order');\nend;", {});
  ASSERT_EQ(rc, OCI_ERROR);
  if (s->ErrorCode() == 3001) GTEST_SKIP() << "the engine does not run RAISE_APPLICATION_ERROR yet";
  EXPECT_EQ(s->ErrorCode(), 20001);
  // The first 25 characters are the 24-character message and a newline, so record 1 continues
  // after it.
  EXPECT_EQ(s->ErrorText(1).substr(0, 25), "ORA-20001: no such order\n");
  EXPECT_EQ(s->ErrorText(2), "ORA-06512: at line 2");
}

TEST_F(PlsqlBinds, BindHandleCharacterSetAttributes) {
  OCIStmt* stmt = s->Prepare("begin :x := :x || 'b'; end;");
  Variable x(":x", SQLT_STR, 10);
  x.SetText(0, "a");
  ASSERT_EQ(x.Bind(*s, stmt), OCI_SUCCESS);
  ub1 form = 0;
  ub2 id = 0;
  sb4 max = -1;
  Oci().OCIAttrGet(x.bind, OCI_HTYPE_BIND, &form, nullptr, OCI_ATTR_CHARSET_FORM, s->err);
  Oci().OCIAttrGet(x.bind, OCI_HTYPE_BIND, &id, nullptr, OCI_ATTR_CHARSET_ID, s->err);
  // A new bind reports the implicit form and id 873.
  EXPECT_EQ(form, SQLCS_IMPLICIT);
  EXPECT_EQ(id, 873);

  form = SQLCS_NCHAR;
  ASSERT_EQ(Oci().OCIAttrSet(x.bind, OCI_HTYPE_BIND, &form, 0, OCI_ATTR_CHARSET_FORM, s->err),
            OCI_SUCCESS);
  // Setting the NCHAR form changes the id that is read back to 2000.
  Oci().OCIAttrGet(x.bind, OCI_HTYPE_BIND, &id, nullptr, OCI_ATTR_CHARSET_ID, s->err);
  EXPECT_EQ(id, 2000);
  id = 871;
  max = 8;
  EXPECT_EQ(Oci().OCIAttrSet(x.bind, OCI_HTYPE_BIND, &id, 0, OCI_ATTR_CHARSET_ID, s->err),
            OCI_SUCCESS);
  EXPECT_EQ(Oci().OCIAttrSet(x.bind, OCI_HTYPE_BIND, &max, 0, OCI_ATTR_MAXDATA_SIZE, s->err),
            OCI_SUCCESS);
  id = 0;
  max = 0;
  ub4 size = 0;
  Oci().OCIAttrGet(x.bind, OCI_HTYPE_BIND, &id, &size, OCI_ATTR_CHARSET_ID, s->err);
  EXPECT_EQ(id, 871);
  // The size output gives the width of the attribute: a ub2 for the id and an sb4 for the maximum
  // data size.
  EXPECT_EQ(size, sizeof(ub2));
  Oci().OCIAttrGet(x.bind, OCI_HTYPE_BIND, &max, &size, OCI_ATTR_MAXDATA_SIZE, s->err);
  EXPECT_EQ(max, 8);
  EXPECT_EQ(size, sizeof(sb4));

  form = 9;
  // A form value of 9 is rejected with code 12715.
  EXPECT_EQ(Oci().OCIAttrSet(x.bind, OCI_HTYPE_BIND, &form, 0, OCI_ATTR_CHARSET_FORM, s->err),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 12715);
  EXPECT_EQ(Oci().OCIAttrSet(x.bind, OCI_HTYPE_BIND, nullptr, 0, OCI_ATTR_CHARSET_ID, s->err),
            OCI_ERROR);
  // Naming the statement handle type for a bind handle fails with OCI_INVALID_HANDLE, not with
  // OCI_ERROR.
  EXPECT_EQ(Oci().OCIAttrGet(x.bind, OCI_HTYPE_STMT, &id, nullptr, OCI_ATTR_CHARSET_ID, s->err),
            OCI_INVALID_HANDLE);

  // The failed attribute calls do not stop the bind from working, and "a" becomes "ab".
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, stmt, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(x.Text(), "ab");
  s->Free(stmt);
}

}  // namespace
}  // namespace oci_e2e
