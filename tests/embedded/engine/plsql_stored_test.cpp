// Stored procedures and functions: creation, the catalog, calls from blocks and from SQL, the
// error stack through nested calls, invalid units and runaway recursion.
#include "tests/embedded/engine/plsql_fixture.h"

namespace engine_test {
namespace {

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
  EXPECT_EQ(Text("select twice(4) from dual"), "8");
  Exec("insert into log_t values (5, 'x')");
  EXPECT_EQ(Text("select sum(twice(n)) from log_t"), "10");
  Exec("create function greet(who varchar2) return varchar2 is begin return 'hi ' || who; end;");
  EXPECT_EQ(Text("select greet(s) from log_t"), "hi x");
  Exec(
      "create function boom return number is begin raise_application_error(-20042, 'no'); "
      "end;");
  EXPECT_EQ(Error("select boom() from dual").Code(), 20042);
  // The calling query is mid-step: no writes, no transaction control.
  Exec(
      "create function writes return number is begin insert into log_t values (1, 'w'); "
      "return 1; end;");
  Exec("create function commits return number is begin commit; return 1; end;");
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

TEST_F(PlSqlStoredTest, RunawayRecursionStopsWithAnError) {
  Exec("create function down(n number) return number is begin return down(n + 1); end;");
  EXPECT_EQ(Error("begin :r := down(0); end;", {Value()}).Code(), 36);
  Exec(
      "create function fact(n number) return number is begin if n <= 1 then return 1; end if; "
      "return n * fact(n - 1); end;");
  EXPECT_EQ(Run("begin :r := fact(20); end;"), "R=2432902008176640000");
  EXPECT_EQ(Text("select fact(5) from dual"), "120");
}

}  // namespace
}  // namespace engine_test
