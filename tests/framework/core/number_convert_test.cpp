/*
 * Table-driven tests pin down how integers, floating point values and the fixed-point Currency
 * type convert to and from text. Each table row pairs an input with its expected result or with
 * failure, and a loop runs every row under SCOPED_TRACE so that a failing row names its own input.
 * The Try functions report failure by returning false, the Def functions return the given default,
 * and the plain functions throw EConvertError. The integer table checks the Try and Def forms
 * against the same rows. Formatting uses default settings unless a TFormatSettings is passed,
 * which then supplies the separators and the currency layout.
 */
#include "framework/core/number_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/core/exceptions.h"
#include "framework/core/math_errors.h"

namespace {

// One integer parsing row: the text, whether it parses, and the value expected when it does. The
// value is an int64_t so that the edges of the int range can be written as literals.
struct IntCase {
  const char* text;
  bool ok;
  int64_t value;
};

// The rows bound the 32-bit range from both sides: -2147483648 and 2147483647 parse, and one past
// either fails. Hex written with $ or 0x is read as an unsigned 32-bit pattern, so $FFFFFFFF gives
// -1, while $100000000 needs a 33rd bit and fails. Leading blanks and a sign before $ are
// accepted. Trailing blanks, exponents and decimal points are rejected.
TEST(StrToIntTest, AcceptsDecimalAndHexRejectsJunkAndOverflow) {
  const IntCase cases[] = {
      {"123", true, 123},
      {"-2147483648", true, -2147483648LL},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"+5", true, 5},
      {"$FF", true, 255},
      {"0x1f", true, 31},
      {"$FFFFFFFF", true, -1},
      {"$100000000", false, 0},
      {"-$10", true, -16},
      {"  12", true, 12},  // leading blanks are skipped
      {"12 ", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"1e3", false, 0},
      {"12a", false, 0},
      {"1.0", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int v = 0;
    // The parsed value is compared only on success; on failure the test makes no claim about v.
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
    // On every row StrToIntDef must agree with TryStrToInt: it returns the parsed value on success
    // and the -77 default otherwise.
    EXPECT_EQ(StrToIntDef(c.text, -77), c.ok ? c.value : -77);
  }
}

// The same rules hold at 64 bits. Hex is still a bit pattern, so sixteen F digits give -1, while
// eight give 4294967295 because that pattern stops short of the sign bit.
TEST(StrToIntTest, Int64RangeAndHexPattern) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("$FFFFFFFF"), 4294967295LL);
  int64_t v;
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", v));
  EXPECT_FALSE(TryStrToInt64("$10000000000000000", v));
}

TEST(StrToIntTest, ErrorMessageQuotesTheText) {
  try {
    // FAIL runs only if StrToInt returns instead of throwing. The message wraps the offending text
    // in single quotes.
    StrToInt("12x");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12x' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt64(""), EConvertError);
}

TEST(IntToStrTest, DecimalAndHex) {
  // Writing -2147483647 - 1 yields INT_MIN without negating an out-of-range literal.
  EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  // IntToHex pads to at least the given width but never truncates. For example, -1 as an int
  // prints all eight digits of its 32-bit pattern despite a width of 2, the int64_t overload
  // prints sixteen, and zero with width 0 still prints one digit.
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t{-1}, 0), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(0, 0), "0");
}

struct FloatCase {
  double value;
  const char* text;
};

// FloatToStr rounds to fifteen significant digits and drops trailing zeros, so 0.1 + 0.2 prints as
// 0.3 and 2/3 ends in 7. Exponent form starts once the value reaches 1E15 or falls below 0.0001,
// and the exponent has no plus sign or padding. 999999999999999.9 rounds to 1000000000000000,
// which reaches the threshold and so prints as 1E15. Negative zero prints with no sign, and NaN
// and the infinities print as words.
TEST(FloatToStrTest, GeneralFormatWithFifteenDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  const FloatCase cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {100, "100"},
      {1e20, "1E20"},
      {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.9, "1E15"},  // rounding carries into a new digit
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.2345678901234e-5, "1.2345678901234E-5"},
      {-2.5e-10, "-2.5E-10"},
      {1e-300, "1E-300"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {std::nan(""), "NAN"},
      {inf, "INF"},
      {-inf, "-INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatToStr(c.value), c.text);
  }
}

