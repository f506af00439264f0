/*
 * Tests of the Variant type. They check which kind each constructor picks, and conversions to
 * integer, floating, currency, date, string and boolean together with their exact error messages.
 * They also cover VarAsType range checks, comparison and Null ordering, arithmetic result kinds
 * and overflow promotion, and variant arrays including byte arrays. ExpectVariantError and
 * CastMessage check each failing conversion against the full message, which names both the source
 * and the target kind. kDay and kMoment are fixed date values shared by the date conversions and
 * the date arithmetic.
 */
#include "framework/core/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "framework/core/date_format.h"
#include "framework/core/math_errors.h"

namespace {

const TDateTime kDay = EncodeDate(2024, 3, 5);
const TDateTime kMoment = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);

// Expects f to raise EVariantError with exactly this message.
void ExpectVariantError(const std::function<void()>& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

// For example, ("String", "Integer") gives "Could not convert variant of type (String) into type
// (Integer)".
std::string CastMessage(const char* from, const char* to) {
  return std::string("Could not convert variant of type (") + from + ") into type (" + to + ")";
}

TEST(VariantTest, ConstructorsPickTheFrameworkKinds) {
  const struct {
    Variant v;
    TVarType type;
  } cases[] = {
      {Variant(), varEmpty},
      {Null(), varNull},
      {Variant(true), varBoolean},
      {Variant(int8_t{-1}), varShortInt},
      {Variant(uint8_t{1}), varByte},
      {Variant(int16_t{1}), varSmallint},
      {Variant(uint16_t{1}), varWord},
      {Variant(1), varInteger},
      {Variant(1u), varLongWord},
      {Variant(int64_t{1}), varInt64},
      {Variant(uint64_t{1}), varUInt64},
      {Variant(1.5f), varSingle},
      {Variant(1.5), varDouble},
      {Variant(Currency(1)), varCurrency},
      {VarFromDateTime(kDay), varDate},
      {Variant("abc"), varString},
      {Variant(std::string("abc")), varString},
      {VarArrayOf({1, 2}), varArray | varVariant},
      {VarFromBytes("ab"), varArray | varByte},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VarTypeAsText(c.type));
    // Array kinds combine varArray with the element kind, as in varArray | varByte.
    EXPECT_EQ(VarType(c.v), c.type);
  }
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_TRUE(VarIsEmpty(Unassigned()));
  EXPECT_TRUE(VarIsClear(Variant()));
  // VarIsClear is true for the empty variant but not for Null.
  EXPECT_FALSE(VarIsClear(Null()));
}

TEST(VariantConversionTest, ToInteger) {
  const struct {
    Variant v;
    int expected;
  } ok[] = {
      {Variant(2.5), 2},
      {Variant(3.5), 4},
      {Variant(-2.5), -2},  // halves to even
      {Variant("42"), 42},
      {Variant("$10"), 16},
      {Variant("2.5"), 2},
      {Variant(true), -1},
      {Variant(), 0},
      {Variant(Currency::FromScaled(25000)), 2},
      {Variant(Currency::FromScaled(35000)), 4},
      {VarFromDateTime(1.5), 2},
      {Variant(uint64_t{7}), 7},
  };
  // Floating and currency values round halves to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2,
  // and Currency scaled 25000 (2.5) gives 2. "$10" is read as hexadecimal, giving 16. true
  // converts to -1 and Empty to 0.
  for (const auto& c : ok) {
    SCOPED_TRACE(c.v.AsString());
    EXPECT_EQ(c.v.AsInteger(), c.expected);
  }
  ExpectVariantError([] { Variant("abc").AsInteger(); }, CastMessage("String", "Integer"));
  ExpectVariantError([] { Null().AsInteger(); }, CastMessage("Null", "Integer"));
  // 2^40 does not fit in 32 bits, so the conversion raises, naming Int64 as the source kind.
  ExpectVariantError([] { Variant(int64_t{1} << 40).AsInteger(); },
                     CastMessage("Int64", "Integer"));
  ExpectVariantError([] { Variant(1e10).AsInteger(); }, CastMessage("Double", "Integer"));
  // NaN has no integer value and raises.
  ExpectVariantError([] { Variant(std::nan("")).AsInt64(); }, CastMessage("Double", "Int64"));
  ExpectVariantError([] { VarArrayOf({1}).AsInteger(); }, CastMessage("Array Variant", "Integer"));
  EXPECT_EQ(Variant(std::numeric_limits<uint64_t>::max()).AsString(), "18446744073709551615");
  // The largest UInt64 exceeds the largest Int64, and -1 has no UInt64 value, so both conversions
  // raise.
  EXPECT_THROW(Variant(std::numeric_limits<uint64_t>::max()).AsInt64(), EVariantError);
  EXPECT_THROW(Variant(-1).AsUInt64(), EVariantError);
}

