// TIMESTAMP, TIMESTAMP WITH TIME ZONE and WITH LOCAL TIME ZONE through date-time descriptors: the
// OCIDateTime calls, binds and defines of descriptor pointers (also arrays), describe, and the
// conversions with DATE and text.
#include <ctime>
#include <memory>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

// The process's zone (the session zone of local-zone timestamps) for one test.
class LocalZone {
 public:
  // Sets TZ through a ScopedEnv and then calls tzset, so the C library rereads the zone. Without
  // tzset, local-time conversions in the process would keep the zone they had already loaded. In
  // "EET-2", POSIX counts offsets west-positive, so the zone is two hours east of UTC.
  explicit LocalZone(const char* tz)
      : env_(std::make_unique<testing_support::ScopedEnv>("TZ", tz)) {
    tzset();
  }
  // The order is needed: resetting env_ first lets the ScopedEnv restore TZ, and only then does
  // tzset reload it. Calling tzset before the reset would reload the test zone again.
  ~LocalZone() {
    env_.reset();
    tzset();
  }

 private:
  // Held through a unique_ptr so that the destructor can end the ScopedEnv's lifetime before it
  // calls tzset.
  std::unique_ptr<testing_support::ScopedEnv> env_;
};

// The components that OCIDateTimeGetDate and OCIDateTimeGetTime report; fsec is in nanoseconds, so
// 123456789 prints with nine digits at fsprec 9. Defaulted equality compares every field, and
// operator<< gives readable gtest failures and SCOPED_TRACE text.
struct Parts {
  sb2 year = 0;
  ub1 month = 0, day = 0, hour = 0, minute = 0, second = 0;
  ub4 fsec = 0;
  friend bool operator==(const Parts&, const Parts&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Parts& p) {
    return o << p.year << '-' << int(p.month) << '-' << int(p.day) << ' ' << int(p.hour) << ':'
             << int(p.minute) << ':' << int(p.second) << '.' << p.fsec;
  }
};

// Each test gets an admin session and runs with the process zone at two hours east of UTC.
// Expected values such as 14:00 for 12:00 UTC depend on that zone. Every descriptor made through
// New is freed in TearDown.
class Timestamps : public DatabaseFixture {
 protected:
  void SetUp() override {
    s = Admin();
    zone = std::make_unique<LocalZone>("EET-2");
  }
  void TearDown() override {
    // OCIDescriptorFree needs the type each descriptor was allocated with, so it is looked up in
    // types. The zone is restored only after all descriptors are gone.
    for (auto* d : descriptors) Oci().OCIDescriptorFree(d, types[d]);
    zone.reset();
  }

  // Allocates a date-time descriptor of the given type from the session's environment. It records
  // both the pointer and its type so that TearDown can free it, and the test never frees it
  // itself.
  OCIDateTime* New(ub4 type) {
    void* d = nullptr;
    EXPECT_EQ(Oci().OCIDescriptorAlloc(s->env, &d, type, 0, nullptr), OCI_SUCCESS);
    descriptors.push_back(static_cast<OCIDateTime*>(d));
    types[static_cast<OCIDateTime*>(d)] = type;
    return static_cast<OCIDateTime*>(d);
  }

  // Wraps OCIDateTimeConstruct. A null tz passes a null zone pointer with length 0, and then the
  // default zone applies: a TIMESTAMP WITH TIME ZONE built this way reports +02:00 here. zone_text
  // gives a writable buffer for the non-const OraText* parameter.
  sword Construct(OCIDateTime* d, const Parts& p, const char* tz = nullptr) {
    std::string zone_text = tz ? tz : "";
    return Oci().OCIDateTimeConstruct(
        s->env, s->err, d, p.year, p.month, p.day, p.hour, p.minute, p.second, p.fsec,
        tz ? reinterpret_cast<OraText*>(zone_text.data()) : nullptr, zone_text.size());
  }

  // Reads the descriptor's own wall-clock components, not UTC. A TIMESTAMP built at 14:07 with
  // +05:00 reads back as 14:07.
  Parts Get(OCIDateTime* d) {
    Parts p;
    EXPECT_EQ(Oci().OCIDateTimeGetDate(s->env, s->err, d, &p.year, &p.month, &p.day), OCI_SUCCESS);
    EXPECT_EQ(Oci().OCIDateTimeGetTime(s->env, s->err, d, &p.hour, &p.minute, &p.second, &p.fsec),
              OCI_SUCCESS);
    return p;
  }

