// Behaviours where Oracle's answer differs from what SQLite would give on its own.
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

// One scalar query with its expected single value as text; "<null>" is expected where Oracle
// yields null, as for length('') and substr('abc', 5).
struct Case {
  const char* sql;
  const char* expected;
};

// Each Case given to INSTANTIATE_TEST_SUITE_P becomes its own test instance, and every instance
// runs the Evaluates body.
class ScalarTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

// The query is streamed into the failure message, so a failing instance names its SQL and not just
// its index.
TEST_P(ScalarTest, Evaluates) {
  EXPECT_EQ(Text(GetParam().sql), GetParam().expected) << GetParam().sql;
}

// Worked values: '' is null, so nvl takes its second argument and 'a' || null || 'b' gives 'ab';
// mod(5, 0) gives 5; round(-2.5) gives -3; 2020-02-29 plus one day is 2020-03-01; 'zażółć' has six
// letters but length gives 10, the UTF-8 byte count (z, a one byte each, the four accented letters
// two bytes each), and substr('żółw', 1, 2) gives the two bytes of 'ż'; the two-digit years 21 and
// 99 read as 2021 and 1999.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ScalarTest,
    ::testing::Values(
        Case{"select 'a' || null || 'b' from dual", "ab"},
        Case{"select nvl('', 'empty is null') from dual", "empty is null"},
        Case{"select length('') from dual", "<null>"},
        Case{"select decode(null, null, 'same', 'diff') from dual", "same"},
        Case{"select nvl2(1, 'y', 'n') from dual", "y"}, Case{"select 7/2 from dual", "3.5"},
        Case{"select to_char(to_date('2020-02-29', 'YYYY-MM-DD') + 1, 'YYYY-MM-DD') from dual",
             "2020-03-01"},
        Case{"select to_char(add_months(to_date('31-01-2021', 'DD-MM-YYYY'), 1), 'DD-MM-YYYY') "
             "from dual",
             "28-02-2021"},
        Case{"select to_char(last_day(to_date('2024-02-10', 'YYYY-MM-DD')), 'DD') from dual", "29"},
        Case{"select months_between(to_date('2020-03-31', 'YYYY-MM-DD'), to_date('2020-02-29', "
             "'YYYY-MM-DD')) from dual",
             "1"},
        Case{"select to_char(trunc(to_date('2020-05-17 13:45', 'YYYY-MM-DD HH24:MI'), 'MM'), "
             "'YYYY-MM-DD HH24:MI') from dual",
             "2020-05-01 00:00"},
        Case{"select to_char(to_date('05-JAN-21'), 'YYYY-MM-DD') from dual", "2021-01-05"},
        Case{"select to_char(to_date('05-JAN-99'), 'YYYY') from dual", "1999"},
        Case{"select to_date('2021-01-02', 'YYYY-MM-DD') - to_date('2020-12-31', 'YYYY-MM-DD') "
             "from dual",
             "2"},
        Case{"select round(2.675, 2) from dual", "2.68"},
        Case{"select round(-2.5) from dual", "-3"}, Case{"select trunc(-2.7) from dual", "-2"},
        Case{"select trunc(1234.567, -2) from dual", "1200"},
        Case{"select mod(-7, 3) from dual", "-1"}, Case{"select mod(5, 0) from dual", "5"},
        Case{"select substr('abcdef', -3, 2) from dual", "de"},
        Case{"select substr('abc', 5) from dual", "<null>"},
        Case{"select instr('banana', 'an', 1, 2) from dual", "4"},
        Case{"select instr('banana', 'a', -1) from dual", "6"},
        Case{"select lpad('7', 3, '0') from dual", "007"},
        Case{"select rpad('ab', 1) from dual", "a"},
        Case{"select initcap('hello wORLD') from dual", "Hello World"},
        Case{"select upper('zażółć gęślą') from dual", "ZAŻÓŁĆ GĘŚLĄ"},
        Case{"select lower('ŁÓDŹ') from dual", "łódź"},
        Case{"select length('zażółć') from dual", "10"},
        Case{"select substr('żółw', 1, 2) from dual", "ż"},
        Case{"select translate('abc', 'ab', 'x') from dual", "xc"},
        Case{"select replace('aXbX', 'X') from dual", "ab"},
        Case{"select trim('  x  ') || '|' from dual", "x|"},
        Case{"select ltrim('xxyx', 'x') from dual", "yx"},
        Case{"select trim(both 'x' from 'xxax') from dual", "a"},
        Case{"select soundex('Robert') from dual", "R163"},
        Case{"select greatest(1, 5, 3) from dual", "5"},
        Case{"select least('b', 'a') from dual", "a"},
        Case{"select to_char(1234.5, '9,999.99') from dual", " 1,234.50"},
        Case{"select to_char(0.5) from dual", ".5"},
        Case{"select to_char(-12, 'FM000') from dual", "-012"},
        Case{"select to_number('12.50') + 1 from dual", "13.5"},
        Case{"select case when 1 = 1 then 'yes' else 'no' end from dual", "yes"},
        Case{"select case 2 when 1 then 'one' when 2 then 'two' end from dual", "two"},
        Case{"select chr(65) || ascii('B') from dual", "A66"},
        Case{"select coalesce(null, null, 'c') from dual", "c"},
        Case{"select 1 || 2 from dual", "12"}, Case{"select '5' + 1 from dual", "6"},
        Case{"select abs(-3) + ceil(1.2) + floor(1.8) + sign(-4) from dual", "5"},
        Case{"select power(2, 10) from dual", "1024"},
        Case{"select to_char(to_date('2021-03-04 15:06:07', 'YYYY-MM-DD HH24:MI:SS'), 'DD.MM.YY "
             "HH:MI:SS PM Mon DY') from dual",
             "04.03.21 03:06:07 PM Mar THU"},
        Case{"select count(*) from dual where 'abc' like 'a_c'", "1"},
        Case{"select count(*) from dual where 'ABC' like 'a%'", "0"},
        Case{"select count(*) from dual where '50%' like '50\\%' escape '\\'", "1"},
        Case{"select count(*) from dual where null = null", "0"},
        Case{"select count(*) from dual where 1 in (2, null, 1)", "1"},
        Case{"select user from dual", "ADMIN"},
        Case{"select count(*) from dual where sysdate > to_date('2000-01-01', 'YYYY-MM-DD')",
             "1"}));

