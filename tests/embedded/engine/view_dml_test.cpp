// ROWID of views and INSERT, UPDATE and DELETE through them: single-table and join views,
// key-preserved tables, WITH CHECK OPTION and WITH READ ONLY, with Oracle's errors.
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Each test starts from the committed rows this constructor writes, so a test's rollback returns
// emp to the three rows 1:ONE:100, 2:TWO:200 and 3:THREE:300.
class ViewDmlTest : public EngineTest {
 protected:
  // The views cover one case each: a check option, a renamed key, a comma join, an ANSI join, a
  // join with no predicate, read only, an aggregate and a computed column.
  ViewDmlTest() {
    Exec("create table dept (deptno number primary key, dname varchar2(20))");
    Exec(
        "create table emp (empno number primary key, ename varchar2(20), sal number, "
        "deptno number references dept, owner varchar2(30) default user)");
    Exec("insert into dept values (10, 'TEN')");
    Exec("insert into dept values (20, 'TWENTY')");
    Exec("insert into emp (empno, ename, sal, deptno) values (1, 'ONE', 100, 10)");
    Exec("insert into emp (empno, ename, sal, deptno) values (2, 'TWO', 200, 20)");
    Exec("insert into emp (empno, ename, sal, deptno) values (3, 'THREE', 300, 10)");
    // The commit comes before the views, so the later view DDL and any test's rollback cannot undo
    // the seed rows.
    Exec("commit");
    Exec(
        "create view cheap as select empno, ename, sal from emp where sal < 1000 "
        "with check option");
    // No check option here, and empno is exposed as id, so predicates on this view must use id and
    // updates may move rows outside sal < 1000.
    Exec("create view cheap_open as select empno id, ename, sal from emp where sal < 1000");
    Exec(
        "create view emp_dept as select e.empno, e.ename, e.deptno, d.dname from emp e, "
        "dept d where e.deptno = d.deptno");
    Exec(
        "create view emp_dept_ansi as select e.empno, d.dname from dept d join emp e on "
        "d.deptno = e.deptno");
    // With no join condition, each emp row repeats once per dept row and each dept row once per
    // emp row, so neither table is key-preserved.
    Exec("create view emp_cross as select e.empno, d.dname from emp e, dept d");
    Exec("create view emp_ro as select * from emp with read only");
    // A GROUP BY view has no row of a base table behind each of its rows.
    Exec("create view per_dept as select deptno, count(*) n from emp group by deptno");
    // dbl is an expression, so it can be read but not written.
    Exec("create view doubled as select empno, sal * 2 dbl from emp");
  }

  // Renders emp as empno:ename:sal triples joined by ';' in empno order, with NULL shown as '-',
  // so a whole table state compares as one string.
  std::string Emp() {
    std::string r;
    for (const Row& row : Query("select empno, ename, sal from emp order by empno")) {
      r += (r.empty() ? "" : ";") + std::to_string(row[0].AsInteger()) + ":" +
           std::string(row[1].IsNull() ? "-" : row[1].AsBytes()) + ":" +
           (row[2].IsNull() ? "-" : std::to_string(row[2].AsInteger()));
    }
    return r;
  }
};

TEST_F(ViewDmlTest, RowidOfAViewIsTheRowidOfItsKeyPreservedTable) {
  std::string base = Text("select rowid from emp where empno = 3");
  EXPECT_EQ(Text("select rowid from cheap where empno = 3"), base);
  EXPECT_EQ(Text("select c.rowid from cheap c where c.empno = 3"), base);
  // In the join views emp stays key-preserved because each emp row meets at most one dept row
  // through dept's primary key.
  EXPECT_EQ(Text("select rowid from emp_dept where empno = 3"), base);
  EXPECT_EQ(Text("select rowid from emp_dept_ansi where empno = 3"), base);
  // A rowid read from the view can be bound back into a predicate on the same view.
  EXPECT_EQ(Text("select empno from cheap where rowid = :r", {T(base)}), "3");
  // The hidden column is no column of the view.
  EXPECT_EQ(Query("select * from cheap where empno = 3")[0].size(), 3u);
  // The dictionary lists only the three selected columns, not a rowid column.
  EXPECT_EQ(Text("select count(*) from user_tab_columns where table_name = 'CHEAP'"), "3");
  EXPECT_EQ(Error("select ora$rowid from cheap").Code(), 904);

  struct Case {
    const char* sql;
    int code;
  } cases[] = {
      {"select rowid from emp_cross", 1445},
      {"select rowid from per_dept", 1446},
  };
  // emp_cross has no key-preserved table and fails with 1445; the aggregate view per_dept fails
  // with 1446.
  for (const Case& c : cases) EXPECT_EQ(Error(c.sql).Code(), c.code) << c.sql;
}