// Only the decimal separator changes; the exponent marker stays E.
TEST(FloatToStrTest, UsesTheDecimalSeparatorOfTheSettings) {
  TFormatSettings s;
  s.DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(1.25, s), "1,25");
  EXPECT_EQ(FloatToStr(1.5e-7, s), "1,5E-7");
}

// Precision is the number of significant digits. Digits is the number of decimals, or for
// ffExponent the minimum exponent width, as the expected strings show.
struct FloatFCase {
  double value;
  TFloatFormat format;
  int precision, digits;
  const char* text;
};

// ffExponent always signs the exponent and pads it to the requested width. ffFixed rounds halves
// away from zero (0.5 to 1, 2.5 to 3), drops the sign of a result that rounds to zero, and rounds
// to precision significant digits before padding the decimals (1.23456789 at precision 4 gives
// 1.235000). ffFixed switches to exponent form when the integer part has more digits than
// precision allows, as 1e20 does. ffNumber adds grouping. Under default settings ffCurrency puts
// the minus before the symbol. ffGeneral at precision 4 writes 123456 in exponent form.
TEST(FloatToStrFTest, AllFormats) {
  const FloatFCase cases[] = {
      {1234.5, ffExponent, 4, 2, "1.235E+03"},
      {-1234.5, ffExponent, 4, 0, "-1.235E+3"},
      {0.00012, ffExponent, 3, 3, "1.20E-004"},
      {0, ffExponent, 3, 2, "0.00E+00"},
      {1234.567, ffFixed, 15, 2, "1234.57"},
      {0.5, ffFixed, 15, 0, "1"},
      {2.5, ffFixed, 15, 0, "3"},
      {-0.004, ffFixed, 15, 2, "0.00"},
      {1.23456789, ffFixed, 4, 6, "1.235000"},
      {1e20, ffFixed, 15, 2, "1.00000000000000E+20"},
      {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
      {-999.999, ffNumber, 15, 2, "-1,000.00"},
      {123, ffNumber, 15, 0, "123"},
      {1234.5, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5, ffCurrency, 15, 2, "-$1,234.50"},
      {123456, ffGeneral, 4, 0, "1.235E5"},
      {0.5, ffGeneral, 15, 0, "0.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text);
  }
}

// The layout numbers choose where the symbol and sign go, as the expected strings show.
// CurrencyFormat 3 puts the symbol after the amount with a space, and NegCurrFormat 8 keeps the
// minus in front. With both set to 0, the symbol comes first and a negative amount is bracketed.
TEST(FloatToStrFTest, CurrencyLayoutsFollowTheSettings) {
  TFormatSettings s;
  s.CurrencyString = "zł";
  s.CurrencyFormat = 3;
  s.NegCurrFormat = 8;
  s.DecimalSeparator = ',';
  s.ThousandSeparator = ' ';
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, s), "1 234,50 zł");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, s), "-1 234,50 zł");
  s.NegCurrFormat = 0;
  s.CurrencyFormat = 0;
  EXPECT_EQ(FloatToStrF(-2, ffCurrency, 15, 0, s), "(zł2)");
}

struct MaskCase {
  const char* format;
  double value;
  const char* text;
};

