// Every external data type in (binds) and out (defines), with Oracle's conversions between them.
#include <cstring>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

// Copies the in-memory bytes of v in native byte order, the form the integer and float external
// types are bound with.
template <typename T>
std::string Bytes(T v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// Every test starts with table x, which has one column for each internal type under test.
class DataTypes : public DatabaseFixture {
 protected:
  void SetUp() override {
    s = Admin();
    s->Run("create table x (n number, v varchar2(40), c char(5), d date, r raw(10), l long)");
  }

  // Binds `bytes` as one value of type `dty` into column `column`, then reads the column back
  // through `read` (an expression over the column).
  std::string RoundTrip(const char* column, ub2 dty, std::string bytes, const char* read) {
    // Clears x so that the select below sees only the row inserted here.
    s->Run("delete from x");
    std::string sql = std::string("insert into x (") + column + ") values (:v)";
    OCIStmt* ins = s->Prepare(sql);
    OCIBind* b = nullptr;
    // The value length is bytes.size(), so embedded NULs and length prefixes are sent as given.
    // The type decides how they are read: SQLT_STR stops at the first NUL, so "hi\0junk" stores
    // "hi".
    EXPECT_EQ(Oci().OCIBindByName(ins, &b, s->err, T(":v"), -1, bytes.data(),
                                  static_cast<sb4>(bytes.size()), dty, nullptr, nullptr, nullptr, 0,
                                  nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    sword rc = Oci().OCIStmtExecute(s->svc, ins, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    s->Free(ins);
    // A failed insert returns the error text in angle brackets.
    if (rc != OCI_SUCCESS) return "<" + s->ErrorText() + ">";
    return s->Scalar(std::string("select ") + read + " from x");
  }

  // The execute status, the fetched bytes cut to the returned length, the indicator and the column
  // return code.
  struct Fetched {
    sword status = 0;
    std::string bytes;
    sb2 ind = 0;
    ub2 len = 0;
    ub2 rcode = 0;
  };

  Fetched FetchAs(const std::string& sql, ub2 dty, sb4 size) {
    Fetched f;
    OCIStmt* stmt = s->Prepare(sql);
    // Filling the buffer with 0x7F keeps stale bytes distinguishable from written ones.
    std::string buf(static_cast<size_t>(size), '\x7F');
    OCIDefine* d = nullptr;
    Oci().OCIDefineByPos(stmt, &d, s->err, 1, buf.data(), size, dty, &f.ind, &f.len, &f.rcode,
                         OCI_DEFAULT);
    f.status = Oci().OCIStmtExecute(s->svc, stmt, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    s->Free(stmt);
    // The result is cut to the returned length, which leaves out SQLT_STR's terminating NUL; on
    // OCI_ERROR it holds the error text instead.
    f.bytes = f.status == OCI_ERROR ? s->ErrorText() : buf.substr(0, f.len);
    return f;
  }

  std::unique_ptr<Session> s;
};

TEST_F(DataTypes, EveryExternalTypeBindsIn) {
  struct Case {
    const char* column;
    ub2 dty;
    std::string bytes;
    const char* read;
    const char* expected;
  } cases[] = {
      {"n", SQLT_INT, Bytes<int32_t>(-42), "n", "-42"},
      {"n", SQLT_INT, Bytes<int64_t>(1234567890123LL), "n", "1234567890123"},
      {"n", SQLT_UIN, Bytes<uint16_t>(65535), "n", "65535"},
      {"n", SQLT_FLT, Bytes<double>(2.5), "n", "2.5"},
      {"n", SQLT_FLT, Bytes<float>(0.25f), "n", ".25"},
      {"n", SQLT_NUM, "\xC2\x02\x18\x2E", "n", "123.45"},
      {"n", SQLT_VNU, std::string("\x02\xC1\x2B", 3) + std::string(19, '\0'), "n", "42"},
      {"n", SQLT_STR, std::string("12.5\0", 5), "n", "12.5"},
      {"v", SQLT_CHR, "hello", "v", "hello"},
      {"v", SQLT_STR, std::string("hi\0junk", 7), "v", "hi"},
      {"v", SQLT_AVC, std::string("xy\0", 3), "v", "xy"},
      {"v", SQLT_VCS,
       std::string("\x03\x00"
                   "abcdef",
                   8),
       "v", "abc"},
      {"v", SQLT_LVC, Bytes<int32_t>(2) + "zzz", "v", "zz"},
      {"c", SQLT_AFC, "ab", "c", "ab   "},
      {"d", SQLT_DAT, "\x78\x7C\x03\x05\x0F\x08\x0A", "to_char(d, 'YYYY-MM-DD HH24:MI:SS')",
       "2024-03-05 14:07:09"},
      {"d", SQLT_STR, std::string("05-MAR-24\0", 10), "to_char(d, 'YYYY-MM-DD')", "2024-03-05"},
      {"r", SQLT_BIN, std::string("\x01\xAB", 2), "rawtohex(r)", "01AB"},
      {"r", SQLT_LBI, std::string("\xFF", 1), "rawtohex(r)", "FF"},
      {"r", SQLT_VBI, std::string("\x02\x00\x0A\x0B\x0C", 5), "rawtohex(r)", "0A0B"},
      {"r", SQLT_LVB, Bytes<int32_t>(1) + "\x7E", "rawtohex(r)", "7E"},
      {"l", SQLT_LNG, std::string(5000, 'L'), "length(l)", "5000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundTrip(c.column, c.dty, c.bytes, c.read), c.expected)
        << c.column << " as " << c.dty;
}

// Defines convert on the way out: 42.9 becomes 42 as an integer, and the text '17' is converted to
// an integer. SQLT_AFC pads to the buffer size of 4, and SQLT_VNU adds a length byte before the
// NUMBER bytes. Each case must end with a column return code of 0.
TEST_F(DataTypes, EveryExternalTypeDefinesOut) {
  struct Case {
    const char* sql;
    ub2 dty;
    sb4 size;
    std::string bytes;
  } cases[] = {
      {"select 42 from dual", SQLT_INT, 4, Bytes<int32_t>(42)},
      {"select 42.9 from dual", SQLT_INT, 8, Bytes<int64_t>(42)},
      {"select 7 from dual", SQLT_UIN, 2, Bytes<uint16_t>(7)},
      {"select 2.5 from dual", SQLT_FLT, 8, Bytes<double>(2.5)},
      {"select 42 from dual", SQLT_NUM, 22, "\xC1\x2B"},
      {"select 42 from dual", SQLT_VNU, 22, "\x02\xC1\x2B"},
      {"select 0.5 from dual", SQLT_STR, 10, std::string(".5\0", 3).substr(0, 2)},
      {"select -1.25 from dual", SQLT_CHR, 10, "-1.25"},
      {"select 1e40 from dual", SQLT_CHR, 10, "1E+40"},
      {"select 'ab' from dual", SQLT_AFC, 4, "ab  "},
      {"select 'ab' from dual", SQLT_VCS, 6,
       std::string("\x02\x00"
                   "ab",
                   4)},
      {"select 'ab' from dual", SQLT_LVC, 8, Bytes<int32_t>(2) + "ab"},
      {"select to_date('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS') from dual", SQLT_DAT, 7,
       "\x78\x7C\x03\x05\x0F\x08\x0A"},
      {"select to_date('2024-03-05', 'YYYY-MM-DD') from dual", SQLT_CHR, 20, "05-MAR-24"},
      {"select hextoraw('01AB') from dual", SQLT_BIN, 10, std::string("\x01\xAB", 2)},
      {"select hextoraw('01AB') from dual", SQLT_CHR, 10, "01AB"},
      {"select '17' from dual", SQLT_INT, 4, Bytes<int32_t>(17)},
  };
  for (const auto& c : cases) {
    Fetched f = FetchAs(c.sql, c.dty, c.size);
    EXPECT_EQ(f.status, OCI_SUCCESS) << c.sql << " as " << c.dty << ": " << f.bytes;
    EXPECT_EQ(f.bytes, c.bytes) << c.sql << " as " << c.dty;
    EXPECT_EQ(f.rcode, 0) << c.sql;
  }
}

TEST_F(DataTypes, DatesFollowTheSessionDateFormat) {
  // The session date format applies in both directions: to a DATE fetched as a string and to a
  // string bound into a DATE column.
  s->Run("alter session set nls_date_format = 'YYYY-MM-DD HH24:MI'");
  Fetched f =
      FetchAs("select to_date('2024-03-05 14:07', 'YYYY-MM-DD HH24:MI') from dual", SQLT_STR, 30);
  EXPECT_EQ(f.bytes, "2024-03-05 14:07");
  EXPECT_EQ(RoundTrip("d", SQLT_STR, std::string("2023-12-31 23:59\0", 17),
                      "to_char(d, 'DD.MM.YYYY HH24:MI')"),
            "31.12.2023 23:59");
}

// A DATE bind (7-byte SQLT_DAT or the OCIDate struct of SQLT_ODT) takes part in date arithmetic;
// the translation is shared by all executions, so the same text also serves a number bind.
TEST_F(DataTypes, DateBindsTakePartInArithmetic) {
  // Zero-initialised, then given the same date and time as dat, so both bind types must produce
  // the same results.
  OCIDate odt{};
  odt.OCIDateYYYY = 2024;
  odt.OCIDateMM = 2;
  odt.OCIDateDD = 28;
  odt.OCIDateTime = OCITime{18, 30, 0};
  const std::string dat("\x78\x7C\x02\x1C\x13\x1F\x01", 7);  // 2024-02-28 18:30:00
  const std::string odt_bytes(reinterpret_cast<const char*>(&odt), sizeof odt);
  // Binds :d as the given type and defines the single result as a NUL-terminated string. The
  // zeroed buffer ends std::string(buf) there, and a null indicator yields "<null>".
  auto run = [&](const char* sql, ub2 dty, const std::string& bytes) {
    OCIStmt* stmt = s->Prepare(sql);
    OCIBind* b = nullptr;
    char buf[100] = {};
    sb2 ind = 0;
    OCIDefine* d = nullptr;
    EXPECT_EQ(Oci().OCIBindByName(stmt, &b, s->err, T(":d"), -1, const_cast<char*>(bytes.data()),
                                  static_cast<sb4>(bytes.size()), dty, nullptr, nullptr, nullptr, 0,
                                  nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    Oci().OCIDefineByPos(stmt, &d, s->err, 1, buf, sizeof buf, SQLT_STR, &ind, nullptr, nullptr,
                         OCI_DEFAULT);
    sword rc = Oci().OCIStmtExecute(s->svc, stmt, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    s->Free(stmt);
    if (rc != OCI_SUCCESS) return "<" + s->ErrorText() + ">";
    return ind == -1 ? std::string("<null>") : std::string(buf);
  };
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"select to_char(:d + 1, 'yyyy-mm-dd') from dual", "2024-02-29"},
      {"select to_char(:d + 2, 'yyyy-mm-dd hh24:mi') from dual", "2024-03-01 18:30"},
      {"select to_char(1 + :d, 'yyyy-mm-dd') from dual", "2024-02-29"},
      {"select to_char(:d - 1/24, 'hh24:mi') from dual", "17:30"},
      {"select :d - to_date('2024-02-27 18:30', 'yyyy-mm-dd hh24:mi') from dual", "1"},
      {"select to_char(:d, 'dd.mm.yyyy hh24:mi:ss') from dual", "28.02.2024 18:30:00"},
      {"select count(*) from dual where :d + 1 > to_date('2024-02-29', 'yyyy-mm-dd')", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.sql, SQLT_DAT, dat), c.expected) << c.sql << " as SQLT_DAT";
    EXPECT_EQ(run(c.sql, SQLT_ODT, odt_bytes), c.expected) << c.sql << " as SQLT_ODT";
  }
  // The same text with a number or a non-numeric string: arithmetic, or ORA-01722 as before.
  EXPECT_EQ(run("select :d + 1 from dual", SQLT_STR, std::string("41\0", 3)), "42");
  EXPECT_EQ(run("select :d + 1 from dual", SQLT_STR, std::string("x\0", 2)),
            "<ORA-01722: invalid number>");
  // An empty string is NULL in Oracle, so :d + 1 is null.
  EXPECT_EQ(run("select :d + 1 from dual", SQLT_STR, std::string("\0", 1)), "<null>");
  // OCIDate out.
  s->Run("insert into x (d) values (to_date('2023-12-31 23:59:58', 'yyyy-mm-dd hh24:mi:ss'))");
  // The OCIDate arrives as raw bytes of exactly sizeof(OCIDate) and is copied into the struct
  // before its fields are checked.
  Fetched f = FetchAs("select d from x", SQLT_ODT, sizeof(OCIDate));
  ASSERT_EQ(f.status, OCI_SUCCESS) << f.bytes;
  ASSERT_EQ(f.bytes.size(), sizeof(OCIDate));
  OCIDate out;
  std::memcpy(&out, f.bytes.data(), sizeof out);
  EXPECT_EQ(out.OCIDateYYYY, 2023);
  EXPECT_EQ(out.OCIDateMM, 12);
  EXPECT_EQ(out.OCIDateDD, 31);
  EXPECT_EQ(out.OCIDateTime.OCITimeSS, 58);
}

TEST_F(DataTypes, ImpossibleConversionsFail) {
  struct Case {
    const char* sql;
    ub2 dty;
    sb4 size;
    const char* error;
  } cases[] = {
      {"select 'abc' from dual", SQLT_INT, 4, "ORA-01722: invalid number"},
      {"select 70000 from dual", SQLT_INT, 2,
       "ORA-01455: converting column overflows integer datatype"},
      {"select sysdate from dual", SQLT_INT, 4,
       "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
      // The buffer holds no locator descriptor.
      {"select 1 from dual", SQLT_CLOB, 8, "ORA-22275: invalid LOB locator specified"},
  };
  for (const auto& c : cases) {
    Fetched f = FetchAs(c.sql, c.dty, c.size);
    EXPECT_EQ(f.status, OCI_ERROR) << c.sql;
    EXPECT_EQ(f.bytes, c.error) << c.sql;
  }
}

}  // namespace
}  // namespace oci_e2e