  // Formats with OCIDateTimeToText into a 100-byte buffer; size goes in as the capacity and comes
  // out as the length written. A null fmt passes a null pointer of length 0, so the handle's
  // default format is used. Passing the session as hndl makes its NLS_TIMESTAMP_FORMAT apply. A
  // failure returns the error text in angle brackets, so EXPECT_EQ shows it.
  std::string Text(OCIDateTime* d, const char* fmt = nullptr, ub1 fsprec = 0,
                   void* hndl = nullptr) {
    OraText buf[100];
    ub4 size = sizeof buf;
    std::string f = fmt ? fmt : "";
    sword rc = Oci().OCIDateTimeToText(hndl ? hndl : s->env, s->err, d, fmt ? T(f) : nullptr,
                                       static_cast<ub1>(f.size()), fsprec, nullptr, 0, &size, buf);
    if (rc != OCI_SUCCESS) return "<" + s->ErrorText() + ">";
    return std::string(reinterpret_cast<char*>(buf), size);
  }

  std::unique_ptr<Session> s;
  std::unique_ptr<LocalZone> zone;
  // The allocation order of all descriptors made by New; TearDown walks it.
  std::vector<OCIDateTime*> descriptors;
  // The type of each descriptor, which OCIDescriptorFree needs.
  std::map<OCIDateTime*, ub4> types;
};

