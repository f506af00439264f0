// Stored procedures and functions: creation, the catalog, calls from blocks and from SQL, the
// error stack through nested calls, invalid units and runaway recursion.
#include "tests/embedded/engine/plsql_fixture.h"

namespace engine_test {
namespace {

// Fixture with an empty log_t table and a set of stored units. add_log defaults p_s to 'dflt'.
// answer takes no arguments. split_name has IN, OUT and IN OUT parameters. fail_outer calls
// fail_deep(5), and fail_nd raises NO_DATA_FOUND.
class PlSqlStoredTest : public PlSqlTest {
 protected:
  PlSqlStoredTest() {
    Exec("create table log_t (n number, s varchar2(40))");
    Exec(
        "create or replace procedure add_log(p_n in number, p_s in varchar2 default 'dflt') is\n"
        "begin\n"
        "  insert into log_t values (p_n, p_s);\n"
        "end add_log;");
    Exec("create function twice(x number) return number as begin return x * 2; end;");
    Exec("create function answer return number as begin return 42; end;");
    Exec(
        "create procedure split_name(full in varchar2, first out varchar2, rest in out "
        "varchar2) is\n"
        "begin\n"
        "  first := substr(full, 1, instr(full, ' ') - 1);\n"
        "  rest := rest || substr(full, instr(full, ' ') + 1);\n"
        "end;");
    Exec(
        "create procedure fail_deep(code number) is\n"
        "begin\n"
        "  if code > 0 then\n"
        "    raise_application_error(-20000 - code, 'deep ' || code);\n"
        "  end if;\n"
        "end;");
    Exec("create procedure fail_outer is\nbegin\n  null;\n  fail_deep(5);\nend;");
    Exec(
        "create procedure fail_nd is v number; begin select 1 into v from log_t where 1 = 0; "
        "end;");
  }
};

TEST_F(PlSqlStoredTest, CallsWithPositionalNamedDefaultAndOutArguments) {
  struct Case {
    const char* block;
    // Bind values by upper-case placeholder name.
    std::map<std::string, Value> in;
    const char* expected;
  } cases[] = {
      {"begin add_log(1, 'one'); add_log(p_s => 'two', p_n => 2); add_log(3); "
       "select count(*) into :c from log_t where s in ('one', 'two', 'dflt'); end;",
       {},
       "C=3"},
      {"begin :r := twice(21) + twice(twice(1)); end;", {}, "R=46"},
      {"begin :r := answer + answer(); end;", {}, "R=84"},
      {"declare f varchar2(10); r varchar2(20) := 'x-'; begin split_name('Ada Lovelace', f, r); "
       ":f := f; :r := r; end;",
       {},
       "F='Ada',R='x-Lovelace'"},
      {"begin split_name(:full, :f, :r); end;",
       {{"FULL", T("A B")}, {"R", T(">")}},
       "FULL='A B',F='A',R='>B'"},
      {"begin add_log(); end;",
       {},
       "ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to "
       "'ADD_LOG'\nORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"},
      {"begin\n  fail_outer;\nend;",
       {},
       "ORA-20005: deep 5\nORA-06512: at \"ADMIN.FAIL_DEEP\", line 4\n"
       "ORA-06512: at \"ADMIN.FAIL_OUTER\", line 4\nORA-06512: at line 2"},
      {"begin fail_outer; exception when others then :m := sqlerrm; end;",
       {},
       "M='ORA-20005: deep 5'"},
      {"begin fail_nd; exception when no_data_found then :r := 'caught by name'; end;",
       {},
       "R='caught by name'"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.block, c.in), c.expected) << c.block;
}

TEST_F(PlSqlStoredTest, FunctionsCallableFromSql) {
  // log_t holds just (5, 'x') here, so sum(twice(n)) is 10.
  EXPECT_EQ(Text("select twice(4) from dual"), "8");
  Exec("insert into log_t values (5, 'x')");
  EXPECT_EQ(Text("select sum(twice(n)) from log_t"), "10");
  Exec("create function greet(who varchar2) return varchar2 is begin return 'hi ' || who; end;");
  EXPECT_EQ(Text("select greet(s) from log_t"), "hi x");
  Exec(
      "create function boom return number is begin raise_application_error(-20042, 'no'); "
      "end;");
  EXPECT_EQ(Error("select boom() from dual").Code(), 20042);
  // An unhandled NO_DATA_FOUND reads as NULL for that row; the query goes on.
  Exec("insert into log_t values (6, 'y')");
  Exec(
      "create function name_of(k number) return varchar2 is v varchar2(40); begin "
      "select s into v from log_t where n = k; return v; end;");
  EXPECT_EQ(Text("select count(*) || ':' || count(name_of(n - 1)) || ':' || max(name_of(n)) "
                 "from log_t"),
            "2:1:y");
  EXPECT_EQ(Text("select nvl(name_of(99), 'none') from dual"), "none");
  EXPECT_EQ(Run("begin :r := name_of(99); end;"),
            "ORA-01403: no data found\nORA-06512: at \"ADMIN.NAME_OF\", line 1\n"
            "ORA-06512: at line 1");
  // The calling query is mid-step: no writes, no transaction control.
  Exec(
      "create function writes return number is begin insert into log_t values (1, 'w'); "
      "return 1; end;");
  Exec("create function commits return number is begin commit; return 1; end;");
  // Writing during a query gives ORA-14551 and committing gives ORA-14552. Called from a block,
  // the same function runs, and the rollback undoes its insert.
  EXPECT_EQ(Error("select writes() from log_t").Code(), 14551);
  EXPECT_EQ(Error("select commits() from dual").Code(), 14552);
  EXPECT_EQ(Run("begin :r := writes(); rollback; end;"), "R=1");
}

TEST_F(PlSqlStoredTest, CatalogViewsAndDrop) {
  EXPECT_EQ(Text("select object_type from user_objects where object_name = 'ADD_LOG'"),
            "PROCEDURE");
  EXPECT_EQ(Text("select object_type from all_objects where object_name = 'TWICE'"), "FUNCTION");
  EXPECT_EQ(Text("select text from user_source where name = 'FAIL_OUTER' and line = 4"),
            "  fail_deep(5);\n");
  EXPECT_EQ(Text("select count(*) from user_source where name = 'FAIL_OUTER'"), "5");
  // CREATE without OR REPLACE on an existing name fails with ORA-00955. After the drop, dropping
  // it as either a procedure or a function gives ORA-04043.
  EXPECT_EQ(Error("create procedure add_log is begin null; end;").Code(), 955);
  Exec("create or replace procedure add_log is begin null; end;");
  EXPECT_EQ(Run("begin add_log; end;"), "");
  Exec("drop procedure add_log");
  EXPECT_EQ(Error("drop procedure add_log").Code(), 4043);
  EXPECT_EQ(Error("drop function add_log").Code(), 4043);
  EXPECT_EQ(Run("begin add_log; end;"),
            "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'ADD_LOG' must be declared\n"
            "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored");
}

TEST_F(PlSqlStoredTest, CompilationErrorsKeepAnInvalidUnit) {
  // The syntax error still creates the procedure, marked invalid. Any call then fails with
  // PLS-00905 until valid source replaces it, which also clears its USER_ERRORS rows.
  OraError e = Error("create or replace procedure broken is begin x := ; end;");
  EXPECT_EQ(e.Text(), "ORA-24344: success with compilation error");
  EXPECT_EQ(Text("select object_type from user_objects where object_name = 'BROKEN'"), "PROCEDURE");
  EXPECT_EQ(Run("begin broken; end;"),
            "ORA-06550: line 1, column 7:\nPLS-00905: object ADMIN.BROKEN is invalid\n"
            "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored");
  EXPECT_EQ(Text("select line || ':' || position || ' ' || substr(text, 1, 40) from user_errors "
                 "where name = 'BROKEN'"),
            "1:32 PLS-00103: Encountered the symbol \";\" wh");
  Exec("create or replace procedure broken is begin null; end;");
  EXPECT_EQ(Text("select count(*) from user_errors where name = 'BROKEN'"), "0");
  EXPECT_EQ(Run("begin broken; end;"), "");
}

// Names are resolved when the unit is created: an undeclared one leaves it INVALID with its
// errors in USER_ERRORS, as Oracle's compiler does.
TEST_F(PlSqlStoredTest, UndeclaredNamesAreCompilationErrors) {
  struct Case {
    const char* source;  // after "create or replace "
    const char* errors;  // USER_ERRORS as line:position text, by sequence
  } cases[] = {
      {"procedure bad is\nbegin\n  ghost := 1;\nend;",
       "3:3 PLS-00201: identifier 'GHOST' must be declared|3:3 PL/SQL: Statement ignored"},
      {"procedure bad(p number) is\nbegin\n  add_log(p + nope);\nend;",
       "3:15 PLS-00201: identifier 'NOPE' must be declared|3:3 PL/SQL: Statement ignored"},
      {"procedure bad is\nbegin\n  if p_x > 0 then null; end if;\nend;",
       "3:6 PLS-00201: identifier 'P_X' must be declared|3:3 PL/SQL: Statement ignored"},
      {"procedure bad is\nbegin\n  no_such_proc(1);\nend;",
       "3:3 PLS-00201: identifier 'NO_SUCH_PROC' must be declared|3:3 PL/SQL: Statement ignored"},
      {"function bad return number is\n  v number := w * 2;\nbegin\n  return v;\nend;",
       "2:15 PLS-00201: identifier 'W' must be declared|2:3 PL/SQL: Item ignored"},
      {"procedure bad is\nbegin\n  select 1 into v_out from dual;\nend;",
       "3:17 PLS-00201: identifier 'V_OUT' must be declared|3:3 PL/SQL: Statement ignored"},
      {"procedure bad is\nbegin\n  for i in 1 .. 2 loop\n    null;\n  end loop;\n"
       "  raise oops;\nend;",
       "6:9 PLS-00201: identifier 'OOPS' must be declared|6:3 PL/SQL: Statement ignored"},
  };
  // Each case must give exactly two errors (checked in ALL_ERRORS), leave BAD INVALID and make a
  // call fail. Positions count from the unit's own text: in "  v number := w * 2;" the w is column
  // 15.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Error(std::string("create or replace ") + c.source).Text(),
              "ORA-24344: success with compilation error");
    std::string errors;
    for (const Row& r : Query("select line || ':' || position || ' ' || text from user_errors "
                              "where name = 'BAD' order by sequence"))
      errors += (errors.empty() ? "" : "|") + r[0].AsBytes();
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(Text("select status from user_objects where object_name = 'BAD'"), "INVALID");
    EXPECT_EQ(Text("select count(*) from all_errors where name = 'BAD'"), "2");
    EXPECT_EQ(Run("begin bad; end;"),
              "ORA-06550: line 1, column 7:\nPLS-00905: object ADMIN.BAD is invalid\n"
              "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored");
    // The first character of the source picks the DROP kind: 'p' for procedure, otherwise
    // function.
    Exec(std::string("drop ") + (c.source[0] == 'p' ? "procedure" : "function") + " bad");
  }
  // After the drop, a plain CREATE succeeds but compiles with errors. A call to the invalid
  // function from SQL then reports ORA-06575.
  EXPECT_EQ(Error("create function bad return number is begin return nope; end;").Code(), 24344);
  EXPECT_EQ(Error("select bad() from dual").Text(),
            "ORA-06575: Package or function BAD is in an invalid state");
  // Correct source makes it valid again.
  Exec(
      "create or replace function bad return number is\n  v number := 2;\nbegin\n  return v;\n"
      "end;");
  EXPECT_EQ(Text("select status from user_objects where object_name = 'BAD'"), "VALID");
  EXPECT_EQ(Text("select count(*) from user_errors where name = 'BAD'"), "0");
  EXPECT_EQ(Text("select bad() from dual"), "2");
}

