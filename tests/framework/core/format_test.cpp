/*
 * Tests Format, which fills a format string from a list of typed arguments. Each specifier takes
 * the next argument, or the one an index selects, and must match its type. Width and precision
 * come from the string, or from arguments through *. A mismatch or malformed specifier raises
 * EConvertError with one fixed message that quotes the format. Errors converting a Variant
 * argument pass through as EVariantError.
 */
#include "framework/core/format.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/core/exceptions.h"
#include "framework/core/variant.h"

namespace {

TEST(FormatTest, IntegerSpecifiers) {
  EXPECT_EQ(Format("%d", {42}), "42");
  EXPECT_EQ(Format("[%5d]", {42}), "[   42]");
  EXPECT_EQ(Format("[%-5d]", {42}), "[42   ]");
  // For integers, precision is a minimum digit count padded with zeros after the sign.
  EXPECT_EQ(Format("%.4d", {-42}), "-0042");
  EXPECT_EQ(Format("%d", {std::numeric_limits<int64_t>::min()}), "-9223372036854775808");
  EXPECT_EQ(Format("%d", {std::numeric_limits<uint64_t>::max()}), "18446744073709551615");
  // A plain int counts as 32 bits for %u and %x, so -1 gives 4294967295 or eight F digits, while
  // an int64 gives sixteen.
  EXPECT_EQ(Format("%u", {-1}), "4294967295");
  EXPECT_EQ(Format("%x", {255}), "FF");
  EXPECT_EQ(Format("%.4x", {255}), "00FF");
  EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
  EXPECT_EQ(Format("%x", {int64_t{-1}}), "FFFFFFFFFFFFFFFF");
  // Specifier letters are matched without regard to case.
  EXPECT_EQ(Format("%D rows", {3}), "3 rows");
  EXPECT_EQ(Format("%d", {Variant("12")}), "12");
}

TEST(FormatTest, FloatSpecifiers) {
  // Without a precision, %f prints two decimals.
  EXPECT_EQ(Format("%f", {1.0}), "1.00");
  // 2.25 is exact in binary, so 2.3 shows ties rounding away from zero; -0.4 rounded to no
  // decimals prints without a minus sign.
  EXPECT_EQ(Format("%.1f", {2.25}), "2.3");
  EXPECT_EQ(Format("%.0f", {-0.4}), "0");
  // %e defaults to 15 significant digits and a signed three-digit exponent, while %.3e keeps three
  // digits.
  EXPECT_EQ(Format("%e", {1234.5}), "1.23450000000000E+003");
  EXPECT_EQ(Format("%.3e", {1234.5}), "1.23E+003");
  EXPECT_EQ(Format("%g", {0.5}), "0.5");
  EXPECT_EQ(Format("%g", {1e20}), "1E20");
  // %n and %m group thousands, and %m puts the currency symbol after a leading minus sign.
  EXPECT_EQ(Format("%n", {1234567.5}), "1,234,567.50");
  EXPECT_EQ(Format("%m", {1234.5}), "$1,234.50");
  EXPECT_EQ(Format("%m", {Currency::FromScaled(-12345)}), "-$1.23");
  EXPECT_EQ(Format("%.4f", {Currency::FromScaled(std::numeric_limits<int64_t>::max())}),
            "922337203685477.5807");
  EXPECT_EQ(Format("%.2f", {Variant(2.5)}), "2.50");
  TFormatSettings s;
  s.DecimalSeparator = ',';
  // Passed settings supply the decimal separator.
  EXPECT_EQ(Format("%.2f", {1.5}, s), "1,50");
}

TEST(FormatTest, StringsPointersAndLiterals) {
  const std::string name = "ROZWIAZANIA";
  EXPECT_EQ(Format("%s has %d rows", {name, 3}), "ROZWIAZANIA has 3 rows");
  EXPECT_EQ(Format("%.2s", {"abcdef"}), "ab");
  EXPECT_EQ(Format("[%5s]", {"ab"}), "[   ab]");
  EXPECT_EQ(Format("[%-5s]", {"ab"}), "[ab   ]");
  EXPECT_EQ(Format("%s", {'c'}), "c");
  EXPECT_EQ(Format("%s", {static_cast<const char*>(nullptr)}), "");
  EXPECT_EQ(Format("%s|%s", {Variant(1.5), Null()}), "1.5|");
  // Width and precision count characters, and never split one.
  EXPECT_EQ(Format("[%4s]", {"żó"}), "[  żó]");
  EXPECT_EQ(Format("%.1s", {"żó"}), "ż");
  // Pointers print as 16 uppercase hex digits.
  EXPECT_EQ(Format("%p", {reinterpret_cast<const void*>(0xABCD)}), "000000000000ABCD");
  EXPECT_EQ(Format("100%% of %s", {"x"}), "100% of x");
  EXPECT_EQ(Format("no specifiers", {}), "no specifiers");
}

TEST(FormatTest, IndexesAndStars) {
  EXPECT_EQ(Format("%1:s %0:s", {"a", "b"}), "b a");
  // An index moves the position for the specifiers after it.
  EXPECT_EQ(Format("%1:s %s %0:s %s", {"a", "b", "c"}), "b c a b");
  // * takes the width or precision from the argument before the value.
  EXPECT_EQ(Format("[%*d]", {5, 42}), "[   42]");
  EXPECT_EQ(Format("[%-*d]", {4, 7}), "[7   ]");
  EXPECT_EQ(Format("%.*f", {1, 2.25}), "2.3");
  EXPECT_EQ(Format("%0:s%0:s", {"ab"}), "abab");
}

TEST(FormatTest, MismatchesAndMalformedSpecifiersRaise) {
  // The cases cover type mismatches (bool fits neither d nor s, and char does not fit x), too few
  // arguments, unknown letters, unfinished specifiers, and an out-of-range width, index or
  // precision.
  const struct {
    const char* format;
    std::initializer_list<TVarRec> args;
  } cases[] = {
      {"%d", {1.5}},       {"%s", {1}},      {"%f", {1}},    {"%d", {}},     {"%d %d", {1}},
      {"%q", {1}},         {"%", {1}},       {"%5", {1}},    {"%p", {1}},    {"%d", {"x"}},
      {"%*d", {"x", 1}},   {"%3:d", {1}},    {"%d", {true}}, {"%s", {true}}, {"%e", {"1.5"}},
      {"%99999999d", {1}}, {"%.-2f", {1.0}}, {"%x", {'c'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    try {
      Format(c.format, c.args);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(),
                "Format '" + std::string(c.format) + "' invalid or incompatible with argument");
    }
  }
}

TEST(FormatTest, VariantConversionErrorsPassThrough) {
  // Unconvertible text and Null fail inside the Variant conversion, so its own error surfaces
  // instead of the Format message.
  EXPECT_THROW(Format("%d", {Variant("abc")}), EVariantError);
  EXPECT_THROW(Format("%d", {Null()}), EVariantError);
}

}  // namespace
