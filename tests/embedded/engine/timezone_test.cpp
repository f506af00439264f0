// Session time zone, zone conversions and comparisons of zoned timestamps by instant.
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Checks the engine's time zone handling. Each scalar case sets the session zone with ALTER
// SESSION and compares the single text value of one query. Each error case compares only the
// returned code. The ZonedTableTest fixture fills a table with zoned timestamps, and its ordering,
// filtering, grouping and key checks must follow the instant, not the written wall-clock time.
// kFmt is the quoted to_char mask that prints date, hour, minute and offset, so each result shows
// both the local time and the offset it is in.
constexpr const char* kFmt = "'YYYY-MM-DD HH24:MI TZH:TZM'";

// One scalar case: the zone applied to the session, the query to run afterwards, and the exact
// text its single value must have.
struct ZoneCase {
  const char* session_zone;
  // Held as std::string rather than const char* so cases can store the result of F().
  std::string sql;
  const char* expected;
};

// The value of `expr` as text with its offset.
std::string F(const std::string& expr) {
  // The expression and the mask are spliced in as text, so expr must be a complete SQL expression:
  // F("x") gives select to_char(x, 'YYYY-MM-DD HH24:MI TZH:TZM') from dual.
  return "select to_char(" + expr + ", " + kFmt + ") from dual";
}

class ZoneScalarTest : public EngineTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneScalarTest, Evaluates) {
  const ZoneCase& c = GetParam();
  // The zone is set before every query because several results depend on it even when the literal
  // carries no zone: at local, plain timestamps compared with zoned ones, sys_extract_utc of a
  // plain value, and to_timestamp_tz without TZH.
  Exec(std::string("alter session set time_zone = '") + c.session_zone + "'");
  // The zone is printed with the query because many cases share the same SQL and differ only in
  // the session zone.
  EXPECT_EQ(Text(c.sql), c.expected) << c.session_zone << ": " << c.sql;
}

