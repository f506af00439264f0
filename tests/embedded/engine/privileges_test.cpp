// Roles and privileges: logon, system privileges for DDL, object privileges for queries, DML and
// calls (ORA-00942 for what one may not see, ORA-01031 for what one sees but may not change),
// definer's rights, directories, and the dictionary views; expected values are Oracle's.
#include <fstream>

#include "embedded/engine/lob_store.h"
#include "embedded/sql/parser.h"
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

using Session = std::unique_ptr<ociembedded::Session>;

// Fixture shared by the privilege tests: every Exec, Text or List without a session runs as the
// base fixture's session, whose schema the other users name as ADMIN. Each test gets a fresh emp
// table holding one row, a hidden table secret, a sequence and a stored procedure, plus a user
// scott who may only log on.
class PrivilegesTest : public EngineTest {
 protected:
  PrivilegesTest() {
    Exec("create table emp (id number primary key, name varchar2(20), sal number)");
    Exec("insert into emp values (1, 'ann', 10)");
    Exec("create table secret (x number)");
    Exec("create sequence emp_seq");
    Exec(
        "create or replace procedure raise_sal(p_id number) is begin update emp set sal = sal "
        "+ 1 where id = p_id; end;");
    // Commits the row for id 1 so sessions of other users, which see only committed data, find
    // 'ann' in emp.
    Exec("commit");
    Exec("create user scott identified by tiger");
    // Scott starts with nothing but the right to log on, so each test's grants alone decide what
    // he may do.
    Exec("grant create session to scott");
  }

  // Opens a new session, which picks up the roles and grants scott holds at that moment; tests
  // call it again after changing them. A test that has changed scott's password logs on with the
  // new one instead.
  Session Scott() { return Logon("scott", "tiger"); }

  // The rows of a one-column query as "a,b,c".
  std::string List(const std::string& sql, ociembedded::Session* s = nullptr) {
    // Each value becomes text: NULL as "<null>", integers through std::to_string, anything else as
    // its raw bytes, joined by commas. An empty result gives "", which several tests expect.
    std::string r;
    for (const Row& row : Query(sql, {}, s)) {
      const Value& v = row[0];
      r += (r.empty() ? "" : ",") + (v.IsNull() ? std::string("<null>")
                                     : v.kind() == Value::Kind::Integer
                                         ? std::to_string(v.AsInteger())
                                         : v.AsBytes());
    }
    return r;
  }

  // The error text of `sql` run by `s` ("" when it succeeds).
  std::string Outcome(const std::string& sql, ociembedded::Session* s) {
    // Matches only when the text begins with "select" or "with", since rfind from position 0 tests
    // for a prefix; only those statements are fetched.
    bool query = sql.rfind("select", 0) == 0 || sql.rfind("with", 0) == 0;
    OraError e = Catch([&] {
      auto st = s->Prepare(sql);
      st->Execute({});
      Row r;
      // Fetching every row lets errors raised while rows are produced, and not just at execute,
      // show up in the outcome.
      while (query && st->Fetch(r)) {
      }
    });
    return e.Code() == 0 ? "" : e.Text().substr(0, e.Text().find('\n'));
  }

  struct Case {
    const char* sql;
    const char* error;  // "" for success
  };
  // Streams the SQL with each mismatch so a failing case in a long table can be found.
  void Expect(const std::vector<Case>& cases, ociembedded::Session* s) {
    for (const Case& c : cases) EXPECT_EQ(Outcome(c.sql, s), c.error) << c.sql;
  }
};