TEST(VariantConversionTest, ToDoubleCurrencyAndDate) {
  EXPECT_EQ(Variant("1.5").AsDouble(), 1.5);
  EXPECT_EQ(Variant(true).AsDouble(), -1);
  EXPECT_EQ(Variant(Currency::FromScaled(12345)).AsDouble(), 1.2345);
  ExpectVariantError([] { Variant("abc").AsDouble(); }, CastMessage("String", "Double"));
  ExpectVariantError([] { Null().AsDouble(); }, CastMessage("Null", "Double"));

  // Currency keeps four decimals scaled by 10000: "1.23456" rounds to 1.2346, stored as 12346, and
  // 2 is stored as 20000.
  EXPECT_EQ(Variant("1.23456").AsCurrency().Scaled(), 12346);
  EXPECT_EQ(Variant(2).AsCurrency().Scaled(), 20000);
  // 1e300 lies outside the currency range.
  ExpectVariantError([] { Variant(1e300).AsCurrency(); }, CastMessage("Double", "Currency"));

  EXPECT_EQ(Variant("2024-03-05").AsDateTime(), kDay);
  // A number converts to a date as its serial value, unchanged.
  EXPECT_EQ(VarToDateTime(Variant(45000)), 45000.0);
  ExpectVariantError([] { Variant("x").AsDateTime(); }, CastMessage("String", "Date"));
  ExpectVariantError([] { VarToDateTime(Null()); }, CastMessage("Null", "Date"));
}

