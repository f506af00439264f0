// Packages: definition and body, state kept per session, public and private members, calls from
// blocks and from SQL, initialization, the dictionary, DROP, and the errors of a package that
// does not compile, has no body or was recompiled by another session.
#include "tests/embedded/engine/plsql_fixture.h"

namespace engine_test {
namespace {

// Fixture with acct row 1 at balance 100 and package bank. Its spec has a public variable, a
// constant of 500, an exception, an index-by table and three subprograms. Its body adds the
// private started and count_call plus an initialization section.
class PlSqlPackagesTest : public PlSqlTest {
 protected:
  PlSqlPackagesTest() {
    Exec("create table acct (id number primary key, bal number)");
    Exec("insert into acct values (1, 100)");
    Exec("commit");
    Exec(
        "create or replace package bank is\n"
        "  calls number := 0;\n"
        "  limit_amt constant number := 500;\n"
        "  overdrawn exception;\n"
        "  type id_tab is table of number index by pls_integer;\n"
        "  last_ids id_tab;\n"
        "  procedure deposit(p_id number, amt number);\n"
        "  function balance(p_id number) return number;\n"
        "  function fee return number;\n"
        "end bank;");
    // deposit and balance bump calls through count_call, but fee does not. deposit calls
    // count_call before the limit check, so an overdraft still counts. The trailing begin sets
    // calls to 100, so counts in a fresh session start from there. last_ids(count + 1) appends
    // each deposited id.
    Exec(
        "create or replace package body bank is\n"
        "  started varchar2(20);\n"
        "  procedure count_call is begin calls := calls + 1; end;\n"
        "  procedure deposit(p_id number, amt number) is\n"
        "  begin\n"
        "    count_call;\n"
        "    if amt > limit_amt then raise overdrawn; end if;\n"
        "    update acct set bal = bal + amt where id = p_id;\n"
        "    last_ids(last_ids.count + 1) := p_id;\n"
        "  end;\n"
        "  function balance(p_id number) return number is\n"
        "    b number;\n"
        "  begin\n"
        "    count_call;\n"
        "    select bal into b from acct where id = p_id;\n"
        "    return b;\n"
        "  end;\n"
        "  function fee return number is begin return 2; end;\n"
        "begin\n"
        "  started := 'yes';\n"
        "  calls := 100;\n"
        "end bank;");
  }
};

// Trace: two deposits take the balance from 100 to 155 and calls from 100 to 103 with the balance
// call, and last_ids holds two ids. The third case reads 103 and id 1 and then resets calls to 0,
// so the fourth gives 0 + fee = 2.
TEST_F(PlSqlPackagesTest, StateMembersAndCalls) {
  struct Case {
    const char* block;
    const char* expected;
  } cases[] = {
      // Initialization ran once, at first use.
      {"begin :r := bank.calls; end;", "R=100"},
      {"begin bank.deposit(1, 50); bank.deposit(p_id => 1, amt => 5); "
       ":r := bank.balance(1) || ',' || bank.calls || ',' || bank.last_ids.count; end;",
       "R='155,103,2'"},
      // State lasts for the session, across calls.
      {"begin :r := bank.calls || ',' || bank.last_ids(2); bank.calls := 0; end;", "R='103,1'"},
      {"begin :r := bank.calls + bank.fee; end;", "R=2"},
      // A package exception, raised inside and caught outside by its qualified name.
      {"begin bank.deposit(1, 1000); exception when bank.overdrawn then :r := 'over'; end;",
       "R='over'"},
      // Constants are constants; private members are not reachable from outside.
      {"begin bank.limit_amt := 1; end;",
       "ORA-06550: line 1, column 7:\nPLS-00363: expression 'LIMIT_AMT' cannot be used as an "
       "assignment target"},
      {"begin bank.count_call; end;",
       "ORA-06550: line 1, column 7:\nPLS-00302: component 'COUNT_CALL' must be declared\n"
       "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"},
      {"begin :r := bank.started; end;",
       "ORA-06550: line 1, column 18:\nPLS-00302: component 'STARTED' must be declared\n"
       "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"},
      {"begin :r := admin.bank.fee(); end;", "R=2"},
  };
  // The block is streamed so a failure names its case.
  for (const Case& c : cases) EXPECT_EQ(Run(c.block), c.expected) << c.block;
  // Another session has its own state.
  auto other = Logon("admin", "secret");
  auto st = other->Prepare("begin :r := bank.calls; end;");
  std::vector<std::vector<Value>> out;
  st->Execute({Value()}, &out);
  EXPECT_EQ(Show(out[0][0]), "100");
}

TEST_F(PlSqlPackagesTest, CursorsExceptionsAndPrivileges) {
  // With row 2 at 7, curs.total sums 100 + 7 = 107.
  Exec("insert into acct values (2, 7)");
  Exec("commit");
  // A cursor of the package's definition, used by its body (OPEN/FETCH and a cursor FOR loop).
  Exec(
      "create package curs is\n  cursor c is select id, bal from acct order by id;\n"
      "  function first_id return number;\n  function total return number;\nend;");
  // first_id opens and closes c explicitly. total's FOR loop opens and closes it implicitly, so
  // c%isopen is false afterwards and :o is set.
  Exec(
      "create package body curs is\n"
      "  function first_id return number is r c%rowtype;\n"
      "  begin open c; fetch c into r; close c; return r.id; end;\n"
      "  function total return number is t number := 0;\n"
      "  begin for r in c loop t := t + r.bal; end loop; return t; end;\nend;");
  EXPECT_EQ(Run("begin :r := curs.first_id || '/' || curs.total; if not curs.c%isopen then "
                ":o := 'closed'; end if; end;"),
            "R='1/107',O='closed'");
  // A user-declared exception raised without an error number has SQLCODE 1.
  EXPECT_EQ(Run("begin raise bank.overdrawn; exception when bank.overdrawn then :r := sqlcode; "
                "end;"),
            "R=1");
  // EXECUTE on the package lets another user run it, with the owner's rights on ACCT.
  Exec("create user clerk identified by pw");
  Exec("grant create session to clerk");
  auto clerk = Logon("clerk", "pw");
  // Runs a block in clerk's session with a null for each placeholder. It returns the first out
  // value shown as text, an empty string when there are no out values, or the error text.
  auto call = [&](const std::string& block) {
    try {
      auto st = clerk->Prepare(block);
      std::vector<std::vector<Value>> out;
      st->Execute(std::vector<Value>(st->Placeholders().size()), &out);
      return out.empty() ? std::string() : Show(out[0][0]);
    } catch (const OraError& e) {
      return e.Text();
    }
  };
  // Before the grant, clerk cannot resolve the name at all, so the call fails at compile time with
  // PLS-00201.
  EXPECT_EQ(call("begin admin.bank.deposit(1, 1); end;"),
            "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'ADMIN.BANK.DEPOSIT' must be "
            "declared\nORA-06550: line 1, column 7:\nPL/SQL: Statement ignored");
  Exec("grant execute on bank to clerk");
  // After the grant, deposit runs with the owner's rights on ACCT and the balance goes from 100 to
  // 101.
  EXPECT_EQ(call("begin admin.bank.deposit(1, 1); :r := admin.bank.balance(1); end;"), "101");
}

TEST_F(PlSqlPackagesTest, FunctionsFromSql) {
  // balance 100 plus fee 2; an unknown package member in SQL gives ORA-00904.
  EXPECT_EQ(Text("select bank.balance(1) + bank.fee() from dual"), "102");
  EXPECT_EQ(Text("select admin.bank.fee() from dual"), "2");
  EXPECT_EQ(Error("select bank.nothing(1) from dual").Code(), 904);
  // A public function named unqualified inside the package body's SQL.
  Exec(
      "create or replace package body bank is\n"
      "  procedure deposit(p_id number, amt number) is\n"
      "  begin update acct set bal = bal + amt + fee where id = p_id; end;\n"
      "  function balance(p_id number) return number is b number;\n"
      "  begin select bal + fee into b from acct where id = p_id; return b; end;\n"
      "  function fee return number is begin return 2; end;\n"
      "end;");
  // Trace: deposit sets the balance to 100 + 10 + 2 = 112, and balance returns 112 + 2 = 114.
  EXPECT_EQ(Run("begin bank.deposit(1, 10); :r := bank.balance(1); end;"), "R=114");
}

TEST_F(PlSqlPackagesTest, DictionaryAndDrop) {
  // Because the listagg orders by object_type, 'PACKAGE' sorts before 'PACKAGE BODY'.
  EXPECT_EQ(Text("select listagg(object_type || ':' || status, ',') within group (order by "
                 "object_type) from user_objects where object_name = 'BANK'"),
            "PACKAGE:VALID,PACKAGE BODY:VALID");
  EXPECT_EQ(Text("select text from user_source where name = 'BANK' and type = 'PACKAGE' and "
                 "line = 1"),
            "package bank is\n");
  // The fixture's body source has 22 lines, from its create line down to "end bank;".
  EXPECT_EQ(Text("select count(*) from user_source where name = 'BANK' and type = 'PACKAGE "
                 "BODY'"),
            "22");
  // Without its body, the package's variables still work; its subprograms cannot run.
  Exec("drop package body bank");
  EXPECT_EQ(Run("begin :r := bank.limit_amt; end;"), "R=500");
  EXPECT_EQ(Run("begin\n  bank.deposit(1, 1);\nend;"),
            "ORA-04067: not executed, package body \"ADMIN.BANK\" does not exist\n"
            "ORA-06508: PL/SQL: could not find program unit being called: \"ADMIN.BANK\"\n"
            "ORA-06512: at line 2");
  // A second drop of the body fails with ORA-04043.
  EXPECT_EQ(Error("drop package body bank").Text(), "ORA-04043: object BANK does not exist");
  // Dropping the package removes its last object, so afterwards the name no longer resolves at
  // compile time.
  Exec("drop package bank");
  EXPECT_EQ(Text("select count(*) from user_objects where object_name = 'BANK'"), "0");
  EXPECT_EQ(Run("begin bank.deposit(1, 1); end;"),
            "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'BANK.DEPOSIT' must be "
            "declared\nORA-06550: line 1, column 7:\nPL/SQL: Statement ignored");
}

// Each source compiles with errors but still creates the object, and its errors are checked in
// USER_ERRORS. The first case lacks fee, the second has no spec, the third uses an undeclared
// name, the fourth names an unknown package member, and the fifth puts a subprogram body in a
// spec.
TEST_F(PlSqlPackagesTest, CompilationErrors) {
  struct Case {
    const char* source;  // after "create or replace "
    const char* type;
    const char* errors;  // USER_ERRORS as line:position text, by sequence
  } cases[] = {
      {"package body bank is\n  procedure deposit(p_id number, amt number) is begin null; "
       "end;\n  function balance(p_id number) return number is begin return 0; end;\nend;",
       "PACKAGE BODY",
       "1:14 PLS-00323: subprogram or cursor 'FEE' is declared in a package definition and "
       "must be defined in the package body"},
      {"package body nopkg is\n  x number;\nend;", "PACKAGE BODY",
       "1:14 PLS-00304: cannot compile body of 'NOPKG' without its definition"},
      {"package body bank is\n  procedure deposit(p_id number, amt number) is begin ghost := "
       "1; end;\n  function balance(p_id number) return number is begin return 0; end;\n"
       "  function fee return number is begin return 0; end;\nend;",
       "PACKAGE BODY",
       "2:55 PLS-00201: identifier 'GHOST' must be declared|2:55 PL/SQL: Statement ignored"},
      {"package p2 is\n  v number := bank.nothing;\nend;", "PACKAGE",
       "2:20 PLS-00302: component 'NOTHING' must be declared|2:3 PL/SQL: Item ignored"},
      {"package p3 is\n  procedure x is begin null; end;\nend;", "PACKAGE",
       "2:15 PLS-00103: Encountered the symbol \"IS\" when expecting one of the following:\n\n"
       "   ;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Error(std::string("create or replace ") + c.source).Text(),
              "ORA-24344: success with compilation error");
    std::string errors;
    // Joins that type's USER_ERRORS rows in sequence order with '|' between them.
    for (const Row& r : Query("select line || ':' || position || ' ' || text from user_errors "
                              "where type = '" +
                              std::string(c.type) + "' order by sequence"))
      errors += (errors.empty() ? "" : "|") + r[0].AsBytes();
    EXPECT_EQ(errors, c.errors);
    // An invalid bank body makes calls fail with ORA-04063. Dropping it leaves bank's spec for the
    // next case.
    if (std::string(c.type) == "PACKAGE BODY" &&
        std::string(c.source).find("bank") != std::string::npos) {
      EXPECT_EQ(Run("begin\n  bank.deposit(1, 1);\nend;"),
                "ORA-04063: package body \"ADMIN.BANK\" has errors\n"
                "ORA-06508: PL/SQL: could not find program unit being called: \"ADMIN.BANK\"\n"
                "ORA-06512: at line 2");
      Exec("drop package body bank");
    } else if (std::string(c.type) == "PACKAGE") {
      // substr(8, 2) skips "package " (8 characters) and takes the two-character name, e.g. "p2"
      // or "p3". A package case with a longer name would drop the wrong object.
      Exec("drop package " + std::string(c.source).substr(8, 2));
    } else {
      // The only remaining case is the body of nopkg, which has no spec.
      Exec("drop package body nopkg");
    }
  }
  // A spec with only a variable needs no body to be used.
  Exec("create package p4 is x number; end;\n");
  EXPECT_EQ(Run("begin p4.x := 3; :r := p4.x; end;"), "R=3");
}

// Another session's CREATE OR REPLACE discards this session's state, once, as on Oracle.
TEST_F(PlSqlPackagesTest, RecompiledByAnotherSession) {
  // This session's calls is set to 7 before the other session replaces the body.
  EXPECT_EQ(Run("begin bank.calls := 7; end;"), "");
  auto other = Logon("admin", "secret");
  auto st = other->Prepare(
      "create or replace package body bank is\n"
      "  procedure deposit(p_id number, amt number) is begin null; end;\n"
      "  function balance(p_id number) return number is begin return 1; "
      "end;\n  function fee return number is begin return 3; end;\nend;");
  st->Execute({});
  // The first use after the other session's replace fails and discards this session's state.
  EXPECT_EQ(Run("begin :r := bank.calls; end;"),
            "ORA-04068: existing state of packages has been discarded\n"
            "ORA-04061: existing state of package body \"ADMIN.BANK\" has been invalidated\n"
            "ORA-04065: not executed, altered or dropped package body \"ADMIN.BANK\"\n"
            "ORA-06508: PL/SQL: could not find program unit being called: \"ADMIN.BANK\"\n"
            "ORA-06512: at line 1");
  // The next use initializes again. The new body has no initialization section, so calls takes its
  // spec default 0, and fee now returns 3.
  EXPECT_EQ(Run("begin :r := bank.calls || '/' || bank.fee; end;"), "R='0/3'");
  // The session's own recompilation discards its state silently.
  EXPECT_EQ(Run("begin bank.calls := 9; end;"), "");
  // Replacing the spec in this session raises no error, and calls starts at the new default 1.
  Exec("create or replace package bank is calls number := 1; end;");
  EXPECT_EQ(Run("begin :r := bank.calls; end;"), "R=1");
}

}  // namespace
}  // namespace engine_test
