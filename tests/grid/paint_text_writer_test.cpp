#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/gui/bitmap.h"
#include "framework/gui/text_measurer.h"
#include "grid/text_writer.h"

namespace {

// Every character 7 pixels wide, lines 13 high.
class TextWriterTest : public testing::Test {
 protected:
  // Kept as a member so the fixed measurer stays in force for the whole test.
  TScopedTextMeasurer measurer_{std::make_shared<TFixedTextMeasurer>(7, 13)};
  TFont font_;
};

struct TLine {
  std::string Text;
  int X;
  int Y;
};

struct TLayoutCase {
  std::string Name;
  TCellText Cell;
  std::vector<TLine> Lines;
  TCanvasOrientation Orientation = coLeftToRight;
};

// Builds a cell with left and top alignment by default and no wrapping or ellipsis.
TCellText Cell(TRect R, std::string Text, TAlignment A = taLeftJustify,
               TVAlignment V = tvTopJustify) {
  TCellText c;
  c.Rect = R;
  c.Text = std::move(Text);
  c.Alignment = A;
  c.VAlignment = V;
  return c;
}

// Turns on wrapping, ellipsis or NoRightToLeft on a copy of the cell.
TCellText With(TCellText C, bool Wrap, bool Ellipsis, bool NoRtl = false) {
  C.WordWrap = Wrap;
  C.Ellipsis = Ellipsis;
  C.NoRightToLeft = NoRtl;
  return C;
}

TEST_F(TextWriterTest, PlacesLinesByTheTable) {
  const TRect wide = Rect(10, 20, 110, 50);  // 100 x 30: two lines fit
  const TRect tall = Rect(0, 0, 50, 45);     // three lines fit
  // Worked numbers: "abc" is 21 wide, so right alignment in (10, 20)-(110, 50) puts it at 110 - 21
  // - 2 - 1 = 86; with ellipsis in a 50-wide cell there is room for 48 / 7 = 6 characters, so
  // "abcdefghij" becomes "abc...".
  const std::vector<TLayoutCase> cases = {
      {"left, top", Cell(wide, "abc"), {{"abc", 12, 22}}},
      {"right: the margin and one pixel more",
       Cell(wide, "abc", taRightJustify),
       {{"abc", 110 - 21 - 2 - 1, 22}}},
      {"centre ignores the margin", Cell(wide, "abc", taCenter), {{"abc", 10 + 50 - 10, 22}}},
      {"bottom", Cell(wide, "abc", taLeftJustify, tvBottomJustify), {{"abc", 12, 20 + 2 + 13}}},
      {"centre vertically", Cell(wide, "abc", taLeftJustify, tvCenter), {{"abc", 12, 20 + 2 + 6}}},
      {"no line fits: the top one anyway",
       Cell(Rect(0, 0, 100, 10), "abc", taLeftJustify, tvBottomJustify),
       {{"abc", 2, 2}}},
      {"carriage returns separate lines; the margin only above the first",
       Cell(tall, "a\rb\rc"),
       {{"a", 2, 2}, {"b", 2, 15}, {"c", 2, 28}}},
      {"lines beyond the rectangle are left out",
       Cell(wide, "a\rb\rc"),
       {{"a", 12, 22}, {"b", 12, 35}}},
      {"two lines at the bottom",
       Cell(Rect(0, 0, 50, 40), "a\rb", taLeftJustify, tvBottomJustify),
       {{"a", 2, 2 + 10}, {"b", 2, 15 + 10}}},
      {"wrapped to the width less the margin",
       With(Cell(tall, "aaa bbb ccc"), true, false),
       {{"aaa", 2, 2}, {"bbb", 2, 15}, {"ccc", 2, 28}}},
      {"wrapped without ellipsis: the lines that fit, uncut",
       With(Cell(Rect(0, 0, 50, 30), "aaa bbb ccc"), true, false),
       {{"aaa", 2, 2}, {"bbb", 2, 15}}},
      {"wrapped with ellipsis: the last line that fits says there is more",
       With(Cell(Rect(0, 0, 50, 30), "aaa bbb ccc"), true, true),
       {{"aaa", 2, 2}, {"bbb...", 2, 15}}},
      {"a long line is cut to the width less the margin",
       With(Cell(Rect(0, 0, 50, 30), "abcdefghij"), false, true),
       {{"abc...", 2, 2}}},
      {"without ellipsis a long line stays whole (the clip cuts it)",
       With(Cell(Rect(0, 0, 50, 30), "abcdefghij"), false, false),
       {{"abcdefghij", 2, 2}}},
      {"a right-aligned line keeps one pixel more free",
       With(Cell(Rect(0, 0, 51, 30), "abcdefg", taRightJustify), false, true),
       {{"abc...", 51 - 42 - 2 - 1, 2}}},
      {"right to left: left becomes right", Cell(wide, "abc"), {{"abc", 86, 22}}, coRightToLeft},
      {"right to left: right becomes left",
       Cell(wide, "abc", taRightJustify),
       {{"abc", 12, 22}},
       coRightToLeft},
      {"no-right-to-left keeps the alignment",
       With(Cell(wide, "abc"), false, false, true),
       {{"abc", 12, 22}},
       coRightToLeft},
      {"empty text: one empty line", Cell(wide, ""), {{"", 12, 22}}},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Orientation decides whether left and right alignment swap.
    const std::vector<TPlacedTextLine> got = LayoutCellText(c.Cell, font_, c.Orientation);
    ASSERT_EQ(got.size(), c.Lines.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Text, c.Lines[i].Text) << "line " << i;
      EXPECT_EQ(got[i].X, c.Lines[i].X) << "line " << i;
      EXPECT_EQ(got[i].Y, c.Lines[i].Y) << "line " << i;
    }
  }
}

// The rectangle gets the brush, the ink stays inside it, and the brush is left as it was.
TEST_F(TextWriterTest, FillsTheRectangleAndClipsTheText) {
  // The canvas is white, the brush yellow and the text black, so white means untouched, yellow
  // means filled and anything else inside the rectangle is ink.
  TBitmap bmp(80, 40);
  TCanvas& c = *bmp.Canvas();
  c.Brush()->SetColor(clWhite);
  c.FillRect(Rect(0, 0, 80, 40));
  c.Brush()->SetColor(clYellow);
  c.Font()->SetColor(clBlack);
  const TRect r = Rect(10, 5, 40, 30);
  // The lines are far wider than the 30-pixel cell, so any ink past its edge would mean the text
  // was not clipped.
  WriteCellText(c, Cell(r, "WWWWWWWWWWWWWWWWWWWW\rWWWWWWWWWWWWWWWWWWWW"));
  EXPECT_EQ(c.Brush()->Style(), bsSolid);
  EXPECT_EQ(c.Brush()->Color(), clYellow);
  int ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      const TColor p = c.Pixels(x, y);
      // Every pixel outside r must stay white.
      if (!PtInRect(r, {x, y})) {
        ASSERT_EQ(p, clWhite) << x << "," << y;
      } else if (p != clYellow) {
        ++ink;
      }
    }
  EXPECT_GT(ink, 0);
  EXPECT_EQ(c.Pixels(10, 5), clYellow);  // the margin is filled
  EXPECT_EQ(c.Pixels(39, 29), clYellow);

  // A clear brush leaves the background.
  c.Brush()->SetStyle(bsClear);
  const TRect r2 = Rect(45, 5, 75, 30);
  WriteCellText(c, Cell(r2, ""));
  EXPECT_EQ(c.Pixels(50, 10), clWhite);
  EXPECT_EQ(c.Brush()->Style(), bsClear);
}

}  // namespace
