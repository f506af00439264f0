// OCI7 cursor data areas: array binds with oexn, describe and array fetch, LONG pieces by offset,
// deferred parse errors with their offset, truncation and NULL codes, PL/SQL binds.
#include <cstring>
#include <string>
#include <vector>

#include "tests/embedded/oci/e2e_oci7_client.h"

namespace oci_e2e {
namespace {

// Each test starts logged on as ADMIN with an empty emp table. Cursors declared inside a test body
// are locals, so they close before the fixture's logon_ logs off.
class Oci7CursorTest : public Oci7Fixture {
 protected:
  // The table is created through a cursor that closes at the end of SetUp. The NOT NULL on id is
  // what the ORA-01407 update in ArrayExecutionStartsAtTheRowOffset relies on.
  void SetUp() override {
    LogOn(logon_);
    Oci7Cursor c(logon_.lda);
    ASSERT_EQ(c.Run("create table emp (id number(5) not null, name varchar2(20), "
                    "salary number(7,2), hired date)"),
              0);
  }
  // Inserts ids 1..5 with names "E1".."E5", E3's name NULL, through one array execution.
  void InsertFive(Oci7Cursor& c) {
    // Each bind is given only its first element and that element's size, so the rows sit back to
    // back: ids every sizeof(sb4) bytes, names every 8 bytes, which is sizeof names[0].
    sb4 ids[5] = {1, 2, 3, 4, 5};
    char names[5][8] = {"E1", "E2", "E3", "E4", "E5"};
    // The -1 at index 2 makes row 3's name NULL. Later tests see it as indicator -1, or as 1405
    // when no indicator is defined.
    sb2 name_ind[5] = {0, 0, -1, 0, 0};
    ASSERT_EQ(c.Parse("insert into emp (id, name) values (:id, :name)"), 0);
    ASSERT_EQ(c.BindInt(":id", ids), 0) << c.cda.rc;
    ASSERT_EQ(c.BindText(":name", names[0], sizeof names[0], name_ind), 0) << c.cda.rc;
    // oexn with count 5 and offset 0 runs the insert once for every row of the arrays, so rpc
    // reports all 5.
    ASSERT_EQ(Oci().oexn(&c.cda, 5, 0), 0) << logon_.Message(c.cda.rc);
    EXPECT_EQ(c.cda.rpc, 5u);
  }
  Oci7Logon logon_;
};

TEST_F(Oci7CursorTest, ArrayInsertThenArrayFetchCountsRowsCumulatively) {
  Oci7Cursor c(logon_.lda);
  InsertFive(c);

  Oci7Cursor q(logon_.lda);
  // The ORDER BY fixes which rows land in each array slot: ids 1..3 go to the first fetch and 4..5
  // to the second.
  ASSERT_EQ(q.Parse("select id, name from emp order by id"), 0);
  sb4 ids[3] = {};
  char names[3][8] = {};
  sb2 ind[3] = {};
  ub2 len[3] = {};
  ASSERT_EQ(q.DefineInt(1, ids), 0);
  ASSERT_EQ(q.DefineText(2, names[0], sizeof names[0], ind, len), 0);
  // oexfet executes and fetches up to 3 rows into the defined arrays in one call. ft 4 is the
  // function type the test expects for a SELECT.
  ASSERT_EQ(Oci().oexfet(&q.cda, 3, 0, 0), 0) << logon_.Message(q.cda.rc);
  EXPECT_EQ(q.cda.ft, 4) << "SELECT";
  EXPECT_EQ(q.cda.rpc, 3u);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[2], 3);
  EXPECT_STREQ(names[1], "E2");
  // len holds the returned length without a terminator: 2 for "E2".
  EXPECT_EQ(len[1], 2);
  EXPECT_EQ(ind[2], -1) << "E3's name is NULL";

