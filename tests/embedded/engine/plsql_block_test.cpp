// Anonymous PL/SQL blocks: declarations, control flow, embedded SQL, exceptions and the error
// texts and lines Oracle gives.
#include "tests/embedded/engine/plsql_fixture.h"

namespace engine_test {
namespace {

// One table-driven block run, with its inputs and the expected output in Run's form.
struct Case {
  const char* block;
  // Inputs keyed by upper-case bind name; a placeholder missing from the map gets Null.
  std::map<std::string, Value> in;
  // Binds are reported as NAME=value in placeholder order, each name once.
  const char* expected;  // binds at the end, or the error text
};

// Fixture with three committed emp rows. O'Neil shows that a quote inside text comes back
// unescaped, as 'O'Neil'.
class PlSqlBlockTest : public PlSqlTest {
 protected:
  PlSqlBlockTest() {
    Exec(
        "create table emp (id number(4) constraint emp_pk primary key, name varchar2(20), sal "
        "number(8,2))");
    Exec("insert into emp values (1, 'Ann', 100)");
    Exec("insert into emp values (2, 'Bob', 200)");
    Exec("insert into emp values (3, 'O''Neil', 300)");
    Exec("commit");
  }
  // Runs each case on its own and prints the block when the result differs.
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Run(c.block, c.in), c.expected) << c.block;
  }
};

// Worked results: char(4) 'ab' is padded to 'ab  '. number(5,2) rounds 3.14159 to 3.14, integer
// rounds 2.6 to 3, and emp.sal%type (number(8,2)) rounds 12.345 to 12.35. nvl(null, -1) + 2 gives
// 1. 7/2 is 3.5, while 10/5 shows as 2. From 2020-02-28 to 2020-03-01 is 2 days. varchar2(40000)
// is reported at column 11, where "varchar2" starts. The loop whose upper bound is
// 9223372036854775807 runs exactly twice, so stepping past the largest bound must not overflow.
TEST_F(PlSqlBlockTest, DeclarationsAndAssignment) {
  RunCases({
      {"declare x number := 1; begin x := x + 41; :r := x; end;", {}, "R=42"},
      {"declare x constant integer := 7; y pls_integer default 3; begin :r := x * y; end;",
       {},
       "R=21"},
      {"declare s varchar2(10) := 'ab'; begin s := s || 'cd'; :r := s; end;", {}, "R='abcd'"},
      {"declare c char(4) := 'ab'; begin :r := c || '|'; end;", {}, "R='ab  |'"},
      {"declare n number(5,2); begin n := 3.14159; :r := n; end;", {}, "R=3.14"},
      {"declare i integer := 2.6; begin :r := i; end;", {}, "R=3"},
      {"declare b boolean := 1 < 2; begin if b and not false then :r := 'yes'; end if; end;",
       {},
       "R='yes'"},
      {"declare n emp.sal%type := 12.345; m n%type; begin m := n; :r := m; end;", {}, "R=12.35"},
      {"declare x number; begin :r := nvl(x, -1) + :a; end;", {{"A", I(2)}}, "R=1,A=2"},
      {"declare d date := to_date('2020-02-29', 'YYYY-MM-DD'); begin :r := d + 1; end;",
       {},
       "R=date"},
      {"begin :r := 7 / 2; :s := 10 / 5; end;", {}, "R=3.5,S=2"},
      {"begin :r := date '2020-03-01' - date '2020-02-28'; end;", {}, "R=2"},
      {"begin :r := :r || 'x'; end;", {{"R", T("in")}}, "R='inx'"},
      {"declare s varchar2(3); begin s := 'abcd'; end;",
       {},
       "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\n"
       "ORA-06512: at line 1"},
      {"declare n number(2); begin n := 100; end;",
       {},
       "ORA-06502: PL/SQL: numeric or value error: number precision too large\n"
       "ORA-06512: at line 1"},
      {"declare n number not null := 1; begin n := null; end;",
       {},
       "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1"},
      {"declare n number; begin n := 'abc'; end;",
       {},
       "ORA-06502: PL/SQL: numeric or value error: character to number conversion error\n"
       "ORA-06512: at line 1"},
      {"begin :r := 1 / 0; end;", {}, "ORA-01476: divisor is equal to zero\nORA-06512: at line 1"},
      {"declare s varchar2(40000); begin null; end;",
       {},
       "ORA-06550: line 1, column 11:\nPLS-00215: String length constraints must be in range "
       "(1 .. 32767)"},
      {"declare n number := 0; begin for i in 9223372036854775806..9223372036854775807 loop "
       "n := n + 1; end loop; :r := n; end;",
       {},
       "R=2"},
  });
}

