// INTERVAL YEAR TO MONTH and DAY TO SECOND: literals, NUMTO*INTERVAL, TO_*INTERVAL, EXTRACT,
// TO_CHAR, arithmetic with dates, timestamps, intervals and numbers, comparison, and columns
// (precisions enforced, described as interval types, stored as Oracle shows them).
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

class IntervalTest : public EngineTest {
 protected:
  // The query's single value as text, or the error text.
  std::string Eval(const std::string& expr) {
    // Catch overwrites this placeholder; a zero code afterwards means the query ran without
    // raising an error.
    OraError e(0, "");
    std::string got;
    // Text runs the full query against dual, and wrapping it in Catch turns a raised engine error
    // into returned ORA text, so each case can expect either a value or an error.
    e = Catch([&] { got = Text("select " + expr + " from dual"); });
    return e.Code() ? e.Text() : got;
  }
};

// Literals print with their own leading precision. The default is two digits, so '123' day raises
// ORA-01873 while day(3) accepts 100. Single-field literals are normalized: 90 minutes becomes +00
// 01:30:00 and 14 months becomes +01-02.
TEST_F(IntervalTest, LiteralsAndFunctions) {
  // NUMTO*INTERVAL and TO_*INTERVAL results print nine-digit fields. Fractions convert exactly:
  // NUMTODSINTERVAL(1.5, 'day') is 1 day 12 hours, and NUMTOYMINTERVAL(1.5, 'YEAR') is 1 year 6
  // months. EXTRACT keeps the sign on each field, so -90 minutes gives hour -1, and SECOND keeps
  // its fraction (6.25).
  struct Case {
    const char* expr;
    const char* expected;
  } cases[] = {
      {"interval '1-2' year to month", "+01-02"},
      {"interval '-1-2' year to month", "-01-02"},
      {"interval '3 04:05:06.5' day to second", "+03 04:05:06.500000"},
      {"interval '3 04:05:06.1234567' day to second(3)", "+03 04:05:06.123"},
      {"interval '5' day", "+05 00:00:00"},
      {"interval '90' minute", "+00 01:30:00"},
      {"interval '100' day(3)", "+100 00:00:00"},
      {"interval '14' month", "+01-02"},
      {"interval '123' day", "ORA-01873: the leading precision of the interval is too small"},
      {"interval '1 25:00:00' day to second", "ORA-01850: hour must be between 0 and 23"},
      {"interval '1-12' year to month", "ORA-01843: not a valid month"},
      {"interval 'x' day", "ORA-01867: the interval is invalid"},
      {"interval '1' day to month", "ORA-01867: the interval is invalid"},
      {"numtodsinterval(100, 'MINUTE')", "+000000000 01:40:00.000000000"},
      {"numtodsinterval(1.5, 'day')", "+000000001 12:00:00.000000000"},
      {"numtoyminterval(1.5, 'YEAR')", "+000000001-06"},
      {"numtodsinterval(1, 'WEEK')", "ORA-01760: illegal argument for function"},
      {"to_dsinterval('2 10:00:00')", "+000000002 10:00:00.000000000"},
      {"to_yminterval('-1-6')", "-000000001-06"},
      {"to_yminterval('1 10:00:00')", "ORA-01867: the interval is invalid"},
      {"extract(day from interval '3 04:05:06' day to second)", "3"},
      {"extract(second from interval '3 04:05:06.25' day to second)", "6.25"},
      {"extract(month from interval '1-2' year to month)", "2"},
      {"extract(hour from numtodsinterval(-90, 'MINUTE'))", "-1"},
      {"extract(year from interval '3' day)",
       "ORA-30076: invalid extract field for extract source"},
      {"to_char(interval '1-2' year to month)", "+01-02"},
      {"to_char(numtodsinterval(1, 'SECOND'), 'fmDD')", "+000000000 00:00:01.000000000"},
  };
  // The expression is streamed after a mismatch so the failing case is named. In the TO_CHAR case,
  // the 'fmDD' format still yields the default interval text.
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.expected) << c.expr;
}

