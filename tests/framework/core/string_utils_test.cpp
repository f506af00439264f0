/*
 * Tests of the string helpers. The Ansi* functions map and compare case across Unicode in UTF-8
 * text, while UpperCase, LowerCase, CompareText and SameText touch only ASCII letters. Also
 * covered are UTF-8 decoding with replacement or skipping, trimming, one-based Pos and PosEx,
 * StringReplace flags, quoting and dequoting, and identifier and prefix or suffix checks.
 * Table-driven tests run under SCOPED_TRACE, so a failure names its input.
 */
#include "framework/core/string_utils.h"

#include <gtest/gtest.h>

#include "framework/core/utf8.h"

namespace {

struct CaseRow {
  const char* input;
  const char* upper;
  const char* lower;
};

TEST(StringUtilsTest, AnsiCaseMappingCoversPolishLatinGreekCyrillic) {
  // Each row maps the input up, then maps the upper form down. Characters without a
  // single-character counterpart, such as "ŉ", "ĸ" and "ß", keep their form. Final sigma "ς"
  // upper-cases to "Σ", which then lowers to "σ".
  const CaseRow rows[] = {
      {"zażółć gęślą jaźń", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "zażółć gęślą jaźń"},
      {"ĄĆĘŁŃÓŚŹŻ", "ĄĆĘŁŃÓŚŹŻ", "ąćęłńóśźż"},
      {"àéîõüýþ", "ÀÉÎÕÜÝÞ", "àéîõüýþ"},
      {"ÿ", "Ÿ", "ÿ"},
      {"ĳ ŉ ĸ", "Ĳ ŉ ĸ", "ĳ ŉ ĸ"},
      {"αβγ άέ ωσς", "ΑΒΓ ΆΈ ΩΣΣ", "αβγ άέ ωσσ"},
      {"Привет ёж", "ПРИВЕТ ЁЖ", "привет ёж"},
      {"×÷ 1-2 ß €", "×÷ 1-2 ß €", "×÷ 1-2 ß €"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(AnsiUpperCase(row.input), row.upper);
    EXPECT_EQ(AnsiLowerCase(row.upper), row.lower);
  }
}

TEST(StringUtilsTest, AsciiCaseMappingLeavesOtherBytesAlone) {
  // Only a-z and A-Z change; multibyte letters pass through as they are.
  EXPECT_EQ(UpperCase("abc żółw"), "ABC żółW");
  EXPECT_EQ(LowerCase("ABC ŻÓŁW"), "abc ŻÓŁw");
}

TEST(StringUtilsTest, InvalidUtf8PassesThroughCaseMapping) {
  const std::string rows[] = {
      std::string("a\xC5"),             // truncated two-byte sequence
      std::string("\x80z\xBF"),         // stray continuation bytes
      std::string("\xC0\xAFx"),         // overlong '/'
      std::string("\xED\xA0\x80q"),     // surrogate
      std::string("\xF4\x90\x80\x80"),  // above U+10FFFF
      std::string("\xFF\xFE"),
  };
  // For invalid UTF-8 the expected result is the input with only ASCII letters mapped. Bad bytes
  // are neither dropped nor replaced, so lowering the result restores the input exactly.
  for (const auto& s : rows) {
    std::string expected_upper = s;
    for (auto& c : expected_upper)
      if (c >= 'a' && c <= 'z') c -= 32;
    EXPECT_EQ(AnsiUpperCase(s), expected_upper);
    EXPECT_EQ(AnsiLowerCase(expected_upper), s);
  }
  // A valid letter still maps even when a truncated sequence follows it.
  EXPECT_EQ(AnsiUpperCase(std::string("ł\xC5", 3)), std::string("Ł\xC5", 3));
}

TEST(StringUtilsTest, Utf8DecodeReplacesOrSkipsInvalidBytes) {
  const std::string text =
      "a\xC5\x82\xE2\x82"
      "b\xF0\x9F\x98\x80";  // a ł <cut €> b 😀
  // Each of the two bytes of the cut sequence becomes its own U+FFFD with the default policy. The
  // Skip policy drops them instead.
  EXPECT_EQ(utf8::Decode(text), (std::u32string{U'a', 0x142, 0xFFFD, 0xFFFD, U'b', 0x1F600}));
  EXPECT_EQ(utf8::Decode(text, utf8::InvalidPolicy::Skip),
            (std::u32string{U'a', 0x142, U'b', 0x1F600}));
  EXPECT_FALSE(utf8::IsValid(text));
  EXPECT_EQ(utf8::Sanitize(text),
            "a\xC5\x82\xEF\xBF\xBD\xEF\xBF\xBD"
            "b\xF0\x9F\x98\x80");
  // Length counts 6 code points as Decode sees them: a, ł, two replacements, b and the emoji.
  EXPECT_EQ(UTF8Length(text), 6);
  EXPECT_EQ(utf8::Encode(U"\U0001F600ż"), "\xF0\x9F\x98\x80ż");
  // A surrogate value cannot be encoded, so it comes out as the replacement sequence EF BF BD.
  EXPECT_EQ(utf8::Encode(char32_t{0xD800}), "\xEF\xBF\xBD");
  EXPECT_EQ(utf8::SafePrefixLength("aż", 2), 1u);  // does not cut ż in two
  EXPECT_EQ(utf8::SafePrefixLength("aż", 3), 3u);
}

TEST(StringUtilsTest, TrimRemovesBlanksAndControlCharacters) {
  // Trim removes every byte up to and including space from both ends, so control bytes such as
  // \x01 go too.
  EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x \n"), "  x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("żółw"), "żółw");  // bytes above 0x7F are not blanks
}

TEST(StringUtilsTest, ComparisonsOrderAndFoldCase) {
  EXPECT_LT(CompareStr("ABC", "abc"), 0);
  EXPECT_EQ(CompareText("ABC", "abc"), 0);
  EXPECT_NE(CompareText("Ł", "ł"), 0);  // ASCII only
  EXPECT_LT(CompareText("ab", "abc"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  EXPECT_EQ(AnsiCompareText("ŁÓDŹ", "łódź"), 0);
  EXPECT_TRUE(AnsiSameText("ΣΟΦΟΣ", "σοφος"));
  EXPECT_FALSE(AnsiSameText("σοφος", "σοφoς"));  // Latin o is not omicron
  EXPECT_FALSE(SameText("Ą", "ą"));
  // Code point order: 'z' (U+007A) < 'ą' (U+0105); not locale collation.
  EXPECT_LT(AnsiCompareStr("z", "ą"), 0);
  EXPECT_GT(AnsiCompareStr("b", "B"), 0);
  EXPECT_LT(AnsiCompareText("a", "B"), 0);
  EXPECT_LT(AnsiCompareText("ab", "ABC"), 0);
  // 0xFF is not valid UTF-8. The comparison still folds "x" against "X" and compares the bad byte
  // as it is.
  EXPECT_EQ(AnsiCompareText(std::string("x\xFF"), std::string("X\xFF")), 0);
  EXPECT_NE(AnsiCompareText(std::string("x\xFE"), std::string("x\xFF")), 0);
}

TEST(StringUtilsTest, PosAndPosExAreOneBased) {
  // Pos gives the 1-based index of the first match, and 0 when there is no match or the needle is
  // empty.
  EXPECT_EQ(Pos("lo", "hello lo"), 4);
  EXPECT_EQ(Pos("x", "hello"), 0);
  EXPECT_EQ(Pos("", "hello"), 0);
  // PosEx starts searching at a 1-based offset: from 5 it skips the "lo" at 4 and finds the one at
  // 7. Offset 0, or an offset past the last possible start, returns 0.
  EXPECT_EQ(PosEx("lo", "hello lo", 5), 7);
  EXPECT_EQ(PosEx("lo", "hello lo", 0), 0);
  EXPECT_EQ(PosEx("o", "hello", 6), 0);
  EXPECT_EQ(PosEx("o", "hello", 5), 5);
}

TEST(StringUtilsTest, StringReplaceHonoursFlags) {
  struct Row {
    const char* s;
    const char* from;
    const char* to;
    TReplaceFlags flags;
    const char* expected;
  };
  // Without rfReplaceAll only the first match is replaced, and rfIgnoreCase folds Unicode case, as
  // the "Łódź" row shows. An empty search string changes nothing, and replaced text is not
  // searched again.
  const Row rows[] = {
      {"a-b-c", "-", "+", {}, "a+b-c"},
      {"a-b-c", "-", "+", {rfReplaceAll}, "a+b+c"},
      {"Ab ab AB", "ab", "x", {rfReplaceAll}, "Ab x AB"},
      {"Ab ab AB", "ab", "x", {rfReplaceAll, rfIgnoreCase}, "x x x"},
      {"Łódź łÓdź", "ŁÓDŹ", "K", {rfReplaceAll, rfIgnoreCase}, "K K"},
      {"aaa", "aa", "a", {rfReplaceAll}, "aa"},  // no re-scan of replaced text
      {"abc", "", "x", {rfReplaceAll}, "abc"},
      {"abc", "abc", "", {}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.s);
    EXPECT_EQ(StringReplace(row.s, row.from, row.to, row.flags), row.expected);
  }
}

TEST(StringUtilsTest, QuotingRoundTrips) {
  // QuotedStr wraps the text in apostrophes and doubles each apostrophe inside it.
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(AnsiDequotedStr("'it''s'", '\''), "it's");
  EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
  EXPECT_EQ(AnsiDequotedStr("'open", '\''), "'open");  // unterminated stays as is
  EXPECT_EQ(AnsiDequotedStr("''", '\''), "");
  // Text after the closing quote is dropped.
  EXPECT_EQ(AnsiDequotedStr("'ab'c", '\''), "ab");

  std::string_view src = "\"a\"\"b\", rest";
  // The quoted prefix is consumed from the view, which then starts just past the closing quote.
  EXPECT_EQ(AnsiExtractQuotedStr(src, '"'), "a\"b");
  EXPECT_EQ(src, ", rest");
  std::string_view unquoted = "abc";
  // Input that does not start with the quote character returns empty and leaves the view
  // untouched.
  EXPECT_EQ(AnsiExtractQuotedStr(unquoted, '"'), "");
  EXPECT_EQ(unquoted, "abc");
  std::string_view open = "\"abc";
  // An unterminated quote returns the rest of the text and empties the view.
  EXPECT_EQ(AnsiExtractQuotedStr(open, '"'), "abc");
  EXPECT_TRUE(open.empty());
}

TEST(StringUtilsTest, IdentsAndTextPredicates) {
  EXPECT_TRUE(IsValidIdent("_Name1"));
  EXPECT_FALSE(IsValidIdent("1abc"));
  EXPECT_FALSE(IsValidIdent(""));
  EXPECT_FALSE(IsValidIdent("a.b"));
  // With true as the second argument, dots separate identifier parts, but no part may be empty.
  EXPECT_TRUE(IsValidIdent("a.b", true));
  EXPECT_FALSE(IsValidIdent("a.", true));
  EXPECT_FALSE(IsValidIdent("a..b", true));
  // Only ASCII letters, digits and underscores count, so "ó" makes the identifier invalid.
  EXPECT_FALSE(IsValidIdent("zółw"));

  // These text predicates compare case-insensitively across Unicode letters.
  EXPECT_TRUE(StartsText("ZAŻ", "zażółć"));
  EXPECT_TRUE(EndsText("ÓŁĆ", "zażółć"));
  EXPECT_TRUE(ContainsText("zażółć", "ŻÓŁ"));
  EXPECT_FALSE(StartsStr("Ab", "abc"));
  EXPECT_TRUE(EndsStr("bc", "abc"));
  EXPECT_EQ(StringOfChar('-', 3), "---");
  // A negative count yields an empty string.
  EXPECT_EQ(StringOfChar('-', -1), "");
}

}  // namespace