// Worked results: reverse 1..5 appends 5, 4 and 3, then exits at 2, giving '543'. Skipping even i
// and stopping at 9 sums 1+3+5+7+9 = 25. The exit from the labelled outer loop at j = 2 leaves n =
// 2. 2..1 runs no iteration, so :r stays null. 1..n sums to 6, then reverse 1..2 gives 62 and then
// 621, spaced in two ways around "..". The cursor loop sums 1*100 + 2*200 + 3*300 = 1400, and the
// update loop makes 101 + 202 + 303 = 606 before rolling back. After the last fetch, v keeps
// 'O'Neil' and c%rowcount is 3.
TEST_F(PlSqlBlockTest, ControlFlow) {
  RunCases({
      {"begin if :a > 1 then :r := 'big'; elsif :a = 1 then :r := 'one'; else :r := 'small'; "
       "end if; end;",
       {{"A", I(1)}},
       "A=1,R='one'"},
      {"begin if :a is null then :r := 'null'; else :r := 'set'; end if; end;",
       {},
       "A=<null>,R='null'"},
      {"declare s number := 0; begin for i in 1..10 loop s := s + i; end loop; :r := s; end;",
       {},
       "R=55"},
      {"declare s varchar2(20); begin for i in reverse 1..5 loop exit when i < 3; s := s || i; "
       "end loop; :r := s; end;",
       {},
       "R='543'"},
      {"declare i number := 0; begin while i < 4 loop i := i + 1; end loop; :r := i; end;",
       {},
       "R=4"},
      {"declare i number := 0; s number := 0; begin loop i := i + 1; continue when mod(i, 2) = 0; "
       "s := s + i; exit when i >= 9; end loop; :r := s; end;",
       {},
       "R=25"},
      {"declare n number := 0; begin <<outer>> for i in 1..3 loop for j in 1..3 loop n := n + 1; "
       "exit outer when j = 2; end loop; end loop; :r := n; end;",
       {},
       "R=2"},
      {"begin for i in 2..1 loop :r := 'ran'; end loop; end;", {}, "R=<null>"},
      {"begin case :a when 1 then :r := 'one'; when 2 then :r := 'two'; else :r := 'many'; "
       "end case; end;",
       {{"A", I(2)}},
       "A=2,R='two'"},
      {"declare n number := 3; s number := 0; begin for i in 1 .. n loop s := s + i; end loop; "
       "for i in reverse 1 ..n - 1 loop s := s * 10 + i; end loop; :r := s; end;",
       {},
       "R=621"},
      {"begin case when :a > 5 then :r := 'big'; end case; end;",
       {{"A", I(1)}},
       "ORA-06592: CASE not found while executing CASE statement\nORA-06512: at line 1"},
      {"declare s number := 0; begin for r in (select id, sal from emp order by id) loop "
       "s := s + r.id * r.sal; end loop; :r := s; end;",
       {},
       "R=1400"},
      {"begin for r in (select id from emp order by id) loop update emp set sal = sal + r.id "
       "where id = r.id; end loop; select sum(sal) into :r from emp; rollback; end;",
       {},
       "R=606"},
      {"declare cursor c is select name from emp order by id; v varchar2(20); n number := 0; "
       "begin open c; loop fetch c into v; exit when c%notfound; n := c%rowcount; end loop; "
       "close c; :r := v || n; end;",
       {},
       "R='O'Neil3'"},
      {"declare cursor c is select id, name from emp where id = 2; r c%rowtype; begin open c; "
       "fetch c into r; close c; :r := r.name || r.id; end;",
       {},
       "R='Bob2'"},
  });
}