// Worked conversions: 09:00 at +05:00 is 04:00 UTC, so at +01:00 it prints 05:00. 23:30 at -01:00
// is 00:30 UTC on the next day, so the date rolls over. A plain 09:00 under session +02:00 becomes
// 07:00 at +00:00. Under -08:00, sys_extract_utc of 20:00 gives 04:00 the next day. Warsaw is
// +02:00 in July and +01:00 in January, so 12:00 maps to 10:00 and 11:00 UTC. On 2024-10-27, both
// 00:30 and 01:30 UTC show as 02:30 local, once at each offset.
INSTANTIATE_TEST_SUITE_P(
    Conversions, ZoneScalarTest,
    ::testing::Values(
        ZoneCase{"+02:00", "select sessiontimezone from dual", "+02:00"},
        ZoneCase{"-05:30", "select sessiontimezone from dual", "-05:30"},
        ZoneCase{"utc", "select sessiontimezone from dual", "UTC"},
        ZoneCase{"DBTIMEZONE", "select sessiontimezone from dual", "+00:00"},
        ZoneCase{"Europe/Warsaw", "select sessiontimezone from dual", "Europe/Warsaw"},
        ZoneCase{"+02:00", "select dbtimezone from dual", "+00:00"},
        ZoneCase{"+02:00", "select to_char(current_timestamp, 'TZH:TZM') from dual", "+02:00"},
        ZoneCase{"-03:00", "select to_char(current_timestamp, 'TZH:TZM') from dual", "-03:00"},
        // A literal with a zone keeps it; one without is a plain TIMESTAMP.
        ZoneCase{"+02:00", F("timestamp '2024-01-01 09:00:00 -04:00'"), "2024-01-01 09:00 -04:00"},
        ZoneCase{"+02:00", F("timestamp '2024-01-01 09:00:00.5+05:30'"), "2024-01-01 09:00 +05:30"},
        ZoneCase{"+02:00", F("from_tz(timestamp '2024-01-01 09:00:00', '+05:00')"),
                 "2024-01-01 09:00 +05:00"},
        ZoneCase{"+02:00", F("timestamp '2024-01-01 09:00:00 +05:00' at time zone '+01:00'"),
                 "2024-01-01 05:00 +01:00"},
        ZoneCase{"+02:00", F("timestamp '2024-01-01 23:30:00 -01:00' at time zone 'UTC'"),
                 "2024-01-02 00:30 +00:00"},
        ZoneCase{"+02:00", F("timestamp '2024-01-01 09:00:00 +05:00' at local"),
                 "2024-01-01 06:00 +02:00"},
        ZoneCase{"+02:00", F("timestamp '2024-01-01 09:00:00' at time zone '+00:00'"),
                 "2024-01-01 07:00 +00:00"},
        ZoneCase{"-08:00",
                 "select to_char(sys_extract_utc(timestamp '2024-03-01 20:00:00'), "
                 "'YYYY-MM-DD HH24:MI') from dual",
                 "2024-03-02 04:00"},
        ZoneCase{"+02:00",
                 "select to_char(sys_extract_utc(timestamp '2024-01-01 09:00:00 +05:00'), "
                 "'YYYY-MM-DD HH24:MI') from dual",
                 "2024-01-01 04:00"},
        ZoneCase{"+02:00", "select tz_offset('-07:00') from dual", "-07:00"},
        ZoneCase{"+02:00", "select tz_offset('GMT') from dual", "+00:00"},
        ZoneCase{"+02:00",
                 F("to_timestamp_tz('2024-01-01 09:00 -03:00', 'YYYY-MM-DD HH24:MI TZH:TZM')"),
                 "2024-01-01 09:00 -03:00"},
        ZoneCase{"+02:00", F("to_timestamp_tz('2024-01-01 09:00', 'YYYY-MM-DD HH24:MI')"),
                 "2024-01-01 09:00 +02:00"},
        // Regions follow daylight saving time from the system's zone rules.
        ZoneCase{"+02:00", F("timestamp '2024-07-01 12:00:00 Europe/Warsaw' at time zone 'UTC'"),
                 "2024-07-01 10:00 +00:00"},
        ZoneCase{"+02:00", F("timestamp '2024-01-15 12:00:00 Europe/Warsaw' at time zone 'UTC'"),
                 "2024-01-15 11:00 +00:00"},
        ZoneCase{"Europe/Warsaw", F("timestamp '2024-10-27 00:30:00 UTC' at local"),
                 "2024-10-27 02:30 +02:00"},
        ZoneCase{"Europe/Warsaw", F("timestamp '2024-10-27 01:30:00 UTC' at local"),
                 "2024-10-27 02:30 +01:00"},
        // In the spring-forward gap the offset before the change counts; the repeated hour is
        // standard time.
        ZoneCase{"+00:00",
                 F("from_tz(timestamp '2024-03-31 02:30:00', 'Europe/Warsaw') at time zone 'UTC'"),
                 "2024-03-31 01:30 +00:00"},
        ZoneCase{"+00:00",
                 F("from_tz(timestamp '2024-03-10 02:30:00', 'America/New_York') at time zone "
                   "'UTC'"),
                 "2024-03-10 07:30 +00:00"},
        ZoneCase{"+00:00",
                 F("from_tz(timestamp '2024-10-27 02:30:00', 'Europe/Warsaw') at time zone 'UTC'"),
                 "2024-10-27 01:30 +00:00"},
        // A value given by a region keeps its name for TZR.
        ZoneCase{"+00:00",
                 "select to_char(timestamp '2024-07-01 12:00:00 Europe/Warsaw', 'TZR TZH:TZM') "
                 "from dual",
                 "Europe/Warsaw +02:00"},
        ZoneCase{"+00:00",
                 "select to_char(timestamp '2024-07-01 12:00:00 +02:00' at time zone "
                 "'America/New_York', 'HH24:MI TZR') from dual",
                 "06:00 America/New_York"},
        ZoneCase{"Europe/Warsaw", "select to_char(current_timestamp, 'TZR') from dual",
                 "Europe/Warsaw"},
        ZoneCase{"+03:00", "select to_char(current_timestamp, 'TZR') from dual", "+03:00"},
        ZoneCase{"America/New_York", F("from_tz(timestamp '2024-03-10 12:00:00', sessiontimezone)"),
                 "2024-03-10 12:00 -04:00"},
        // Equal instants in different zones are equal; a plain value is in the session zone.
        ZoneCase{"+02:00",
                 "select case when timestamp '2024-01-01 09:00:00 +02:00' = "
                 "timestamp '2024-01-01 07:00:00 UTC' then 'eq' else 'ne' end from dual",
                 "eq"},
        ZoneCase{"+02:00",
                 "select case when timestamp '2024-01-01 09:00:00' = "
                 "timestamp '2024-01-01 07:00:00 +00:00' then 'eq' else 'ne' end from dual",
                 "eq"},
        ZoneCase{"+03:00",
                 "select case when timestamp '2024-01-01 09:00:00' = "
                 "timestamp '2024-01-01 07:00:00 +00:00' then 'eq' else 'ne' end from dual",
                 "ne"}));

