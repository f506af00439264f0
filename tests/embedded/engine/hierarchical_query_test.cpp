// Hierarchical queries: START WITH … CONNECT BY [NOCYCLE] with PRIOR, LEVEL, the CONNECT_BY_
// pseudo-columns and operators, ORDER SIBLINGS BY, loops, and the row generator over DUAL.
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

// The emp tree has KING as root with JONES and BLAKE below him. SCOTT and FORD report to JONES,
// ADAMS to SCOTT, SMITH to FORD, and ALLEN and WARD to BLAKE.
class HierarchyTest : public EngineTest {
 protected:
  HierarchyTest() {
    Exec("create table emp (empno number, ename varchar2(10), mgr number, sal number, deptno "
         "number)");
    Exec("create table dept (deptno number, dname varchar2(14))");
    struct {
      int empno;
      const char* ename;
      // mgr is SQL text, so "null" is spliced into the insert unquoted.
      const char* mgr;
      int sal, deptno;
    } rows[] = {{1, "KING", "null", 5000, 10},  {2, "JONES", "1", 2975, 20},
                {3, "SCOTT", "2", 3000, 20},    {4, "ADAMS", "3", 1100, 20},
                {5, "FORD", "2", 3000, 20},     {6, "SMITH", "5", 800, 20},
                {7, "BLAKE", "1", 2850, 30},    {8, "ALLEN", "7", 1600, 30},
                {9, "WARD", "7", 1250, 30}};
    for (const auto& r : rows)
      Exec("insert into emp values (" + std::to_string(r.empno) + ", '" + r.ename + "', " + r.mgr +
           ", " + std::to_string(r.sal) + ", " + std::to_string(r.deptno) + ")");
    Exec("insert into dept values (10, 'ACCOUNTING')");
    Exec("insert into dept values (20, 'RESEARCH')");
    Exec("insert into dept values (30, 'SALES')");
  }
  // The first column of every row, joined by blanks.
  std::string Rows(const std::string& sql) {
    std::string out;
    for (const Row& r : Query(sql)) {
      // Integers print in decimal, other values as their bytes.
      std::string v = r[0].IsNull()                         ? "<null>"
                      : r[0].kind() == Value::Kind::Integer ? std::to_string(r[0].AsInteger())
                                                            : r[0].AsBytes();
      out += (out.empty() ? "" : " ") + v;
    }
    return out;
  }
};

// The leading blank lets kTree be appended directly to a select.
const char* const kTree = " start with mgr is null connect by prior empno = mgr";

TEST_F(HierarchyTest, RowsComeDepthFirstWithTheirLevels) {
  // Without START WITH, every row is a root and the count is the sum of subtree sizes:
  // 9+5+2+1+2+1+3+1+1 = 25. Levels group as 1 KING, 2 JONES and BLAKE, 3 SCOTT, FORD, ALLEN and
  // WARD, and 4 ADAMS and SMITH. In the CONNECT BY with sal > 1300, WARD (1250) is pruned under
  // BLAKE. SMITH appears twice, at level 4 under root KING and at level 3 under root JONES.
  struct Case {
    std::string sql;
    const char* expected;
  } cases[] = {
      {std::string("select level || ename from emp") + kTree,
       "1KING 2JONES 3SCOTT 4ADAMS 3FORD 4SMITH 2BLAKE 3ALLEN 3WARD"},
      {std::string("select ename from emp") + kTree + " order siblings by ename",
       "KING BLAKE ALLEN WARD JONES FORD SMITH SCOTT ADAMS"},
      {std::string("select ename from emp") + kTree + " order siblings by sal desc, ename",
       "KING JONES FORD SMITH SCOTT ADAMS BLAKE ALLEN WARD"},
      // START WITH may follow CONNECT BY; the hierarchy may run upwards.
      {"select ename from emp connect by prior empno = mgr start with ename = 'BLAKE'",
       "BLAKE ALLEN WARD"},
      {"select ename from emp start with ename = 'ADAMS' connect by prior mgr = empno",
       "ADAMS SCOTT JONES KING"},
      // Every row is a root without START WITH.
      {"select count(*) from emp connect by prior empno = mgr", "25"},
      // WHERE filters the hierarchy's rows; their children stay.
      {std::string("select ename from emp where sal > 2000") + kTree,
       "KING JONES SCOTT FORD BLAKE"},
      {std::string("select ename from emp where rownum <= 3") + kTree, "KING JONES SCOTT"},
      {std::string("select ename from emp") + kTree + " order by ename desc",
       "WARD SMITH SCOTT KING JONES FORD BLAKE ALLEN ADAMS"},
      {std::string("select level || ':' || count(*) from emp") + kTree +
           " group by level order by level",
       "1:1 2:2 3:4 4:2"},
      {"select ename from emp start with empno = (select min(empno) from emp where deptno = 30) "
       "connect by prior empno = mgr and sal > 1300",
       "BLAKE ALLEN"},
      {std::string("select ename from (select ename, level lv from emp") + kTree +
           ") where lv = 3",
       "SCOTT FORD ALLEN WARD"},
      {"select level from emp where ename = 'SMITH' connect by prior empno = mgr start with "
       "empno in (1, 2)",
       "4 3"},
  };
  // Rownum and WHERE see rows in depth-first order, so rownum <= 3 keeps KING, JONES and SCOTT.
  for (const auto& c : cases) EXPECT_EQ(Rows(c.sql), c.expected) << c.sql;
}