// Parameters, locals, loop variables, cursor records, exceptions, recursion and built-ins are
// all declared: such units compile cleanly.
TEST_F(PlSqlStoredTest, DeclaredNamesCompileCleanly) {
  Error(
      "create or replace function fine(p_n number) return number is\n"
      "  total number := p_n;\n"
      "  cursor c is select n from log_t;\n"
      "  type num_tab is table of number index by pls_integer;\n"
      "  t num_tab;\n"
      "  oops exception;\n"
      "  r log_t%rowtype;\n"
      "begin\n"
      "  for i in 1 .. p_n loop total := total + i; t(i) := i; end loop;\n"
      "  for rec in c loop total := total + rec.n; end loop;\n"
      "  for rec in (select n from log_t) loop total := total + rec.n; end loop;\n"
      "  select count(*) into r.n from log_t where n = p_n;\n"
      "  dbms_output.put_line(to_char(t.count) || sysdate);\n"
      "  if total < 0 then raise oops; end if;\n"
      "  if p_n > 10 then return fine(p_n - 1); end if;\n"
      "  add_log(total);\n"
      "  return total + twice(1) + answer;\n"
      "exception when oops or no_data_found then return -1;\n"
      "end;");
  // The unit must be VALID, and any USER_ERRORS row is reported as a failure with its text.
  EXPECT_EQ(Text("select status from user_objects where object_name = 'FINE'"), "VALID");
  for (const Row& r : Query("select line || ':' || position || ' ' || text from user_errors"))
    ADD_FAILURE() << r[0].AsBytes();
  // Trace with log_t empty: total starts at 3, the loop adds 1 + 2 + 3 for 9, the cursor loops add
  // nothing, and the function returns 9 + twice(1) + answer = 9 + 2 + 42 = 53.
  EXPECT_EQ(Run("begin :r := fine(3); end;"), "R=53");
}