// In a mask, 0 forces a digit, # shows a digit only when needed, a comma turns on grouping, and
// other characters such as the colon are copied into place. Rounding works on the decimal digits,
// so 1.005 becomes 1.01 even though its binary value lies just below the half. Halves go away from
// zero, so -2.5 becomes -3. A result that rounds to zero loses its minus sign.
TEST(FormatFloatTest, MasksSectionsAndRounding) {
  // Sections split by semicolons serve positive, negative and zero values in that order. A
  // negative value that rounds to zero goes to the zero section if one exists and otherwise to the
  // first. E+ always signs the exponent, while E- signs it only when it is negative. Quoted text
  // is copied literally even if it contains a semicolon. An empty mask falls back to general
  // format, as does a value too large for the mask, such as 1e25.
  const MaskCase cases[] = {
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 999.999, "1,000.00"},
      {"#,##0", -1234, "-1,234"},
      {"0.###", 1.5, "1.5"},
      {"0.###", 2, "2"},
      {"0.###", 1.23456, "1.235"},
      {"#.##", 0.5, ".5"},
      {"#", 0, ""},
      {"000", 7, "007"},
      {"##:##", 1230, "12:30"},
      {"##:##", 800, "8:00"},
      {"00:00", 5, "00:05"},
      {"0.00", 1.005, "1.01"},  // decimal, not binary, halves
      {"0.00", 0.125, "0.13"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.0", 0.05, "0.1"},
      {"0.00", -0.001, "0.00"},  // no "-0.00"
      {"0.00", -0.0, "0.00"},
      {"0.00;(0.00)", -5, "(5.00)"},
      {"0.00;(0.00)", 5, "5.00"},
      {"0.00;(0.00)", -0.001, "0.00"},
      {"0.00;;zero", -0.001, "zero"},
      {"0.00;(0.00);zero", 0, "zero"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"0.00E-00", 12345, "1.23E04"},
      {"00.0E+0", 1234.5, "12.3E+2"},
      {"0.0E+0", 0, "0.0E+0"},
      {"'Total:' 0", -5, "Total: -5"},
      {"\"a;b\"0", 3, "a;b3"},
      {"", 1.5, "1.5"},
      {"0.00", 1e25, "1E25"},
      {"0.00", std::nan(""), "NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatFloat(c.format, c.value), c.text);
  }
}

// A zero ThousandSeparator turns grouping off even though the mask asks for it.
TEST(FormatFloatTest, SeparatorsComeFromTheSettings) {
  TFormatSettings s;
  s.DecimalSeparator = ',';
  s.ThousandSeparator = ' ';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, s), "1 234,50");
  s.ThousandSeparator = '\0';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, s), "1234,50");
}

struct ParseCase {
  const char* text;
  bool ok;
  double value;
};

// The parser accepts surrounding blanks, a leading sign, and a point with digits on only one side.
// Only the default point works as the separator, so 1,5 and 1,000.5 fail. An exponent that
// overflows fails, while one that underflows yields 0. Words such as NaN and hex notation are
// rejected.
TEST(StrToFloatTest, SyntaxAndRange) {
  const ParseCase cases[] = {
      {"1.5", true, 1.5},  {"-1.5e3", true, -1500}, {" 2 ", true, 2},     {"+3", true, 3},
      {"1.", true, 1},     {".5", true, 0.5},       {"1E-2", true, 0.01}, {"1e-400", true, 0},
      {"1e400", false, 0}, {"1,5", false, 0},       {"1e", false, 0},     {"e5", false, 0},
      {".", false, 0},     {"", false, 0},          {"abc", false, 0},    {"1,000.5", false, 0},
      {"1.5.2", false, 0}, {"NaN", false, 0},       {"0x10", false, 0},   {"1 2", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from -1 shows that success overwrites v, including with 0 for 1e-400.
    double v = -1;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
}

TEST(StrToFloatTest, DecimalSeparatorAndErrorText) {
  TFormatSettings s;
  s.DecimalSeparator = ',';
  // With a comma as separator, the point is no longer accepted.
  EXPECT_DOUBLE_EQ(StrToFloat("1,5", s), 1.5);
  EXPECT_THROW(StrToFloat("1.5", s), EConvertError);
  // The Def form returns its default instead of throwing.
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7.5), 7.5);
  try {
    StrToFloat("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
  }
}

// Fifteen significant digits leave a relative error of up to about 5e-15. That is why the check
// allows 1e-14 of the value instead of demanding exact equality.
TEST(FloatTextRoundTrip, FifteenDigitValuesSurvive) {
  for (double v : {0.1, 1.0 / 7, 123.456, -9.87654321e-12, 4.2e100}) {
    SCOPED_TRACE(v);
    const double back = StrToFloat(FloatToStr(v));
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
  }
}

// Currency holds ten-thousandths in an int64_t, so FromScaled(15000) is 1.5 and one unit is
// 0.0001. The int64_t limits print exactly as the largest and smallest amounts. CurrToStr drops
// trailing fractional zeros. Currency(100) counts whole units. FormatCurr rounds 1234.5678 to the
// mask's two decimals.
TEST(CurrencyTextTest, CurrToStrIsExact) {
  EXPECT_EQ(CurrToStr(Currency::FromScaled(15000)), "1.5");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(-1)), "-0.0001");
  EXPECT_EQ(CurrToStr(Currency(100)), "100");
  EXPECT_EQ(CurrToStr(Currency()), "0");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(std::numeric_limits<int64_t>::max())),
            "922337203685477.5807");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(std::numeric_limits<int64_t>::min())),
            "-922337203685477.5808");
  EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromScaled(12345678)), "1,234.57");
}

