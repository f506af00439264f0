/*
 * Checks how CalcButtonLayout places a glyph and a caption inside a button's client rectangle.
 * Text is measured with fixed metrics, so every expected position can be worked out by hand. The
 * fixture builds a 94 by 24 input at the origin, and each test adjusts it before making one call.
 * The cases cover the margin and spacing rules, the glyph's side, right-to-left reading, vertical
 * layouts, the client origin and offset, and word wrapping.
 */
#include "framework/gui/button_layout.h"

#include <gtest/gtest.h>

#include "framework/gui/canvas.h"
#include "framework/gui/text_measurer.h"

namespace {

// Characters 8 pixels wide and lines 13 high: "Zapis" is a 40-pixel caption.
class ButtonLayoutTest : public ::testing::Test {
 protected:
  // Declared first, so it is constructed before canvas_ and destroyed after it; canvas_ has no
  // target image, which still allows text to be measured.
  TScopedTextMeasurer measurer_{std::make_shared<TFixedTextMeasurer>(8, 13)};
  TCanvas canvas_;

  // Leaves Layout, Margin, Spacing and TextFlags at their defaults; the later tests keep them and
  // get the centred case's 17 and 37, as Margin -1 with Spacing 4 would give.
  TButtonLayoutInput Input(const std::string& Caption, TSize Glyph) {
    TButtonLayoutInput in;
    in.Client = Rect(0, 0, 94, 24);
    in.Caption = Caption;
    in.GlyphSize = Glyph;
    return in;
  }
};

TEST_F(ButtonLayoutTest, HorizontalLayouts) {
  struct Case {
    const char* Name;
    TButtonLayout Layout;
    int Margin;
    int Spacing;
    const char* Caption;
    TSize Glyph;
    unsigned Flags;
    int GlyphX;
    int TextX;
  };
  // With the glyph on the right, the caption starts at the centred 17 and the glyph follows at 17
  // + 40 + 4 = 61. With the glyph alone, (94 - 16 + 1) div 2 = 39, and the empty caption box sits
  // at 39 + 16 = 55 with no spacing added.
  const Case cases[] = {
      // Margin -1 centres: (94 - (16 + 4 + 40) + 1) div 2 = 17.
      {"centred", blGlyphLeft, -1, 4, "Zapis", {16, 16}, 0, 17, 37},
      // Spacing -1 too: margin = spacing = (94 - 56) div 3 = 12.
      {"spread", blGlyphLeft, -1, -1, "Zapis", {16, 16}, 0, 12, 40},
      // No glyph: spacing counts 0, the caption is centred by the margin rule.
      {"no glyph", blGlyphLeft, -1, 4, "Zapis", {0, 0}, 0, 27, 27},
      {"right", blGlyphRight, -1, 4, "Zapis", {16, 16}, 0, 61, 17},
      {"fixed margin", blGlyphLeft, 5, 4, "Zapis", {16, 16}, 0, 5, 25},
      // Margin fixed, spacing -1: (94 - 5 - 16 - 40) div 2 = 16.
      {"fixed margin spread", blGlyphLeft, 5, -1, "Zapis", {16, 16}, 0, 5, 37},
      // Right-to-left reading swaps left and right.
      {"rtl", blGlyphLeft, -1, 4, "Zapis", {16, 16}, DT_RTLREADING, 61, 17},
      // No caption: the glyph alone is centred.
      {"glyph only", blGlyphLeft, -1, 4, "", {16, 16}, 0, 39, 55},
  };
  for (const Case& c : cases) {
    TButtonLayoutInput in = Input(c.Caption, c.Glyph);
    in.Layout = c.Layout;
    in.Margin = c.Margin;
    in.Spacing = c.Spacing;
    in.TextFlags = c.Flags;
    const TButtonLayoutResult r = CalcButtonLayout(canvas_, in);
    EXPECT_EQ(r.GlyphPos.X, c.GlyphX) << c.Name;
    EXPECT_EQ(r.TextBounds.Left, c.TextX) << c.Name;
    // The vertical position is only checked when there is a glyph to place.
    if (c.Glyph.cy) {
      EXPECT_EQ(r.GlyphPos.Y, 4) << c.Name;  // (24 - 16 + 1) div 2
    }
    // Five characters of 8 pixels give 40; an empty caption gives a zero-width box.
    EXPECT_EQ(r.TextBounds.Width(), *c.Caption ? 40 : 0) << c.Name;
  }
}

TEST_F(ButtonLayoutTest, VerticalLayoutsCentreAcross) {
  TButtonLayoutInput in = Input("Zapis", {16, 16});
  in.Client = Rect(0, 0, 94, 60);
  in.Layout = blGlyphTop;
  TButtonLayoutResult r = CalcButtonLayout(canvas_, in);
  // (60 - (16 + 4 + 13) + 1) div 2 = 14.
  EXPECT_EQ(r.GlyphPos, Point(39, 14));
  // Across, each part is centred on its own: (94 - 16 + 1) div 2 = 39 and (94 - 40 + 1) div 2 =
  // 27. The caption starts at 14 + 16 + 4 = 34 and is one 13-pixel line tall.
  EXPECT_EQ(r.TextBounds, Rect(27, 34, 67, 47));
  in.Layout = blGlyphBottom;
  r = CalcButtonLayout(canvas_, in);
  // With the glyph below, the same 14-pixel margin is taken from the bottom, and the caption ends
  // 4 pixels above the glyph's top at 30.
  EXPECT_EQ(r.GlyphPos.Y, 60 - 14 - 16);
  EXPECT_EQ(r.TextBounds.Top, 30 - 4 - 13);
}

TEST_F(ButtonLayoutTest, ClientOriginAndOffsetMoveGlyphAndCaptionUnlessThemed) {
  TButtonLayoutInput in = Input("Zapis", {16, 16});
  in.Client = Rect(3, 2, 97, 26);
  in.Offset = Point(1, 1);
  TButtonLayoutResult r = CalcButtonLayout(canvas_, in);
  EXPECT_EQ(r.GlyphPos, Point(17 + 3 + 1, 4 + 2 + 1));
  EXPECT_EQ(r.TextBounds.TopLeft(), Point(37 + 3 + 1, 6 + 2 + 1));
  in.Themed = true;
  r = CalcButtonLayout(canvas_, in);
  // Themed, the glyph still takes the offset but the caption takes only the client origin: 37 + 3
  // = 40 and 6 + 2 = 8, where 6 = (24 - 13 + 1) div 2.
  EXPECT_EQ(r.GlyphPos, Point(21, 7));
  EXPECT_EQ(r.TextBounds.TopLeft(), Point(40, 8));
}

TEST_F(ButtonLayoutTest, WordWrapMeasuresBesideTheGlyph) {
  TButtonLayoutInput in = Input("Zapisz wszystko", {16, 16});
  in.Client = Rect(0, 0, 94, 40);
  in.Margin = 4;
  in.TextFlags = DT_WORDBREAK;
  const TButtonLayoutResult r = CalcButtonLayout(canvas_, in);
  // 74 pixels beside the glyph hold "Zapisz" (48) but not "Zapisz wszystko" (120).
  EXPECT_EQ(r.TextBounds.Height(), 26);
  // Two 13-pixel lines make 26; the width is that of the wider line, "wszystko" at 8 x 8 = 64.
  EXPECT_EQ(r.TextBounds.Width(), 64);
  // The fixed margin, then the glyph, then the default spacing of 4.
  EXPECT_EQ(r.TextBounds.Left, 4 + 16 + 4);
}

}  // namespace