// Month arithmetic keeps the day number: 2024-03-15 minus 1-1 gives 2023-02-15, and 2024-01-31
// plus one month raises ORA-01839 rather than moving to the end of February. Fractional seconds
// carry across midnight: 23:59:59.5 plus 0.75 s is 00:00:00.250 the next day.
TEST_F(IntervalTest, Arithmetic) {
  // Timestamp minus timestamp or date yields a DAY TO SECOND interval with six fraction digits,
  // while date minus date stays a number (1). Intervals scale by numbers (1 day * 1.5 = +01
  // 12:00:00, and 1-0 / 2 = +00-06). A YEAR TO MONTH never mixes with a DAY TO SECOND, and an
  // interval never adds a bare number; both raise ORA-30081.
  struct Case {
    const char* expr;
    const char* expected;
  } cases[] = {
      {"to_char(date '2024-01-31' + interval '1' day, 'YYYY-MM-DD HH24:MI')", "2024-02-01 00:00"},
      {"to_char(interval '90' minute + date '2024-01-31', 'YYYY-MM-DD HH24:MI')",
       "2024-01-31 01:30"},
      {"to_char(date '2024-03-15' - interval '1-1' year to month, 'YYYY-MM-DD')", "2023-02-15"},
      {"date '2024-01-31' + interval '1' month", "ORA-01839: date not valid for month specified"},
      {"to_char(timestamp '2024-01-01 23:59:59.5' + interval '0.75' second, "
       "'YYYY-MM-DD HH24:MI:SS.FF3')",
       "2024-01-02 00:00:00.250"},
      {"timestamp '2024-01-02 03:04:05' - timestamp '2024-01-01 00:00:00'",
       "+000000001 03:04:05.000000"},
      {"timestamp '2024-01-01 00:00:00' - date '2024-01-02'", "-000000001 00:00:00.000000"},
      {"date '2024-01-02' - date '2024-01-01'", "1"},
      {"interval '1' day + interval '12' hour", "+01 12:00:00"},
      {"interval '1-6' year to month - interval '2-0' year to month", "-00-06"},
      {"interval '1' day * 1.5", "+01 12:00:00"},
      {"2 * interval '1-1' year to month", "+02-02"},
      {"interval '1-0' year to month / 2", "+00-06"},
      {"interval '1' day / 0", "ORA-01476: divisor is equal to zero"},
      {"interval '1' day + interval '1' month",
       "ORA-30081: invalid data type for datetime/interval arithmetic"},
      {"interval '1' day + 1", "ORA-30081: invalid data type for datetime/interval arithmetic"},
      {"(select count(*) from dual where interval '25' hour > interval '1' day)", "1"},
      {"(select count(*) from dual where numtoyminterval(12, 'MONTH') = interval '1' year)", "1"},
  };
  // The count(*) cases compare intervals by length across units: 25 hours exceeds one day, and 12
  // months equals one year.
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.expected) << c.expr;
}

TEST_F(IntervalTest, Columns) {
  // ym takes the default leading precision of 2; ds allows three day digits and two fraction
  // digits.
  Exec("create table iv (id number, ym interval year to month, ds interval day(3) to second(2))");
  Exec(
      "insert into iv values (1, interval '2-3' year to month, "
      "interval '100 01:02:03.456' day(3) to second)");
  // Character values are converted to each column's interval type.
  Exec("insert into iv values (2, '1-1', '0 00:00:01')");
  // -5 months is stored as -00-05, and 36 hours as 1 day 12 hours.
  Exec("insert into iv values (3, numtoyminterval(-5, 'MONTH'), numtodsinterval(36, 'HOUR'))");
  // The year(3) literal itself is valid, but 100 years does not fit the column's two-digit year.
  EXPECT_EQ(Error("insert into iv values (4, interval '100-0' year(3) to month, null)").Text(),
            "ORA-01873: the leading precision of the interval is too small");
  EXPECT_EQ(Error("insert into iv values (4, 'soon', null)").Text(),
            "ORA-01867: the interval is invalid");
  // A DAY TO SECOND value is not converted into the YEAR TO MONTH column.
  EXPECT_EQ(Error("insert into iv values (4, interval '1' day, null)").Text(),
            "ORA-01867: the interval is invalid");
  std::string rows;
  // ORDER BY ds sorts by interval length: 1 second, then 1 day 12 hours, then 100 days.
  for (const Row& r : Query("select id, ym, ds from iv order by ds"))
    rows += std::to_string(r[0].AsInteger()) + " " + r[1].AsBytes() + " " + r[2].AsBytes() + "|";
  // Values print with the column's precisions: three day digits and two fraction digits, so .456
  // rounds to .46.
  EXPECT_EQ(rows, "2 +01-01 +000 00:00:01.00|3 -00-05 +001 12:00:00.00|1 +02-03 +100 01:02:03.46|");
  // Ids 3 and 1 exceed one day; id 2's one second does not.
  EXPECT_EQ(Text("select count(*) from iv where ds > interval '1' day"), "2");
  // 2024-01-01 plus 1 day 12 hours lands at hour 12 of 2024-01-02.
  EXPECT_EQ(Text("select to_char(date '2024-01-01' + ds, 'YYYY-MM-DD HH24') from iv where id = 3"),
            "2024-01-02 12");
  auto st = session_->Prepare("select ym, ds from iv");
  ASSERT_EQ(st->Columns().size(), 2u);
  EXPECT_EQ(st->Columns()[0].data_type, 189);
  // precision reports each column's leading-field precision and scale the fractional-second
  // digits, as declared in the CREATE TABLE.
  EXPECT_EQ(st->Columns()[0].precision, 2);
  EXPECT_EQ(st->Columns()[1].data_type, 190);
  EXPECT_EQ(st->Columns()[1].precision, 3);
  EXPECT_EQ(st->Columns()[1].scale, 2);
  EXPECT_EQ(Text("select listagg(data_type, ',') within group (order by column_id) from "
                 "user_tab_columns where table_name = 'IV'"),
            "NUMBER,INTERVAL YEAR(2) TO MONTH,INTERVAL DAY(3) TO SECOND(2)");
  // Ten day digits exceed the allowed leading precision, so the whole table is rejected.
  EXPECT_EQ(Error("create table bad (x interval day(10) to second)").Text(),
            "ORA-30088: datetime/interval precision is out of range");
}

}  // namespace
}  // namespace engine_test
