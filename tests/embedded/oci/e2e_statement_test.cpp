// Statements through the published calls: binds, defines, arrays, nulls, truncation, RETURNING,
// ROWIDs, row counts, describe, errors and the statement cache.
#include <cstring>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

// Fixture for the statement tests: SetUp gives each test the admin session s and creates table t
// through it, so every test body starts with t already defined.
class Statements : public DatabaseFixture {
 protected:
  void SetUp() override {
    s = Admin();
    // The not null primary key on id is what makes the duplicate-id test fail. The column types
    // and sizes are what DescribeTable expects: NUMBER sizes report 22, varchar2(20) reports 20
    // and DATE reports 7.
    s->Run(
        "create table t (id number(10) not null primary key, name varchar2(20), "
        "amount number(10,2), born date)");
  }
  std::unique_ptr<Session> s;
};

// Inserts 250 rows in two array executes of 200 and 50 rows. It then reads them back in batches of
// 100, checking row counts and the short final batch.
TEST_F(Statements, ArrayInsertAndArrayFetchInBatches) {
  OCIStmt* ins = s->Prepare("insert into t (id, name) values (:id, :name)");
  int ids[250];
  // Each name gets a fixed 8-byte slot, enough for the longest value "n250" plus the terminator
  // that snprintf writes.
  char names[250][8];
  ub2 lens[250];
  for (int i = 0; i < 250; ++i) {
    ids[i] = i + 1;
    // snprintf returns the characters written without the terminator, so lens holds each row's
    // real length, e.g. "n250" gives 4.
    lens[i] = static_cast<ub2>(std::snprintf(names[i], sizeof names[i], "n%d", i + 1));
  }
  OCIBind *b1 = nullptr, *b2 = nullptr;
  // With an element size of sizeof(int) and no skip arguments, row i of the array execute reads
  // ids[i].
  ASSERT_EQ(Oci().OCIBindByName(ins, &b1, s->err, T(":id"), -1, ids, sizeof(int), SQLT_INT, nullptr,
                                nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // The upper-case ":NAME" still matches ":name" in the SQL text. With SQLT_CHR and the lens
  // array, each row sends only lens[i] bytes, so the terminator never reaches the column.
  ASSERT_EQ(Oci().OCIBindByName(ins, &b2, s->err, T(":NAME"), -1, names, sizeof names[0], SQLT_CHR,
                                nullptr, lens, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // iters 200 with row offset 0 inserts array rows 0..199, which are ids 1..200.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 200, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  // iters 250 with row offset 200 inserts only rows 200..249. That is 50 rows, and the ROW_COUNT
  // read next counts this execute alone.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 250, 200, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  ub4 count = 0;
  Oci().OCIAttrGet(ins, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, s->err);
  EXPECT_EQ(count, 50u);

  OCIStmt* sel = s->Prepare("select id, name from t order by id");
  int out_ids[100];
  // 21 bytes per row hold a full varchar2(20) value plus the terminator that SQLT_STR adds.
  char out_names[100][21];
  sb2 inds[100];
  OCIDefine *d1 = nullptr, *d2 = nullptr;
  Oci().OCIDefineByPos(sel, &d1, s->err, 1, out_ids, sizeof(int), SQLT_INT, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
  Oci().OCIDefineByPos(sel, &d2, s->err, 2, out_names, sizeof out_names[0], SQLT_STR, inds, nullptr,
                       nullptr, OCI_DEFAULT);
  // The execute delivers the first batch.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, sel, s->err, 100, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  // The first batch fills all 100 slots: ids 1..100, names "n1".."n100".
  EXPECT_EQ(out_ids[99], 100);
  EXPECT_STREQ(out_names[0], "n1");
  // Each fetch overwrites the arrays from index 0, so the second batch puts id 101 in slot 0.
  ASSERT_EQ(Oci().OCIStmtFetch2(sel, s->err, 100, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(out_ids[0], 101);
  // Only 50 of the 250 rows remain for the third batch. The fetch returns OCI_NO_DATA yet still
  // fills slots 0..49.
  EXPECT_EQ(Oci().OCIStmtFetch(sel, s->err, 100, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
  ub4 fetched = 0;
  Oci().OCIAttrGet(sel, OCI_HTYPE_STMT, &fetched, nullptr, OCI_ATTR_ROWS_FETCHED, s->err);
  Oci().OCIAttrGet(sel, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, s->err);
  // ROWS_FETCHED counts the last call only (50). ROW_COUNT is cumulative for the cursor:
  // 100+100+50 = 250.
  EXPECT_EQ(fetched, 50u);
  EXPECT_EQ(count, 250u);
  EXPECT_EQ(out_ids[49], 250);
  EXPECT_STREQ(out_names[49], "n250");
  // Fetching past the end again stays OCI_NO_DATA and leaves ROW_COUNT at 250.
  EXPECT_EQ(Oci().OCIStmtFetch(sel, s->err, 100, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
  Oci().OCIAttrGet(sel, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, s->err);
  EXPECT_EQ(count, 250u);
}

TEST_F(Statements, ArrayExecutionStopsAtTheFirstFailingRow) {
  OCIStmt* ins = s->Prepare("insert into t (id) values (:1)");
  // The third element repeats id 2, so the array execute breaks on array row 2 (0-based).
  int ids[4] = {1, 2, 2, 3};
  OCIBind* b = nullptr;
  Oci().OCIBindByPos(ins, &b, s->err, 1, ids, sizeof(int), SQLT_INT, nullptr, nullptr, nullptr, 0,
                     nullptr, OCI_DEFAULT);
  // Rows 0 and 1 are inserted before the duplicate stops the execute; row 3 is never tried.
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 4, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1);
  // rfind with position 0 checks only the prefix, because the constraint name after "ADMIN." is
  // not fixed by the table definition.
  EXPECT_EQ(s->ErrorText().rfind("ORA-00001: unique constraint (ADMIN.", 0), 0u) << s->ErrorText();
  ub4 count = 0;
  Oci().OCIAttrGet(ins, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, s->err);
  EXPECT_EQ(count, 2u);
  // The failed execute does not undo the rows that went in before it: the same session still
  // counts 2.
  EXPECT_EQ(s->Scalar("select count(*) from t"), "2");
}

TEST_F(Statements, NullsTravelThroughIndicators) {
  OCIStmt* ins = s->Prepare("insert into t (id, name) values (1, :n)");
  char name[4] = "abc";
  // An indicator of -1 makes the bound value null, whatever the buffer holds.
  sb2 ind = -1;
  OCIBind* b = nullptr;
  Oci().OCIBindByName(ins, &b, s->err, T(":n"), -1, name, 4, SQLT_STR, &ind, nullptr, nullptr, 0,
                      nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  // The column is null, not "abc", which the nvl query confirms with its fallback 'x'.
  EXPECT_EQ(s->Scalar("select name from t"), "<null>");
  EXPECT_EQ(s->Scalar("select nvl(name, 'x') from t"), "x");

  // A null fetched where the client gave no indicator is ORA-01405.
  OCIStmt* sel = s->Prepare("select name from t");
  char buf[10];
  OCIDefine* d = nullptr;
  // No indicator is passed here, so the null row has no way to reach the client and the fetch
  // fails.
  Oci().OCIDefineByPos(sel, &d, s->err, 1, buf, sizeof buf, SQLT_STR, nullptr, nullptr, nullptr,
                       OCI_DEFAULT);
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, sel, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorText(), "ORA-01405: fetched column value is NULL");
}

TEST_F(Statements, TruncationIsAWarningWithReturnCode1406) {
  s->Run("insert into t (id, name) values (1, 'abcdefghij')");
  OCIStmt* sel = s->Prepare("select name from t");
  // A 4-byte buffer for the 10-character 'abcdefghij'. SQLT_CHR adds no terminator, so all 4 bytes
  // receive data.
  char buf[4];
  sb2 ind = 0;
  ub2 len = 0, rcode = 0;
  OCIDefine* d = nullptr;
  Oci().OCIDefineByPos(sel, &d, s->err, 1, buf, sizeof buf, SQLT_CHR, &ind, &len, &rcode,
                       OCI_DEFAULT);
  // Truncation does not fail the fetch; the execute reports success with info instead.
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, sel, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(s->ErrorText(), "ORA-01406: fetched column value was truncated");
  // The buffer is not terminated, so the string is built from exactly 4 bytes.
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(rcode, 1406);
  // The indicator carries the column's full length (10), while len gives the bytes actually
  // delivered (4).
  EXPECT_EQ(ind, 10);
  EXPECT_EQ(len, 4);
}

// A stored unit naming an undeclared identifier is created with compilation errors: a warning
// on execute, the errors in USER_ERRORS, and an error when called.
TEST_F(Statements, CompilationErrorsAreAWarningAndTheUnitIsInvalid) {
  EXPECT_EQ(s->Exec("create or replace procedure p is\nbegin\n  nobody := 1;\nend;"),
            OCI_SUCCESS_WITH_INFO)
      << s->ErrorText();
  EXPECT_EQ(s->ErrorText(), "ORA-24344: success with compilation error");
  EXPECT_EQ(s->Scalar("select status from user_objects where object_name = 'P'"), "INVALID");
  EXPECT_EQ(s->Scalar("select line || ',' || position || ' ' || text from user_errors where "
                      "sequence = 1"),
            "3,3 PLS-00201: identifier 'NOBODY' must be declared");
  // The call fails at column 7 of "begin p; end;", which is where p starts after "begin ".
  EXPECT_EQ(s->Exec("begin p; end;"), OCI_ERROR);
  EXPECT_EQ(s->ErrorText(),
            "ORA-06550: line 1, column 7:\nPLS-00905: object ADMIN.P is invalid\n"
            "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored");
  // Declaring nobody lets the replacement compile without errors, and the later call then
  // succeeds.
  EXPECT_EQ(s->Exec("create or replace procedure p is nobody number; begin nobody := 1; end;"),
            OCI_SUCCESS);
  EXPECT_EQ(s->Exec("begin p; end;"), OCI_SUCCESS) << s->ErrorText();
}

TEST_F(Statements, ReturningIntoAndRowidRoundTrip) {
  OCIStmt* ins = s->Prepare(
      "insert into t (id, name) values (7, 'seven') returning rowid, name "
      "into :rid, :nm");
  // The 19-byte rid buffer holds the 18-character ROWID text plus the terminator from SQLT_STR.
  char rid[19] = {}, nm[21] = {};
  OCIBind *b1 = nullptr, *b2 = nullptr;
  Oci().OCIBindByName(ins, &b1, s->err, T(":rid"), -1, rid, sizeof rid, SQLT_STR, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(ins, &b2, s->err, T(":nm"), -1, nm, sizeof nm, SQLT_STR, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_STREQ(nm, "seven");
  EXPECT_EQ(std::strlen(rid), 18u);

  // The ROWID descriptor filled from the statement carries the same four parts.
  OCIRowid* desc = nullptr;
  // The descriptor is allocated from the environment and filled from the statement's
  // OCI_ATTR_ROWID after execute.
  ASSERT_EQ(Oci().OCIDescriptorAlloc(s->env, reinterpret_cast<void**>(&desc), OCI_DTYPE_ROWID, 0,
                                     nullptr),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIAttrGet(ins, OCI_HTYPE_STMT, desc, nullptr, OCI_ATTR_ROWID, s->err),
            OCI_SUCCESS)
      << s->ErrorText();
  // The descriptor is read through OCIRowidLayout to check its magic value and a nonzero object
  // number.
  const auto* layout = reinterpret_cast<const OCIRowidLayout*>(desc);
  EXPECT_EQ(layout->magic, OCIEMBEDDED_ROWID_MAGIC);
  EXPECT_NE(layout->object_number, 0u);

  // The text finds the row again, and so does the descriptor bound as SQLT_RDD.
  EXPECT_EQ(s->Scalar(std::string("select name from t where rowid = '") + rid + "'"), "seven");
  OCIStmt* sel = s->Prepare("select id from t where rowid = :r");
  OCIBind* b = nullptr;
  // For SQLT_RDD the bound value is the descriptor pointer itself, so the address of desc and
  // sizeof desc are passed.
  Oci().OCIBindByName(sel, &b, s->err, T(":r"), -1, &desc, sizeof desc, SQLT_RDD, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  int id = 0;
  OCIDefine* d = nullptr;
  Oci().OCIDefineByPos(sel, &d, s->err, 1, &id, sizeof id, SQLT_INT, nullptr, nullptr, nullptr,
                       OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, sel, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(id, 7);
  // The descriptor came from OCIDescriptorAlloc and is released with the matching type.
  Oci().OCIDescriptorFree(desc, OCI_DTYPE_ROWID);
}

// Runs one prepared insert three times and changes the bound value and binds between runs. It
// checks that each execute reads the buffers at that moment and that OCI_ATTR_ROWID follows the
// latest row.
TEST_F(Statements, ReExecutionSeesRebindsAndReportsItsOwnRowid) {
  OCIStmt* ins = s->Prepare("insert into t (id, name) values (:id, :n)");
  int id = 1;
  char first[8] = "first", second[8] = "second";
  OCIBind *bi = nullptr, *bn = nullptr;
  Oci().OCIBindByName(ins, &bi, s->err, T(":id"), -1, &id, sizeof id, SQLT_INT, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(ins, &bn, s->err, T(":n"), -1, first, sizeof first, SQLT_STR, nullptr,
                      nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  OCIRowid* desc = nullptr;
  ASSERT_EQ(Oci().OCIDescriptorAlloc(s->env, reinterpret_cast<void**>(&desc), OCI_DTYPE_ROWID, 0,
                                     nullptr),
            OCI_SUCCESS);
  const auto* layout = reinterpret_cast<const OCIRowidLayout*>(desc);
  std::vector<ub2> rows;
  for (int i = 1; i <= 3; ++i) {
    // id is bound by address, so writing it before each execute is enough: the rows get ids 1, 2,
    // 3 without rebinding.
    id = i;
    if (i == 2)  // the same name bound again, to another buffer
      Oci().OCIBindByName(ins, &bn, s->err, T(":n"), -1, second, sizeof second, SQLT_STR, nullptr,
                          nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    // Position 1 is the same :id placeholder and points at the same variable, so row 3 still gets
    // id 3.
    if (i == 3)  // and by position, which a name bound earlier still overrides
      Oci().OCIBindByPos(ins, &bi, s->err, 1, &id, sizeof id, SQLT_INT, nullptr, nullptr, nullptr,
                         0, nullptr, OCI_DEFAULT);
    ASSERT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << s->ErrorText();
    // Read after every execute, the attribute describes the row that execute inserted. The
    // row_number values are collected to show they differ.
    ASSERT_EQ(Oci().OCIAttrGet(ins, OCI_HTYPE_STMT, desc, nullptr, OCI_ATTR_ROWID, s->err),
              OCI_SUCCESS)
        << s->ErrorText();
    rows.push_back(layout->row_number);
  }
  EXPECT_EQ(s->Scalar("select name from t where id = 1"), "first");
  EXPECT_EQ(s->Scalar("select name from t where id = 2"), "second");
  EXPECT_EQ(s->Scalar("select name from t where id = 3"), "second");
  EXPECT_NE(rows[0], rows[1]);
  EXPECT_NE(rows[1], rows[2]);
  Oci().OCIDescriptorFree(desc, OCI_DTYPE_ROWID);
}

TEST_F(Statements, BindErrors) {
  OCIStmt* ins = s->Prepare("insert into t (id, name) values (:id, :name)");
  int id = 1;
  OCIBind* b = nullptr;
  // :nosuch does not appear in the statement, so binding it is rejected with ORA-01036.
  EXPECT_EQ(Oci().OCIBindByName(ins, &b, s->err, T(":nosuch"), -1, &id, sizeof id, SQLT_INT,
                                nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorText(), "ORA-01036: illegal variable name/number");
  // The statement has only two placeholders, so position 3 fails with the same code.
  EXPECT_EQ(Oci().OCIBindByPos(ins, &b, s->err, 3, &id, sizeof id, SQLT_INT, nullptr, nullptr,
                               nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1036);
  b = nullptr;
  ASSERT_EQ(Oci().OCIBindByName(ins, &b, s->err, T(":id"), -1, &id, sizeof id, SQLT_INT, nullptr,
                                nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // Only :id is bound; the unbound :name makes the execute fail.
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorText(), "ORA-01008: not all variables bound");

  // Binding a name again replaces the earlier bind.
  int other = 5;
  char name[] = "x";
  OCIBind* again = nullptr;
  OCIBind* nb = nullptr;
  // ":ID" names the same placeholder as ":id", so this bind replaces the one to id (1) and the row
  // gets 5.
  Oci().OCIBindByName(ins, &again, s->err, T(":ID"), -1, &other, sizeof other, SQLT_INT, nullptr,
                      nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(ins, &nb, s->err, T(":name"), -1, name, sizeof name, SQLT_STR, nullptr,
                      nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(s->Scalar("select id from t"), "5");
}

TEST_F(Statements, ErrorTextsAndParseOffset) {
  OCIStmt* stmt = s->Prepare("select id from t where nosuch = 1");
  // iters 0 is used for queries throughout: the execute parses and runs without fetching into
  // defines.
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, stmt, s->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorText(), "ORA-00904: \"NOSUCH\": invalid identifier");
  ub2 offset = 0;
  Oci().OCIAttrGet(stmt, OCI_HTYPE_STMT, &offset, nullptr, OCI_ATTR_PARSE_ERROR_OFFSET, s->err);
  // Offset 23 is the 0-based position of "nosuch" in the text: "select id from t where " is 23
  // characters long.
  EXPECT_EQ(offset, 23);
  // This failure gives ErrorText(2) an empty string, where the first call returned the ORA-00904
  // text.
  EXPECT_EQ(s->ErrorText(2), "");

  EXPECT_EQ(s->Exec("select * from nosuch"), OCI_ERROR);
  EXPECT_EQ(s->ErrorText(), "ORA-00942: table or view does not exist");
}

TEST_F(Statements, DescribeTable) {
  OCIStmt* stmt = s->Prepare("select id, name, amount, born, rowid from t");
  // OCI_DESCRIBE_ONLY yields the column metadata without running the query for rows.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, stmt, s->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY),
            OCI_SUCCESS)
      << s->ErrorText();
  ub4 columns = 0;
  Oci().OCIAttrGet(stmt, OCI_HTYPE_STMT, &columns, nullptr, OCI_ATTR_PARAM_COUNT, s->err);
  // Five columns including rowid, though the loop below checks only the first four.
  ASSERT_EQ(columns, 5u);
  struct Expected {
    const char* name;
    ub2 type;
    ub2 size;
    sb2 precision;
    sb1 scale;
    ub1 nullable;
  } expected[] = {
      {"ID", SQLT_NUM, 22, 10, 0, 0},
      {"NAME", SQLT_CHR, 20, 0, 0, 1},
      {"AMOUNT", SQLT_NUM, 22, 10, 2, 1},
      {"BORN", SQLT_DAT, 7, 0, 0, 1},
  };
  for (ub4 i = 0; i < 4; ++i) {
    void* param = nullptr;
    // Parameter positions are 1-based, hence i + 1.
    ASSERT_EQ(Oci().OCIParamGet(stmt, OCI_HTYPE_STMT, s->err, &param, i + 1), OCI_SUCCESS);
    // Every attribute is written with its published width only: the guard bytes stay.
    struct {
      ub2 value;
      ub2 guard;
    } type{0, 0xEEEE}, size{0, 0xEEEE};
    struct {
      sb1 value;
      sb1 guard;
    } scale{0, 0x55};
    // Precision and nullable start at values no expected entry holds, so an attribute that is
    // never written fails the check.
    sb2 precision = -1;
    ub1 nullable = 9;
    OraText* name = nullptr;
    ub4 name_len = 0;
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &type.value, nullptr, OCI_ATTR_DATA_TYPE, s->err);
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &size.value, nullptr, OCI_ATTR_DATA_SIZE, s->err);
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, s->err);
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &scale.value, nullptr, OCI_ATTR_SCALE, s->err);
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &nullable, nullptr, OCI_ATTR_IS_NULL, s->err);
    // The name comes back as a pointer plus length, so the comparison builds the string from
    // name_len rather than relying on a terminator.
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &name_len, OCI_ATTR_NAME, s->err);
    const Expected& e = expected[i];
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), name_len), e.name);
    EXPECT_EQ(type.value, e.type) << e.name;
    EXPECT_EQ(size.value, e.size) << e.name;
    EXPECT_EQ(precision, e.precision) << e.name;
    EXPECT_EQ(scale.value, e.scale) << e.name;
    EXPECT_EQ(nullable, e.nullable) << e.name;
    EXPECT_EQ(type.guard, 0xEEEE);
    EXPECT_EQ(size.guard, 0xEEEE);
    EXPECT_EQ(scale.guard, 0x55);
  }
  void* param = nullptr;
  // Position 6 is past the five select-list items, so OCIParamGet fails with 24334.
  EXPECT_EQ(Oci().OCIParamGet(stmt, OCI_HTYPE_STMT, s->err, &param, 6), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 24334);
}

TEST_F(Statements, StatementKindsAndFunctionCodes) {
  struct Case {
    const char* sql;
    ub2 type;
    ub2 fncode;
  } cases[] = {
      {"select * from t", OCI_STMT_SELECT, 4},
      {"insert into t (id) values (1)", OCI_STMT_INSERT, 3},
      {"update t set name = 'x'", OCI_STMT_UPDATE, 5},
      {"delete from t", OCI_STMT_DELETE, 9},
      {"create table u (a number)", OCI_STMT_CREATE, 1},
  };
  for (const auto& c : cases) {
    OCIStmt* stmt = s->Prepare(c.sql);
    ub2 type = 0, fncode = 0;
    // The statement type is available right after prepare. The function code is read only after
    // the execute.
    Oci().OCIAttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, s->err);
    EXPECT_EQ(type, c.type) << c.sql;
    // Queries run with iters 0 and the DML and DDL cases with 1.
    ASSERT_EQ(Oci().OCIStmtExecute(s->svc, stmt, s->err, type == OCI_STMT_SELECT ? 0 : 1, 0,
                                   nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << c.sql << ": " << s->ErrorText();
    Oci().OCIAttrGet(stmt, OCI_HTYPE_STMT, &fncode, nullptr, OCI_ATTR_SQLFNCODE, s->err);
    EXPECT_EQ(fncode, c.fncode) << c.sql;
    // Each prepared statement is freed inside the loop, once per case.
    s->Free(stmt);
  }
}

// A second admin session sees only committed work, which separates commit, commit-on-success and
// rollback.
TEST_F(Statements, CommitOnSuccessIsVisibleToAnotherSession) {
  auto other = Admin();
  ASSERT_EQ(s->Exec("insert into t (id) values (1)"), OCI_SUCCESS);
  EXPECT_EQ(other->Scalar("select count(*) from t"), "0");
  // OCI_COMMIT_ON_SUCCESS commits the whole transaction, so the earlier uncommitted row 1 becomes
  // visible too (2 rows).
  ASSERT_EQ(s->Exec("insert into t (id) values (2)", OCI_COMMIT_ON_SUCCESS), OCI_SUCCESS);
  EXPECT_EQ(other->Scalar("select count(*) from t"), "2");
  ASSERT_EQ(s->Exec("delete from t"), OCI_SUCCESS);
  // The rollback undoes the uncommitted delete, so s still counts 2.
  ASSERT_EQ(Oci().OCITransRollback(s->svc, s->err, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(s->Scalar("select count(*) from t"), "2");
  ASSERT_EQ(s->Exec("delete from t where id = 1"), OCI_SUCCESS);
  ASSERT_EQ(Oci().OCITransCommit(s->svc, s->err, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(other->Scalar("select count(*) from t"), "1");
}

TEST_F(Statements, StatementCacheHandsBackTheSameHandle) {
  const std::string sql = "select count(*) from t";
  OCIStmt* first = nullptr;
  ASSERT_EQ(Oci().OCIStmtPrepare2(s->svc, &first, s->err, T(sql), L(sql), nullptr, 0,
                                  OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, first, s->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // OCIStmtRelease hands the handle back to the cache instead of freeing it.
  ASSERT_EQ(Oci().OCIStmtRelease(first, s->err, nullptr, 0, OCI_DEFAULT), OCI_SUCCESS);
  OCIStmt* second = nullptr;
  ASSERT_EQ(Oci().OCIStmtPrepare2(s->svc, &second, s->err, T(sql), L(sql), nullptr, 0,
                                  OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_SUCCESS);
  // Preparing the same text again returns the released handle from the cache.
  EXPECT_EQ(second, first);
  OCIStmt* different = nullptr;
  const std::string other = "select 1 from dual";
  ASSERT_EQ(Oci().OCIStmtPrepare2(s->svc, &different, s->err, T(other), L(other), nullptr, 0,
                                  OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_SUCCESS);
  EXPECT_NE(different, first);
  // Releasing twice is a stale handle, not a crash.
  ASSERT_EQ(Oci().OCIStmtRelease(second, s->err, nullptr, 0, OCI_DEFAULT), OCI_SUCCESS);
  // The handle was already released once, so the second release reports OCI_INVALID_HANDLE.
  EXPECT_EQ(Oci().OCIStmtRelease(second, s->err, nullptr, 0, OCI_DEFAULT), OCI_INVALID_HANDLE);
}

TEST_F(Statements, ScrollableCursorsFetchForwardAndTheLogRecordsExecutions) {
  s->Run("insert into t (id) values (1)");
  // The log is turned on and cleared after the earlier insert, so only statements executed from
  // here are recorded.
  Oci().set_statement_log(1);
  Oci().clear_statement_log();
  OCIStmt* sel = s->Prepare("select id from t");
  int id = 0;
  OCIDefine* d = nullptr;
  Oci().OCIDefineByPos(sel, &d, s->err, 1, &id, sizeof id, SQLT_INT, nullptr, nullptr, nullptr,
                       OCI_DEFAULT);
  // With iters 0 the scrollable execute fetches nothing; the first row arrives through the
  // FETCH_NEXT below.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, sel, s->err, 0, 0, nullptr, nullptr,
                                 OCI_STMT_SCROLLABLE_READONLY),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(Oci().OCIStmtFetch2(sel, s->err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(id, 1);
  // Forward fetches work on the scrollable cursor, but FETCH_LAST fails with code 3001.
  EXPECT_EQ(Oci().OCIStmtFetch2(sel, s->err, 1, OCI_FETCH_LAST, 0, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 3001);
  // The log is turned off before reading, so the read itself records nothing; it holds only the
  // select text.
  Oci().set_statement_log(0);
  char log[256] = {};
  Oci().statement_log(log, sizeof log);
  EXPECT_STREQ(log, "select id from t");
}

TEST_F(Statements, LongColumnsArriveInPieces) {
  s->Run("create table l (id number, txt long)");
  s->Run("insert into l values (1, '" + std::string(3000, 'q') + "')");
  OCIStmt* sel = s->Prepare("select txt from l");
  OCIDefine* d = nullptr;
  // With a null buffer and OCI_DYNAMIC_FETCH, the callback registered below supplies every buffer
  // for the LONG column.
  Oci().OCIDefineByPos(sel, &d, s->err, 1, nullptr, 2147483647, SQLT_LNG, nullptr, nullptr, nullptr,
                       OCI_DYNAMIC_FETCH);
  struct Pieces {
    std::string data;
    char buf[1000];
    ub4 len;
    sb2 ind;
  } pieces{};
  // Each call first saves the piece the previous buffer received, then offers the whole buffer
  // again. For 3000 bytes in a 1000-byte buffer, each earlier piece is appended on the following
  // call.
  auto cb = [](void* ctx, OCIDefine*, ub4, void** buf, ub4** alen, ub1*, void** ind,
               ub2** rcode) -> sb4 {
    auto* p = static_cast<Pieces*>(ctx);
    if (p->len > 0) p->data.append(p->buf, p->len);
    // len is reset to the buffer's capacity because the driver writes each piece's actual length
    // back through alen.
    p->len = sizeof p->buf;
    *buf = p->buf;
    *alen = &p->len;
    *ind = &p->ind;
    *rcode = nullptr;
    return OCI_CONTINUE;
  };
  ASSERT_EQ(Oci().OCIDefineDynamic(d, s->err, &pieces, cb), OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, sel, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  // The last piece is still in buf after the execute, since no further callback came to append it.
  pieces.data.append(pieces.buf, pieces.len);
  EXPECT_EQ(pieces.data, std::string(3000, 'q'));
  // Indicator 0 means the LONG value arrived as non-null.
  EXPECT_EQ(pieces.ind, 0);
}

}  // namespace
}  // namespace oci_e2e