  // Asking for 3 rows when 2 remain returns -1 with 1403, yet rows 4 and 5 still land in slots 0
  // and 1. rpc becomes 3 + 2 = 5, because it is cumulative.
  EXPECT_EQ(Oci().ofen(&q.cda, 3), -1) << "only two rows were left";
  EXPECT_EQ(q.cda.rc, 1403);
  EXPECT_EQ(q.cda.rpc, 5u) << "rows processed counts every row fetched so far";
  EXPECT_EQ(ids[0], 4);
  EXPECT_EQ(ids[1], 5);
  EXPECT_STREQ(names[0], "E4");
  EXPECT_NE(q.cda.rid.object_number, 0u);
  // Once the end is reached, a further fetch gives 1403 again and leaves rpc at 5.
  EXPECT_EQ(Oci().ofen(&q.cda, 3), -1);
  EXPECT_EQ(q.cda.rc, 1403);
  EXPECT_EQ(q.cda.rpc, 5u);
}

TEST_F(Oci7CursorTest, ArrayExecutionStartsAtTheRowOffset) {
  Oci7Cursor c(logon_.lda);
  sb4 ids[4] = {10, 20, 30, 40};
  ASSERT_EQ(c.Parse("insert into emp (id) values (:1)"), 0);
  ASSERT_EQ(c.BindInt(":1", ids), 0);
  // With count 4 and offset 2, only array rows 2 and 3 (30 and 40) are inserted, so rpc is 2 and
  // the sum is 30 + 40 = 70.
  ASSERT_EQ(Oci().oexn(&c.cda, 4, 2), 0);
  EXPECT_EQ(c.cda.rpc, 2u);
  EXPECT_EQ(Count(logon_.lda, "select sum(id) from emp"), 70);
  // A count of 0, or a count equal to the offset, leaves no rows to run and fails.
  EXPECT_EQ(Oci().oexn(&c.cda, 0, 0), -1);
  EXPECT_EQ(Oci().oexn(&c.cda, 2, 2), -1);

  // A second row with id 10 is added so the update has a row to hit. Setting the NOT NULL id to
  // null then fails with 1407.
  sb4 dup = 10;
  ASSERT_EQ(c.Parse("insert into emp (id, name) values (:1, 'x')"), 0);
  ASSERT_EQ(c.BindInt(":1", &dup), 0);
  ASSERT_EQ(Oci().oexec(&c.cda), 0);
  ASSERT_EQ(c.Parse("update emp set id = null where id = :1"), 0);
  ASSERT_EQ(c.BindInt(":1", &dup), 0);
  EXPECT_EQ(Oci().oexec(&c.cda), -1);
  EXPECT_EQ(c.cda.rc, 1407) << logon_.Message(c.cda.rc);
  EXPECT_NE(logon_.Message(1407).find("ORA-01407"), std::string::npos);
  // A placeholder name that does not appear in the parsed statement is refused with 1036.
  EXPECT_EQ(c.BindInt(":nope", &dup), -1);
  EXPECT_EQ(c.cda.rc, 1036);
}

TEST_F(Oci7CursorTest, DescribeReportsEachSelectListItemAndEndsWith1007) {
  Oci7Cursor q(logon_.lda);
  // The select list mixes a constrained NUMBER, a VARCHAR2, a NUMBER(7,2), a DATE and an
  // expression. The expression describes with precision 0 and scale -127, under the name ID+1 with
  // no spaces.
  ASSERT_EQ(q.Parse("select id, name, salary, hired, id + 1 from emp"), 0);
  struct Expected {
    const char* name;
    sb2 type;
    sb4 size;
    sb2 precision, scale, nullable;
  } expected[] = {
      {"ID", 2, 22, 5, 0, 0},    {"NAME", 1, 20, 0, 0, 1},    {"SALARY", 2, 22, 7, 2, 1},
      {"HIRED", 12, 7, 0, 0, 1}, {"ID+1", 2, 22, 0, -127, 1},
  };
  sword pos = 1;
  for (const auto& e : expected) {
    // cbufl goes in as the name buffer's capacity (30) and comes back as the name's length. The
    // name is not zero-terminated, so it is compared through cbufl.
    sb4 dbsize = 0, cbufl = 30, dsize = 0;
    sb2 dbtype = 0, prec = -1, scale = -1, nullok = -1;
    sb1 cbuf[30] = {};
    ASSERT_EQ(
        Oci().odescr(&q.cda, pos, &dbsize, &dbtype, cbuf, &cbufl, &dsize, &prec, &scale, &nullok),
        0)
        << e.name << ": " << q.cda.rc;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cbuf), static_cast<size_t>(cbufl)), e.name);
    EXPECT_EQ(dbtype, e.type) << e.name;
    EXPECT_EQ(dbsize, e.size) << e.name;
    EXPECT_EQ(prec, e.precision) << e.name;
    EXPECT_EQ(scale, e.scale) << e.name;
    EXPECT_EQ(nullok, e.nullable) << e.name;
    EXPECT_GT(dsize, 0) << e.name;
    ++pos;
  }
  // Position 6 is past the five items, and 0 and -1 are below the first. All three end with 1007.
  for (sword beyond : {6, 0, -1}) {
    EXPECT_EQ(Oci().odescr(&q.cda, beyond, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr),
              -1);
    EXPECT_EQ(q.cda.rc, 1007);
  }
  EXPECT_EQ(logon_.Message(1007), "ORA-01007: variable not in select list");
  // With room for 3 bytes, "NAME" comes back as "NAM", and cbufl reports the 3 bytes written
  // rather than the full length 4.
  sb4 cbufl = 3;
  sb1 cbuf[3];
  ASSERT_EQ(
      Oci().odescr(&q.cda, 2, nullptr, nullptr, cbuf, &cbufl, nullptr, nullptr, nullptr, nullptr),
      0);
  EXPECT_EQ(cbufl, 3) << "the name is cut to the buffer";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(cbuf), 3), "NAM");
}

