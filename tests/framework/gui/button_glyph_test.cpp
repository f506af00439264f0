/*
 * Checks CreateGlyphStateImage, which cuts one 4-pixel-wide cell out of a glyph strip for a button
 * state and reports the mask colour. Up uses cell 0, disabled cell 1, down cell 2 and exclusive
 * cell 3, and it falls back to cell 0 when the strip is too short. Disabled images are recoloured
 * to button system colours.
 */
#include "framework/gui/button_glyph.h"

#include <gtest/gtest.h>

#include "framework/gui/bitmap.h"

namespace {

// Cells of 4 x 4 on an olive background; cell i has a marker pixel at (1, 1).
std::unique_ptr<TBitmap> Glyph(int Cells, std::initializer_list<TColor> Markers) {
  auto b = std::make_unique<TBitmap>(4 * Cells, 4);
  b->Canvas()->Brush()->SetColor(clOlive);
  b->Canvas()->FillRect(Rect(0, 0, 4 * Cells, 4));
  int i = 0;
  for (TColor m : Markers) b->Canvas()->SetPixels(4 * i++ + 1, 1, m);
  return b;
}

TColor Px(const TGlyphStateImage& I, int X, int Y) { return I.Bitmap->Canvas()->Pixels(X, Y); }

TEST(ButtonGlyphTest, StatesPickTheirCellsWithFallbacks) {
  struct Case {
    int Cells;
    TButtonState State;
    TColor Marker;
  };
  // With 3 cells, exclusive has no cell 3 and falls back to cell 0 (red).
  const Case cases[] = {
      {2, bsUp, clRed},        {2, bsDown, clRed},  // fewer than 3 cells: down is up
      {3, bsDown, clBlue},     {4, bsExclusive, clLime},
      {1, bsExclusive, clRed},  // missing cell: cell 0
      {3, bsExclusive, clRed},
  };
  for (const Case& c : cases) {
    auto g = Glyph(c.Cells, {clRed, clGray, clBlue, clLime});
    const TGlyphStateImage img = CreateGlyphStateImage(*g, c.Cells, c.State);
    ASSERT_TRUE(img.Bitmap);
    EXPECT_EQ(img.Bitmap->Width(), 4);
    EXPECT_EQ(Px(img, 1, 1), c.Marker) << c.Cells << " cells, state " << c.State;
    EXPECT_EQ(img.MaskColor, clOlive);
  }
}

TEST(ButtonGlyphTest, DisabledCellIsRecolouredToSystemColours) {
  auto g = Glyph(2, {clRed, clWhite});
  // Cell 1 holds white at (1,1) and grey at (2,2); these become highlight and shadow, and the
  // olive background becomes face.
  g->Canvas()->SetPixels(6, 2, clGray);
  const TGlyphStateImage img = CreateGlyphStateImage(*g, 2, bsDisabled);
  EXPECT_EQ(Px(img, 1, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Px(img, 2, 2), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Px(img, 0, 0), ColorToRGB(clBtnFace));  // the transparent colour
  EXPECT_EQ(img.MaskColor, ColorToRGB(clBtnFace));
}

TEST(ButtonGlyphTest, DisabledSingleCellIsEngraved) {
  auto g = Glyph(1, {clRed});
  // With one cell there is no disabled cell, so the marker is engraved: shadow at its own spot and
  // highlight one pixel down and to the right.
  const TGlyphStateImage img = CreateGlyphStateImage(*g, 1, bsDisabled);
  EXPECT_EQ(Px(img, 1, 1), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Px(img, 2, 2), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Px(img, 3, 3), ColorToRGB(clBtnFace));
  EXPECT_EQ(img.MaskColor, ColorToRGB(clBtnFace));
}

TEST(ButtonGlyphTest, FixedTransparentColourIsTheMask) {
  auto g = Glyph(1, {clRed});
  g->SetTransparentColor(clRed);
  EXPECT_EQ(CreateGlyphStateImage(*g, 1, bsUp).MaskColor, clRed);
}

TEST(ButtonGlyphTest, NoSourceNoImage) {
  TBitmap empty;
  EXPECT_FALSE(CreateGlyphStateImage(empty, 1, bsUp).Bitmap);
}

}  // namespace