// sum(prior sal) adds each non-root row's manager salary, with the root's prior being null:
// 5000+2975+3000+2975+3000+5000+2850+2850 = 27650.
TEST_F(HierarchyTest, PathsRootsLeavesAndPrior) {
  struct Case {
    std::string sql;
    const char* expected;
  } cases[] = {
      {std::string("select sys_connect_by_path(ename, '/') from emp where ename = 'ADAMS'") +
           kTree,
       "/KING/JONES/SCOTT/ADAMS"},
      {"select sys_connect_by_path(empno, '-') from emp where connect_by_isleaf = 1 start with "
       "empno = 7 connect by prior empno = mgr",
       "-7-8 -7-9"},
      {std::string("select connect_by_root ename || '>' || ename from emp where level > 2") +
           " start with mgr = 1 connect by prior empno = mgr",
       "JONES>ADAMS JONES>SMITH"},
      {std::string("select ename from emp where connect_by_isleaf = 1") + kTree,
       "ADAMS SMITH ALLEN WARD"},
      {std::string("select ename || '<' || prior ename from emp") +
           " start with ename = 'JONES' connect by prior empno = mgr",
       "JONES< SCOTT<JONES ADAMS<SCOTT FORD<JONES SMITH<FORD"},
      {std::string("select sum(prior sal) from emp") + kTree, "27650"},
      // Conditions joining the tables apply before CONNECT BY, the others after.
      {"select e.ename || ':' || d.dname from emp e, dept d where e.deptno = d.deptno and "
       "d.dname <> 'RESEARCH' start with e.mgr is null connect by prior e.empno = e.mgr",
       "KING:ACCOUNTING BLAKE:SALES ALLEN:SALES WARD:SALES"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rows(c.sql), c.expected) << c.sql;
}

TEST_F(HierarchyTest, RowGeneratorOverDual) {
  // CONNECT BY on level over the one-row DUAL produces one row per level.
  EXPECT_EQ(Rows("select level from dual connect by level <= 5"), "1 2 3 4 5");
  // Deep chains cost each row a constant, not its depth (rows once carried their whole path).
  EXPECT_EQ(Rows("select count(*) || ':' || max(level) from dual connect by level <= 100000"),
            "100000:100000");
  EXPECT_EQ(Rows("select sum(level) from dual connect by level < 11"), "55");
  // 2024 is a leap year, so the three days are 27, 28 and 29.
  EXPECT_EQ(Rows("select to_char(date '2024-02-27' + level - 1, 'dd') from dual connect by "
                 "level <= 3"),
            "27 28 29");
  EXPECT_EQ(Rows("select rownum from dual connect by level <= 3"), "1 2 3");
}

TEST_F(HierarchyTest, LoopsAreErrorsUnlessNocycle) {
  // This closes the loop KING → JONES → SCOTT → ADAMS → KING.
  Exec("update emp set mgr = 4 where empno = 1");  // KING reports to ADAMS
  EXPECT_EQ(Error("select ename from emp start with empno = 1 connect by prior empno = mgr")
                .Text(),
            "ORA-01436: CONNECT BY loop in user data");
  // NOCYCLE stops at ADAMS instead of revisiting KING, so each employee appears once.
  EXPECT_EQ(Rows("select ename from emp start with empno = 1 connect by nocycle prior empno = "
                 "mgr"),
            "KING JONES SCOTT ADAMS FORD SMITH BLAKE ALLEN WARD");
  // connect_by_iscycle is 1 only on ADAMS, whose child KING is already an ancestor.
  EXPECT_EQ(Rows("select ename || connect_by_iscycle from emp where connect_by_iscycle = 1 or "
                 "ename = 'KING' start with empno = 1 connect by nocycle prior empno = mgr"),
            "KING0 ADAMS1");
}

TEST_F(HierarchyTest, MisplacedPartsAreOracleErrors) {
  struct Case {
    const char* sql;
    const char* text;
  } cases[] = {
      {"select level from dual", "ORA-01788: CONNECT BY clause required in this query block"},
      {"select prior ename from emp", "ORA-01788: CONNECT BY clause required in this query block"},
      {"select sys_connect_by_path(ename, '/') from emp",
       "ORA-01788: CONNECT BY clause required in this query block"},
      {"select ename from emp order siblings by ename",
       "ORA-30929: ORDER SIBLINGS BY clause not allowed here"},
      {"select connect_by_iscycle from emp connect by prior empno = mgr",
       "ORA-30930: NOCYCLE keyword is required with CONNECT_BY_ISCYCLE pseudocolumn"},
      {"select ename from emp start with mgr is null", "ORA-00905: missing keyword"},
      {"select ename from emp connect by prior empno = mgr connect by 1 = 1",
       "ORA-00933: SQL command not properly ended"},
      {"select ename from emp connect by prior empno", "ORA-00920: invalid relational operator"},
  };
  // Each misplaced or malformed clause must fail with Oracle's exact message text.
  for (const auto& c : cases) EXPECT_EQ(Error(c.sql).Text(), c.text) << c.sql;
}

}  // namespace
}  // namespace engine_test