// A CURSOR(…) column describes as 116 but is fetched through the OCI8 calls only: the fetch that
// would fill it fails plainly, whatever the client defined.
TEST_F(Oci7CursorTest, CursorExpressionColumnsAreDescribedButNotFetched) {
  Oci7Cursor q(logon_.lda);
  ASSERT_EQ(q.Parse("select 1, cursor(select 2 from dual) from dual"), 0);
  sb2 dbtype = 0;
  ASSERT_EQ(Oci().odescr(&q.cda, 2, nullptr, &dbtype, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr),
            0)
      << q.cda.rc;
  EXPECT_EQ(dbtype, 116);
  sb4 one = 0;
  char text[16] = {};
  ASSERT_EQ(q.DefineInt(1, &one), 0);
  ASSERT_EQ(q.DefineText(2, text, sizeof text), 0);
  // The failure is ORA-03001 even though column 2 was defined as text.
  EXPECT_NE(Oci().oexfet(&q.cda, 1, 0, 0), 0);
  EXPECT_EQ(q.cda.rc, 3001);
}

// Offsets are 0-based byte positions in the SQL. "select " is 7 bytes, so nope is at 7. "select id
// from " is 15 bytes. In the third case frm is taken as an alias, so the missing FROM is reported
// at emp, offset 14.
TEST_F(Oci7CursorTest, ParseErrorsCarryTheirOffset) {
  struct Case {
    const char* sql;
    int code;
    ub2 offset;
  } cases[] = {
      {"select nope from emp", 904, 7},
      {"select id from no_such_table", 942, 15},
      {"select id frm emp", 923, 14},  // "frm" is an alias
  };
  for (const auto& c : cases) {
    Oci7Cursor deferred(logon_.lda);
    // A deferred parse (defer 1) returns 0 even for bad SQL. The error, with its offset in peo,
    // appears at the first oexec.
    ASSERT_EQ(deferred.Parse(c.sql, 1), 0) << "deferred: " << c.sql;
    EXPECT_EQ(Oci().oexec(&deferred.cda), -1) << c.sql;
    EXPECT_EQ(deferred.cda.rc, c.code) << c.sql;
    EXPECT_EQ(deferred.cda.peo, c.offset) << c.sql;

    // On a fresh cursor, a describe after the deferred parse reports the same code and offset.
    Oci7Cursor described(logon_.lda);
    ASSERT_EQ(described.Parse(c.sql, 1), 0);
    EXPECT_EQ(Oci().odescr(&described.cda, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr),
              -1)
        << "the describe surfaces it too: " << c.sql;
    EXPECT_EQ(described.cda.rc, c.code);
    EXPECT_EQ(described.cda.peo, c.offset);

    Oci7Cursor immediate(logon_.lda);
    // With defer 0 the parse itself fails and sets rc and peo.
    EXPECT_EQ(immediate.Parse(c.sql, 0), -1) << "not deferred: " << c.sql;
    EXPECT_EQ(immediate.cda.rc, c.code);
    EXPECT_EQ(immediate.cda.peo, c.offset);
  }
  Oci7Cursor ok(logon_.lda);
  EXPECT_EQ(ok.Parse("select id from emp", 0), 0);
  // A successful parse leaves peo at 0.
  EXPECT_EQ(ok.cda.peo, 0);
}

