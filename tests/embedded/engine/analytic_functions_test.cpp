// Analytic functions (OVER with PARTITION BY, ORDER BY and frames) and LISTAGG, with Oracle's
// NULL ordering, default frames, ties and errors.
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Fifteen rows in three departments, with ties at 3000 in department 20 and 1250 in department 30,
// and NULLY with a NULL salary in department 30 for the NULL ordering cases.
class AnalyticTest : public EngineTest {
 protected:
  AnalyticTest() {
    Exec("create table emp (ename varchar2(10), deptno number, sal number)");
    struct {
      const char* ename;
      int deptno;
      const char* sal;
    } rows[] = {{"KING", 10, "5000"},   {"CLARK", 10, "2450"}, {"MILLER", 10, "1300"},
                {"JONES", 20, "2975"},  {"SCOTT", 20, "3000"}, {"FORD", 20, "3000"},
                {"SMITH", 20, "800"},   {"ADAMS", 20, "1100"}, {"BLAKE", 30, "2850"},
                {"ALLEN", 30, "1600"},  {"WARD", 30, "1250"},  {"MARTIN", 30, "1250"},
                {"TURNER", 30, "1500"}, {"JAMES", 30, "950"},  {"NULLY", 30, "null"}};
    // Salaries are spliced in as text, so "null" becomes the SQL NULL literal rather than a
    // string.
    for (const auto& r : rows)
      Exec(std::string("insert into emp values ('") + r.ename + "', " + std::to_string(r.deptno) +
           ", " + r.sal + ")");
  }
  // The first column of every row, joined by blanks.
  std::string Rows(const std::string& sql) {
    std::string out;
    for (const Row& r : Query(sql)) {
      std::string v = r[0].IsNull() ? "<null>" : r[0].AsBytes();
      if (r[0].kind() == Value::Kind::Integer) v = std::to_string(r[0].AsInteger());
      if (r[0].kind() == Value::Kind::Real) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", r[0].AsReal());
        v = buf;
      }
      out += (out.empty() ? "" : " ") + v;
    }
    return out;
  }
};

// Traced: in department 20 FORD and SCOTT tie at rank 1, so JONES gets rank 3 but dense rank 2;
// ascending, NULLY's NULL sorts last (rank 7); lead(sal, 2, 0) gives MILLER KING's 5000 and the
// default 0 past the end; ntile(3) splits five rows 2, 2, 1.
TEST_F(AnalyticTest, RankingAndOffsets) {
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"select ename || row_number() over (partition by deptno order by sal desc, ename) from "
       "emp where deptno = 20 order by 1",
       "ADAMS4 FORD1 JONES3 SCOTT2 SMITH5"},
      {"select ename || rank() over (order by sal desc) || dense_rank() over (order by sal desc) "
       "from emp where deptno = 20 order by sal desc, ename",
       "FORD11 SCOTT11 JONES32 ADAMS43 SMITH54"},
      // NULLs sort last ascending and first descending, in windows too.
      {"select ename || rank() over (order by sal) from emp where deptno = 30 order by 1",
       "ALLEN5 BLAKE6 JAMES1 MARTIN2 NULLY7 TURNER4 WARD2"},
      {"select ename || ':' || lag(ename) over (order by sal) || ':' || lead(sal, 2, 0) over "
       "(order by sal) from emp where deptno = 10 order by sal",
       "MILLER::5000 CLARK:MILLER:0 KING:CLARK:0"},
      {"select first_value(ename) over (partition by deptno order by sal) || '-' || "
       "last_value(ename) over (partition by deptno order by sal rows between unbounded "
       "preceding and unbounded following) from emp where deptno = 10",
       "MILLER-KING MILLER-KING MILLER-KING"},
      {"select ename || ntile(3) over (order by sal desc, ename) from emp where deptno = 20 "
       "order by sal desc, ename",
       "FORD1 SCOTT1 JONES2 ADAMS2 SMITH3"},
      {"select ename from emp where deptno = 10 order by row_number() over (order by sal desc)",
       "KING CLARK MILLER"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rows(c.sql), c.expected) << c.sql;
}