// A unit naming one created later is invalid until then, and compiles again when called.
TEST_F(PlSqlStoredTest, InvalidUnitRecompilesWhenWhatItNamesExists) {
  // early names a procedure that does not exist yet, so it is created INVALID. Calling it after
  // later exists compiles it again and runs it, logging one 'later' row.
  EXPECT_EQ(Error("create procedure early is begin later(1); end;").Code(), 24344);
  EXPECT_EQ(Run("begin early; end;"),
            "ORA-06550: line 1, column 7:\nPLS-00905: object ADMIN.EARLY is invalid\n"
            "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored");
  Exec("create procedure later(n number) is begin add_log(n, 'later'); end;");
  EXPECT_EQ(Run("begin early; end;"), "");
  EXPECT_EQ(Text("select count(*) from log_t where s = 'later'"), "1");
}

TEST_F(PlSqlStoredTest, RunawayRecursionStopsWithAnError) {
  Exec("create function down(n number) return number is begin return down(n + 1); end;");
  // Recursion with no base case ends in an error with code 36, which the single null bind for :r
  // lets the block report.
  EXPECT_EQ(Error("begin :r := down(0); end;", {Value()}).Code(), 36);
  Exec(
      "create function fact(n number) return number is begin if n <= 1 then return 1; end if; "
      "return n * fact(n - 1); end;");
  // 20! = 2432902008176640000 comes back exactly, so NUMBER holds all 19 digits.
  EXPECT_EQ(Run("begin :r := fact(20); end;"), "R=2432902008176640000");
  EXPECT_EQ(Text("select fact(5) from dual"), "120");
}

}  // namespace
}  // namespace engine_test