TEST_F(Oci7CursorTest, DdlRunsAtAnImmediateParseAndOnlyOnce) {
  Oci7Cursor c(logon_.lda);
  // An immediate parse of DDL runs it at once, so the count on the new table succeeds before any
  // oexec.
  ASSERT_EQ(c.Parse("create table other (n number)", 0), 0);
  EXPECT_EQ(Count(logon_.lda, "select count(*) from other"), 0) << "created by the parse";
  EXPECT_EQ(Oci().oexec(&c.cda), 0) << "the execute after it does not create it again";
  // The first oexec after the parse does not re-run the DDL. The second one does, and fails with
  // 955 because the table exists.
  EXPECT_EQ(Oci().oexec(&c.cda), -1);
  EXPECT_EQ(c.cda.rc, 955);
}

TEST_F(Oci7CursorTest, TruncationAndNullCodes) {
  Oci7Cursor c(logon_.lda);
  InsertFive(c);
  Oci7Cursor q(logon_.lda);
  // name has room for one character plus the terminator. "E1" comes back as "E", with 1406 in both
  // cda.rc and rcode, and the full length 2 in the indicator.
  char name[2] = {};
  sb2 ind = 0;
  ub2 rlen = 0, rcode = 0;
  ASSERT_EQ(q.Parse("select name from emp where id = 1"), 0);
  ASSERT_EQ(q.DefineText(1, name, sizeof name, &ind, &rlen, &rcode), 0);
  EXPECT_EQ(Oci().oexfet(&q.cda, 1, 0, 0), -1);
  EXPECT_EQ(q.cda.rc, 1406);
  EXPECT_EQ(rcode, 1406);
  EXPECT_EQ(ind, 2) << "the indicator holds the full length";
  EXPECT_STREQ(name, "E");

  // Row 3's name is NULL. With no indicator defined, the fetch fails with 1405.
  char buf[8];
  ASSERT_EQ(q.Parse("select name from emp where id = 3"), 0);
  ASSERT_EQ(q.DefineText(1, buf, sizeof buf), 0);
  EXPECT_EQ(Oci().oexfet(&q.cda, 1, 0, 0), -1);
  EXPECT_EQ(q.cda.rc, 1405) << "NULL without an indicator";

  // No row matches, so the fetch reports 1403 with rpc 0.
  ASSERT_EQ(q.Parse("select id from emp where id > 100"), 0);
  sb4 id = 0;
  ASSERT_EQ(q.DefineInt(1, &id), 0);
  EXPECT_EQ(Oci().oexfet(&q.cda, 1, 0, 0), -1);
  EXPECT_EQ(q.cda.rc, 1403);
  EXPECT_EQ(q.cda.rpc, 0u);
  // The select list has one item, so defining position 2 fails with 1007.
  EXPECT_EQ(q.DefineInt(2, &id), -1) << "past the select list";
  EXPECT_EQ(q.cda.rc, 1007);
}