TEST_F(ViewDmlTest, ChangesThroughViewsReachTheBaseTable) {
  struct Case {
    const char* sql;
    uint64_t rows;
    // NULL appears as '-', the same as in Emp().
    const char* emp;  // empno:ename:sal after the statement
  } cases[] = {
      {"update cheap set sal = sal + 1 where empno <> 2", 2, "1:ONE:101;2:TWO:200;3:THREE:301"},
      {"update cheap_open set ename = lower(ename), sal = default where id = 1", 1,
       "1:one:-;2:TWO:200;3:THREE:300"},
      {"update cheap c set c.ename = 'X' where c.sal > 150", 2, "1:ONE:100;2:X:200;3:X:300"},
      {"delete from cheap where sal >= 200", 2, "1:ONE:100"},
      {"insert into cheap values (4, 'FOUR', 400)", 1,
       "1:ONE:100;2:TWO:200;3:THREE:300;4:FOUR:400"},
      {"insert into cheap (sal, empno) select sal + 5, empno + 10 from emp where empno = 1", 1,
       "1:ONE:100;2:TWO:200;3:THREE:300;11:-:105"},
      {"update emp_dept set ename = 'TEN' || empno where dname = 'TEN'", 2,
       "1:TEN1:100;2:TWO:200;3:TEN3:300"},
      {"delete from emp_dept where dname = 'TWENTY'", 1, "1:ONE:100;3:THREE:300"},
      {"delete from emp_dept_ansi where empno = 1", 1, "2:TWO:200;3:THREE:300"},
      {"insert into emp_dept (empno, ename, deptno) values (5, 'FIVE', 20)", 1,
       "1:ONE:100;2:TWO:200;3:THREE:300;5:FIVE:-"},
  };
  // Each case is rolled back, so every case starts from the committed rows; for example, the first
  // case touches empno 1 and 3 only, giving 101 and 301 and a count of 2.
  for (const Case& c : cases) {
    EXPECT_EQ(Exec(c.sql), c.rows) << c.sql;
    EXPECT_EQ(Emp(), c.emp) << c.sql;
    Exec("rollback");
  }
  // Columns the view leaves out get their defaults.
  Exec("insert into cheap values (4, 'FOUR', 400)");
  // owner is not in the view, so the insert leaves it to the column's default user.
  EXPECT_EQ(Text("select owner from emp where empno = 4"), "ADMIN");
}

// Every case must fail, and the final Emp() check shows that none of the failed statements left a
// change behind.
TEST_F(ViewDmlTest, OracleErrorsForWhatAViewCannotChange) {
  struct Case {
    const char* sql;
    int code;
    const char* text;
  } cases[] = {
      {"update cheap set sal = 5000 where empno = 1", 1402,
       "ORA-01402: view WITH CHECK OPTION where-clause violation"},
      {"insert into cheap values (9, 'NINE', 1000)", 1402,
       "ORA-01402: view WITH CHECK OPTION where-clause violation"},
      {"update emp_ro set sal = 1", 42399,
       "ORA-42399: cannot perform a DML operation on a read-only view"},
      {"delete from emp_ro", 42399,
       "ORA-42399: cannot perform a DML operation on a read-only view"},
      {"update per_dept set n = 0", 1732,
       "ORA-01732: data manipulation operation not legal on this view"},
      {"delete from per_dept", 1732,
       "ORA-01732: data manipulation operation not legal on this view"},
      {"update doubled set dbl = 1", 1733, "ORA-01733: virtual column not allowed here"},
      {"insert into doubled (empno, dbl) values (7, 1)", 1733,
       "ORA-01733: virtual column not allowed here"},
      {"update emp_dept set dname = 'X'", 1779,
       "ORA-01779: cannot modify a column which maps to a non key-preserved table"},
      {"insert into emp_dept (empno, dname) values (8, 'X')", 1776,
       "ORA-01776: cannot modify more than one base table through a join view"},
      {"update emp_cross set dname = 'X'", 1779,
       "ORA-01779: cannot modify a column which maps to a non key-preserved table"},
      {"delete from emp_cross", 1752,
       "ORA-01752: cannot delete from view without exactly one key-preserved table"},
      {"update cheap set nosuch = 1", 904, "ORA-00904: \"NOSUCH\": invalid identifier"},
      {"merge into cheap c using dual on (c.empno = 1) when matched then update set sal = 1", 1732,
       "ORA-01732: data manipulation operation not legal on this view"},
  };
  // Both the numeric code and the full message text are compared, so a right code with a wrong
  // text still fails.
  for (const Case& c : cases) {
    OraError e = Error(c.sql);
    EXPECT_EQ(e.Code(), c.code) << c.sql;
    EXPECT_EQ(e.Text(), c.text) << c.sql;
  }
  EXPECT_EQ(Emp(), "1:ONE:100;2:TWO:200;3:THREE:300");
}

