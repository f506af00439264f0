#include "oracle/query/statement_positions.h"

#include <gtest/gtest.h>

namespace {

TEST(RowIdText, ExtendedAndRestrictedForms) {
  struct Case {
    TRowIdParts parts;
    const char* text;
  } cases[] = {
      {{1, 4, 2, 3}, "AAAAABAAEAAAAACAAD"},
      {{0x3F, 0x3F, 0x3F, 0x3F}, "AAAAA/AA/AAAAA/AA/"},
      // Only the low 6 x n bits of a part are written.
      {{0xFFFFFFFF, 0x1000, 0xFFFFFFFF, 0x40}, "D/////BAAD/////ABA"},
      {{0, 7, 0x1A2B, 0x3C}, "00001A2B.003C.0007"},
  };
  for (const Case& c : cases) EXPECT_EQ(RowIdText(c.parts), c.text);
}

TEST(PositionOfOffset, LinesAndCharactersFromOne) {
  struct Case {
    const char* text;
    size_t offset;
    int line, column;
  } cases[] = {
      {"select *\nfrom no_such_table", 14, 2, 6},
      {"select x from t", 0, 1, 1},
      {"a\nb\nc", 4, 3, 1},
      {"żółw x", 7, 1, 5},  // byte 7 is the fifth character: three take two bytes each
      {"short", 999, 1, 6},  // past the end counts as the end
  };
  for (const Case& c : cases) {
    const TTextPosition p = PositionOfOffset(c.text, c.offset);
    EXPECT_EQ(p.Line, c.line) << c.text;
    EXPECT_EQ(p.Column, c.column) << c.text;
  }
}

}  // namespace