// Parsing keeps four decimals and rounds the fifth away from zero, deciding on the text itself. So
// 1.23455 becomes 1.2346 and -1.23455 becomes -1.2346. One unit past the int64_t maximum fails.
// Exponents and a trailing point are accepted.
TEST(CurrencyTextTest, StrToCurrRoundsTheFifthDecimalAwayFromZero) {
  const struct {
    const char* text;
    bool ok;
    int64_t scaled;
  } cases[] = {
      {"1.23456", true, 12346},
      {"1.23455", true, 12346},
      {"-1.23455", true, -12346},
      {"1.23454", true, 12345},
      {"922337203685477.5807", true, std::numeric_limits<int64_t>::max()},
      {"-922337203685477.5808", true, std::numeric_limits<int64_t>::min()},
      {"922337203685477.5808", false, 0},
      {"1e2", true, 1000000},
      {"12.", true, 120000},
      {"abc", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Currency v;
    EXPECT_EQ(TryStrToCurr(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v.Scaled(), c.scaled);
    }
  }
  EXPECT_THROW(StrToCurr("x"), EConvertError);
}

TEST(CurrencyTextTest, FloatToCurrRangeAndRounding) {
  EXPECT_EQ(FloatToCurr(1.5).Scaled(), 15000);
  // 0.03125 and 0.09375 are exact binary ties at 1/10000: halves go to even.
  EXPECT_EQ(FloatToCurr(0.03125).Scaled(), 312);
  EXPECT_EQ(FloatToCurr(-0.09375).Scaled(), -938);
  try {
    FloatToCurr(1e20);
    FAIL();
  } catch (const EConvertError& e) {
    // The range message shows the value in FloatToStr form, as 1E20.
    EXPECT_EQ(e.Message(), "1E20 is not within the valid range of Currency");
  }
  EXPECT_THROW(FloatToCurr(std::nan("")), EConvertError);
}

// Products and quotients are rescaled to four decimals, with halves going to even. For example,
// 0.0001 times 0.5 is 0.00005, which rounds to 0, while 0.0003 times 0.5 is 0.00015, which rounds
// to 0.0002. The quotient -2/3 rounds to -0.6667. Any result outside int64_t throws EOverflow,
// including negating the minimum. Dividing by a zero Currency throws EZeroDivide.
TEST(CurrencyArithmeticTest, RoundsHalfToEvenAndChecksRange) {
  EXPECT_EQ((Currency::FromScaled(15000) * Currency::FromScaled(25000)).Scaled(), 37500);
  EXPECT_EQ((Currency(1) / Currency(3)).Scaled(), 3333);
  EXPECT_EQ((Currency::FromScaled(1) * Currency::FromScaled(5000)).Scaled(), 0);
  EXPECT_EQ((Currency::FromScaled(3) * Currency::FromScaled(5000)).Scaled(), 2);
  EXPECT_EQ((Currency(-2) / Currency(3)).Scaled(), -6667);
  const Currency max = Currency::FromScaled(std::numeric_limits<int64_t>::max());
  EXPECT_THROW(max + Currency::FromScaled(1), EOverflow);
  EXPECT_THROW(max * Currency(2), EOverflow);
  EXPECT_THROW(-Currency::FromScaled(std::numeric_limits<int64_t>::min()), EOverflow);
  EXPECT_THROW(Currency(1) / Currency(), EZeroDivide);
}

}  // namespace