// A statement that must fail, paired with the numeric code its error must report.
struct ErrorCase {
  const char* sql;
  int code;
};

class ZoneErrorTest : public EngineTest, public ::testing::WithParamInterface<ErrorCase> {};

// Only the code is compared, not the message text, so any wording with the right code passes.
TEST_P(ZoneErrorTest, Fails) {
  EXPECT_EQ(Error(GetParam().sql).Code(), GetParam().code) << GetParam().sql;
}

// The cases cover offsets out of range in hours and in minutes, a malformed offset, unknown
// regions, path-like strings, an empty name, a partial region, and the same checks reached through
// from_tz, a literal and tz_offset. Path-like strings must be refused with the same code as an
// unknown region.
INSTANTIATE_TEST_SUITE_P(
    BadZones, ZoneErrorTest,
    ::testing::Values(ErrorCase{"alter session set time_zone = '+16:00'", 1874},
                      ErrorCase{"alter session set time_zone = '-02:60'", 1875},
                      ErrorCase{"alter session set time_zone = '+2x'", 1882},
                      ErrorCase{"alter session set time_zone = 'Mars/Olympus_Mons'", 1882},
                      ErrorCase{"alter session set time_zone = '../../../etc/passwd'", 1882},
                      ErrorCase{"alter session set time_zone = '/etc/localtime'", 1882},
                      ErrorCase{"alter session set time_zone = ''", 1882},
                      ErrorCase{"select from_tz(timestamp '2024-01-01 00:00:00', 'Nowhere') "
                                "from dual",
                                1882},
                      ErrorCase{"select timestamp '2024-01-01 00:00:00 +20:00' from dual", 1874},
                      ErrorCase{"select tz_offset('Europe') from dual", 1882}));

// A rejected ALTER SESSION must leave the earlier zone in force. Only a nonzero code is required
// for the failure itself.
TEST_F(EngineTest, BadZoneLeavesTheSessionZoneAlone) {
  Exec("alter session set time_zone = '+04:00'");
  EXPECT_NE(Error("alter session set time_zone = 'Nowhere/Land'").Code(), 0);
  EXPECT_EQ(Text("select sessiontimezone from dual"), "+04:00");
}

TEST_F(EngineTest, LocalTimestampIsCurrentTimestampWithoutItsZone) {
  Exec("alter session set time_zone = '+05:45'");
  // Both clocks are read in one query, so they are taken at nearly the same moment.
  auto rows = Query(
      "select to_char(localtimestamp, 'HH24:MI'), "
      "to_char(sys_extract_utc(systimestamp), 'HH24:MI') from dual");
  ASSERT_EQ(rows.size(), 1u);
  // Turns "HH:MI" into minutes after midnight, e.g. "14:05" becomes 845. This relies on the
  // two-digit mask used in the query.
  auto minutes = [](const std::string& hhmi) {
    return std::stoi(hhmi.substr(0, 2)) * 60 + std::stoi(hhmi.substr(3, 2));
  };
  // The remainder is wrapped into 0..1439 so a pair on either side of midnight still works. For
  // example, local 00:10 (10) and UTC 18:25 (1105) give -1095 % 1440 = -1095, then +1440 = 345.
  int diff = ((minutes(rows[0][0].AsBytes()) - minutes(rows[0][1].AsBytes())) % 1440 + 1440) % 1440;
  // 345 minutes is the +05:45 session offset. One minute of slack allows for the clock passing a
  // minute boundary between the two reads.
  EXPECT_LE(std::abs(diff - 345), 1);  // the clock may tick between the two
}