class DataTest : public EngineTest {
 protected:
  // Three employees with chosen nulls: Bob has no salary and no hire date, and Cid has no
  // department; sal is 1000 for Ann and 3000.5 for Cid.
  DataTest() {
    Exec(
        "create table emp (id number(4) primary key, name varchar2(10), dept number, sal "
        "number(7,2), hired date)");
    Exec("create table dept (id number primary key, dname varchar2(20))");
    Exec("insert into dept values (1, 'Sales')");
    Exec("insert into dept values (2, 'Ops')");
    Exec("insert into emp values (1, 'Ann', 1, 1000, to_date('2020-01-15', 'YYYY-MM-DD'))");
    Exec("insert into emp values (2, 'Bob', 1, null, null)");
    Exec("insert into emp values (3, 'Cid', null, 3000.5, to_date('2021-06-01', 'YYYY-MM-DD'))");
    // Committed so that each test starts from these rows as committed data.
    session_->Commit();
  }
  // Renders the first column of each row: null as "<null>", integers through to_string, and any
  // other kind through its bytes.
  std::vector<std::string> Column(const std::string& sql, const std::vector<Value>& in = {}) {
    std::vector<std::string> out;
    for (const Row& r : Query(sql, in))
      out.push_back(r[0].IsNull()                         ? "<null>"
                    : r[0].kind() == Value::Kind::Integer ? std::to_string(r[0].AsInteger())
                                                          : r[0].AsBytes());
    return out;
  }
};

// Neither a literal '' nor a bound empty text is stored as text: no name is null at first, the
// insert makes it 1, and the bound update of Ann makes it 2.
TEST_F(DataTest, EmptyStringIsStoredAsNull) {
  Exec("insert into emp (id, name) values (4, '')");
  EXPECT_EQ(Text("select count(*) from emp where name is null"), "1");
  Exec("update emp set name = :1 where id = 1", {T("")});
  EXPECT_EQ(Text("select count(*) from emp where name is null"), "2");
}