// A local variable named like a column loses to the column inside SQL, so "where id = 1" still
// finds Ann although the local id is 3. The update of ids below 3 touches 2 rows. The SELECT of
// every row fails on the block's third line, which ORA-06512 names. Duplicate key 1 reports the
// constraint under the ADMIN schema. Blocks that change data roll back, so later cases see the
// original three rows.
TEST_F(PlSqlBlockTest, EmbeddedSqlBindsVariables) {
  RunCases({
      {"declare n varchar2(20); begin select name into n from emp where id = :id; :r := n; end;",
       {{"ID", I(3)}},
       "ID=3,R='O'Neil'"},
      {"declare v_name varchar2(20) := 'Q''uote'; begin insert into emp values (9, v_name, 1); "
       "select name into :r from emp where id = 9; rollback; end;",
       {},
       "R='Q'uote'"},
      {"declare name varchar2(20) := 'var'; id number := 3; begin select name into :r from emp "
       "where id = 1; end;",
       {},
       "R='Ann'"},
      {"begin update emp set sal = sal + 1 where id < 3; :n := sql%rowcount; "
       ":f := case when sql%found then 1 else 0 end; rollback; end;",
       {},
       "N=2,F=1"},
      {"begin delete from emp where id = 42; if sql%notfound then :r := 'none'; end if; end;",
       {},
       "R='none'"},
      {"declare r emp%rowtype; begin select * into r from emp where id = 2; :r := r.name || r.sal; "
       "end;",
       {},
       "R='Bob200'"},
      {"declare n number; begin update emp set sal = 5 where id = 1 returning sal into n; "
       ":r := n; rollback; end;",
       {},
       "R=5"},
      {"declare v number; begin select sal into v from emp where id = 99; end;",
       {},
       "ORA-01403: no data found\nORA-06512: at line 1"},
      {"declare v number;\nbegin\n  select sal into v from emp;\nend;",
       {},
       "ORA-01422: exact fetch returns more than requested number of rows\n"
       "ORA-06512: at line 3"},
      {"begin insert into emp values (1, 'dup', 0); end;",
       {},
       "ORA-00001: unique constraint (ADMIN.EMP_PK) violated\nORA-06512: at line 1"},
  });
}

TEST_F(PlSqlBlockTest, TransactionControlInsideBlocks) {
  // The rollback to savepoint s removes only the row with id 11; the commit then keeps the row
  // with id 10.
  Run("begin insert into emp values (10, 'a', 1); savepoint s; "
      "insert into emp values (11, 'b', 1); rollback to s; commit; end;");
  // Rows 10 and 11 were inserted and only 10 survived, so the count is 1.
  EXPECT_EQ(Text("select count(*) from emp where id >= 10"), "1");
  auto other = Logon("admin", "secret");
  // The row was committed inside the block, so it is counted after the block ended.
  EXPECT_EQ(Scalar("select count(*) from emp where id = 10").AsInteger(), 1);
}

TEST_F(PlSqlBlockTest, ExceptionsAndHandlers) {
  RunCases({
      {"begin select 1 into :r from emp where id = 0; exception when no_data_found then "
       ":r := -1; end;",
       {},
       "R=-1"},
      {"begin select 1 into :r from emp; exception when too_many_rows or no_data_found then "
       ":r := -2; end;",
       {},
       "R=-2"},
      {"declare e exception; begin raise e; exception when e then :r := 'caught'; end;",
       {},
       "R='caught'"},
      {"declare e exception; begin raise e; end;",
       {},
       "ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at line 1"},
      {"declare dup exception; pragma exception_init(dup, -1); begin "
       "insert into emp values (1, 'x', 0); exception when dup then :r := 'dup'; end;",
       {},
       "R='dup'"},
      {"begin :r := 1 / 0; exception when others then :c := sqlcode; :m := sqlerrm; end;",
       {},
       "R=<null>,C=-1476,M='ORA-01476: divisor is equal to zero'"},
      {"declare e exception; begin raise e; exception when others then :c := sqlcode; "
       ":m := sqlerrm; end;",
       {},
       "C=1,M='User-Defined Exception'"},
      {"begin raise no_data_found; exception when others then :c := sqlcode; end;", {}, "C=100"},
      {"begin :c := sqlcode; end;", {}, "C=0"},
      {"begin\n  raise_application_error(-20001, 'boom ' || 42);\nend;",
       {},
       "ORA-20001: boom 42\nORA-06512: at line 2"},
      {"begin raise_application_error(-100, 'x'); end;",
       {},
       "ORA-21000: error number argument to raise_application_error of -100 is out of range\n"
       "ORA-06512: at line 1"},
      {"begin raise_application_error(2.5, 'x'); end;",
       {},
       "ORA-21000: error number argument to raise_application_error of 2.5 is out of range\n"
       "ORA-06512: at line 1"},
      {"begin\n  begin\n    raise zero_divide;\n  exception when zero_divide then\n"
       "    :r := 'inner';\n    raise;\n  end;\nexception when others then :s := sqlcode;\nend;",
       {},
       "R='inner',S=-1476"},
      {"begin\n  begin\n    :r := 1;\n    raise value_error;\n  exception when no_data_found then "
       "null;\n  end;\nend;",
       {},
       "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 4"},
      {"declare x number := 1 / 0; begin null; exception when others then :r := 'not here'; end;",
       {},
       "ORA-01476: divisor is equal to zero\nORA-06512: at line 1"},
  });
}