TEST(VariantConversionTest, ToString) {
  const struct {
    Variant v;
    const char* text;
  } cases[] = {
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(1.5), "1.5"},
      {Variant(0.1f), "0.1"},
      {Variant(1e20), "1E20"},
      {Variant(Currency::FromScaled(15000)), "1.5"},
      {VarFromDateTime(kDay), "2024-03-05"},
      {VarFromDateTime(kMoment), "2024-03-05 14:07:09"},
      {Variant(), ""},
      {Variant(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Variant(int8_t{-5}), "-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Floating values print in their shortest form, 1e20 as "1E20", and a float 0.1 prints as
    // "0.1". A date with no time part prints the date alone.
    EXPECT_EQ(c.v.AsString(), c.text);
    EXPECT_EQ(VarToStr(c.v), c.text);
  }
  // VarToStr maps Null to an empty string, or to the given default, while AsString raises on Null.
  EXPECT_EQ(VarToStr(Null()), "");
  EXPECT_EQ(VarToStrDef(Null(), "n/a"), "n/a");
  ExpectVariantError([] { Null().AsString(); }, CastMessage("Null", "String"));
}

TEST(VariantConversionTest, ToBoolean) {
  const struct {
    Variant v;
    bool expected;
  } cases[] = {
      {Variant("TRUE"), true}, {Variant("false"), false},    {Variant("0"), false},
      {Variant("2"), true},    {Variant(0.0), false},        {Variant(), false},
      {Variant(-3), true},     {Variant(Currency()), false},
  };
  // "true" and "false" match in any letter case; numeric strings and numbers are true when
  // nonzero; Empty is false.
  for (const auto& c : cases) EXPECT_EQ(c.v.AsBoolean(), c.expected) << VarToStr(c.v);
  ExpectVariantError([] { Variant("yes").AsBoolean(); }, CastMessage("String", "Boolean"));
  ExpectVariantError([] { Null().AsBoolean(); }, CastMessage("Null", "Boolean"));
}

TEST(VariantConversionTest, VarAsTypeKeepsRangesOfSmallKinds) {
  // VarAsType checks the target kind's range: 255 fits in a Byte, 300 does not, and -1 does not
  // fit in a Word.
  const Variant b = VarAsType(Variant(255), varByte);
  EXPECT_EQ(VarType(b), varByte);
  EXPECT_EQ(b.AsInteger(), 255);
  ExpectVariantError([] { VarAsType(Variant(300), varByte); }, CastMessage("Integer", "Byte"));
  ExpectVariantError([] { VarAsType(Variant(-1), varWord); }, CastMessage("Integer", "Word"));
  EXPECT_EQ(VarType(VarAsType(Variant("12"), varSmallint)), varSmallint);
  EXPECT_EQ(VarAsType(Variant(1.5), varString).StringRef(), "1.5");
  EXPECT_EQ(VarType(VarAsType(Variant(45356), varDate)), varDate);
  EXPECT_TRUE(VarIsNull(VarAsType(Null(), varNull)));
  // Converting to varEmpty clears the value.
  EXPECT_TRUE(VarIsEmpty(VarAsType(Variant(5), varEmpty)));
  ExpectVariantError([] { VarAsType(Null(), varInteger); }, CastMessage("Null", "Integer"));
  // Converting a variant array to an integer array converts each element: "2" becomes 2 and 3.0
  // becomes 3.
  const Variant ints = VarAsType(VarArrayOf({1, "2", 3.0}), varArray | varInteger);
  EXPECT_EQ(VarType(ints), varArray | varInteger);
  EXPECT_EQ(VarType(ints.GetElement(1)), varInteger);
  EXPECT_EQ(ints.GetElement(1).AsInteger(), 2);
}

TEST(VariantCompareTest, RelationshipsAcrossKinds) {
  const Variant big = Variant(std::numeric_limits<int64_t>::max());
  const struct {
    Variant a, b;
    TVariantRelationship r;
  } cases[] = {
      {Variant(1), Variant(1.0), vrEqual},
      {Variant(1), Variant(2), vrLessThan},
      {big, Variant(std::numeric_limits<uint64_t>::max()), vrLessThan},
      {big, Variant(static_cast<double>(std::numeric_limits<int64_t>::min())), vrGreaterThan},
      {Variant(Currency::FromScaled(15000)), Variant(1.5), vrEqual},
      {Variant(Currency(1)), Variant(1), vrEqual},
      {Variant(Currency::FromScaled(1)), Variant(0), vrGreaterThan},
      {Variant("abc"), Variant("abd"), vrLessThan},
      {Variant("B"), Variant("a"), vrLessThan},  // ordinal, not case-insensitive
      {Variant("10"), Variant("9"), vrLessThan},
      {Variant("10"), Variant(9), vrGreaterThan},
      {Null(), Null(), vrEqual},
      {Null(), Variant(1), vrNotEqual},
      {Variant(""), Null(), vrNotEqual},
      {Variant(), Variant(0), vrEqual},
      {Variant(), Variant(""), vrEqual},
      {Variant(true), Variant(-1), vrEqual},
      {Variant("True"), Variant(true), vrEqual},
      {VarFromDateTime(kDay), Variant(kDay), vrEqual},
      {VarFromDateTime(kDay), Variant("2024-03-05"), vrEqual},  // read as a date, not a number
      {Variant("2024-03-06 10:00"), VarFromDateTime(kDay), vrGreaterThan},
  };
  // Mixed numeric kinds compare by value, including Int64 max against UInt64 max and Currency
  // against Double. Two strings compare by byte order ("B" < "a", "10" < "9"), but a string
  // against a number is read as a number, and against a date it is parsed as a date. Null is equal
  // only to Null and otherwise not equal. Empty equals both 0 and "", and true equals -1.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(VarCompareValue(cases[i].a, cases[i].b), cases[i].r);
  }
  // A string that cannot be parsed, a date compared with a non-date string, and arrays all raise
  // instead of returning a relationship.
  EXPECT_THROW(VarCompareValue(Variant("abc"), Variant(1)), EVariantError);
  EXPECT_THROW(VarCompareValue(VarFromDateTime(kDay), Variant("soon")), EVariantError);
  EXPECT_THROW(VarCompareValue(VarArrayOf({1}), VarArrayOf({1})), EVariantError);
}