// Bob's null salary sorts after 1000 and 3000.5 ascending, before them descending, and first when
// NULLS FIRST is given explicitly.
TEST_F(DataTest, NullsSortLastAscendingAndFirstDescending) {
  EXPECT_EQ(Column("select name from emp order by sal"),
            (std::vector<std::string>{"Ann", "Cid", "Bob"}));
  EXPECT_EQ(Column("select name from emp order by sal desc"),
            (std::vector<std::string>{"Bob", "Cid", "Ann"}));
  EXPECT_EQ(Column("select name from emp order by sal nulls first"),
            (std::vector<std::string>{"Bob", "Ann", "Cid"}));
}

// Cid has a null dept, so he stays only because the join is outer; his missing dname is shown as
// the empty text after the colon.
TEST_F(DataTest, OuterJoinsOldAndAnsiAgree) {
  std::vector<std::string> expected{"Ann:Sales", "Bob:Sales", "Cid:"};
  auto joined = [&](const std::string& sql) {
    std::vector<std::string> out;
    for (const Row& r : Query(sql))
      out.push_back(r[0].AsBytes() + ":" + (r[1].IsNull() ? "" : r[1].AsBytes()));
    return out;
  };
  EXPECT_EQ(
      joined("select e.name, d.dname from emp e, dept d where e.dept = d.id(+) order by e.name"),
      expected);
  EXPECT_EQ(
      joined(
          "select e.name, d.dname from emp e left outer join dept d on (e.dept = d.id) order by 1"),
      expected);
  // With (+) on the emp side every dept row is kept: dept 1 matches Ann and Bob, and dept 2
  // matches nobody but still counts once, giving 3.
  EXPECT_EQ(Text("select count(*) from emp e, dept d where e.dept(+) = d.id"), "3");
}

// rownum <= 2 and rownum < 2 cap the result at 2 and 1 rows; the inline view sorts by id
// descending first, so rownum = 1 picks Cid.
TEST_F(DataTest, RownumLimitsBeforeOrdering) {
  EXPECT_EQ(Query("select * from emp where rownum <= 2").size(), 2u);
  EXPECT_EQ(Query("select * from emp where rownum < 2").size(), 1u);
  EXPECT_EQ(Column("select name from (select name from emp order by id desc) where rownum = 1"),
            std::vector<std::string>{"Cid"});
  // The rownum values 1, 2 and 3 are assigned as rows are found, and ORDER BY 1 then sorts those
  // numbers.
  EXPECT_EQ(Column("select rownum from emp order by 1"), (std::vector<std::string>{"1", "2", "3"}));

  // In the same block the limit takes the first rows found (Ann, Bob) and only those are sorted.
  using V = std::vector<std::string>;
  EXPECT_EQ(Column("select name from emp where rownum <= 2 order by name desc"), (V{"Bob", "Ann"}));
  EXPECT_EQ(Column("select name from emp where rownum <= 2 order by sal desc nulls last"),
            (V{"Ann", "Bob"}));
  EXPECT_EQ(Column("select id from emp where rownum < 3 and id > 0 order by 1 desc"),
            (V{"2", "1"}));
  // e.* starts with id, so the one row kept, Ann's, shows as "1".
  EXPECT_EQ(Column("select e.* from emp e where rownum = 1 order by e.name"), (V{"1"}));
  EXPECT_EQ(Column("select name from emp where rownum <= 0 order by name"), V{});
  // rownum keeps the number assigned when the row was found, so Bob, found second, comes first
  // under ORDER BY n DESC and still carries 2.
  auto numbered = Query("select rownum, name n from emp where rownum <= 2 order by n desc");
  ASSERT_EQ(numbered.size(), 2u);
  EXPECT_EQ(numbered[0][0].AsInteger(), 2);
  EXPECT_EQ(numbered[0][1].AsBytes(), "Bob");
  // DISTINCT with an ORDER BY on a column that is not selected (sal) is refused with 1791.
  EXPECT_EQ(Error("select distinct name from emp where rownum <= 2 order by sal").Code(), 1791);
}

