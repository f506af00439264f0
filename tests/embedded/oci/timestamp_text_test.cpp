// Timestamp text conversions and the conversions between the three TIMESTAMP kinds.
#include "embedded/oci/timestamp_text.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "embedded/engine/ora_error.h"
#include "tests/support/temp_dir.h"

namespace ociembedded::oci {
namespace {

// Builds an OraTimestamp field by field and never validates it, so the checking test can also
// build impossible dates. The zone flag defaults off, and the offset is in signed minutes: -210
// stands for -03:30.
OraTimestamp At(int16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s, uint32_t ns,
                bool zone = false, int16_t offset = 0) {
  OraTimestamp ts;
  ts.date = {y, mo, d, h, mi, s};
  ts.nanos = ns;
  ts.has_zone = zone;
  ts.zone_minutes = offset;
  return ts;
}

// With fsprec 0, a bare FF gives six digits: 123456789 ns becomes .123456. With fsprec 9 it gives
// all nine. An explicit FF3 or FF2 ignores fsprec. A quoted "FF" stays literal text. A precision
// of 10 is expected to throw OraError.
TEST(TimestampText, FormatsWithPrecisionAndZones) {
  struct Case {
    OraTimestamp ts;
    const char* fmt;
    int fsprec;
    const char* expected;
  };
  const Case cases[] = {
      {At(2024, 3, 5, 14, 7, 9, 123456789), "DD-MON-RR HH.MI.SSXFF AM", 0,
       "05-MAR-24 02.07.09.123456 PM"},
      {At(2024, 3, 5, 14, 7, 9, 123456789), "DD-MON-RR HH.MI.SSXFF AM", 9,
       "05-MAR-24 02.07.09.123456789 PM"},
      {At(2024, 3, 5, 0, 7, 9, 5000000), "YYYY-MM-DD HH24:MI:SS.FF3", 9, "2024-03-05 00:07:09.005"},
      {At(1999, 12, 31, 23, 59, 59, 0, true, -210), "YYYY-MM-DD HH24:MI:SSXFF2 TZH:TZM", 0,
       "1999-12-31 23:59:59.00 -03:30"},
      {At(2000, 1, 1, 0, 0, 0, 0, true, 330), "DD.MM.YYYY TZR", 0, "01.01.2000 +05:30"},
      {At(2000, 1, 1, 0, 0, 0, 0), "\"FF\" FF1", 0, "FF 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTimestamp(c.ts, c.fmt, c.fsprec), c.expected);
  EXPECT_THROW(FormatTimestamp(cases[0].ts, "FF", 10), OraError);
}

TEST(TimestampText, ParsesWhatItFormats) {
  struct Case {
    const char* text;
    const char* fmt;
    OraTimestamp expected;
  };
  // Fraction digits are scaled as a decimal fraction: ".5" becomes 500000000 ns and ".123456"
  // becomes 123456000. The RR year 24 reads as 2024. The last two cases only parse because other
  // forms are tried after the given format fails.
  const Case cases[] = {
      {"05-MAR-24 02.07.09.123456 PM", "DD-MON-RR HH.MI.SSXFF AM",
       At(2024, 3, 5, 14, 7, 9, 123456000)},
      {"2024-03-05 00:07:09.5", "YYYY-MM-DD HH24:MI:SS.FF", At(2024, 3, 5, 0, 7, 9, 500000000)},
      {"1999-12-31 23:59:59 -03:30", "YYYY-MM-DD HH24:MI:SS TZH:TZM",
       At(1999, 12, 31, 23, 59, 59, 0, true, -210)},
      {"01.01.2000 UTC", "DD.MM.YYYY TZR", At(2000, 1, 1, 0, 0, 0, 0, true, 0)},
      // The session format failing, the zone and canonical forms are tried.
      {"05-MAR-24 02.07.09.1 PM +01:00", "DD-MON-RR HH.MI.SSXFF AM",
       At(2024, 3, 5, 14, 7, 9, 100000000, true, 60)},
      {"2024-03-05 10:11:12.25", "DD-MON-RR HH.MI.SSXFF AM", At(2024, 3, 5, 10, 11, 12, 250000000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseTimestamp(c.text, c.fmt), c.expected);
  }
  struct Bad {
    const char* text;
    int code;
  };
  // Each malformed field is expected to raise its own error code. The try/catch form is used
  // because EXPECT_THROW cannot check the code.
  const Bad bad[] = {{"32-MAR-24 01.00.00.0 AM", 1847},
                     {"05-XYZ-24 01.00.00.0 AM", 1843},
                     {"05-MAR-24 13.00.00.0 AM", 1849},
                     {"05-MAR-24 01.00.00.0 AM junk", 1830}};
  for (const Bad& b : bad) {
    try {
      ParseTimestamp(b.text, "DD-MON-RR HH.MI.SSXFF AM");
      // ADD_FAILURE rather than FAIL, so one accepted bad input does not stop the remaining cases.
      ADD_FAILURE() << b.text;
    } catch (const OraError& e) {
      EXPECT_EQ(e.Code(), b.code) << b.text;
    }
  }
}

TEST(TimestampText, ZoneOffsets) {
  struct Case {
    const char* text;
    std::optional<int> minutes;
  };
  // Expected rules: signed hours with optional minutes, surrounding spaces trimmed, and UTC, GMT
  // and Z in any case mean 0. An offset past 14 hours, a region name, a dangling colon, empty text
  // or trailing junk give nullopt rather than throwing.
  const Case cases[] = {{"+05:30", 330},
                        {"-8:00", -480},
                        {"-03", -180},
                        {" UTC ", 0},
                        {"gmt", 0},
                        {"Z", 0},
                        {"+15:00", std::nullopt},
                        {"Europe/Warsaw", std::nullopt},
                        {"+05:", std::nullopt},
                        {"", std::nullopt},
                        {"+05:30x", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseZoneOffset(c.text), c.minutes) << c.text;
}

TEST(TimestampText, ChecksComponentsAsTheConstructorDoes) {
  struct Case {
    OraTimestamp ts;
    int code;
  };
  // Each case breaks exactly one component, so the code identifies which check fired. 2023-02-29
  // fails because 2023 is not a leap year, while 2024-02-29 with the maximum 999999999 ns passes.
  const Case cases[] = {
      {At(0, 1, 1, 0, 0, 0, 0), 1841},     {At(2024, 13, 1, 0, 0, 0, 0), 1843},
      {At(2023, 2, 29, 0, 0, 0, 0), 1839}, {At(2024, 1, 0, 0, 0, 0, 0), 1847},
      {At(2024, 1, 1, 24, 0, 0, 0), 1850}, {At(2024, 1, 1, 0, 60, 0, 0), 1851},
      {At(2024, 1, 1, 0, 0, 60, 0), 1852}, {At(2024, 1, 1, 0, 0, 0, 1000000000), 1880},
  };
  for (const Case& c : cases) {
    try {
      CheckTimestamp(c.ts);
      ADD_FAILURE() << c.code;
    } catch (const OraError& e) {
      EXPECT_EQ(e.Code(), c.code);
    }
  }
  EXPECT_NO_THROW(CheckTimestamp(At(2024, 2, 29, 23, 59, 59, 999999999)));
}

// The process's zone set for one test, and the previous one back afterwards.
class LocalZone {
 public:
  // tzset makes the C library re-read TZ after the variable is changed. Without it, conversions
  // would keep the old zone.
  explicit LocalZone(const char* tz)
      : env_(std::make_unique<testing_support::ScopedEnv>("TZ", tz)) {
    tzset();
  }
  // The environment is restored first and tzset runs after it, so the library picks up the
  // restored zone rather than the test one.
  ~LocalZone() {
    env_.reset();
    tzset();
  }

 private:
  std::unique_ptr<testing_support::ScopedEnv> env_;
};

TEST(TimestampText, KindsConvertThroughTheLocalZone) {
  // POSIX TZ signs are inverted, so "EET-2" means UTC+2.
  LocalZone zone("EET-2");  // two hours east, no daylight saving
  // 22:30 UTC plus 2 hours is 00:30 on June 2, and the LocalZone kind keeps no zone flag.
  // Converting that back to WithZone attaches the session offset of 120 minutes. Plain keeps the
  // wall clock 22:30 and drops the zone. WithZone to WithZone is unchanged.
  OraTimestamp utc = At(2024, 6, 1, 22, 30, 0, 7, true, 0);
  OraTimestamp local = AsKind(utc, TimestampKind::LocalZone);
  EXPECT_EQ(local, At(2024, 6, 2, 0, 30, 0, 7));
  EXPECT_EQ(AsKind(local, TimestampKind::WithZone), At(2024, 6, 2, 0, 30, 0, 7, true, 120));
  EXPECT_EQ(AsKind(utc, TimestampKind::Plain), At(2024, 6, 1, 22, 30, 0, 7));
  EXPECT_EQ(AsKind(utc, TimestampKind::WithZone), utc);
}

}  // namespace
}  // namespace ociembedded::oci