TEST(VariantCompareTest, OperatorsAndNullOrdering) {
  EXPECT_TRUE(Null() == Null());
  EXPECT_FALSE(Null() == Variant(0));
  EXPECT_TRUE(Null() != Variant(0));
  // < places Null below every non-Null value, even -1e300, and Null is not less than itself.
  EXPECT_TRUE(Null() < Variant(-1e300));
  EXPECT_FALSE(Variant(1) < Null());
  EXPECT_FALSE(Null() < Null());
  EXPECT_TRUE(Variant(2) > Variant(1.5));
  EXPECT_TRUE(Variant("a") <= Variant("a"));
  EXPECT_TRUE(Variant(1) == 1);
}

TEST(VariantCompareTest, SameValueNeverRaises) {
  // VarSameValue returns false rather than raising for kinds that cannot be compared. It keeps
  // Null apart from Empty and Empty apart from 0, and compares arrays element by element, lengths
  // included.
  EXPECT_TRUE(VarSameValue(Variant(1), Variant(1.0)));
  EXPECT_FALSE(VarSameValue(Variant("abc"), Variant(1)));
  EXPECT_TRUE(VarSameValue(Null(), Null()));
  EXPECT_FALSE(VarSameValue(Null(), Variant()));
  EXPECT_FALSE(VarSameValue(Variant(), Variant(0)));
  EXPECT_TRUE(VarSameValue(VarFromBytes("ab"), VarFromBytes("ab")));
  EXPECT_FALSE(VarSameValue(VarFromBytes("ab"), VarFromBytes("ac")));
  EXPECT_TRUE(VarSameValue(VarArrayOf({1, "x", Null()}), VarArrayOf({1.0, "x", Null()})));
  EXPECT_FALSE(VarSameValue(VarArrayOf({1}), VarArrayOf({1, 2})));
  EXPECT_FALSE(VarSameValue(VarArrayOf({1}), Variant(1)));
}