// ROWNUM numbers the rows as they are found, before DISTINCT, GROUP BY and aggregates.
TEST_F(DataTest, RownumLimitsTheRowsBeforeAggregation) {
  // x runs from 1 to 6, and groups[x - 1] gives the letters a, a, b, b, c, c, so each group holds
  // two consecutive x values.
  Exec("create table six (x number, g varchar2(1))");
  const char* groups = "aabbcc";
  for (int x = 1; x <= 6; ++x)
    Exec("insert into six values (" + std::to_string(x) + ", '" + groups[x - 1] + "')");
  using V = std::vector<std::string>;
  // Worked cases: with x > 2, the first two rows found are x = 3 and 4, so max is 4; the first
  // three rows have g = a, a, b, giving 2 distinct groups and a2, b1; the view sorted descending
  // gives 6 + 5 = 11; rownum <= 5 caps the self-join at 5 rows.
  struct {
    const char* sql;
    V expected;
  } cases[] = {
      {"select count(*) from six where rownum <= 3", {"3"}},
      {"select sum(x) from six where rownum <= 2", {"3"}},
      {"select count(*) from six where rownum < 1", {"0"}},
      {"select max(x) from six s where rownum <= 2 and s.x > 2", {"4"}},
      {"select count(distinct g) from six where rownum <= 3", {"2"}},
      {"select g || count(*) from six where rownum <= 3 group by g order by g", {"a2", "b1"}},
      {"select g from six where rownum <= 5 group by g having count(*) > 1 order by 1", {"a", "b"}},
      {"select distinct g from six where rownum <= 4 order by g desc", {"b", "a"}},
      {"select count(*) from six a, six b where rownum <= 5 and a.x = b.x", {"5"}},
      {"select sum(x) from (select x from six order by x desc) where rownum <= 2", {"11"}},
      {"select sum(x) from six where rownum = 1", {"1"}},
      {"select count(*) from six where x in (select x from six where rownum <= 2 group by x)",
       {"2"}},
  };
  // The SQL goes into each failure message, so the loop still shows which case failed.
  for (const auto& c : cases) EXPECT_EQ(Column(c.sql), c.expected) << c.sql;
}

