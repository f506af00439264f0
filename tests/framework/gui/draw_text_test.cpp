/*
 * Checks the canvas's text drawing and layout against a fixed-size measurer, so every expected
 * width, height and pixel position follows from counting characters. The tests cover measuring
 * with DT_CALCRECT, word breaking, the end ellipsis, '&' prefix marks and their underline,
 * clipping, and alignment. The fixture draws through a canvas onto a white 120 x 60 image. The
 * tests then read the pixels back as colours, or inspect the lines LayoutText returns.
 */
#include <gtest/gtest.h>

#include "framework/gui/canvas.h"
#include "framework/gui/text_layout.h"
#include "framework/gui/text_measurer.h"
#include "gui_test_util.h"

namespace {

using gui_test::FilledImage;
using gui_test::PixelAt;

// Every character 7 pixels wide, lines 13 high.
class DrawTextTest : public ::testing::Test {
 protected:
  // The fixture holds this for its whole lifetime, and every width checked below comes out as a
  // multiple of 7 and every height as a multiple of 13.
  TScopedTextMeasurer measurer_{std::make_shared<TFixedTextMeasurer>(7, 13)};
  QImage img_ = FilledImage(120, 60, clWhite);
  TCanvas canvas_{&img_};

  // Starts from a zero-height rectangle at (10, 5) and lets DT_CALCRECT overwrite it with the size
  // the text needs; the caller checks that the left and top stay put.
  TRect Calc(const std::string& Text, unsigned Flags, int Width = 100) {
    TRect r = Rect(10, 5, 10 + Width, 5);
    canvas_.DrawText(Text, r, Flags | DT_CALCRECT);
    return r;
  }
};

TEST_F(DrawTextTest, CalcRectMeasuresWithoutDrawing) {
  struct Case {
    const char* Text;
    unsigned Flags;
    int Width;
    int Height;
  };
  // Traces: "a\r\nbbb\nc" splits into three lines, the widest 3 x 7 = 21 and all 3 x 13 = 39 high.
  // With DT_SINGLELINE, "a\nbbb" stays one line of five characters, 35 wide. At width 100 the
  // first wrapped line keeps 13 characters (91), since adding " four" would make 126.
  const Case cases[] = {
      {"Hello", DT_SINGLELINE, 35, 13},
      {"a\r\nbbb\nc", 0, 21, 39},                    // hard breaks: CR LF, LF
      {"a\nbbb", DT_SINGLELINE, 35, 13},             // single line keeps the break as text
      {"one two three four", DT_WORDBREAK, 91, 26},  // "one two three" fits 100
      {"&Save", 0, 28, 13},                          // the prefix mark is not shown
      {"&Save", DT_NOPREFIX, 35, 13},
      {"a&&b", 0, 21, 13},  // "&&" shows one '&'
  };
  for (const Case& c : cases) {
    const TRect r = Calc(c.Text, c.Flags);
    EXPECT_EQ(r.Width(), c.Width) << c.Text;
    EXPECT_EQ(r.Height(), c.Height) << c.Text;
    EXPECT_EQ(r.TopLeft(), Point(10, 5)) << c.Text;
  }
  // DT_CALCRECT only measured, so the image is still plain white after all the cases.
  EXPECT_EQ(img_, FilledImage(120, 60, clWhite));
}

TEST_F(DrawTextTest, WordBreakKeepsAnOverlongWordWhole) {
  // At width 30 a line holds at most four characters (28); the twelve-character word (84) exceeds
  // that but is not split.
  const auto lines = LayoutText("a verylongword b", DT_WORDBREAK, 30, *canvas_.Font());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Text, "a");
  EXPECT_EQ(lines[1].Text, "verylongword");
  EXPECT_EQ(lines[2].Text, "b");
}

TEST_F(DrawTextTest, EndEllipsisCutsToTheWidth) {
  // Width 50 holds seven characters (49), so four letters plus three dots fill it exactly; text
  // that already fits, such as "abc" at 21, is left as it is.
  const auto lines = LayoutText("abcdefghij", DT_SINGLELINE | DT_END_ELLIPSIS, 50, *canvas_.Font());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Text, "abcd...");
  EXPECT_LE(lines[0].Width, 50);
  const auto fits = LayoutText("abc", DT_SINGLELINE | DT_END_ELLIPSIS, 50, *canvas_.Font());
  EXPECT_EQ(fits[0].Text, "abc");
}