TEST(VariantArithmeticTest, ResultKindsAndPromotion) {
  const int maxInt = std::numeric_limits<int>::max();
  const int64_t maxInt64 = std::numeric_limits<int64_t>::max();
  const struct {
    Variant result;
    TVarType type;
    const char* text;
  } cases[] = {
      {Variant(1) + Variant(2), varInteger, "3"},
      {Variant(maxInt) + Variant(1), varInt64, "2147483648"},
      {Variant(maxInt) * Variant(maxInt), varInt64, "4611686014132420609"},
      {Variant(maxInt64) + Variant(1), varDouble, "9.22337203685478E18"},
      {Variant(int16_t{2}) - Variant(uint8_t{5}), varInteger, "-3"},
      {Variant(int64_t{1}) + Variant(1), varInt64, "2"},
      {Variant(std::numeric_limits<uint64_t>::max()) - Variant(0), varUInt64,
       "18446744073709551615"},
      {Variant("a") + Variant("b"), varString, "ab"},
      {Variant("1") + Variant(2), varDouble, "3"},
      {Variant(2) * Variant("1.5"), varDouble, "3"},
      {Variant() + Variant(5), varInteger, "5"},
      {Variant() + Variant("a"), varString, "a"},
      {Variant(true) + Variant(1), varInteger, "0"},
      {Variant(Currency::FromScaled(15000)) + Variant(2), varCurrency, "3.5"},
      {Variant(Currency::FromScaled(15000)) * Variant(Currency::FromScaled(15000)), varCurrency,
       "2.25"},
      {Variant(Currency(1)) + Variant(0.5), varDouble, "1.5"},
      {Variant(7) / Variant(2), varDouble, "3.5"},
      {Variant(Currency(1)) / Variant(4), varDouble, "0.25"},
      {Variant(2.5) * Variant(2), varDouble, "5"},
      {VarFromDateTime(kDay) + Variant(1), varDate, "2024-03-06"},
      {Variant(0.5) + VarFromDateTime(kDay), varDate, "2024-03-05 12:00:00"},
      {VarFromDateTime(kDay) - Variant(1), varDate, "2024-03-04"},
      {VarFromDateTime(kDay) - VarFromDateTime(kDay - 2), varDouble, "2"},
      {-Variant(5), varInteger, "-5"},
      {-Variant(std::numeric_limits<int>::min()), varInt64, "2147483648"},
      {-Variant(Currency(2)), varCurrency, "-2"},
      {-Variant("1.5"), varDouble, "-1.5"},
  };
  // Integer results that overflow 32 bits widen to Int64 (maxInt + 1 = 2147483648), and Int64
  // overflow falls back to Double. Smaller kinds combine to Integer, a string with a number gives
  // Double, and two strings concatenate. Currency with an integer stays Currency (1.5 + 2 = 3.5),
  // but with a Double it becomes Double, and / always gives Double. A date plus or minus a number
  // stays a date, a date minus a date is a Double count of days, and negating the Integer minimum
  // widens to Int64.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    // Kinds are compared as text, so a failure prints readable kind names.
    EXPECT_EQ(VarTypeAsText(VarType(cases[i].result)), VarTypeAsText(cases[i].type));
    EXPECT_EQ(VarToStr(cases[i].result), cases[i].text);
  }
}

TEST(VariantArithmeticTest, NullPropagatesAndErrorsRaise) {
  EXPECT_TRUE(VarIsNull(Null() + Variant(1)));
  EXPECT_TRUE(VarIsNull(Variant("a") + Null()));
  // Null propagates before any check for division by zero.
  EXPECT_TRUE(VarIsNull(Null() / Variant(0)));
  EXPECT_TRUE(VarIsNull(-Null()));
  // A non-numeric string in arithmetic fails as a String to Double conversion.
  ExpectVariantError([] { Variant("x") + Variant(1); }, CastMessage("String", "Double"));
  EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
  // Empty counts as a zero divisor.
  EXPECT_THROW(Variant(1.0) / Variant(), EZeroDivide);
  EXPECT_THROW(VarArrayOf({1}) + Variant(1), EVariantError);
  Variant sum = 0;
  // += with a plain int accumulates into the variant: 1 + 2 + 3 + 4 = 10.
  for (int i = 1; i <= 4; ++i) sum += i;
  EXPECT_EQ(sum.AsInteger(), 10);
}

TEST(VariantArrayTest, BoundsElementsAndConversionOnPut) {
  // The array spans indexes 1 to 3 with Integer elements, and unset elements already read back as
  // Integer.
  Variant a = VarArrayCreate(1, 3, varInteger);
  EXPECT_TRUE(VarIsArray(a));
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_EQ(VarType(VarArrayGet(a, 1)), varInteger);
  // VarArrayPut converts the value to the element kind, so "5" is stored as the Integer 5.
  VarArrayPut(a, Variant("5"), 2);
  EXPECT_EQ(VarType(a.GetElement(2)), varInteger);
  EXPECT_EQ(a.GetElement(2).AsInteger(), 5);
  ExpectVariantError([&] { a.GetElement(0); }, "Variant or safe array index out of bounds");
  ExpectVariantError([&] { a.PutElement(4, Variant(1)); },
                     "Variant or safe array index out of bounds");
  ExpectVariantError([&] { VarArrayPut(a, Variant("x"), 1); }, CastMessage("String", "Integer"));
  // The array has one dimension, so asking for the bounds of dimension 2 raises.
  EXPECT_THROW(VarArrayLowBound(a, 2), EVariantError);

  // A high bound one below the low bound makes an empty array; two below is an error.
  const Variant empty = VarArrayCreate(0, -1, varVariant);
  EXPECT_EQ(VarArrayHighBound(empty), -1);
  ExpectVariantError([] { VarArrayCreate(0, -2, varVariant); },
                     "Error creating variant or safe array");
  // Null is rejected as an element kind.
  EXPECT_THROW(VarArrayCreate(0, 1, varNull), EVariantError);
  ExpectVariantError([] { VarArrayLowBound(Variant(1)); }, "Variant is not an array");
  // A value that is not an array has 0 dimensions instead of raising.
  EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
}

