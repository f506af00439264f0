/*
 * Checks TOracleTimestamp against the embedded server, each test with its own session. It covers
 * the refusal to build one without a connected session, the value and null indicator for the three
 * timestamp types, the zero-date preference, a client-side error on an impossible date, use after
 * the session logs off or is destroyed, and the rule that a timestamp variable takes only a live
 * timestamp.
 */
#include <gtest/gtest.h>

#include "oracle/query/timestamp.h"
#include "oracle/query/type_codes.h"
#include "oracle/query/variables.h"
#include "tests/oracle/e2e/embedded_fixture.h"
#include "tests/oracle/e2e/live_object_variable.h"

namespace {

class TimestampTest : public EmbeddedSessionTest {};

using testing_support::ErrorText;

TEST_F(TimestampTest, NeedsAConnectedSession) {
  TOracleSession session(nullptr);
  // A session that is not connected and no session at all are refused with the same message.
  EXPECT_EQ(ErrorText([&] { TOracleTimestamp t(&session, otTimestamp); }),
            "Can only create TOracleTimestamp instance if Session is connected");
  EXPECT_EQ(ErrorText([&] { TOracleTimestamp t(nullptr, otTimestamp); }),
            "Can only create TOracleTimestamp instance if Session is connected");
}

TEST_F(TimestampTest, ValuesRoundTripThroughTheDescriptor) {
  TOracleSession session(nullptr);
  Connect(session, "scott", "tiger");
  for (int type : {otTimestamp, otTimestampTZ, otTimestampLTZ}) {
    TOracleTimestamp t(&session, type);
    // The indicator starts at 5, neither -1 nor 0, so the checks show that the timestamp itself
    // writes -1 when the indicator is attached and 0 once a value is set.
    int16_t indicator = 5;
    t.SetIndicator(&indicator);
    EXPECT_TRUE(t.IsNull());
    EXPECT_EQ(indicator, -1);
    EXPECT_EQ(t.AsDateTime(), 0);
    TDateTime when = EncodeDateTime(2024, 2, 29, 23, 59, 58, 123);
    t.SetAsDateTime(when);
    EXPECT_EQ(indicator, 0);
    EXPECT_DOUBLE_EQ(t.AsDateTime(), when) << type;
    // 999,900,000 ns is 999.9 ms, and rounding it up would carry into the next second, so the
    // value read back keeps 999 ms.
    t.SetComponents(2020, 1, 2, 3, 4, 5, 999'900'000);  // rounds to 1000 ms: kept at 999
    EXPECT_DOUBLE_EQ(t.AsDateTime(), EncodeDateTime(2020, 1, 2, 3, 4, 5, 999));
    // With the default preference a zero date is null. The next test turns that preference off
    // before connecting.
    t.SetAsDateTime(0);
    EXPECT_TRUE(t.IsNull());
    EXPECT_EQ(indicator, -1);
  }
}

TEST_F(TimestampTest, ZeroIsAValueWhenTheSessionSaysSo) {
  TOracleSession session(nullptr);
  session.Preferences()->SetZeroDateIsNull(false);
  Connect(session, "scott", "tiger");
  TOracleTimestamp t(&session, otTimestamp);
  t.SetAsDateTime(0);
  EXPECT_FALSE(t.IsNull());
  EXPECT_DOUBLE_EQ(t.AsDateTime(), 0);
}

TEST_F(TimestampTest, AnImpossibleDateIsTheClientsError) {
  TOracleSession session(nullptr);
  Connect(session, "scott", "tiger");
  TOracleTimestamp t(&session, otTimestamp);
  // 30 February 2023 does not exist, so the error comes from the client and the timestamp stays
  // null.
  EXPECT_THROW(t.SetComponents(2023, 2, 30, 0, 0, 0, 0), EOracleError);
  EXPECT_TRUE(t.IsNull());
}

TEST_F(TimestampTest, OutlivingItsSessionFailsCleanly) {
  auto session = std::make_unique<TOracleSession>(nullptr);
  Connect(*session, "scott", "tiger");
  TOracleTimestamp t(session.get(), otTimestamp);
  t.SetAsDateTime(EncodeDate(2021, 1, 1));
  session->LogOff();
  EXPECT_EQ(ErrorText([&] { t.AsDateTime(); }), "TOracleTimestamp: Invalid handle");
  EXPECT_EQ(ErrorText([&] { t.SetAsDateTime(1.0); }), "TOracleTimestamp: Invalid handle");
  // Once the session object is destroyed, Session() answers null, and reads still fail with the
  // same message instead of touching the freed session.
  session.reset();
  EXPECT_EQ(t.Session(), nullptr);
  EXPECT_EQ(ErrorText([&] { t.AsDateTime(); }), "TOracleTimestamp: Invalid handle");
}

TEST_F(TimestampTest, ATimestampVariableTakesOnlyALiveTimestamp) {
  TOracleSession session(nullptr);
  Connect(session, "scott", "tiger");
  ExpectVariableTakesOnlyALiveObject<TOracleTimestamp>(
      otTimestamp, [&] { return std::make_unique<TOracleTimestamp>(&session, otTimestamp); });
}

}  // namespace
