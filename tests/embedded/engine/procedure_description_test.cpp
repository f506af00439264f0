// Session::DescribeProcedure: argument lists of stored units as a describe call reports them,
// including anchored types, defaults and modes, and the errors for names that describe nothing.
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

using ociembedded::ArgumentDescription;

// pos name type(code) mode default size/precision/scale/radix, one argument per line.
std::string Show(const ociembedded::ProcedureDescription& d) {
  std::string out;
  for (const ArgumentDescription& a : d.arguments) {
    // The mode enum is cast to int so it prints as a number, and an empty name prints as "-". For
    // example, "1 P_ID NUMBER(2) 0 - 0/8/0/10" reads as position 1, name P_ID, type NUMBER with
    // code 2, mode 0, no default, size 0, precision 8, scale 0 and radix 10.
    out += std::to_string(a.position) + " " + (a.name.empty() ? "-" : a.name) + " " + a.type_name +
           "(" + std::to_string(a.data_type) + ") " + std::to_string(static_cast<int>(a.mode)) +
           (a.has_default ? " d " : " - ") + std::to_string(a.data_size) + "/" +
           std::to_string(a.precision) + "/" + std::to_string(a.scale) + "/" +
           std::to_string(a.radix) + "\n";
  }
  return out;
}

// Each test gets a fresh fixture: one table and a set of units whose arguments cover anchored
// types, defaults, all three modes, a function result, an empty argument list and a public
// synonym. The invalid unit odd is also created here, so the error test can use it.
class ProcedureDescriptionTest : public EngineTest {
 protected:
  ProcedureDescriptionTest() {
    Exec("create table acct (id number(8) not null, owner varchar2(30), opened date)");
    // p_id is anchored to acct.id, a number(8), so its description carries precision 8. Both
    // "default user" and ":= true" mark an argument as defaulted, which shows as the "d" on
    // P_OWNER and P_FLAG.
    Exec(
        "create procedure open_acct(p_id in acct.id%type, p_owner varchar2 default user,\n"
        "  p_when out date, p_note in out nocopy varchar2, p_flag boolean := true) is\n"
        "begin null; end;");
    Exec(
        "create function balance(p_id pls_integer, p_ratio number(5,2)) return number is\n"
        "begin return 0; end;");
    Exec("create procedure ping is begin null; end;");
    Exec("create function stamp return timestamp is begin return systimestamp; end;");
    // Seven arguments, one for each of seven further types. The views test counts these same seven
    // rows for FEED.
    Exec(
        "create procedure feed(c out sys_refcursor, r acct%rowtype, n integer, b blob, "
        "t clob, ch char, rw raw) is begin null; end;");
    // The synonym is public, so the bare name "bal" must resolve through it to ADMIN.BALANCE and
    // give the same description.
    Exec("create public synonym bal for balance");
    // Unknown types leave the unit created with compilation errors (PLS-00201).
    EXPECT_EQ(Error("create procedure odd(x nosuchtype, y missing.col%type, z acct.nocol%type) "
                    "is begin null; end;")
                  .Code(),
              24344);
  }
};

TEST_F(ProcedureDescriptionTest, ReportsEachArgumentOfAUnit) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"open_acct",
       "1 P_ID NUMBER(2) 0 - 0/8/0/10\n"
       "2 P_OWNER VARCHAR2(1) 0 d 0/0/0/0\n"
       "3 P_WHEN DATE(12) 1 - 0/0/0/0\n"
       "4 P_NOTE VARCHAR2(1) 2 - 0/0/0/0\n"
       "5 P_FLAG PL/SQL BOOLEAN(252) 0 d 0/0/0/0\n"},
      // A function's result comes first, at position 0 without a name.
      {"balance",
       "0 - NUMBER(2) 0 - 0/0/0/10\n"
       "1 P_ID PLS_INTEGER(3) 0 - 0/0/0/10\n"
       "2 P_RATIO NUMBER(2) 0 - 0/5/2/10\n"},
      // No arguments: one placeholder entry of type 0.
      {"ping", "1 - (0) 0 - 0/0/0/0\n"},
      {"stamp", "0 - TIMESTAMP(180) 0 - 0/0/0/0\n"},
      {"feed",
       "1 C REF CURSOR(102) 1 - 0/0/0/0\n"
       "2 R PL/SQL RECORD(250) 0 - 0/0/0/0\n"
       "3 N NUMBER(2) 0 - 0/38/0/10\n"
       "4 B BLOB(113) 0 - 0/0/0/0\n"
       "5 T CLOB(112) 0 - 0/0/0/0\n"
       "6 CH CHAR(96) 0 - 0/0/0/0\n"
       "7 RW RAW(23) 0 - 0/0/0/0\n"},
      // Owner-qualified, quoted and through a public synonym.
      {"ADMIN.Ping", "1 - (0) 0 - 0/0/0/0\n"},
      {"\"ADMIN\".\"PING\"", "1 - (0) 0 - 0/0/0/0\n"},
      {"bal",
       "0 - NUMBER(2) 0 - 0/0/0/10\n"
       "1 P_ID PLS_INTEGER(3) 0 - 0/0/0/10\n"
       "2 P_RATIO NUMBER(2) 0 - 0/5/2/10\n"},
  };
  // Every case is checked even after one fails. SCOPED_TRACE tags each failure with the name that
  // was described.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(session_->DescribeProcedure(c.name)), c.expected);
  }
}