TEST(VariantArrayTest, VarArrayOfHoldsAnyValuesIncludingArrays) {
  // VarArrayOf starts at index 0, so four values give a high bound of 3, and elements may
  // themselves be arrays.
  const Variant a = VarArrayOf({1, "a", Null(), VarArrayOf({2, 3})});
  EXPECT_EQ(VarArrayLowBound(a), 0);
  EXPECT_EQ(VarArrayHighBound(a), 3);
  EXPECT_EQ(a.GetElement(1).StringRef(), "a");
  EXPECT_TRUE(VarIsNull(a.GetElement(2)));
  EXPECT_EQ(a.GetElement(3).GetElement(1).AsInteger(), 3);
}

TEST(VariantArrayTest, CopiesDoNotShareChanges) {
  Variant a = VarArrayOf({1, 2});
  Variant b = a;
  // A copied array is independent: writing through b leaves a unchanged.
  b.PutElement(0, Variant(9));
  EXPECT_EQ(a.GetElement(0).AsInteger(), 1);
  EXPECT_EQ(b.GetElement(0).AsInteger(), 9);

  Variant bytes = VarFromBytes("abc");
  Variant copy = bytes;
  // Changing a copy's bytes through MutableBytes leaves the original bytes unchanged.
  copy.MutableBytes()[0] = 'z';
  EXPECT_EQ(bytes.Bytes()[0], 'a');
  EXPECT_EQ(copy.Bytes()[0], 'z');
}

TEST(VariantArrayTest, ByteArraysForBlobs) {
  Variant blob = VarArrayCreate(0, 2, varByte);
  EXPECT_EQ(VarType(blob), varArray | varByte);
  // The 200 is stored as a Byte element, while 256 is out of range and raises.
  blob.PutElement(1, Variant(200));
  EXPECT_EQ(VarType(blob.GetElement(1)), varByte);
  EXPECT_EQ(blob.Bytes()[1], 200);
  ExpectVariantError([&] { blob.PutElement(0, Variant(256)); }, CastMessage("Integer", "Byte"));

  const std::string binary("\0\xff\x01", 3);
  const Variant v = VarFromBytes(binary);
  EXPECT_EQ(v.Bytes().size(), 3u);
  // VarToBytes accepts a byte array, a string (its raw bytes, zero bytes included) and a variant
  // array of small integers.
  EXPECT_EQ(VarToBytes(v), std::vector<uint8_t>({0, 255, 1}));
  EXPECT_EQ(VarToBytes(Variant(binary)), std::vector<uint8_t>({0, 255, 1}));
  EXPECT_EQ(VarToBytes(VarArrayOf({1, 2})), std::vector<uint8_t>({1, 2}));
  EXPECT_THROW(VarToBytes(Variant(1)), EVariantError);
  // Bytes is defined only for byte arrays; a variant array raises.
  EXPECT_THROW(VarArrayOf({1}).Bytes(), EVariantError);
  // A byte array does not convert to a string.
  ExpectVariantError([] { VarFromBytes("ab").AsString(); }, CastMessage("Array Byte", "String"));
}

}  // namespace