// Needs no engine: it only parses. The offset is a zero-based position in the text, e.g. "grant to
// scott" fails at 6, where "to" starts. For "grant create session to" it is 23, the length of the
// text, as the grantee is missing at the end.
TEST(GrantSyntax, ErrorsCarryOracleCodesAndOffsets) {
  struct Case {
    const char* sql;
    int code, offset;
  } cases[] = {
      {"grant to scott", 990, 6},
      {"grant select on emp scott", 905, 20},
      {"grant create session to", 987, 23},
      {"grant select on emp to scott with admin", 905, 39},
      {"set role", 1937, 8},
      {"create role", 1937, 11},
      {"alter user scott default role", 1937, 29},
  };
  for (const Case& c : cases) {
    OraError e = Catch([&] { ociembedded::sql::Parse(c.sql); });
    EXPECT_EQ(e.Code(), c.code) << c.sql;
    EXPECT_EQ(e.ParseOffset(), c.offset) << c.sql;
  }
  // A valid grant parses into one item per privilege, with the column list on the second. Names
  // and grantees are upper-cased, and PUBLIC stays a grantee.
  auto g =
      ociembedded::sql::Parse("grant select, update (a, b) on s.t to u, public with grant option")
          .stmt->grant;
  ASSERT_TRUE(g);
  EXPECT_EQ(g->items.size(), 2u);
  EXPECT_EQ(g->items[1].columns, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(g->schema + "." + g->name, "S.T");
  EXPECT_EQ(g->grantees, (std::vector<std::string>{"U", "PUBLIC"}));
  EXPECT_TRUE(g->with_grant);
}

// CREATE SESSION can come from a direct grant, a default role or PUBLIC. Here CONNECT supplies it
// until the role is made non-default, then PUBLIC does after CONNECT is revoked.
TEST_F(PrivilegesTest, LogonNeedsCreateSessionThroughUserPublicOrDefaultRole) {
  Exec("create user jones identified by pw");
  // Each call tries a fresh logon; an error code of 0 means the logon succeeded.
  auto code = [&] { return Catch([&] { Logon("jones", "pw"); }); };
  EXPECT_EQ(code().Text(), "ORA-01045: user JONES lacks CREATE SESSION privilege; logon denied");
  Exec("grant connect to jones");
  EXPECT_EQ(code().Code(), 0);
  Exec("alter user jones default role none");
  EXPECT_EQ(code().Code(), 1045) << "a role that is not a default role is off at logon";
  Exec("alter user jones default role all");
  EXPECT_EQ(code().Code(), 0);
  Exec("revoke connect from jones");
  Exec("grant create session to public");
  EXPECT_EQ(code().Code(), 0);
}

// Without grants, the only DDL scott may run is changing his own password. That case turns his
// password into lion for every later logon.
TEST_F(PrivilegesTest, SystemPrivilegesGateDdl) {
  Session scott = Scott();
  Exec("grant select on emp to scott");
  // The two drop cases differ because scott can see emp through his SELECT grant (so 1031) but
  // cannot see secret at all (so 942).
  const std::vector<Case> bare = {
      {"create table t (x number)", "ORA-01031: insufficient privileges"},
      {"create view v as select 1 x from dual", "ORA-01031: insufficient privileges"},
      {"create sequence s", "ORA-01031: insufficient privileges"},
      {"create procedure p is begin null; end;", "ORA-01031: insufficient privileges"},
      {"create synonym e for admin.emp", "ORA-01031: insufficient privileges"},
      {"create public synonym e for admin.emp", "ORA-01031: insufficient privileges"},
      {"create user u identified by p", "ORA-01031: insufficient privileges"},
      {"create role r", "ORA-01031: insufficient privileges"},
      {"create directory d as '/tmp'", "ORA-01031: insufficient privileges"},
      {"drop table admin.emp", "ORA-01031: insufficient privileges"},
      {"drop table admin.secret", "ORA-00942: table or view does not exist"},
      {"truncate table admin.emp", "ORA-01031: insufficient privileges"},
      {"alter user admin identified by x", "ORA-01031: insufficient privileges"},
      {"alter user scott account lock", "ORA-01031: insufficient privileges"},
      {"alter user scott identified by lion", ""},
      {"grant create table to scott", "ORA-01031: insufficient privileges"},
  };
  Expect(bare, scott.get());
  Exec("grant resource to scott");
  // A new session, with the new password, so the RESOURCE role granted just before is enabled.
  scott = Logon("scott", "lion");
  // RESOURCE lacks CREATE VIEW and rights in other schemas. SELECT on emp does not let a foreign
  // key reference it, while the unseen secret still gives 942. Dropping t leaves the admin.t
  // created below as the only T.
  const std::vector<Case> resource = {
      {"create table t (x number)", ""},
      {"create sequence s", ""},
      {"create procedure p is begin null; end;", ""},
      {"create view v as select x from t", "ORA-01031: insufficient privileges"},
      {"create table fk (id number references admin.emp)", "ORA-01031: insufficient privileges"},
      {"create table fk (id number references admin.secret)",
       "ORA-00942: table or view does not exist"},
      {"create table admin.t (x number)", "ORA-01031: insufficient privileges"},
      {"drop table t", ""},
  };
  Expect(resource, scott.get());
  Exec("grant create view, create any table to scott");
  scott = Logon("scott", "lion");
  Expect({{"create view v as select 1 x from dual", ""}, {"create table admin.t (x number)", ""}},
         scott.get());
  // Runs as the administrator; the table that CREATE ANY TABLE let scott make belongs to ADMIN.
  EXPECT_EQ(Text("select owner from all_tables where table_name = 'T'"), "ADMIN");
}

// Without any grant an object is invisible (942). With some grant on it, a missing privilege on a
// visible object gives 1031.
TEST_F(PrivilegesTest, ObjectPrivilegesDecideBetween942And1031) {
  Session scott = Scott();
  // UPDATE is granted on the name column only, so any SET touching sal fails, even when it also
  // sets name.
  Exec("grant select, update (name) on emp to scott");
  // The WITH clause's own secret hides the table, so that query succeeds. Unqualified emp resolves
  // in scott's schema, which has none.
  const std::vector<Case> cases = {
      {"select name from admin.emp", ""},
      {"update admin.emp set name = 'bob'", ""},
      {"update admin.emp set sal = 1", "ORA-01031: insufficient privileges"},
      {"update admin.emp set name = 'x', sal = 1", "ORA-01031: insufficient privileges"},
      {"insert into admin.emp (id) values (2)", "ORA-01031: insufficient privileges"},
      {"delete from admin.emp", "ORA-01031: insufficient privileges"},
      {"select * from admin.secret", "ORA-00942: table or view does not exist"},
      {"delete from admin.secret", "ORA-00942: table or view does not exist"},
      {"select count(*) from admin.emp e join admin.secret s on s.x = e.id",
       "ORA-00942: table or view does not exist"},
      {"select 1 from dual where exists (select 1 from admin.secret)",
       "ORA-00942: table or view does not exist"},
      {"with secret as (select 1 x from dual) select x from secret", ""},
      {"select admin.emp_seq.nextval from dual", "ORA-02289: sequence does not exist"},
      {"insert into admin.secret select id from admin.emp",
       "ORA-00942: table or view does not exist"},
      {"begin admin.raise_sal(1); end;", "ORA-06550: line 1, column 7:"},
      {"select name from emp", "ORA-00942: table or view does not exist"},
  };
  Expect(cases, scott.get());
  // Commits scott's update of name so the list below, read back in his session, shows bob.
  Exec("commit", {}, scott.get());
  EXPECT_EQ(List("select name from admin.emp", scott.get()), "bob");
  Exec("grant select on emp_seq to scott");
  Exec("grant execute on raise_sal to scott");
  // A grant to PUBLIC reaches scott too. With INSERT and DELETE but not SELECT, secret becomes
  // visible, so the select now fails with 1031 instead of 942.
  Exec("grant insert, delete on secret to public");
  scott = Scott();
  const std::vector<Case> granted = {
      {"select admin.emp_seq.nextval from dual", ""},
      {"begin admin.raise_sal(1); end;", ""},
      {"insert into admin.secret values (1)", ""},
      {"delete from admin.secret", ""},
      {"select * from admin.secret", "ORA-01031: insufficient privileges"},
  };
  Expect(granted, scott.get());
}

TEST_F(PrivilegesTest, GrantAndRevokeErrors) {
  Exec("create role clerk");
  Exec("create role boss");
  Exec("grant clerk to boss");
  Exec("create view emp_v as select id, name from emp");
  // All cases run as the administrator. clerk is already granted to boss, so granting boss to
  // clerk closes a cycle, as does granting a role to itself.
  const std::vector<Case> cases = {
      {"create role clerk",
       "ORA-01921: role name 'CLERK' conflicts with another user or role name"},
      {"create role scott",
       "ORA-01921: role name 'SCOTT' conflicts with another user or role name"},
      {"create user clerk identified by x",
       "ORA-01920: user name 'CLERK' conflicts with another user or role name"},
      {"drop role nosuch", "ORA-01919: role 'NOSUCH' does not exist"},
      {"grant nosuch to scott", "ORA-01919: role 'NOSUCH' does not exist"},
      {"grant create session to nobody", "ORA-01917: user or role 'NOBODY' does not exist"},
      {"grant select to scott", "ORA-00990: missing or invalid privilege"},
      {"grant create lunch to scott", "ORA-00990: missing or invalid privilege"},
      {"grant boss to clerk", "ORA-01934: circular role grant detected"},
      {"grant clerk to clerk", "ORA-01934: circular role grant detected"},
      {"revoke clerk from scott", "ORA-01951: ROLE 'CLERK' not granted to 'SCOTT'"},
      {"revoke create table from scott", "ORA-01952: system privileges not granted to 'SCOTT'"},
      {"grant execute on emp to scott", "ORA-02224: EXECUTE privilege not allowed for tables"},
      {"grant alter on emp_v to scott",
       "ORA-02204: ALTER, INDEX and EXECUTE not allowed for views"},
      {"grant update on emp_seq to scott",
       "ORA-02205: only SELECT and ALTER privileges are valid for sequences"},
      {"grant select on raise_sal to scott",
       "ORA-02225: only EXECUTE and DEBUG privileges are valid for procedures"},
      {"grant select on emp to clerk with grant option",
       "ORA-01926: cannot GRANT to a role WITH GRANT OPTION"},
      {"grant select on emp to admin",
       "ORA-01749: you may not GRANT/REVOKE privileges to/from yourself"},
      {"grant select on nosuch to scott", "ORA-00942: table or view does not exist"},
      {"revoke select on emp from scott", "ORA-01927: cannot REVOKE privileges you did not grant"},
      {"set role nosuch", "ORA-01924: role 'NOSUCH' not granted or does not exist"},
      {"alter user scott default role clerk",
       "ORA-01955: DEFAULT ROLE 'CLERK' not granted to user"},
      {"alter user nobody default role all", "ORA-01918: user 'NOBODY' does not exist"},
  };
  // session_ is the administrator's own session, the same one that Exec uses.
  Expect(cases, session_.get());
}

// Only a grant made WITH GRANT OPTION lets scott pass SELECT on to jones. Revoking scott's grant
// removes jones's as well.
TEST_F(PrivilegesTest, GrantOptionPassesOnAndRevokeCascades) {
  Exec("create user jones identified by pw");
  Exec("grant create session to jones");
  Session scott = Scott();
  Exec("grant select on emp to scott");
  EXPECT_EQ(Outcome("grant select on admin.emp to jones", scott.get()),
            "ORA-01031: insufficient privileges");
  Exec("grant select on emp to scott with grant option");
  EXPECT_EQ(Outcome("grant select on admin.emp to jones", scott.get()), "");
  Session jones = Logon("jones", "pw");
  EXPECT_EQ(Outcome("select count(*) from admin.emp", jones.get()), "");
  // The administrator sees both rows: jones's grant from scott, which cannot be passed on, and
  // scott's from ADMIN, which can.
  EXPECT_EQ(List("select grantee || ':' || grantor || ':' || grantable from user_tab_privs "
                 "where table_name = 'EMP' order by 1"),
            "JONES:SCOTT:NO,SCOTT:ADMIN:YES");
  // jones may not revoke from himself even though the grant he holds came from scott.
  EXPECT_EQ(Outcome("revoke select on admin.emp from jones", jones.get()),
            "ORA-01749: you may not GRANT/REVOKE privileges to/from yourself");
  Exec("revoke select on emp from scott");
  EXPECT_EQ(Outcome("select count(*) from admin.emp", jones.get()),
            "ORA-00942: table or view does not exist")
      << "revoking from the grantor takes back what it passed on";
  // Nothing is left for EMP once the cascade has run.
  EXPECT_EQ(Text("select count(*) from dba_tab_privs where table_name = 'EMP'"), "0");
}

// Roles nest and may need a password. SET ROLE replaces the enabled set, and what a session may
// see follows the roles enabled in it.
TEST_F(PrivilegesTest, RolesCarryPrivilegesAndSetRoleSwitchesThem) {
  Exec("create role clerk");
  Exec("create role boss identified by Secret");
  Exec("create role staff");
  Exec("grant select on emp to clerk");
  Exec("grant select on secret to boss");
  Exec("grant clerk to staff");
  Exec("grant staff, boss to scott");
  Session scott = Scott();
  // clerk appears though never granted to scott directly, because staff carries it.
  EXPECT_EQ(List("select role from session_roles order by 1", scott.get()), "BOSS,CLERK,STAFF")
      << "default roles, and the roles they carry, are on at logon";
  // Each step's expectation is either the first line of its error or, when it succeeds, the roles
  // then enabled. The password compare is case-sensitive. ALL leaves boss out because it needs a
  // password. ALL EXCEPT staff leaves nothing, since clerk comes only through staff.
  const std::vector<std::pair<const char*, const char*>> steps = {
      {"set role none", ""},
      {"set role boss", "ORA-01979: missing or invalid password for role 'BOSS'"},
      {"set role boss identified by secret",
       "ORA-01979: missing or invalid password for role 'BOSS'"},
      {"set role boss identified by Secret", "BOSS"},
      {"set role clerk", "CLERK"},
      {"set role dba", "ORA-01924: role 'DBA' not granted or does not exist"},
      {"set role all", "CLERK,STAFF"},
      {"set role all except staff", ""},
      {"set role staff", "CLERK,STAFF"},
  };
  for (const auto& [sql, expected] : steps) {
    std::string out = Outcome(sql, scott.get());
    // A failed SET ROLE is checked by its error alone; the enabled roles are listed only after one
    // succeeds.
    if (out.empty()) out = List("select role from session_roles order by 1", scott.get());
    EXPECT_EQ(out, expected) << sql;
  }
  // staff, and with it clerk, is on after the last step, so emp is readable; boss is off, so
  // secret is not.
  EXPECT_EQ(Outcome("select count(*) from admin.emp", scott.get()), "");
  EXPECT_EQ(Outcome("select count(*) from admin.secret", scott.get()),
            "ORA-00942: table or view does not exist");
  Exec("set role none", {}, scott.get());
  EXPECT_EQ(Outcome("select count(*) from admin.emp", scott.get()),
            "ORA-00942: table or view does not exist");
  Exec("set role staff", {}, scott.get());
  // Revoking staff takes effect at once for the open session, whose access to emp is gone.
  Exec("revoke staff from scott");
  EXPECT_EQ(Outcome("select count(*) from admin.emp", scott.get()),
            "ORA-00942: table or view does not exist")
      << "a revoked role leaves the sessions that had it on";
  // staff was revoked and boss dropped, so scott is left with no granted roles.
  Exec("drop role boss");
  EXPECT_EQ(List("select granted_role from user_role_privs", scott.get()), "");
}

// Views, procedures and functions run with their owner's privileges. scott reaches emp through
// them but still cannot query it directly.
TEST_F(PrivilegesTest, ViewsAndStoredUnitsRunWithTheirOwnersRights) {
  Exec("create view cheap as select id, name from emp where sal < 100");
  Exec(
      "create or replace function top_sal return number is s number; begin select max(sal) "
      "into s from emp; return s; end;");
  Exec("grant select on cheap to scott");
  Exec("grant execute on raise_sal to scott");
  Exec("grant execute on top_sal to scott");
  Session scott = Scott();
  // cheap keeps rows with sal below 100, and ann's 10 qualifies.
  EXPECT_EQ(List("select name from admin.cheap", scott.get()), "ann");
  EXPECT_EQ(Outcome("select * from admin.emp", scott.get()),
            "ORA-00942: table or view does not exist");
  Exec("begin admin.raise_sal(1); end;", {}, scott.get());
  Exec("commit", {}, scott.get());
  // raise_sal added 1 to ann's 10, so the maximum that top_sal reads with ADMIN's rights is 11.
  // USER still reports the calling session.
  EXPECT_EQ(List("select admin.top_sal() from dual", scott.get()), "11");
  EXPECT_EQ(List("select user from dual", scott.get()), "SCOTT");
  // Once EXECUTE is gone the function is not even resolved as a name, so the query fails with
  // ORA-00904.
  Exec("revoke execute on top_sal from scott");
  EXPECT_EQ(Outcome("select admin.top_sal() from dual", scott.get()),
            "ORA-00904: \"ADMIN\".\"TOP_SAL\": invalid identifier");

  // A view's owner needs its privileges granted directly: roles do not count.
  Exec("grant resource, create view to scott");
  Exec("create role reader");
  Exec("grant select on emp to reader");
  Exec("grant reader to scott");
  scott = Scott();
  EXPECT_EQ(Outcome("select count(*) from admin.emp", scott.get()), "");
  // scott can query emp through the reader role, yet the view fails with 942 until SELECT is
  // granted to him directly.
  EXPECT_EQ(Outcome("create view mine as select * from admin.emp", scott.get()),
            "ORA-00942: table or view does not exist");
  Exec("grant select on emp to scott");
  EXPECT_EQ(Outcome("create view mine as select * from admin.emp", scott.get()), "");
}

// A directory grants nothing by being created: a user needs READ on it to open files and to see it
// in ALL_DIRECTORIES.
TEST_F(PrivilegesTest, DirectoriesNeedCreateAnyDirectoryAndReadGrants) {
  {
    // The file lives in the fixture's temporary folder, which the directory object then names.
    std::ofstream f(dir_.File("data.txt"));
    f << "text";
  }
  Exec("create directory files as '" + dir_.Path().string() + "'");
  Session scott = Scott();
  // Captures scott by reference, so after scott is replaced by a new session the lambda uses that
  // one.
  auto open = [&] {
    return Catch([&] {
      auto& lobs = scott->Lobs();
      lobs.FileOpen(lobs.ForFile("FILES", "data.txt"));
    });
  };
  // Without READ the directory is reported as absent, not as a privilege error.
  EXPECT_EQ(open().Text(), "ORA-22285: non-existent directory or file for FILEOPEN operation");
  EXPECT_EQ(List("select directory_name from all_directories", scott.get()), "");
  Exec("grant read on directory files to scott");
  scott = Scott();
  EXPECT_EQ(open().Code(), 0);
  EXPECT_EQ(List("select directory_name from all_directories", scott.get()), "FILES");
  // SELECT is not a privilege that applies to directories, so the grant fails to parse as a
  // privilege (990).
  EXPECT_EQ(Outcome("grant select on directory files to scott", session_.get()),
            "ORA-00990: missing or invalid privilege");
  Exec("drop directory files");
  // Dropping the directory also drops the READ grant made on it.
  EXPECT_EQ(Text("select count(*) from dba_tab_privs where type = 'DIRECTORY'"), "0");
}

// The ALL_, USER_, ROLE_ and SESSION_ views filter by what scott holds directly or through enabled
// roles. The DBA_ views are closed to him entirely.
TEST_F(PrivilegesTest, DictionaryShowsGrantsAndOnlyWhatTheSessionMaySee) {
  Exec("create role clerk");
  Exec("grant select on emp to clerk");
  Exec("grant update (name) on emp to scott");
  Exec("grant clerk to scott");
  Exec("grant create table to scott");
  Session scott = Scott();
  struct Q {
    const char* sql;
    const char* rows;
  };
  // secret never appears, and its columns count 0. Column grants show in USER_COL_PRIVS, the
  // role's table grant in ROLE_TAB_PRIVS, and ALL_TAB_PRIVS lists the grant to clerk.
  const std::vector<Q> queries = {
      {"select table_name from all_tables where owner = 'ADMIN' order by 1", "EMP"},
      {"select object_name from all_objects where owner = 'ADMIN' order by 1", "EMP"},
      {"select count(*) from all_tab_columns where owner = 'ADMIN' and table_name = 'SECRET'", "0"},
      {"select granted_role || ':' || default_role from user_role_privs", "CLERK:YES"},
      {"select privilege from user_sys_privs order by 1", "CREATE SESSION,CREATE TABLE"},
      {"select role || ':' || table_name || ':' || privilege from role_tab_privs",
       "CLERK:EMP:SELECT"},
      {"select table_name || ':' || column_name || ':' || privilege from user_col_privs",
       "EMP:NAME:UPDATE"},
      {"select grantee || ':' || table_schema || ':' || privilege from all_tab_privs",
       "CLERK:ADMIN:SELECT"},
      {"select privilege from session_privs order by 1", "CREATE SESSION,CREATE TABLE"},
  };
  for (const Q& q : queries) EXPECT_EQ(List(q.sql, scott.get()), q.rows) << q.sql;
  EXPECT_EQ(Outcome("select count(*) from dba_tables", scott.get()),
            "ORA-00942: table or view does not exist");
  // Run as the administrator, the same view does show SECRET.
  EXPECT_EQ(Text("select count(*) from all_tables where table_name = 'SECRET'"), "1");
}

// Three predefined roles exist, none needing a password. The administrator holds all three with
// ADMIN OPTION and every DBA system privilege with it.
TEST_F(PrivilegesTest, PredefinedRolesAndTheAdministrator) {
  EXPECT_EQ(List("select role || ':' || password_required from dba_roles order by 1"),
            "CONNECT:NO,DBA:NO,RESOURCE:NO");
  EXPECT_EQ(List("select privilege from dba_sys_privs where grantee = 'CONNECT'"),
            "CREATE SESSION");
  EXPECT_EQ(List("select privilege from dba_sys_privs where grantee = 'RESOURCE' and privilege "
                 "in ('CREATE TABLE', 'CREATE VIEW', 'CREATE SEQUENCE', 'CREATE PROCEDURE', "
                 "'CREATE TRIGGER', 'CREATE TYPE') order by 1"),
            "CREATE PROCEDURE,CREATE SEQUENCE,CREATE TABLE,CREATE TRIGGER,CREATE TYPE");
  EXPECT_EQ(List("select granted_role || ':' || admin_option from user_role_privs order by 1"),
            "CONNECT:YES,DBA:YES,RESOURCE:YES");
  // The administrator's admin-option system privileges match the DBA role's privileges one for one
  // in count.
  EXPECT_EQ(Text("select count(*) from user_sys_privs where admin_option = 'YES'"),
            Text("select count(*) from dba_sys_privs where grantee = 'DBA'"));
  // The administrator reaches every schema.
  Exec("grant resource to scott");
  Session scott = Scott();
  Exec("create table mine (x number)", {}, scott.get());
  Exec("insert into scott.mine values (1)");
  EXPECT_EQ(Text("select count(*) from scott.mine"), "1");
  EXPECT_EQ(Outcome("select count(*) from admin.emp", scott.get()),
            "ORA-00942: table or view does not exist");
}

// Two users and a role: the owner grants a role access to a view of the rows of the session
// user; the student sees and changes only those rows, and nothing of the table behind.
TEST_F(PrivilegesTest, StudentSeesAndChangesOnlyWhatTheOwnerGranted) {
  // teacher owns the table and the view; s1 gets access only through the student role.
  Exec("create user teacher identified by pw");
  Exec("grant connect, resource, create view to teacher");
  Exec("create role student");
  Exec("create user s1 identified by pw");
  Exec("grant connect, student to s1");
  Session teacher = Logon("teacher", "pw");
  // The view keeps rows whose owner equals the session user. WITH CHECK OPTION rejects inserts or
  // updates that would fall outside that filter.
  for (const char* sql :
       {"create table solutions (id number primary key, owner varchar2(30), text varchar2(40))",
        "insert into solutions values (1, 'S1', 'mine')",
        "insert into solutions values (2, 'S2', 'theirs')", "commit",
        "create view my_solutions as select id, owner, text from solutions where owner = user "
        "with check option",
        "grant select, insert, update, delete on my_solutions to student"})
    Exec(sql, {}, teacher.get());
  Session s1 = Logon("s1", "pw");
  // Only row 1 has owner S1, so s1 sees mine and not theirs.
  EXPECT_EQ(List("select text from teacher.my_solutions", s1.get()), "mine");
  EXPECT_EQ(Outcome("select * from teacher.solutions", s1.get()),
            "ORA-00942: table or view does not exist");
  EXPECT_EQ(Outcome("update teacher.solutions set text = 'x'", s1.get()),
            "ORA-00942: table or view does not exist");
  // The pattern matches both SOLUTIONS and MY_SOLUTIONS, yet a single TEACHER row comes back,
  // because the base table is hidden from s1.
  EXPECT_EQ(List("select owner from all_objects where object_name like '%SOLUTIONS'", s1.get()),
            "TEACHER");

  // Changing rows through the view needs DML through views.
  OraError e =
      Catch([&] { s1->Prepare("update teacher.my_solutions set text = 'edited'")->Execute({}); });
  // Code 1732 means this build rejects DML through views, so the rest of the test is skipped
  // there.
  if (e.Code() == 1732) GTEST_SKIP() << "DML through views is not in this build";
  EXPECT_EQ(e.Code(), 0) << e.Text();
  // Setting owner to S2 would move the row out of s1's view, which the check option forbids.
  EXPECT_EQ(Outcome("update teacher.my_solutions set owner = 'S2'", s1.get()),
            "ORA-01402: view WITH CHECK OPTION where-clause violation");
  Exec("commit", {}, s1.get());
  // Revoking through the role applies to s1's next session, which is opened right after.
  Exec("revoke update on my_solutions from student", {}, teacher.get());
  s1 = Logon("s1", "pw");
  EXPECT_EQ(Outcome("update teacher.my_solutions set text = 'x'", s1.get()),
            "ORA-01031: insufficient privileges");
  // UPDATE is granted back on text only, so changing owner now fails with 1031 before the check
  // option is tested.
  Exec("grant update (text) on my_solutions to student", {}, teacher.get());
  s1 = Logon("s1", "pw");
  EXPECT_EQ(Outcome("update teacher.my_solutions set text = 'again'", s1.get()), "");
  EXPECT_EQ(Outcome("update teacher.my_solutions set owner = 'S1'", s1.get()),
            "ORA-01031: insufficient privileges");
  // Inserting with owner S2 passes the privilege check but fails the view's filter.
  EXPECT_EQ(Outcome("insert into teacher.my_solutions values (3, 'S2', 'forged')", s1.get()),
            "ORA-01402: view WITH CHECK OPTION where-clause violation");
  EXPECT_EQ(Outcome("insert into teacher.my_solutions values (3, 'S1', 'new')", s1.get()), "");
  Exec("commit", {}, s1.get());

  // A trigger of the owner fills the key from the owner's sequence, with the owner's rights.
  Exec("create sequence solution_ids start with 10", {}, teacher.get());
  // Before each insert into the base table, the trigger takes the key from teacher's sequence and
  // sets owner to the session user.
  Exec(
      "create trigger solutions_key before insert on solutions for each row begin :new.id := "
      "solution_ids.nextval; :new.owner := user; end;",
      {}, teacher.get());
  EXPECT_EQ(
      Outcome("insert into teacher.my_solutions (owner, text) values ('S1', 'keyed')", s1.get()),
      "");
  // The sequence starts with 10, so the first trigger-filled row gets id 10. It is visible to s1,
  // so owner was set to S1.
  EXPECT_EQ(List("select id from teacher.my_solutions where text = 'keyed'", s1.get()), "10");
  // The trigger could use the sequence, but s1 has no grant on it and cannot name it himself.
  EXPECT_EQ(Outcome("select teacher.solution_ids.currval from dual", s1.get()),
            "ORA-02289: sequence does not exist");
  // s1's view holds rows 1, 3 and 10, so the delete removes exactly 3. Exec returns the number of
  // rows it changed.
  EXPECT_EQ(Exec("delete from teacher.my_solutions", {}, s1.get()), 3u);
  Exec("commit", {}, s1.get());
  // Only S2's row survives in the base table, which teacher reads directly.
  EXPECT_EQ(List("select id || ':' || text from teacher.solutions order by id", teacher.get()),
            "2:theirs");
}

}  // namespace
}  // namespace engine_test