// Traced: WARD's default frame holds every salary up to its peers at 1250: 800 + 950 + 1100 + 1250
// + 1250 = 5350; the moving average over 1300, 2450, 5000 gives 1875, 2916.67, 3725; department
// sums 8750, 10875, 9400 rank 3, 1, 2 and total 29025.
TEST_F(AnalyticTest, AggregatesOverWindows) {
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      // WHERE comes first: a window sees only the rows it leaves.
      {"select sum(sal) over (partition by deptno) from emp where ename = 'KING'", "5000"},
      {"select s from (select ename, sum(sal) over (partition by deptno) s from emp) where ename "
       "= 'KING'",
       "8750"},
      {"select count(*) over () from emp where deptno = 10", "3 3 3"},
      {"select sum(sal) over (order by sal, ename rows unbounded preceding) from emp where "
       "deptno = 10 order by sal",
       "1300 3750 8750"},
      {"select round(avg(sal) over (order by sal rows between 1 preceding and 1 following), 2) "
       "from emp where deptno = 10 order by sal",
       "1875 2916.67 3725"},
      // The default frame with ORDER BY takes the current row's peers.
      {"select s from (select ename, sum(sal) over (order by sal) s from emp) where ename = "
       "'WARD'",
       "5350"},
      {"select c from (select ename, count(*) over (order by sal range between 100 preceding "
       "and 100 following) c from emp where deptno = 30) where ename in ('WARD', 'TURNER') "
       "order by ename",
       "2 2"},
      {"select m from (select ename, max(ename) over (partition by deptno order by sal desc "
       "nulls last) m from emp) where ename = 'NULLY'",
       "WARD"},
      // Over the groups of a grouped block.
      {"select deptno || ':' || rank() over (order by sum(sal) desc) || ':' || sum(sum(sal)) "
       "over () from emp group by deptno order by deptno",
       "10:3:29025 20:1:29025 30:2:29025"},
      // ROWNUM limits the rows the window sees.
      {"select count(*) over () from emp where rownum <= 4", "4 4 4 4"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rows(c.sql), c.expected) << c.sql;
}

// NULL values are skipped, a group with only NULLs gives NULL, and without a separator the values
// join directly, "10" three times; descending order puts NULLY first.
TEST_F(AnalyticTest, Listagg) {
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"select listagg(ename, ',') within group (order by ename) from emp where deptno = 10",
       "CLARK,KING,MILLER"},
      {"select deptno || ':' || listagg(ename, ',') within group (order by sal desc, ename) "
       "from emp group by deptno order by deptno",
       "10:KING,CLARK,MILLER 20:FORD,SCOTT,JONES,ADAMS,SMITH "
       "30:NULLY,BLAKE,ALLEN,TURNER,MARTIN,WARD,JAMES"},
      {"select listagg(deptno) within group (order by deptno) from emp where deptno = 10",
       "101010"},
      {"select listagg(case when sal > 3000 then ename end, ',') within group (order by ename) "
       "from emp",
       "KING"},
      {"select listagg(case when sal > 9000 then ename end, ',') within group (order by ename) "
       "from emp",
       "<null>"},
      {"select ename || ':' || listagg(ename, '+') within group (order by ename) over "
       "(partition by deptno) from emp where deptno = 10 order by ename",
       "CLARK:CLARK+KING+MILLER KING:CLARK+KING+MILLER MILLER:CLARK+KING+MILLER"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rows(c.sql), c.expected) << c.sql;
}

// Texts are compared in full, including the two blanks in the ORA-30483 message; the ORA-01489
// case joins fifteen 1000-character values.
TEST_F(AnalyticTest, MisplacedOrIncompleteWindowsAreOracleErrors) {
  struct Case {
    const char* sql;
    const char* text;
  } cases[] = {
      {"select ename from emp where rank() over (order by sal) = 1",
       "ORA-30483: window  functions are not allowed here"},
      {"select deptno from emp group by deptno having count(*) over () > 1",
       "ORA-30483: window  functions are not allowed here"},
      {"select row_number() over () from emp",
       "ORA-30485: missing ORDER BY expression in the window definition"},
      {"select count(distinct sal) over (order by sal) from emp",
       "ORA-30487: ORDER BY not allowed here"},
      {"select nosuch(sal) over () from emp", "ORA-00904: \"NOSUCH\": invalid identifier"},
      {"select listagg(ename, ',') from emp", "ORA-02000: missing WITHIN keyword"},
      {"select listagg(rpad('x', 1000, 'x'), ',') within group (order by ename) from emp",
       "ORA-01489: result of string concatenation is too long"},
      {"select sum(sal) over (order by sal rows between) from emp",
       "ORA-00936: missing expression"},
      {"select sum(sal) over (partition by deptno from emp",
       "ORA-00907: missing right parenthesis"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.sql).Text(), c.text) << c.sql;
}

}  // namespace
}  // namespace engine_test
