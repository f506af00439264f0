/*
 * Checks FormatDate and ParseDate in both directions and ParseDate's error codes. Formatting runs
 * on a fixed date-time built with D. Parsing is given the reference date kToday, which fills in
 * fields the format lacks. Parse failures surface as OraError exceptions carrying Oracle date
 * error numbers.
 */
#include "embedded/oci/date_format.h"

#include <gtest/gtest.h>

#include "embedded/engine/ora_error.h"

namespace ociembedded::oci {
namespace {

// Builds an OraDate field by field, narrowing each part with static_cast; the time parts default
// to midnight.
OraDate D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  OraDate out;
  out.year = static_cast<int16_t>(y);
  out.month = static_cast<uint8_t>(mo);
  out.day = static_cast<uint8_t>(d);
  out.hour = static_cast<uint8_t>(h);
  out.minute = static_cast<uint8_t>(mi);
  out.second = static_cast<uint8_t>(s);
  return out;
}

// The reference date for parsing: when a format lacks a year or month, the result takes it from
// here and the day becomes 1, as the HH:MI AM and YYYY cases expect.
const OraDate kToday = D(2026, 7, 15);

TEST(DateFormat, FormatsElements) {
  const OraDate date = D(2024, 3, 5, 14, 7, 9);
  // Without FM, Month and Day are padded with spaces to a fixed width, as in "March    ". HH turns
  // hour 14 into 02 with PM, and quoted text is copied as it stands.
  const std::pair<const char*, const char*> cases[] = {
      {"DD-MON-RR", "05-MAR-24"},
      {"YYYY-MM-DD HH24:MI:SS", "2024-03-05 14:07:09"},
      {"Month", "March    "},
      {"FMMonth DD, YYYY", "March 5, 2024"},
      {"DY Day", "TUE Tuesday  "},
      {"HH:MI AM", "02:07 PM"},
      {"HH12 a.m.", "02 p.m."},
      {"\"Q\"YYYY", "Q2024"},
      {"mon", "mar"},
  };
  for (auto [format, text] : cases) EXPECT_EQ(FormatDate(date, format), text) << format;
  // Hour 0 in 12-hour form prints as 12 AM, not 00.
  EXPECT_EQ(FormatDate(D(2024, 1, 1, 0, 0, 0), "HH:MI AM"), "12:00 AM");
}

TEST(DateFormat, ParsesWhatItFormatsAndLenientPunctuation) {
  struct Case {
    const char* text;
    const char* format;
    OraDate expected;
  } cases[] = {
      {"05-MAR-24", "DD-MON-RR", D(2024, 3, 5)},
      {"05-mar-99", "DD-MON-RR", D(1999, 3, 5)},
      {"5 march 2024", "DD-MON-YYYY", D(2024, 3, 5)},
      {"2024-03-05 14:07:09", "YYYY-MM-DD HH24:MI:SS", D(2024, 3, 5, 14, 7, 9)},
      {"5/3/2024", "DD-MM-YYYY", D(2024, 3, 5)},
      {"02:07 PM", "HH:MI AM", D(2026, 7, 1, 14, 7)},
      {"12:30 AM", "HH:MI AM", D(2026, 7, 1, 0, 30)},
      {"2024", "YYYY", D(2024, 7, 1)},
  };
  // Each case compares the whole OraDate, so the defaulted time and date fields are checked too.
  for (const auto& c : cases) EXPECT_EQ(ParseDate(c.text, c.format, kToday), c.expected) << c.text;
}

TEST(DateFormat, ReportsOracleErrors) {
  struct Case {
    const char* text;
    const char* format;
    int code;
  } cases[] = {
      {"32-JAN-24", "DD-MON-RR", 1847},   {"05-XYZ-24", "DD-MON-RR", 1843},
      {"AA-MAR-24", "DD-MON-RR", 1858},   {"05-MAR-24 9", "DD-MON-RR", 1830},
      {"2023-02-29", "YYYY-MM-DD", 1847}, {"25:00", "HH24:MI", 1850},
      {"10:61", "HH24:MI", 1851},         {"13:00", "HH:MI", 1849},
      {"2024x03", "YYYY-MM", 1861},       {"2024-13", "YYYY-MM", 1843},
  };
  // A parse that succeeds counts as a failure; otherwise the caught OraError must carry the
  // expected code. For example, 2023-02-29 gives the same 1847 as day 32, since 2023 is no leap
  // year.
  for (const auto& c : cases) {
    try {
      ParseDate(c.text, c.format, kToday);
      ADD_FAILURE() << c.text << " parsed";
    } catch (const OraError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.text << ": " << e.Text();
    }
  }
}

}  // namespace
}  // namespace ociembedded::oci