// Anchored argument types are resolved against the table's current columns.
TEST_F(ProcedureDescriptionTest, AnchoredTypesFollowTheTable) {
  auto d = session_->DescribeProcedure("open_acct");
  ASSERT_EQ(d.arguments.size(), 5u);
  EXPECT_EQ(d.owner, "ADMIN");
  EXPECT_EQ(d.name, "OPEN_ACCT");
  EXPECT_FALSE(d.is_function);
  // Replacing the unit changes its argument list to one VARCHAR2 anchored to owner, so the size
  // becomes 30.
  Exec("create or replace procedure open_acct(o acct.owner%type) is begin null; end;");
  EXPECT_EQ(Show(session_->DescribeProcedure("open_acct")), "1 O VARCHAR2(1) 0 - 30/0/0/0\n");
  // The table is dropped and recreated with a wider owner column, and open_acct is not recompiled.
  // Describe still reports the new size 60, so the anchor is read from the column as it is now.
  Exec("drop table acct");
  Exec("create table acct (owner varchar2(60))");
  EXPECT_EQ(Show(session_->DescribeProcedure("open_acct")), "1 O VARCHAR2(1) 0 - 60/0/0/0\n");
}

TEST_F(ProcedureDescriptionTest, NamesThatDescribeNothing) {
  try {
    // The create can throw because the body does not compile. The unit must still exist, so that
    // describing it gives 24372 and not 4043.
    Exec("create procedure broken is begin x := ; end;");
  } catch (const ociembedded::OraError&) {
    // created with compilation errors, as intended
  }
  // Names that match nothing, or match something that is not a procedure, give 4043 with the name
  // upper-cased in the text. This holds for a table, a wrong owner, three-part names and the empty
  // string. Units that exist but did not compile give 24372.
  struct Case {
    const char* name;
    int code;
    const char* text;
  } cases[] = {
      {"nothing_here", 4043, "ORA-04043: object NOTHING_HERE does not exist"},
      {"acct", 4043, "ORA-04043: object ACCT does not exist"},  // a table is no procedure
      {"other.ping", 4043, "ORA-04043: object OTHER.PING does not exist"},
      {"a.b.c", 4043, "ORA-04043: object A.B.C does not exist"},
      {"", 4043, "ORA-04043: object  does not exist"},
      {"broken", 24372, "ORA-24372: invalid object for describe"},
      {"odd", 24372, "ORA-24372: invalid object for describe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      session_->DescribeProcedure(c.name);
      ADD_FAILURE() << "no error";
    } catch (const ociembedded::OraError& e) {
      EXPECT_EQ(e.Code(), c.code);
      EXPECT_EQ(e.Text(), c.text);
    }
  }
}

TEST_F(ProcedureDescriptionTest, ArgumentsViewsListTheSameDescription) {
  // Each row is flattened to text: NULL becomes "~", integers print in decimal, everything else
  // prints as bytes, and every value is followed by one space.
  auto rows = [&](const std::string& sql) {
    std::string out;
    for (const ociembedded::Row& r : Query(sql)) {
      for (const Value& v : r)
        out += (v.IsNull()                         ? "~"
                : v.kind() == Value::Kind::Integer ? std::to_string(v.AsInteger())
                                                   : v.AsBytes()) +
               " ";
      out += "\n";
    }
    return out;
  };
  // The views hold the describe data in another form. Zero precision, scale or radix become NULL,
  // the mode is a word, and has_default becomes Y/N. A function result is listed at position 0 and
  // sequence 1, and PING's empty list is a single row with a NULL type.
  EXPECT_EQ(rows("select object_name, argument_name, position, sequence, data_level, data_type, "
                 "defaulted, in_out, data_length, data_precision, data_scale, radix "
                 "from user_arguments where object_name in ('OPEN_ACCT', 'BALANCE', 'PING') "
                 "order by object_name, sequence"),
            "BALANCE ~ 0 1 0 NUMBER N IN ~ ~ ~ 10 \n"
            "BALANCE P_ID 1 2 0 PLS_INTEGER N IN ~ ~ ~ 10 \n"
            "BALANCE P_RATIO 2 3 0 NUMBER N IN ~ 5 2 10 \n"
            "OPEN_ACCT P_ID 1 1 0 NUMBER N IN ~ 8 0 10 \n"
            "OPEN_ACCT P_OWNER 2 2 0 VARCHAR2 Y IN ~ ~ ~ ~ \n"
            "OPEN_ACCT P_WHEN 3 3 0 DATE N OUT ~ ~ ~ ~ \n"
            "OPEN_ACCT P_NOTE 4 4 0 VARCHAR2 N IN/OUT ~ ~ ~ ~ \n"
            "OPEN_ACCT P_FLAG 5 5 0 PL/SQL BOOLEAN Y IN ~ ~ ~ ~ \n"
            "PING ~ 1 1 0 ~ N IN ~ ~ ~ ~ \n");
  try {
    // broken is created again because the fixture does not create it, and this test cannot see the
    // one made in the other test.
    Exec("create procedure broken is begin x := ; end;");
  } catch (const ociembedded::OraError&) {
  }
  EXPECT_EQ(Text("select count(*) from all_arguments where object_name = 'BROKEN'"), "0")
      << "a unit that does not compile lists nothing";
  // FEED has seven arguments, so dba_arguments lists one row for each of them.
  EXPECT_EQ(Text("select count(*) from dba_arguments where owner = 'ADMIN' and object_name = "
                 "'FEED'"),
            "7");
}

}  // namespace
}  // namespace engine_test