// Only the failing statement's own changes are undone; the earlier update in the same transaction
// stays until the explicit rollback.
TEST_F(ViewDmlTest, AFailingRowUndoesTheWholeStatementOnly) {
  Exec("update emp set ename = 'KEPT' where empno = 2");
  // 100 and 200 stay under the check, 300 * 4 does not.
  EXPECT_EQ(Error("update cheap set sal = sal * 4").Code(), 1402);
  // KEPT comes from the earlier statement, which the failed statement does not undo.
  EXPECT_EQ(Emp(), "1:ONE:100;2:KEPT:200;3:THREE:300");
  Exec("rollback");
  // The rollback then removes the earlier update as well.
  EXPECT_EQ(Emp(), "1:ONE:100;2:TWO:200;3:THREE:300");
}

TEST_F(ViewDmlTest, PostingByRowidThroughAView) {
  std::string rid = Text("select rowid from cheap where empno = 2");
  // A rowid taken from the view drives the update on the view through a bind.
  EXPECT_EQ(Exec("update cheap set ename = :n where rowid = :r", {T("NEW"), T(rid)}), 1u);
  // The same rowid works through the join view because that view's rowid is emp's rowid, and this
  // deletes emp row 2.
  EXPECT_EQ(Exec("delete from emp_dept where rowid = :r", {T(rid)}), 1u);
  EXPECT_EQ(Emp(), "1:ONE:100;3:THREE:300");

  auto st = session_->Prepare("insert into cheap values (6, 'SIX', 600)");
  st->Execute({});
  // LastRowId after an insert through the view is the rowid of the new emp row.
  EXPECT_EQ(st->LastRowId(), Text("select rowid from emp where empno = 6"));

  // out receives one vector per RETURNING bind, each holding one value per changed row.
  std::vector<std::vector<Value>> out;
  auto ret = session_->Prepare(
      "update cheap set sal = sal + 1 where empno = 6 returning rowid, sal into :r, :s");
  ret->Execute({Value(), Value()}, &out);
  ASSERT_EQ(out.size(), 2u);
  // Only empno 6 matches, so each bind returns a single value.
  ASSERT_EQ(out[1].size(), 1u);
  EXPECT_EQ(out[0][0].AsBytes(), st->LastRowId());
  // The update adds 1 to the 600 inserted above, giving 601.
  EXPECT_EQ(out[1][0].AsInteger(), 601);
}

// Replacing the view replaces its key-preserved table, so rowid support follows the new query.
TEST_F(ViewDmlTest, ReplacingAViewRecomputesItsRowid) {
  Exec("create or replace view cheap as select ename, empno from emp where sal < 150");
  // Only empno 1 has sal < 150, so the view's single rowid is that emp row's.
  EXPECT_EQ(Text("select rowid from cheap"), Text("select rowid from emp where empno = 1"));
  EXPECT_EQ(Exec("update cheap set ename = 'Y'"), 1u);
  Exec("create or replace view cheap as select distinct ename from emp");
  // DISTINCT removes the one-to-one link with emp rows, so rowid (1446) and DML (1732) are
  // refused.
  EXPECT_EQ(Error("select rowid from cheap").Code(), 1446);
  EXPECT_EQ(Error("delete from cheap").Code(), 1732);
}

// A lock taken through the view is a lock on the emp rows themselves, held until the transaction
// ends.
TEST_F(ViewDmlTest, ForUpdateOnAViewLocksTheTableRows) {
  std::string rid = Text("select rowid from emp where empno = 3");
  auto st = session_->Prepare("select ename from cheap where empno = 3 for update nowait");
  st->Execute({});
  // The row the select fetched reports the base table's rowid.
  EXPECT_EQ(st->LastRowId(), rid);
  auto other = Logon("admin", "secret");
  // Code 54 means the other session found the row busy; a code of 0 means the call raised no
  // error.
  EXPECT_EQ(Error("select sal from emp where empno = 3 for update nowait", {}, other.get()).Code(),
            54);
  // Only the selected row is locked, so row 1 stays free.
  EXPECT_EQ(Error("select sal from emp where empno = 1 for update nowait", {}, other.get()).Code(),
            0);
  Exec("rollback");
  // The rollback releases the row lock.
  EXPECT_EQ(Error("select sal from emp where empno = 3 for update nowait", {}, other.get()).Code(),
            0);
}

}  // namespace
}  // namespace engine_test