TEST_F(Oci7CursorTest, LongColumnsAreReadByOffset) {
  Oci7Cursor c(logon_.lda);
  ASSERT_EQ(c.Run("create table doc (id number, body long)"), 0);
  std::string text;
  // The loop stops once the text reaches 100000 bytes. The resize then trims the last line, so the
  // text is exactly 100000 bytes.
  for (int i = 0; text.size() < 100000; ++i) text += "line " + std::to_string(i) + "\n";
  text.resize(100000);
  ASSERT_EQ(c.Parse("insert into doc values (:id, :body)"), 0);
  sb4 ids[2] = {1, 2};
  // Each row takes 100001 bytes, the stride passed to BindText: 100000 text bytes plus the
  // terminator that SQLT_STR needs. Row 2 holds "short".
  std::vector<char> bodies(2 * 100001, 0);
  std::memcpy(bodies.data(), text.c_str(), text.size() + 1);
  std::memcpy(bodies.data() + 100001, "short", 6);
  ASSERT_EQ(c.BindInt(":id", ids), 0);
  ASSERT_EQ(c.BindText(":body", bodies.data(), 100001), 0);
  ASSERT_EQ(Oci().oexn(&c.cda, 2, 0), 0) << logon_.Message(c.cda.rc);

  Oci7Cursor q(logon_.lda);
  ASSERT_EQ(q.Parse("select body from doc order by id"), 0);
  // head holds 10 bytes plus the terminator, so the fetch truncates with 1406, and rlen is 10.
  char head[11] = {};
  sb2 ind = 0;
  ub2 rlen = 0;
  ASSERT_EQ(q.DefineText(1, head, sizeof head, &ind, &rlen), 0);
  EXPECT_EQ(Oci().oexfet(&q.cda, 1, 0, 0), -1);
  EXPECT_EQ(q.cda.rc, 1406) << "the define holds only the first bytes";
  EXPECT_EQ(std::string(head), text.substr(0, 10));
  EXPECT_EQ(rlen, 10);

  struct Piece {
    sb4 offset, size;
    size_t expected;
  } pieces[] = {
      {0, 4096, 4096}, {4096, 8192, 8192}, {99990, 4096, 10}, {100000, 10, 0}, {200000, 10, 0}};
  for (const auto& p : pieces) {
    std::vector<ub1> buf(static_cast<size_t>(p.size));
    // retl starts at 12345 so that the check proves oflng wrote it.
    ub4 retl = 12345;
    ASSERT_EQ(Oci().oflng(&q.cda, 1, buf.data(), p.size, SQLT_LNG, &retl, p.offset), 0) << p.offset;
    ASSERT_EQ(retl, p.expected) << p.offset;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), retl),
              text.substr(static_cast<size_t>(p.offset) < text.size() ? p.offset : 0, retl));
  }
  // Moving to row 2 changes the value oflng reads. Offset 2 of "short" gives "ort", which is 3
  // bytes.
  ASSERT_EQ(Oci().ofen(&q.cda, 1), 0);
  EXPECT_STREQ(head, "short");
  ub1 tail[10];
  ub4 retl = 0;
  ASSERT_EQ(Oci().oflng(&q.cda, 1, tail, sizeof tail, SQLT_LNG, &retl, 2), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(tail), retl), "ort") << "the current row's value";

  // oflng refuses a column past the select list (1007), a null buffer, and a negative offset.
  EXPECT_EQ(Oci().oflng(&q.cda, 2, tail, sizeof tail, SQLT_LNG, &retl, 0), -1);
  EXPECT_EQ(q.cda.rc, 1007);
  EXPECT_EQ(Oci().oflng(&q.cda, 1, nullptr, 10, SQLT_LNG, &retl, 0), -1);
  EXPECT_EQ(Oci().oflng(&q.cda, 1, tail, 10, SQLT_LNG, &retl, -1), -1);
  Oci7Cursor n(logon_.lda);
  ASSERT_EQ(n.Parse("select id from doc"), 0);
  sb4 id = 0;
  ASSERT_EQ(n.DefineInt(1, &id), 0);
  ASSERT_EQ(Oci().oexfet(&n.cda, 1, 0, 0), 0);
  // Column 1 of this query is a NUMBER, so oflng fails with 932.
  EXPECT_EQ(Oci().oflng(&n.cda, 1, tail, sizeof tail, SQLT_LNG, &retl, 0), -1);
  EXPECT_EQ(n.cda.rc, 932) << "not a LONG column";
}