TEST_F(DataTest, SetOperatorsAndSubqueries) {
  // emp ids are 1, 2, 3 and dept ids are 1, 2, so MINUS leaves 3, INTERSECT gives 1 and 2, and
  // UNION ALL keeps all 5 rows.
  EXPECT_EQ(Column("select id from emp minus select id from dept"), std::vector<std::string>{"3"});
  EXPECT_EQ(Column("select id from emp intersect select id from dept order by 1"),
            (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Text("select count(*) from (select id from emp union all select id from dept)"), "5");
  // Empty on purpose: Ann's 1000 is the minimum and fails >, Bob's null salary fails the
  // comparison, and Cid's null dept fails EXISTS.
  EXPECT_EQ(Column("select name from emp e where exists (select 1 from dept d where d.id = e.dept) "
                   "and sal > (select min(sal) from emp) order by name"),
            std::vector<std::string>{});
  EXPECT_EQ(Column("select name from emp where dept in (select id from dept where dname = 'Sales') "
                   "order by name"),
            (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(Column("with d as (select id from dept where id = 1) select count(*) from emp, d where "
                   "emp.dept = d.id"),
            std::vector<std::string>{"2"});
  // Grouping by dept gives dept 1 with two rows and the null dept with one, so only "1:2" passes
  // HAVING.
  EXPECT_EQ(Column("select dept || ':' || count(*) from emp group by dept having count(*) > 1"),
            std::vector<std::string>{"1:2"});
}

// Text that is not a number, compared with or stored into a number column, raises 1722, while '2'
// converts and matches id 2; date text in the default format compares against hired, where only
// Cid's 2021-06-01 is after 01-JAN-21 and only Ann was hired on 15-JAN-20.
TEST_F(DataTest, ImplicitConversionsRaiseOracleErrors) {
  EXPECT_EQ(Error("insert into emp (id) values ('abc')").Code(), 1722);
  EXPECT_EQ(Error("select * from emp where id = 'x'").Code(), 1722);
  EXPECT_EQ(Text("select count(*) from emp where id = '2'"), "1");
  EXPECT_EQ(Text("select count(*) from emp where hired > '01-JAN-21'"), "1");
  EXPECT_EQ(Text("select count(*) from emp where hired = :1", {T("15-JAN-20")}), "1");
  // Each bad to_date input gets its own code: 31 February (1839), month 13 (1843), an x where the
  // format has a hyphen (1861), letters for the day (1858), and text after the complete date
  // (1830).
  EXPECT_EQ(Error("select to_date('31-02-2020', 'DD-MM-YYYY') from dual").Code(), 1839);
  EXPECT_EQ(Error("select to_date('2020-13-01', 'YYYY-MM-DD') from dual").Code(), 1843);
  EXPECT_EQ(Error("select to_date('2020x01', 'YYYY-MM') from dual").Code(), 1861);
  EXPECT_EQ(Error("select to_date('abc', 'DD-MM-YYYY') from dual").Code(), 1858);
  EXPECT_EQ(Error("select to_date('01-01-2020 junk', 'DD-MM-YYYY') from dual").Code(), 1830);
  EXPECT_EQ(Error("select 1/0 from dual").Text(), "ORA-01476: divisor is equal to zero");
}

TEST_F(DataTest, DateValuesRoundTrip) {
  // A date with a time part is bound and read back; the value must come back of Date kind and
  // equal to what was bound, down to the second.
  ociembedded::OraDate d{2022, 7, 9, 13, 14, 15};
  Exec("insert into emp (id, hired) values (9, :1)", {Value::Date(d)});
  Value v = Scalar("select hired from emp where id = 9");
  ASSERT_EQ(v.kind(), Value::Kind::Date);
  EXPECT_EQ(v.AsDate(), d);
  // Adding 1/24 of a day adds one hour: 13:14 becomes 14:14.
  EXPECT_EQ(Text("select to_char(hired + 1/24, 'HH24:MI') from emp where id = 9"), "14:14");
  // Changing nls_date_format alters the format to_char uses when given no format argument.
  Exec("alter session set nls_date_format = 'YYYY/MM/DD'");
  EXPECT_EQ(Text("select to_char(hired) from emp where id = 9"), "2022/07/09");
}

// char(5) pads 'ab' to 'ab   ', length 5; comparing with the literal 'ab' uses blank padding and
// matches, while comparing with the unpadded varchar2 value 'ab' does not.
TEST_F(DataTest, CharColumnsArePaddedAndCompareBlankPadded) {
  Exec("create table codes (code char(5), v varchar2(5))");
  Exec("insert into codes values ('ab', 'ab')");
  EXPECT_EQ(Text("select length(code) from codes"), "5");
  EXPECT_EQ(Text("select count(*) from codes where code = 'ab'"), "1");
  EXPECT_EQ(Text("select count(*) from codes where code = v"), "0");
  EXPECT_EQ(Text("select '[' || code || ']' from codes"), "[ab   ]");
}

TEST_F(DataTest, NumberPrecisionAndScaleAreEnforced) {
  // Each value is rounded to its column's scale: number(5,2) turns 1.005 into 1.01, number(3)
  // turns 12.5 into 13, number(3,-2) rounds 12345 to hundreds as 12300, and float(10) keeps
  // 1.23456789 as 1.235.
  Exec("create table n (a number(5,2), b number(3), c number(3,-2), f float(10))");
  Exec("insert into n values (1.005, 12.5, 12345, 1.23456789)");
  auto r = Query("select a, b, c, f from n");
  EXPECT_DOUBLE_EQ(r[0][0].AsReal(), 1.01);
  EXPECT_EQ(r[0][1].AsInteger(), 13);
  EXPECT_EQ(r[0][2].AsInteger(), 12300);
  EXPECT_DOUBLE_EQ(r[0][3].AsReal(), 1.235);
  // number(5,2) leaves three digits before the point, so 1000 is too large; in number(3), 999.5
  // rounds to 1000 and is refused with the same 1438.
  EXPECT_EQ(Error("insert into n (a) values (1000)").Text(),
            "ORA-01438: value larger than specified precision allowed for this column");
  EXPECT_EQ(Error("insert into n (b) values (999.5)").Code(), 1438);
}

}  // namespace
}  // namespace engine_test