// fsprec is the number of fraction digits to print. The default format prints six digits, cutting
// 123456789 to .123456, not rounding it to .123457. A plain TIMESTAMP ignores a given zone. A
// TIMESTAMP WITH TIME ZONE built without one takes +02:00. A local-zone value built at 12:00 UTC
// shows as 14:00.
TEST_F(Timestamps, ConstructReadAndFormat) {
  struct Case {
    ub4 type;
    Parts parts;
    const char* tz;
    const char* fmt;
    ub1 fsprec;
    const char* text;
  };
  const Case cases[] = {
      {OCI_DTYPE_TIMESTAMP,
       {2024, 3, 5, 14, 7, 9, 123456789},
       nullptr,
       nullptr,
       0,
       "05-MAR-24 02.07.09.123456 PM"},
      {OCI_DTYPE_TIMESTAMP,
       {2024, 3, 5, 14, 7, 9, 123456789},
       "+05:00",
       "YYYY-MM-DD HH24:MI:SS.FF",
       9,
       "2024-03-05 14:07:09.123456789"},
      {OCI_DTYPE_TIMESTAMP_TZ,
       {1999, 12, 31, 23, 59, 59, 500000000},
       "-03:30",
       nullptr,
       3,
       "31-DEC-99 11.59.59.500 PM -03:30"},
      {OCI_DTYPE_TIMESTAMP_TZ, {2000, 1, 1, 0, 0, 0, 0}, nullptr, "TZH:TZM", 0, "+02:00"},
      {OCI_DTYPE_TIMESTAMP_LTZ, {2000, 6, 1, 12, 0, 0, 0}, nullptr, "HH24:MI", 0, "12:00"},
      // A zoned value in a local-zone descriptor moves to the session zone.
      {OCI_DTYPE_TIMESTAMP_LTZ, {2000, 6, 1, 12, 0, 0, 0}, "UTC", "DD HH24:MI", 0, "01 14:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.parts);
    OCIDateTime* d = New(c.type);
    ASSERT_EQ(Construct(d, c.parts, c.tz), OCI_SUCCESS) << s->ErrorText();
    EXPECT_EQ(Text(d, c.fmt, c.fsprec), c.text);
    // A local-zone descriptor built with an explicit zone holds shifted components (14:00, not
    // 12:00), so only the other cases can compare Get with the input.
    if (c.type != OCI_DTYPE_TIMESTAMP_LTZ || c.tz == nullptr) {
      EXPECT_EQ(Get(d), c.parts);
    }
  }
}

// Every case reuses one descriptor, first set to 2020-02-02. The cases cover year 0, month 13, 29
// February in a non-leap year, day 0, hour 24, minute 60, second 60, one billion nanoseconds and
// an unknown region, each with its expected ORA number.
TEST_F(Timestamps, ConstructRejectsInvalidComponents) {
  struct Case {
    Parts parts;
    const char* tz;
    sb4 code;
  };
  const Case cases[] = {
      {{0, 1, 1, 0, 0, 0, 0}, nullptr, 1841},
      {{2024, 13, 1, 0, 0, 0, 0}, nullptr, 1843},
      {{2023, 2, 29, 0, 0, 0, 0}, nullptr, 1839},
      {{2024, 4, 0, 0, 0, 0, 0}, nullptr, 1847},
      {{2024, 4, 1, 24, 0, 0, 0}, nullptr, 1850},
      {{2024, 4, 1, 0, 60, 0, 0}, nullptr, 1851},
      {{2024, 4, 1, 0, 0, 60, 0}, nullptr, 1852},
      {{2024, 4, 1, 0, 0, 0, 1000000000}, nullptr, 1880},
      {{2024, 4, 1, 0, 0, 0, 0}, "Mars/Base", 1882},
  };
  OCIDateTime* d = New(OCI_DTYPE_TIMESTAMP_TZ);
  ASSERT_EQ(Construct(d, {2020, 2, 2, 2, 2, 2, 2}), OCI_SUCCESS);
  for (const Case& c : cases) {
    EXPECT_EQ(Construct(d, c.parts, c.tz), OCI_ERROR);
    EXPECT_EQ(s->ErrorCode(), c.code) << c.parts;
  }
  // Nine failed constructs in a row must not have touched the stored components.
  EXPECT_EQ(Get(d), (Parts{2020, 2, 2, 2, 2, 2, 2})) << "a failed construct leaves the value";

  // Handles: the descriptor, the parent and the error handle are all checked.
  EXPECT_EQ(Construct(nullptr, {2024, 1, 1}), OCI_INVALID_HANDLE);
  // The error handle in the environment slot is refused by its handle type, not read as an
  // environment.
  EXPECT_EQ(Oci().OCIDateTimeConstruct(s->err, s->err, d, 2024, 1, 1, 0, 0, 0, 0, nullptr, 0),
            OCI_INVALID_HANDLE);
  EXPECT_EQ(Oci().OCIDateTimeConstruct(s->env, nullptr, d, 2024, 1, 1, 0, 0, 0, 0, nullptr, 0),
            OCI_INVALID_HANDLE);
  // A ROWID descriptor cast to OCIDateTime* is recognised by its descriptor type and refused as an
  // invalid handle, even though the output pointers are null.
  void* rowid = nullptr;
  Oci().OCIDescriptorAlloc(s->env, &rowid, OCI_DTYPE_ROWID, 0, nullptr);
  EXPECT_EQ(Oci().OCIDateTimeGetDate(s->env, s->err, static_cast<OCIDateTime*>(rowid), nullptr,
                                     nullptr, nullptr),
            OCI_INVALID_HANDLE);
  Oci().OCIDescriptorFree(rowid, OCI_DTYPE_ROWID);
  // A valid descriptor with null output pointers gives OCI_ERROR, unlike the bad handles above.
  EXPECT_EQ(Oci().OCIDateTimeGetDate(s->env, s->err, d, nullptr, nullptr, nullptr), OCI_ERROR);
}

TEST_F(Timestamps, TextRoundTripsAndErrors) {
  OCIDateTime* tz = New(OCI_DTYPE_TIMESTAMP_TZ);
  std::string in = "2024-02-29 23:59:58.987654321 -07:00";
  std::string fmt = "YYYY-MM-DD HH24:MI:SS.FF TZH:TZM";
  // With an explicit format that includes a zone, nine fraction digits and -07:00 round-trip
  // exactly. The offset then reads back as hour -7 and minute 0.
  ASSERT_EQ(Oci().OCIDateTimeFromText(s->env, s->err, T(in), in.size(), T(fmt),
                                      static_cast<ub1>(fmt.size()), nullptr, 0, tz),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(Text(tz, fmt.c_str(), 9), in);
  sb1 h = 0, m = 0;
  ASSERT_EQ(Oci().OCIDateTimeGetTimeZoneOffset(s->env, s->err, tz, &h, &m), OCI_SUCCESS);
  EXPECT_EQ(h, -7);
  EXPECT_EQ(m, 0);

  // Without a format, the session's NLS_TIMESTAMP_FORMAT when the session is the handle.
  s->Run("alter session set nls_timestamp_format = 'DD.MM.YYYY HH24:MI:SSXFF'");
  OCIDateTime* plain = New(OCI_DTYPE_TIMESTAMP);
  std::string text = "01.02.2003 04:05:06.7";
  ASSERT_EQ(Oci().OCIDateTimeFromText(s->ses, s->err, T(text), text.size(), nullptr, 0, nullptr, 0,
                                      plain),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(Get(plain), (Parts{2003, 2, 1, 4, 5, 6, 700000000}));
  // fsprec 1 prints the single digit .7 from 700000000 nanoseconds.
  EXPECT_EQ(Text(plain, nullptr, 1, s->ses), "01.02.2003 04:05:06.7");
  EXPECT_EQ(Text(plain), "01-FEB-03 04.05.06.700000 AM") << "the environment has the default";
  // A plain TIMESTAMP has no zone, so asking for its offset is an error.
  EXPECT_EQ(Oci().OCIDateTimeGetTimeZoneOffset(s->env, s->err, plain, &h, &m), OCI_ERROR);

  struct Bad {
    const char* text;
    sb4 code;
  };
  // 31 February, month 13 and empty text are refused under the session format, each with its own
  // code.
  const Bad bad[] = {{"31.02.2003 00:00:00", 1839}, {"01.13.2003 00:00:00", 1843}, {"", 1840}};
  for (const Bad& b : bad) {
    std::string t = b.text;
    EXPECT_EQ(
        Oci().OCIDateTimeFromText(s->ses, s->err, T(t), t.size(), nullptr, 0, nullptr, 0, plain),
        OCI_ERROR);
    EXPECT_EQ(s->ErrorCode(), b.code) << b.text;
  }
  // Five bytes cannot hold the default-format text, and the call fails with 1877 instead of
  // writing part of it.
  OraText small[5];
  ub4 size = sizeof small;
  EXPECT_EQ(Oci().OCIDateTimeToText(s->env, s->err, plain, nullptr, 0, 0, nullptr, 0, &size, small),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1877);
}

// Assignment converts between kinds. 23:30 at -01:00 becomes 2 January in the local-zone
// descriptor, which also reports +2 as its offset. Into a plain TIMESTAMP the wall clock is kept
// and the zone dropped. The 5 ns fraction survives both.
TEST_F(Timestamps, AssignConvertsBetweenKinds) {
  OCIDateTime* tz = New(OCI_DTYPE_TIMESTAMP_TZ);
  OCIDateTime* ltz = New(OCI_DTYPE_TIMESTAMP_LTZ);
  OCIDateTime* plain = New(OCI_DTYPE_TIMESTAMP);
  ASSERT_EQ(Construct(tz, {2024, 1, 1, 23, 30, 0, 5}, "-01:00"), OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIDateTimeAssign(s->env, s->err, tz, ltz), OCI_SUCCESS);
  EXPECT_EQ(Get(ltz), (Parts{2024, 1, 2, 2, 30, 0, 5}));  // 00:30 UTC is 02:30 two hours east
  sb1 h = 0, m = 0;
  ASSERT_EQ(Oci().OCIDateTimeGetTimeZoneOffset(s->env, s->err, ltz, &h, &m), OCI_SUCCESS);
  EXPECT_EQ(h, 2);
  ASSERT_EQ(Oci().OCIDateTimeAssign(s->env, s->err, tz, plain), OCI_SUCCESS);
  EXPECT_EQ(Get(plain), (Parts{2024, 1, 1, 23, 30, 0, 5}));
  EXPECT_EQ(Oci().OCIDateTimeAssign(s->env, s->err, nullptr, plain), OCI_INVALID_HANDLE);
}

// OCI_DESCRIBE_ONLY yields column metadata without fetching rows. The data size is 11 for
// TIMESTAMP and local-zone columns and 13 for the zoned column. OCI_ATTR_SCALE carries the
// fractional precision, 6 when none is declared, and precision is 0 for all three.
TEST_F(Timestamps, ColumnsDescribeWithTheirFractionalPrecision) {
  s->Run(
      "create table ts (a timestamp, b timestamp(3) with time zone, "
      "c timestamp(9) with local time zone)");
  OCIStmt* st = s->Prepare("select a, b, c from ts");
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY),
            OCI_SUCCESS);
  struct Expected {
    ub2 type, size;
    sb1 scale;
  };
  const Expected expected[] = {
      {SQLT_TIMESTAMP, 11, 6}, {SQLT_TIMESTAMP_TZ, 13, 3}, {SQLT_TIMESTAMP_LTZ, 11, 9}};
  for (ub4 i = 0; i < 3; ++i) {
    void* param = nullptr;
    ASSERT_EQ(Oci().OCIParamGet(st, OCI_HTYPE_STMT, s->err, &param, i + 1), OCI_SUCCESS);
    ub2 type = 0, size = 0;
    // The OCIAttrGet return codes go unchecked; the -1 starting values make an attribute that was
    // never written show up as a mismatch.
    sb1 scale = -1;
    sb2 precision = -1;
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, s->err);
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, s->err);
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, s->err);
    Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, s->err);
    EXPECT_EQ(type, expected[i].type) << i;
    EXPECT_EQ(size, expected[i].size) << i;
    EXPECT_EQ(scale, expected[i].scale) << i;
    EXPECT_EQ(precision, 0) << i;
  }
  s->Free(st);
}