TEST_F(Oci7CursorTest, PlSqlBlockReadsItsInBinds) {
  Oci7Cursor c(logon_.lda);
  ASSERT_EQ(c.Parse("begin insert into emp (id, name) values (:n, :who); end;"), 0);
  sb4 n = 21;
  char who[8] = "you";
  ASSERT_EQ(c.BindInt(":n", &n), 0);
  ASSERT_EQ(c.BindText(":who", who, sizeof who), 0);
  ASSERT_EQ(Oci().oexec(&c.cda), 0) << logon_.Message(c.cda.rc);
  n = 22;
  // n changes to 22 between the executions, so the rows hold 21 and 22, and the sum is 43.
  ASSERT_EQ(Oci().oexec(&c.cda), 0) << "binds are read again at each execution";
  EXPECT_EQ(Count(logon_.lda, "select sum(id) from emp where name = 'you'"), 43);
}

TEST_F(Oci7CursorTest, PlSqlBlockWritesItsOutBinds) {
  Oci7Cursor c(logon_.lda);
  ASSERT_EQ(c.Parse("begin :doubled := :n * 2; :greeting := 'hi ' || :who; end;"), 0);
  sb4 n = 21, doubled = 0;
  char who[8] = "you";
  char greeting[16] = {};
  // greeting_ind starts at -1, so reading 0 after the execution shows that the out bind wrote it.
  sb2 greeting_ind = -1;
  ASSERT_EQ(c.BindInt(":n", &n), 0);
  ASSERT_EQ(c.BindInt(":doubled", &doubled), 0);
  ASSERT_EQ(c.BindText(":who", who, sizeof who), 0);
  ASSERT_EQ(c.BindText(":greeting", greeting, sizeof greeting, &greeting_ind), 0);
  ASSERT_EQ(Oci().oexec(&c.cda), 0) << logon_.Message(c.cda.rc);
  EXPECT_EQ(doubled, 42);
  EXPECT_STREQ(greeting, "hi you");
  EXPECT_EQ(greeting_ind, 0);

  n = 5;
  ASSERT_EQ(Oci().oexec(&c.cda), 0) << "binds are read again at each execution";
  // Both n and the out value are taken afresh, so doubled goes from 42 to 10.
  EXPECT_EQ(doubled, 10);
}

