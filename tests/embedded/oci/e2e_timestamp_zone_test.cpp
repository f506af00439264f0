// The session time zone through the OCI: ALTER SESSION SET TIME_ZONE moves WITH LOCAL TIME ZONE
// values fetched into descriptors and text, gives zoneless values their zone in zoned descriptors,
// and a fetched local-zone descriptor bound back names the same instant.
#include <memory>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

// Each test gets an admin session, and zones change only through ALTER SESSION. Descriptors are
// recorded with their types and freed in TearDown.
class SessionZone : public DatabaseFixture {
 protected:
  void SetUp() override { s = Admin(); }
  void TearDown() override {
    for (auto& [d, type] : descriptors) Oci().OCIDescriptorFree(d, type);
  }

  OCIDateTime* New(ub4 type) {
    void* d = nullptr;
    EXPECT_EQ(Oci().OCIDescriptorAlloc(s->env, &d, type, 0, nullptr), OCI_SUCCESS);
    descriptors.emplace_back(static_cast<OCIDateTime*>(d), type);
    return static_cast<OCIDateTime*>(d);
  }

  // Fetches the single value of `sql` into a new descriptor of `type`.
  OCIDateTime* Fetch(const std::string& sql, ub4 type, ub2 sqlt) {
    // The descriptor comes from New so that TearDown frees it, and it outlives the statement freed
    // below. The define takes &d, the address of the pointer, and one iteration fetches the first
    // row.
    OCIDateTime* d = New(type);
    OCIStmt* st = s->Prepare(sql);
    OCIDefine* def = nullptr;
    EXPECT_EQ(Oci().OCIDefineByPos(st, &def, s->err, 1, &d, sizeof d, sqlt, nullptr, nullptr,
                                   nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    EXPECT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << s->ErrorText();
    s->Free(st);
    return d;
  }

  // "HH:MI" of a descriptor, with "+hh:mm" when `zoned`.
  std::string Clock(OCIDateTime* d, bool zoned) {
    ub1 h = 0, mi = 0, sec = 0;
    ub4 fs = 0;
    // Reads the descriptor's own wall-clock hour and minute.
    EXPECT_EQ(Oci().OCIDateTimeGetTime(s->env, s->err, d, &h, &mi, &sec, &fs), OCI_SUCCESS);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", h, mi);
    std::string out = buf;
    if (zoned) {
      sb1 zh = 0, zm = 0;
      EXPECT_EQ(Oci().OCIDateTimeGetTimeZoneOffset(s->env, s->err, d, &zh, &zm), OCI_SUCCESS);
      // The sign is '-' when either part is negative, and both parts are then printed as absolute
      // values, so an offset of 0 hours and -30 minutes prints -00:30.
      std::snprintf(buf, sizeof buf, " %c%02d:%02d", zh < 0 || zm < 0 ? '-' : '+', std::abs(zh),
                    std::abs(zm));
      out += buf;
    }
    return out;
  }

  std::unique_ptr<Session> s;
  std::vector<std::pair<OCIDateTime*, ub4>> descriptors;
};

TEST_F(SessionZone, LocalTimeZoneValuesFollowTheSessionZone) {
  // The value is built without a zone while the session is at +05:00; the first case shows it
  // reads back as 12:00 there, which is 07:00 UTC.
  s->Run("alter session set time_zone = '+05:00'");
  s->Run("create table l (id number, x timestamp with local time zone)");
  OCIDateTime* in = New(OCI_DTYPE_TIMESTAMP_LTZ);
  ASSERT_EQ(Oci().OCIDateTimeConstruct(s->env, s->err, in, 2024, 1, 1, 12, 0, 0, 0, nullptr, 0),
            OCI_SUCCESS);
  OCIStmt* ins = s->Prepare("insert into l values (1, :x)");
  OCIBind* b = nullptr;
  ASSERT_EQ(Oci().OCIBindByPos(ins, &b, s->err, 1, &in, sizeof in, SQLT_TIMESTAMP_LTZ, nullptr,
                               nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  s->Free(ins);

  struct {
    const char* zone;
    const char* local;
    // Each row is that one instant in another session zone: 07:00 UTC is 04:00 at -03:00 and 12:45
    // at +05:45. A zoned descriptor also carries the session offset.
    const char* zoned;
  } cases[] = {{"+05:00", "12:00", "12:00 +05:00"},
               {"-03:00", "04:00", "04:00 -03:00"},
               {"UTC", "07:00", "07:00 +00:00"},
               {"+05:45", "12:45", "12:45 +05:45"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    s->Run(std::string("alter session set time_zone = '") + c.zone + "'");
    // The session zone reads back as the text it was set to, "UTC" included.
    EXPECT_EQ(s->Scalar("select sessiontimezone from dual"), c.zone);
    EXPECT_EQ(s->Scalar("select to_char(x, 'HH24:MI') from l"), c.local);
    OCIDateTime* ltz = Fetch("select x from l", OCI_DTYPE_TIMESTAMP_LTZ, SQLT_TIMESTAMP_LTZ);
    EXPECT_EQ(Clock(ltz, false), c.local);
    EXPECT_EQ(Clock(Fetch("select x from l", OCI_DTYPE_TIMESTAMP_TZ, SQLT_TIMESTAMP_TZ), true),
              c.zoned);
    // The fetched descriptor bound back finds its row: it is the same instant.
    OCIStmt* q = s->Prepare("select count(*) from l where x = :x");
    OCIBind* qb = nullptr;
    int count = -1;
    OCIDefine* qd = nullptr;
    ASSERT_EQ(Oci().OCIBindByPos(q, &qb, s->err, 1, &ltz, sizeof ltz, SQLT_TIMESTAMP_LTZ, nullptr,
                                 nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    ASSERT_EQ(Oci().OCIDefineByPos(q, &qd, s->err, 1, &count, sizeof count, SQLT_INT, nullptr,
                                   nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    ASSERT_EQ(Oci().OCIStmtExecute(s->svc, q, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << s->ErrorText();
    EXPECT_EQ(count, 1);
    s->Free(q);
  }
}

TEST_F(SessionZone, ZonelessValuesTakeTheSessionZoneInZonedDescriptors) {
  s->Run("alter session set time_zone = '+09:30'");
  // A zoneless literal placed in a zoned descriptor takes the session zone, +09:30.
  EXPECT_EQ(Clock(Fetch("select timestamp '2024-01-01 10:00:00' from dual", OCI_DTYPE_TIMESTAMP_TZ,
                        SQLT_TIMESTAMP_TZ),
                  true),
            "10:00 +09:30");
  // 10:00 at -02:00 is 12:00 UTC, which is 21:30 at +09:30.
  EXPECT_EQ(Clock(Fetch("select timestamp '2024-01-01 10:00:00 -02:00' from dual",
                        OCI_DTYPE_TIMESTAMP_LTZ, SQLT_TIMESTAMP_LTZ),
                  false),
            "21:30");
  // substr(5) drops the "HH:MI" part, whose value depends on the current time, and keeps only the
  // offset.
  EXPECT_EQ(
      Clock(Fetch("select current_timestamp from dual", OCI_DTYPE_TIMESTAMP_TZ, SQLT_TIMESTAMP_TZ),
            true)
          .substr(5),
      " +09:30");
}

// A region takes its offset at the constructed date: the same region gives +02:00 in July and
// +01:00 in January. A name that is not a known region, a path-like one included, fails with 1882.
TEST_F(SessionZone, ConstructTakesARegionsOffsetAtThatTime) {
  struct {
    sb2 year;
    ub1 month, day, hour;
    const char* zone;
    const char* want;  // the result of Clock
    int error;         // ORA- number expected instead
  } cases[] = {{2024, 7, 1, 12, "Europe/Warsaw", "12:00 +02:00", 0},
               {2024, 1, 15, 12, "Europe/Warsaw", "12:00 +01:00", 0},
               {2024, 1, 15, 12, "America/New_York", "12:00 -05:00", 0},
               {2024, 1, 15, 12, "Asia/Kolkata", "12:00 +05:30", 0},
               {2024, 1, 15, 12, "Mars/Base", "", 1882},
               {2024, 1, 15, 12, "../../etc/passwd", "", 1882}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    OCIDateTime* d = New(OCI_DTYPE_TIMESTAMP_TZ);
    std::string zone = c.zone;
    sword rc = Oci().OCIDateTimeConstruct(s->env, s->err, d, c.year, c.month, c.day, c.hour, 0, 0,
                                          0, reinterpret_cast<OraText*>(zone.data()), zone.size());
    if (c.error) {
      EXPECT_EQ(rc, OCI_ERROR);
      // The expected text is built as "ORA-0" plus the number, so 1882 matches "ORA-01882"; this
      // holds only for four-digit numbers.
      EXPECT_NE(s->ErrorText().find("ORA-0" + std::to_string(c.error)), std::string::npos)
          << s->ErrorText();
      continue;
    }
    ASSERT_EQ(rc, OCI_SUCCESS) << s->ErrorText();
    EXPECT_EQ(Clock(d, true), c.want);
  }
}

TEST_F(SessionZone, BadZonesAreRefusedWithOracleErrors) {
  struct {
    const char* zone;
    const char* error;
  } cases[] = {{"Nowhere/City", "ORA-01882"}, {"+15:30:00", "ORA-01882"}, {"-16:00", "ORA-01874"}};
  for (const auto& c : cases) {
    // Exec returns the status instead of asserting, so each refused zone can be checked along with
    // its ORA code.
    EXPECT_EQ(s->Exec(std::string("alter session set time_zone = '") + c.zone + "'"), OCI_ERROR);
    EXPECT_NE(s->ErrorText().find(c.error), std::string::npos) << c.zone << ": " << s->ErrorText();
  }
}

}  // namespace
}  // namespace oci_e2e