// Each column binds and defines an array of three descriptor pointers with element size
// sizeof(OCIDateTime*), and one execute with three iterations moves three rows. The indicators
// mark row 1 of b and row 2 of c as null, and the fetch must report the same nulls.
TEST_F(Timestamps, DescriptorArraysBindAndDefine) {
  s->Run(
      "create table ts (id number, a timestamp, b timestamp(3) with time zone, "
      "c timestamp with local time zone)");
  const ub4 kinds[3] = {OCI_DTYPE_TIMESTAMP, OCI_DTYPE_TIMESTAMP_TZ, OCI_DTYPE_TIMESTAMP_LTZ};
  const ub2 sqlt[3] = {SQLT_TIMESTAMP, SQLT_TIMESTAMP_TZ, SQLT_TIMESTAMP_LTZ};
  OCIDateTime* in[3][3];
  sb2 ind[3][3] = {{0, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      in[col][row] = New(kinds[col]);
      // Rows differ only by year (2020 to 2022), so row order and value are checked together; only
      // column b carries +09:00.
      ASSERT_EQ(Construct(in[col][row], {static_cast<sb2>(2020 + row), 5, 17, 8, 9, 10, 123456789},
                          col == 1 ? "+09:00" : nullptr),
                OCI_SUCCESS);
    }
  OCIStmt* ins = s->Prepare("insert into ts values (:id, :a, :b, :c)");
  ub4 ids[3] = {1, 2, 3};
  OCIBind* b = nullptr;
  ASSERT_EQ(Oci().OCIBindByPos(ins, &b, s->err, 1, ids, sizeof(ub4), SQLT_INT, nullptr, nullptr,
                               nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  for (int col = 0; col < 3; ++col) {
    OCIBind* bc = nullptr;
    // in[col] and ind[col] are contiguous per column, so iteration i reads the i-th pointer and
    // indicator.
    ASSERT_EQ(Oci().OCIBindByPos(ins, &bc, s->err, col + 2, in[col], sizeof(OCIDateTime*),
                                 sqlt[col], ind[col], nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
  }
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 3, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  s->Free(ins);

  OCIStmt* sel = s->Prepare("select a, b, c from ts order by id");
  OCIDateTime* out[3][3];
  sb2 oind[3][3];
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) out[col][row] = New(kinds[col]);
    OCIDefine* d = nullptr;
    ASSERT_EQ(Oci().OCIDefineByPos(sel, &d, s->err, col + 1, out[col], sizeof(OCIDateTime*),
                                   sqlt[col], oind[col], nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
  }
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, sel, s->err, 3, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  s->Free(sel);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(testing::Message() << "column " << col << " row " << row);
      EXPECT_EQ(oind[col][row], ind[col][row]);
      if (ind[col][row] == -1) continue;
      // 123456789 ns is stored as 123456000 in the precision-6 columns a and c, and as 123000000
      // in b, declared timestamp(3).
      Parts want{static_cast<sb2>(2020 + row), 5, 17, 8, 9, 10, col == 1 ? 123000000u : 123456000u};
      EXPECT_EQ(Get(out[col][row]), want);
    }
  sb1 h = 0, m = 0;
  // The +09:00 given at construction survives the insert and the fetch, both in the descriptor and
  // in SQL text.
  ASSERT_EQ(Oci().OCIDateTimeGetTimeZoneOffset(s->env, s->err, out[1][0], &h, &m), OCI_SUCCESS);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(s->Scalar("select to_char(b, 'TZH:TZM') from ts where id = 1"), "+09:00");
}

// Row 1: a is 09:00 +09:00 and b is 00:00 UTC, the same instant. Row 2: a is 10:00 +09:00, which
// is 01:00 UTC, an hour after b. p is zoneless and is read in the session zone: 02:00 and 03:00 at
// +2 are 00:00 and 01:00 UTC.
TEST_F(Timestamps, ZonedValuesCompareAsInstants) {
  s->Run(
      "create table tz (id number, a timestamp with time zone, b timestamp with time zone, "
      "p timestamp)");
  // Row 1: the same instant in two zones; row 2: a is an hour later. p is local (two hours east).
  s->Run(
      "insert into tz values (1, timestamp '2024-01-01 09:00:00' , null, "
      "timestamp '2024-01-01 02:00:00')");
  s->Run("insert into tz values (2, null, null, timestamp '2024-01-01 03:00:00')");
  OCIDateTime* v[4];
  const char* zones[4] = {"+09:00", "UTC", "+09:00", "UTC"};
  const Parts parts[4] = {{2024, 1, 1, 9, 0, 0, 0},
                          {2024, 1, 1, 0, 0, 0, 0},
                          {2024, 1, 1, 10, 0, 0, 0},
                          {2024, 1, 1, 0, 0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    v[i] = New(OCI_DTYPE_TIMESTAMP_TZ);
    ASSERT_EQ(Construct(v[i], parts[i], zones[i]), OCI_SUCCESS);
  }
  // One execute with two iterations updates ids 1 and 2, taking a and b from element i of as and
  // bs.
  OCIStmt* up = s->Prepare("update tz set a = :a, b = :b where id = :id");
  ub4 ids[2] = {1, 2};
  OCIDateTime* as[2] = {v[0], v[2]};
  OCIDateTime* bs[2] = {v[1], v[3]};
  OCIBind *ba = nullptr, *bb = nullptr, *bid = nullptr;  // a handle passed back in is rebound
  Oci().OCIBindByName(up, &ba, s->err, T(":a"), -1, as, sizeof(OCIDateTime*), SQLT_TIMESTAMP_TZ,
                      nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(up, &bb, s->err, T(":b"), -1, bs, sizeof(OCIDateTime*), SQLT_TIMESTAMP_TZ,
                      nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(up, &bid, s->err, T(":id"), -1, ids, sizeof(ub4), SQLT_INT, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, up, s->err, 2, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  s->Free(up);
  struct Case {
    const char* where;
    const char* ids;
  };
  const Case cases[] = {
      {"a = b", "1"},
      {"a > b", "2"},
      {"a = p", "1,2"},  // 09:00 +09:00 is 02:00 at two hours east, 10:00 +09:00 is 03:00
      {"b < p", "2"},
      {"a = timestamp '2024-01-01 02:00:00'", "1"},
      {"a <> timestamp '2024-01-01 02:00:00'", "2"},
  };
  for (const Case& c : cases) {
    // Gives "min" for one matching id and "min,max" for two, so "1,2" means both rows matched.
    std::string ids = s->Scalar(
        std::string("select listagg_ids from (select min(id) || case when max(id) <> min(id) then "
                    "',' || max(id) end listagg_ids from tz where ") +
        c.where + ")");
    EXPECT_EQ(ids, c.ids) << c.where;
  }
}

// Binds 1, 3 and 4 share one descriptor at 18:30:15.25 UTC, passed as the address of its pointer,
// and bind 2 is text in the default format. The DATE keeps the wall clock 18:30:15 and loses the
// fraction. The local-zone column shows 20:30 because the session is two hours east.
TEST_F(Timestamps, ConvertWithDatesAndText) {
  s->Run(
      "create table ts (d date, t timestamp, z timestamp with time zone, "
      "l timestamp with local time zone)");
  // A descriptor into DATE and text columns of other kinds; text into a timestamp column.
  OCIDateTime* tz = New(OCI_DTYPE_TIMESTAMP_TZ);
  ASSERT_EQ(Construct(tz, {2021, 7, 4, 18, 30, 15, 250000000}, "UTC"), OCI_SUCCESS);
  OCIStmt* ins = s->Prepare("insert into ts values (:1, :2, :3, :4)");
  std::string text = "04-JUL-21 06.30.15.250000 PM";
  for (ub4 i = 1; i <= 4; ++i) {
    OCIBind* b = nullptr;
    if (i == 2)
      Oci().OCIBindByPos(ins, &b, s->err, i, text.data(), static_cast<sb4>(text.size()), SQLT_CHR,
                         nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    else
      Oci().OCIBindByPos(ins, &b, s->err, i, &tz, sizeof tz, SQLT_TIMESTAMP_TZ, nullptr, nullptr,
                         nullptr, 0, nullptr, OCI_DEFAULT);
  }
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, ins, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  s->Free(ins);
  EXPECT_EQ(s->Scalar("select to_char(d, 'YYYY-MM-DD HH24:MI:SS') from ts"), "2021-07-04 18:30:15");
  EXPECT_EQ(s->Scalar("select to_char(t, 'YYYY-MM-DD HH24:MI:SS.FF3') from ts"),
            "2021-07-04 18:30:15.250");
  EXPECT_EQ(s->Scalar("select to_char(l, 'YYYY-MM-DD HH24:MI:SS') from ts"), "2021-07-04 20:30:15")
      << "stored in the session zone";

  // Character defines follow NLS_TIMESTAMP_FORMAT; zoned values add their zone.
  EXPECT_EQ(s->Scalar("select t from ts"), "04-JUL-21 06.30.15.250000 PM");
  // A zoned value fetched as text adds its zone to the format, here +00:00.
  EXPECT_EQ(s->Scalar("select z from ts"), "04-JUL-21 06.30.15.250000 PM +00:00");
  s->Run("alter session set nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SSXFF3'");
  EXPECT_EQ(s->Scalar("select t from ts"), "2021-07-04 18:30:15.250");

  // A DATE column into a descriptor; a descriptor compared in a WHERE clause.
  OCIStmt* sel = s->Prepare("select d from ts where t = :t");
  OCIDateTime* plain = New(OCI_DTYPE_TIMESTAMP);
  ASSERT_EQ(Construct(plain, {2021, 7, 4, 18, 30, 15, 250000000}), OCI_SUCCESS);
  OCIBind* b = nullptr;
  Oci().OCIBindByPos(sel, &b, s->err, 1, &plain, sizeof plain, SQLT_TIMESTAMP, nullptr, nullptr,
                     nullptr, 0, nullptr, OCI_DEFAULT);
  OCIDateTime* out = New(OCI_DTYPE_TIMESTAMP);
  OCIDefine* d = nullptr;
  Oci().OCIDefineByPos(sel, &d, s->err, 1, &out, sizeof out, SQLT_TIMESTAMP, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, sel, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(Get(out), (Parts{2021, 7, 4, 18, 30, 15, 0}));
  s->Free(sel);

  // A bind slot that holds no descriptor is an error, not a crash.
  OCIStmt* bad = s->Prepare("insert into ts (t) values (:1)");
  // The bind slot holds a null pointer instead of a descriptor; execution must fail with 1891
  // rather than dereference it.
  void* nothing = nullptr;
  Oci().OCIBindByPos(bad, &b, s->err, 1, &nothing, sizeof nothing, SQLT_TIMESTAMP, nullptr, nullptr,
                     nullptr, 0, nullptr, OCI_DEFAULT);
  EXPECT_EQ(Oci().OCIStmtExecute(s->svc, bad, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 1891);
  s->Free(bad);
}

}  // namespace
}  // namespace oci_e2e