// Rows 1 and 2 are the same instant written in two zones; 4 is the earliest, 3 the latest.
class ZonedTableTest : public EngineTest {
 protected:
  // The session zone is set before the inserts. In UTC the rows are 1 = 08:00, 2 = 08:00, 3 =
  // 08:30 and 4 = 07:45.
  ZonedTableTest() {
    Exec("alter session set time_zone = '+02:00'");
    Exec("create table ev (id number, at timestamp with time zone)");
    Exec("insert into ev values (1, timestamp '2024-01-01 10:00:00 +02:00')");
    Exec("insert into ev values (2, timestamp '2024-01-01 08:00:00 +00:00')");
    Exec("insert into ev values (3, timestamp '2024-01-01 07:30:00 -01:00')");
    Exec("insert into ev values (4, timestamp '2024-01-01 09:45:00 +02:00')");
  }

  // Joins the integer first column of every row with commas and returns an empty string when no
  // row matches.
  std::string Ids(const std::string& sql) {
    std::string out;
    for (const Row& r : Query(sql))
      out += (out.empty() ? "" : ",") + std::to_string(r[0].AsInteger());
    return out;
  }
};

// With UTC instants 4 = 07:45, 1 = 2 = 08:00 and 3 = 08:30, rows 1 and 2 tie, and the secondary id
// key puts 1 before 2 in both directions. The IN list is 08:00 and 08:30 UTC, so it matches 1, 2
// and 3. The plain 10:00 is read at the session's +02:00 as 08:00 UTC, so it equals rows 1 and 2.
TEST_F(ZonedTableTest, OrdersAndFiltersByInstant) {
  struct {
    const char* sql;
    const char* ids;
  } cases[] = {
      {"select id from ev order by at, id", "4,1,2,3"},
      {"select id from ev order by at desc, id", "3,1,2,4"},
      // A zoned expression named by its alias sorts by instant too.
      {"select id, case when id > 0 then at end moved from ev order by moved, id", "4,1,2,3"},
      {"select id from ev where at between timestamp '2024-01-01 08:00:00 UTC' and "
       "timestamp '2024-01-01 08:15:00 UTC' order by id",
       "1,2"},
      {"select id from ev where at not between timestamp '2024-01-01 08:00:00 UTC' and "
       "timestamp '2024-01-01 08:15:00 UTC' order by id",
       "3,4"},
      {"select id from ev where at in (timestamp '2024-01-01 09:00:00 +01:00', "
       "timestamp '2024-01-01 03:30:00 -05:00') order by id",
       "1,2,3"},
      {"select id from ev where at = timestamp '2024-01-01 10:00:00' order by id", "1,2"},
      {"select id from ev where at > timestamp '2024-01-01 08:00:00 +00:00' order by id", "3"},
  };
  // Each query runs against the same four rows; the fixture is not rebuilt between cases.
  for (const auto& c : cases) EXPECT_EQ(Ids(c.sql), c.ids) << c.sql;
}

TEST_F(ZonedTableTest, GroupsAndAggregatesByInstant) {
  EXPECT_EQ(Text("select count(distinct at) from ev"), "3");
  EXPECT_EQ(Text("select count(*) from (select at from ev group by at)"), "3");
  EXPECT_EQ(Text("select count(*) from (select distinct at from ev)"), "3");
  EXPECT_EQ(Text("select max(cnt) from (select count(*) cnt from ev group by at)"), "2");
  // min and max pick by instant but print the stored offset: row 4 keeps +02:00 and row 3 keeps
  // -01:00.
  EXPECT_EQ(Text(std::string("select to_char(min(at), ") + kFmt + ") from ev"),
            "2024-01-01 09:45 +02:00");
  EXPECT_EQ(Text(std::string("select to_char(max(at), ") + kFmt + ") from ev"),
            "2024-01-01 07:30 -01:00");
}