TEST_F(DrawTextTest, PrefixMarksTheUnderlinedCharacterUnlessHidden) {
  // The '&' is removed from the shown text, and UnderlineAt indexes the following character in
  // that text: "Zapisz " has seven characters, so 'p' is at 7.
  const auto lines = LayoutText("Zapisz &plik", 0, 200, *canvas_.Font());
  EXPECT_EQ(lines[0].Text, "Zapisz plik");
  EXPECT_EQ(lines[0].UnderlineAt, 7);
  // Both hidden prefixes and a doubled "&&" leave no underline, reported as -1.
  EXPECT_EQ(LayoutText("&a", DT_HIDEPREFIX, 200, *canvas_.Font())[0].UnderlineAt, -1);
  EXPECT_EQ(LayoutText("&&a", 0, 200, *canvas_.Font())[0].UnderlineAt, -1);
  // A multi-byte character is marked whole.
  const auto utf = LayoutText(
      "&\xC5\x81\xC3\xB3"
      "dz",
      0, 200, *canvas_.Font());
  // UnderlineLength counts bytes here: 2 for the two-byte character that follows the '&'.
  EXPECT_EQ(utf[0].UnderlineAt, 0);
  EXPECT_EQ(utf[0].UnderlineLength, 2);
}

TEST_F(DrawTextTest, UnderlineIsDrawnUnderTheMarkedCharacter) {
  // With a clear brush the text gets no background fill, so only the glyphs and the underline
  // change pixels.
  canvas_.Brush()->SetStyle(bsClear);
  TRect r = Rect(0, 0, 120, 20);
  canvas_.DrawText("ab&c", r, DT_SINGLELINE);
  // 'c' starts at 14 and is 7 wide; the line lies one pixel under the baseline (ascent 9).
  for (int x = 14; x < 21; ++x) EXPECT_EQ(PixelAt(img_, x, 10), clBlack) << x;
}

TEST_F(DrawTextTest, DrawingIsClippedToTheRectangleUnlessNoClip) {
  canvas_.Brush()->SetColor(clYellow);  // opaque text background shows where lines go
  TRect r = Rect(10, 10, 30, 20);
  // "wide text line" is 14 characters, 98 pixels, far wider than the 20-pixel rectangle; every
  // pixel outside the rectangle must stay white.
  canvas_.DrawText("wide text line", r, DT_SINGLELINE);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x)
      if (!PtInRect(r, {x, y})) {
        ASSERT_EQ(PixelAt(img_, x, y), clWhite) << x << "," << y;
      }
  TRect free = Rect(10, 30, 30, 40);
  // With DT_NOCLIP the same 98-pixel line starts at x = 10 and reaches well past x = 60, so its
  // yellow background shows outside the rectangle.
  canvas_.DrawText("wide text line", free, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(PixelAt(img_, 60, 31), clYellow);
}

TEST_F(DrawTextTest, AlignmentPlacesTheLine) {
  canvas_.Brush()->SetColor(clYellow);
  struct Case {
    unsigned Flags;
    int FirstX;
    int FirstY;
  };
  // "abc" is 21 wide, 13 high, in a 60 x 33 rectangle at (20, 10).
  const Case cases[] = {
      {DT_SINGLELINE, 20, 10},
      {DT_SINGLELINE | DT_CENTER, 39, 10},
      {DT_SINGLELINE | DT_RIGHT, 59, 10},
      {DT_SINGLELINE | DT_VCENTER | DT_CENTER, 39, 20},
      {DT_SINGLELINE | DT_BOTTOM, 20, 30},
  };
  // Centring uses integer halves: 20 + (60 - 21) / 2 = 39 across and 10 + (33 - 13) / 2 = 20 down.
  // Right and bottom alignment give 80 - 21 = 59 and 43 - 13 = 30.
  for (const Case& c : cases) {
    // The image is cleared between cases so that yellow left by a previous case cannot satisfy the
    // checks.
    img_.fill(Qt::white);
    TRect r = Rect(20, 10, 80, 43);
    canvas_.DrawText("abc", r, c.Flags);
    // The four probes pin the yellow box to exactly 21 x 13 at the expected corner: the first and
    // last pixels inside it, and their outer neighbours white.
    EXPECT_EQ(PixelAt(img_, c.FirstX, c.FirstY), clYellow) << c.Flags;
    EXPECT_EQ(PixelAt(img_, c.FirstX - 1, c.FirstY), clWhite) << c.Flags;
    EXPECT_EQ(PixelAt(img_, c.FirstX + 20, c.FirstY + 12), clYellow) << c.Flags;
    EXPECT_EQ(PixelAt(img_, c.FirstX + 21, c.FirstY + 12), clWhite) << c.Flags;
  }
}

TEST_F(DrawTextTest, TextExtentComesFromTheMeasurer) {
  EXPECT_EQ(canvas_.TextExtent("abcd"), (TSize{28, 13}));
  // Width is counted per code point, not per byte: counting the four bytes would give 28.
  EXPECT_EQ(canvas_.TextWidth("\xC5\x82\xC3\xB3"), 14);  // two code points
}

}  // namespace