TEST_F(PlSqlBlockTest, CompileErrorsInOracleForm) {
  RunCases({
      {"begin x := 1; end;",
       {},
       "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'X' must be declared\n"
       "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"},
      {"begin\n  :r := y + 1;\nend;",
       {},
       "ORA-06550: line 2, column 9:\nPLS-00201: identifier 'Y' must be declared\n"
       "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored"},
      {"begin no_such_proc(1); end;",
       {},
       "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NO_SUCH_PROC' must be declared\n"
       "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"},
      {"declare c constant number := 1; begin c := 2; end;",
       {},
       "ORA-06550: line 1, column 39:\nPLS-00363: expression 'C' cannot be used as an "
       "assignment target"},
  });
  // "end if" is missing, so the ";" after "end" at column 30 is the unexpected symbol, and "if"
  // leads the list of expected symbols.
  OraError e = Error("begin if 1 = 1 then null; end;");
  EXPECT_EQ(e.Code(), 6550);
  EXPECT_EQ(e.Text().rfind("ORA-06550: line 1, column 30:\nPLS-00103: Encountered the symbol "
                           "\";\" when expecting one of the following:\n\n   if",
                           0),
            0u)
      << e.Text();
  // The parse offset is 0-based, one less than the 1-based column 30.
  EXPECT_EQ(e.ParseOffset(), 29);
  // The symbols follow one blank line, indented by three blanks, as Oracle prints them.
  EXPECT_EQ(
      Error("begin end;")
          .Text()
          .rfind("ORA-06550: line 1, column 7:\nPLS-00103: Encountered the symbol \"END\" when "
                 "expecting one of the following:\n\n   ( begin case declare end exception",
                 0),
      0u);
  // "begin null; end" is 15 characters long, so end-of-file is met at column 16.
  EXPECT_EQ(Error("begin null; end").Text().substr(0, 80),
            "ORA-06550: line 1, column 16:\nPLS-00103: Encountered the symbol \"end-of-file\" wh");
  EXPECT_EQ(Error("begin exit; end;").Text(),
            "ORA-06550: line 1, column 7:\nPLS-00376: illegal EXIT/CONTINUE statement; it must "
            "appear inside a loop");
  // EXIT names label a while only b labels a loop; the EXIT stands at column 18.
  EXPECT_EQ(Error("begin <<b>> loop exit a; end loop; end;").Text(),
            "ORA-06550: line 1, column 18:\nPLS-00373: EXIT label 'A' must label a LOOP "
            "statement");
  // The SELECT starts at column 25, just after "begin ".
  EXPECT_EQ(Error("declare n number; begin select 1 from dual; end;").Text(),
            "ORA-06550: line 1, column 25:\nPLS-00428: an INTO clause is expected in this SELECT "
            "statement");
}

// The table is sparse: elements 1 and 3 give a count of 2, first 1 and last 3, and exists(2) is
// false. Reading an element never assigned fails with ORA-01403.
TEST_F(PlSqlBlockTest, IndexByTables) {
  RunCases({
      {"declare type t_tab is table of varchar2(10) index by binary_integer; t t_tab; begin "
       "t(1) := 'a'; t(3) := 'c'; :n := t.count; :f := t.first; :l := t.last; "
       ":s := t(1) || t(3); :e := case when t.exists(2) then 1 else 0 end; end;",
       {},
       "N=2,F=1,L=3,S='ac',E=0"},
      {"declare type t_tab is table of number index by pls_integer; t t_tab; begin "
       ":r := t(5); end;",
       {},
       "ORA-01403: no data found\nORA-06512: at line 1"},
  });
}

TEST_F(PlSqlBlockTest, StatementTypeOfBlocks) {
  // A block that starts with BEGIN has statement type 8, while one that starts with DECLARE has
  // type 9.
  EXPECT_EQ(session_->Prepare("begin null; end;")->StatementType(), 8);
  EXPECT_EQ(session_->Prepare("declare x number; begin null; end;")->StatementType(), 9);
  EXPECT_EQ(session_->Prepare("declare x number; begin null; end;")->FunctionCode(), 34);
}

}  // namespace
}  // namespace engine_test