TEST_F(ZonedTableTest, ValuesWithoutZoneTakeTheSessionZone) {
  Exec("insert into ev values (5, timestamp '2024-01-01 12:00:00')");
  // Row 5 took the +02:00 in force when it was inserted. Changing the session zone afterwards must
  // not alter the stored value.
  Exec("alter session set time_zone = '-07:00'");
  EXPECT_EQ(Text(std::string("select to_char(at, ") + kFmt + ") from ev where id = 5"),
            "2024-01-01 12:00 +02:00");
}

TEST_F(ZonedTableTest, RegionsAreStoredWithTheValue) {
  Exec("insert into ev values (6, timestamp '2024-01-01 08:00:00 Europe/Warsaw')");
  EXPECT_EQ(Text("select to_char(at, 'YYYY-MM-DD HH24:MI TZR TZH:TZM') from ev where id = 6"),
            "2024-01-01 08:00 Europe/Warsaw +01:00");
  // Warsaw is at +01:00 in January, so 08:00 there is 07:00 UTC. That matches only row 6 and adds
  // a fourth distinct instant.
  EXPECT_EQ(Ids("select id from ev where at = timestamp '2024-01-01 07:00:00 UTC' order by id"),
            "6");
  EXPECT_EQ(Text("select count(distinct at) from ev"), "4");
}

TEST_F(ZonedTableTest, UniqueKeyRejectsTheSameInstantInAnotherZone) {
  Exec("create table once (at timestamp with time zone primary key)");
  Exec("insert into once values (timestamp '2024-01-01 10:00:00 +02:00')");
  // 08:00 +00:00 is the same instant as 10:00 +02:00, so the primary key refuses it with code 1.
  // 10:00 +00:00 is a different instant and is accepted.
  EXPECT_EQ(Error("insert into once values (timestamp '2024-01-01 08:00:00 +00:00')").Code(), 1);
  Exec("insert into once values (timestamp '2024-01-01 10:00:00 +00:00')");
  // The lookup through the new index must also match by instant: 09:00 +01:00 is 08:00 UTC, which
  // is rows 1 and 2.
  Exec("create index ev_at on ev (at)");
  EXPECT_EQ(Ids("select id from ev where at = timestamp '2024-01-01 09:00:00 +01:00' order by id"),
            "1,2");
}

TEST_F(EngineTest, LocalTimeZoneColumnsStoreTheInstantAndShowTheSessionZone) {
  Exec("alter session set time_zone = '+02:00'");
  Exec("create table l (id number, x timestamp with local time zone)");
  // Inserted under +02:00, row 1's plain 12:00 is stored as 10:00 UTC, while row 2 is 12:00 UTC.
  // Each is shown in whatever zone the session has at read time, e.g. 15:00 and 17:00 under
  // +05:00.
  Exec("insert into l values (1, timestamp '2024-01-01 12:00:00')");
  Exec("insert into l values (2, timestamp '2024-01-01 12:00:00 +00:00')");
  const std::string q = "select to_char(x, 'YYYY-MM-DD HH24:MI') from l where id = ";
  struct {
    const char* zone;
    const char* first;
    const char* second;
  } cases[] = {{"+02:00", "2024-01-01 12:00", "2024-01-01 14:00"},
               {"+05:00", "2024-01-01 15:00", "2024-01-01 17:00"},
               {"-10:00", "2024-01-01 00:00", "2024-01-01 02:00"},
               {"UTC", "2024-01-01 10:00", "2024-01-01 12:00"}};
  for (const auto& c : cases) {
    Exec(std::string("alter session set time_zone = '") + c.zone + "'");
    EXPECT_EQ(Text(q + "1"), c.first) << c.zone;
    EXPECT_EQ(Text(q + "2"), c.second) << c.zone;
  }
  Exec("alter session set time_zone = '+05:00'");
  // Under +05:00 the plain 17:00 is 12:00 UTC, so it equals only row 2.
  EXPECT_EQ(Text("select id from l where x = timestamp '2024-01-01 17:00:00'"), "2");
  // The value is read and written back under +05:00, and the stored instant must stay 10:00 UTC,
  // so it still shows 15:00.
  Exec("update l set x = x where id = 1");  // read and written back in another zone: unchanged
  EXPECT_EQ(Text(q + "1"), "2024-01-01 15:00");
}

}  // namespace
}  // namespace engine_test
