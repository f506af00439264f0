// Local subprograms declared in a block: procedures and functions, parameters of every mode,
// recursion, forward declarations, the scopes they see, and the errors Oracle's compiler gives.
#include "tests/embedded/engine/plsql_fixture.h"

namespace engine_test {
namespace {

class PlSqlSubprogramsTest : public PlSqlTest {};

TEST_F(PlSqlSubprogramsTest, LocalProceduresAndFunctions) {
  struct Case {
    const char* block;
    const char* expected;
  } cases[] = {
      // A function in an expression, with and without parentheses, and a default.
      {"declare\n  function twice(x number, k number default 2) return number is\n"
       "  begin return x * k; end;\n  function one return number is begin return 1; end;\n"
       "begin :r := twice(20) + one + twice(1, 1) + one(); end;",
       "R=43"},
      // OUT and IN OUT parameters; the procedure sees and changes the block's variables.
      {"declare\n  total number := 10;\n  procedure add(n in number, before out number, "
       "doubled in out number) is\n  begin before := total; total := total + n; "
       "doubled := doubled * 2; end;\n  b number; d number := 4;\n"
       "begin add(5, b, d); :r := total || '/' || b || '/' || d; end;",
       "ORA-06550: line 5, column 3:\nPLS-00103: Encountered the symbol \"B\" when expecting "
       "one of the following:\n\n   begin end function pragma procedure"},
      {"declare\n  total number := 10;\n  b number; d number := 4;\n  procedure add(n in "
       "number, before out number, doubled in out number) is\n  begin before := total; "
       "total := total + n; doubled := doubled * 2; end;\n"
       "begin add(5, b, d); :r := total || '/' || b || '/' || d; end;",
       "R='15/10/8'"},
      // Recursion, and a local variable of the subprogram hiding the block's.
      {"declare\n  x number := 100;\n  function fact(n pls_integer) return number is\n"
       "    x number := n;\n  begin\n    if n <= 1 then return 1; end if;\n"
       "    return x * fact(n - 1);\n  end;\nbegin :r := fact(10) || ',' || x; end;",
       "R='3628800,100'"},
      // Mutual recursion through a forward declaration.
      {"declare\n  function is_odd(n number) return boolean;\n"
       "  function is_even(n number) return boolean is\n  begin\n"
       "    if n = 0 then return true; end if;\n    return is_odd(n - 1);\n  end;\n"
       "  function is_odd(n number) return boolean is\n  begin\n"
       "    if n = 0 then return false; end if;\n    return is_even(n - 1);\n  end;\n"
       "begin if is_even(10) and is_odd(7) then :r := 'ok'; end if; end;",
       "R='ok'"},
      // A subprogram nested in a subprogram, and RETURN leaving a procedure early.
      {"declare\n  procedure outer_p(s in out varchar2) is\n"
       "    procedure inner_p is begin s := s || 'i'; return; s := 'never'; end;\n"
       "  begin inner_p; inner_p; s := s || 'o'; end;\n  v varchar2(10) := '>';\n"
       "begin outer_p(v); :r := v; end;",
       "ORA-06550: line 5, column 3:\nPLS-00103: Encountered the symbol \"V\" when expecting "
       "one of the following:\n\n   begin end function pragma procedure"},
      {"declare\n  v varchar2(10) := '>';\n  procedure outer_p(s in out varchar2) is\n"
       "    procedure inner_p is begin s := s || 'i'; return; s := 'never'; end;\n"
       "  begin inner_p; inner_p; s := s || 'o'; end;\n"
       "begin outer_p(v); :r := v; end;",
       "R='>iio'"},
      // Host binds are visible inside a local subprogram of the block.
      {"declare procedure set_it is begin :r := 'from inside'; end; begin set_it; end;",
       "R='from inside'"},
      // A local procedure hides a stored one and a built-in of the same name.
      {"declare procedure put_line(s varchar2) is begin :r := 'local ' || s; end;\n"
       "begin put_line('call'); end;",
       "R='local call'"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.block), c.expected) << c.block;
}

TEST_F(PlSqlSubprogramsTest, ErrorsOfLocalSubprograms) {
  struct Case {
    const char* block;
    const char* expected;
  } cases[] = {
      {"declare\n  procedure p;\nbegin p; end;",
       "ORA-06550: line 2, column 3:\nPLS-00328: A subprogram body must be defined for the "
       "forward declaration of P."},
      {"declare function f return number is begin return 1; end;\nbegin f; end;",
       "ORA-06550: line 2, column 7:\nPLS-00221: 'F' is not a procedure or is undefined\n"
       "ORA-06550: line 2, column 7:\nPL/SQL: Statement ignored"},
      {"declare procedure p(a number) is begin null; end;\nbegin p(1, 2); end;",
       "ORA-06550: line 2, column 7:\nPLS-00306: wrong number or types of arguments in call to "
       "'P'\nORA-06550: line 2, column 7:\nPL/SQL: Statement ignored"},
      {"declare function f return number is begin null; end;\nbegin :r := f; end;",
       "ORA-06503: PL/SQL: Function returned without value\nORA-06512: at line 2"},
      // An unhandled error leaves one ORA-06512 line per frame.
      {"declare\n  procedure p is\n  begin\n    raise_application_error(-20001, 'inner');\n"
       "  end;\nbegin\n  p;\nend;",
       "ORA-20001: inner\nORA-06512: at line 4\nORA-06512: at line 7"},
      {"declare\n  function f return number is begin return 1; end;\n  v number;\n"
       "begin select f into v from dual; end;",
       "ORA-06550: line 3, column 3:\nPLS-00103: Encountered the symbol \"V\" when expecting "
       "one of the following:\n\n   begin end function pragma procedure"},
      {"declare\n  v number;\n  function f return number is begin return 1; end;\n"
       "begin\n  select f into v from dual;\nend;",
       "ORA-06550: line 5, column 10:\nPLS-00231: function 'F' may not be used in SQL\n"
       "ORA-06550: line 5, column 3:\nPL/SQL: Statement ignored"},
      {"declare\n  procedure p(a number) is begin null; end;\n"
       "  procedure p(a varchar2) is begin null; end;\nbegin p(1); end;",
       "ORA-06550: line 3, column 3:\nPLS-00999: implementation restriction (may be temporary) "
       "overloaded subprograms are not supported"},
      // EXIT cannot leave a subprogram for a loop around its declaration.
      {"begin loop declare procedure p is begin exit; end; begin p; end; end loop; end;",
       "ORA-06550: line 1, column 41:\nPLS-00376: illegal EXIT/CONTINUE statement; it must "
       "appear inside a loop"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.block), c.expected) << c.block;
}

TEST_F(PlSqlSubprogramsTest, RunawayRecursionIsBounded) {
  EXPECT_EQ(Run("declare function f(n number) return number is begin return f(n + 1); end;\n"
                "begin :r := f(1); end;")
                .substr(0, 62),
            "ORA-00036: maximum number of recursive SQL levels (100) exceed");
}

// Stored units may declare subprograms too; their lines are the stored unit's.
TEST_F(PlSqlSubprogramsTest, SubprogramsOfStoredUnits) {
  Exec(
      "create or replace function digits(n number) return varchar2 is\n"
      "  r varchar2(40);\n"
      "  function one(d pls_integer) return varchar2 is\n"
      "  begin\n"
      "    if d > 9 then raise_application_error(-20002, 'digit ' || d); end if;\n"
      "    return chr(48 + d);\n"
      "  end;\n"
      "  procedure walk(m number, acc in out varchar2) is\n"
      "  begin\n"
      "    if m >= 10 then walk(trunc(m / 10), acc); end if;\n"
      "    acc := acc || one(mod(m, 10));\n"
      "  end;\n"
      "begin\n"
      "  walk(n, r);\n"
      "  return r;\n"
      "end;");
  EXPECT_EQ(Text("select status from user_objects where object_name = 'DIGITS'"), "VALID");
  EXPECT_EQ(Text("select digits(90210) from dual"), "90210");
  EXPECT_EQ(Run("begin :r := digits(7); end;"), "R='7'");
  // A stored unit naming an undeclared identifier inside a local subprogram does not compile.
  EXPECT_EQ(Error("create or replace procedure bad is\n  procedure p is\n  begin\n"
                  "    ghost := 1;\n  end;\nbegin\n  p;\nend;")
                .Code(),
            24344);
  EXPECT_EQ(Text("select line || ':' || position || ' ' || text from user_errors where name = "
                 "'BAD' and sequence = 1"),
            "4:5 PLS-00201: identifier 'GHOST' must be declared");
}

}  // namespace
}  // namespace engine_test