TEST_F(Oci7CursorTest, CursorVariableIsFetchedThroughItsOwnDataArea) {
  Oci7Cursor c(logon_.lda);
  InsertFive(c);
  Oci7Cursor block(logon_.lda), result(logon_.lda);
  ASSERT_EQ(block.Parse("begin open :c for select id from emp where id >= 2 order by id; end;"), 0);
  Cda_Def zero{};
  // SQLT_CUR takes the address of another opened cursor data area. A zero-filled area and the
  // block's own area are both refused with 1001.
  for (Cda_Def* wrong : {&zero, &block.cda}) {
    EXPECT_EQ(Oci().obndra(&block.cda, W(":c"), -1, reinterpret_cast<ub1*>(wrong), -1, SQLT_CUR, -1,
                           nullptr, nullptr, nullptr, 0, nullptr, nullptr, -1, -1),
              -1);
    EXPECT_EQ(block.cda.rc, 1001);
  }
  ASSERT_EQ(Oci().obndra(&block.cda, W(":c"), -1, reinterpret_cast<ub1*>(&result.cda), -1, SQLT_CUR,
                         -1, nullptr, nullptr, nullptr, 0, nullptr, nullptr, -1, -1),
            0)
      << block.cda.rc;
  ASSERT_EQ(Oci().oexec(&block.cda), 0) << logon_.Message(block.cda.rc);
  ASSERT_EQ(block.cda.rc, 0) << logon_.Message(block.cda.rc);
  sb4 ids[3] = {};
  // result was never parsed. The block's OPEN gives it its query, so it is defined and fetched
  // directly.
  ASSERT_EQ(result.DefineInt(1, ids), 0) << "no parse: the block opened it";
  // Rows with id >= 2 are 2..5. The first 3 come back as 2, 3, 4. The next fetch gets only 5, ends
  // with 1403, and rpc totals 4.
  ASSERT_EQ(Oci().ofen(&result.cda, 3), 0) << logon_.Message(result.cda.rc);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[2], 4);
  EXPECT_EQ(Oci().ofen(&result.cda, 3), -1);
  EXPECT_EQ(result.cda.rc, 1403);
  EXPECT_EQ(result.cda.rpc, 4u);
}

TEST_F(Oci7CursorTest, CancelledFetchEndsTheCursor) {
  Oci7Cursor c(logon_.lda);
  InsertFive(c);
  Oci7Cursor q(logon_.lda);
  ASSERT_EQ(q.Parse("select id from emp order by id"), 0);
  sb4 ids[2] = {};
  ASSERT_EQ(q.DefineInt(1, ids), 0);
  // oexfet with cancel 1 delivers one row and then ends the cursor.
  ASSERT_EQ(Oci().oexfet(&q.cda, 1, 1, 0), 0);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(Oci().ofen(&q.cda, 1), -1);
  EXPECT_EQ(q.cda.rc, 1403) << "nothing more after a cancel";
  // Re-executing the same cursor runs the query anew: 2 rows, so rpc is 2.
  ASSERT_EQ(Oci().oexfet(&q.cda, 2, 0, 0), 0) << "executing again starts afresh";
  EXPECT_EQ(q.cda.rpc, 2u);
}

TEST_F(Oci7CursorTest, ExactFetchWantsTheExactNumberOfRows) {
  Oci7Cursor c(logon_.lda);
  InsertFive(c);
  struct Case {
    ub4 rows;
    int code;
    ub4 processed;
  } cases[] = {{5, 0, 5}, {4, 1422, 4}, {6, 1403, 5}};
  for (const auto& k : cases) {
    Oci7Cursor q(logon_.lda);
    ASSERT_EQ(q.Parse("select id from emp order by id"), 0);
    sb4 ids[6] = {};
    ASSERT_EQ(q.DefineInt(1, ids), 0);
    EXPECT_EQ(Oci().oexfet(&q.cda, k.rows, 0, 1), k.code ? -1 : 0) << k.rows;
    EXPECT_EQ(q.cda.rc, k.code) << k.rows;
    EXPECT_EQ(q.cda.rpc, k.processed) << k.rows;
    EXPECT_EQ(ids[k.processed - 1], static_cast<sb4>(k.processed)) << "the client's rows stay";
    // In the 4-row case the fifth row is read to detect the excess, but ids[4] stays 0. In the
    // 5-row and 6-row cases ids[4] holds 5.
    EXPECT_EQ(ids[4 < k.processed ? 4 : k.processed], k.processed < 5 ? 0 : 5)
        << "the row read to look ahead is not delivered";
    EXPECT_EQ(Oci().ofen(&q.cda, 1), -1) << "the cursor is cancelled";
    EXPECT_EQ(q.cda.rc, 1403);
  }
}

}  // namespace
}  // namespace oci_e2e
