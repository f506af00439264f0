/*
 * Tests TImageList with 4 x 4 cells fed from one shared 8 x 4 strip. The tests cover cutting a
 * bitmap into cells, transparency from a key colour or from a separate mask bitmap, engraved
 * drawing when disabled, and replacing and deleting cells. They also cover bad indices, a bitmap
 * of the wrong height, and resizing. Drawn results are read back from small images filled with
 * white or with the button-face colour.
 */
#include "framework/gui/image_list.h"

#include <gtest/gtest.h>

#include "framework/core/exceptions.h"
#include "framework/gui/bitmap.h"
#include "gui_test_util.h"

namespace {

using gui_test::FilledImage;
using gui_test::PixelAt;

// Two 4 x 4 cells on an olive background: a red dot in the first, a blue one in the second.
const TBitmap& Strip() {
  static const std::unique_ptr<TBitmap> b = [] {
    auto s = std::make_unique<TBitmap>(8, 4);  // shared by the tests, never changed
    s->Canvas()->Brush()->SetColor(clOlive);
    s->Canvas()->FillRect(Rect(0, 0, 8, 4));
    s->Canvas()->SetPixels(1, 1, clRed);
    s->Canvas()->SetPixels(5, 2, clBlue);
    return s;
  }();
  return *b;
}

TEST(ImageListTest, AddCutsTheBitmapIntoCellsAndMasksTheKeyColour) {
  TImageList list(nullptr, 4, 4);
  // AddMasked returns the index of the first new cell, and the 8-wide strip yields two cells. Even
  // with clDefault the olive is left out, so the key colour comes from the bitmap itself.
  EXPECT_EQ(list.AddMasked(Strip(), clDefault), 0);
  EXPECT_EQ(list.Count(), 2);
  QImage img = FilledImage(10, 10, clWhite);
  TCanvas c(&img);
  list.Draw(c, 2, 2, 1);
  // Cell 1's blue pixel sits at (5 - 4, 2) inside the cell; drawn at (2, 2), it lands on (3, 4).
  EXPECT_EQ(PixelAt(img, 3, 4), clBlue);
  EXPECT_EQ(PixelAt(img, 2, 2), clWhite);  // olive left out
  list.Draw(c, 2, 2, 0);
  // Cell 0's red pixel (1, 1) lands on (3, 3); the earlier masked draw had left that pixel white.
  EXPECT_EQ(PixelAt(img, 3, 3), clRed);
}

TEST(ImageListTest, AddWithAMaskBitmapAndWithout) {
  TImageList list(nullptr, 4, 4);
  const TBitmap& strip = Strip();
  const auto mask = strip.CreateMask(clOlive);
  // Each Add of the strip appends two cells: 0 and 1 with the mask, 2 and 3 without it.
  list.Add(strip, mask.get());
  list.Add(strip, nullptr);
  QImage img = FilledImage(4, 4, clWhite);
  TCanvas c(&img);
  list.Draw(c, 0, 0, 0);
  EXPECT_EQ(PixelAt(img, 0, 0), clWhite);
  list.Draw(c, 0, 0, 2);  // unmasked: the olive shows
  EXPECT_EQ(PixelAt(img, 0, 0), clOlive);
}

TEST(ImageListTest, DisabledDrawingIsEngraved) {
  TImageList list(nullptr, 4, 4);
  list.AddMasked(Strip(), clOlive);
  QImage img = FilledImage(6, 6, clWhite);
  img.fill(ToQColor(clBtnFace));
  TCanvas c(&img);
  // Trace: the red pixel at (1, 1) becomes the shadow colour, and a highlight copy appears one
  // pixel down and right at (2, 2). Masked pixels leave the button face showing.
  list.Draw(c, 0, 0, 0, /*Enabled=*/false);
  EXPECT_EQ(PixelAt(img, 1, 1), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelAt(img, 2, 2), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelAt(img, 0, 0), ColorToRGB(clBtnFace));
}

TEST(ImageListTest, ReplaceDeleteAndErrors) {
  TImageList list(nullptr, 4, 4);
  list.AddMasked(Strip(), clOlive);
  TBitmap other(4, 4);
  other.Canvas()->Brush()->SetColor(clLime);
  other.Canvas()->FillRect(Rect(0, 0, 4, 4));
  // Replace swaps in the new bitmap's pixels; with no mask, the lime covers the cell.
  list.Replace(0, other, nullptr);
  EXPECT_EQ(FromQColor(QColor(list.Image(0).pixel(0, 0))), clLime);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  // After the delete only index 0 is valid.
  EXPECT_THROW(list.Image(1), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  TBitmap tall(4, 5);
  // A bitmap must match the cell height: 5 rows against 4 is refused.
  EXPECT_THROW(list.Add(tall, nullptr), EInvalidOperation);
  list.SetSize(8, 8);
  // Changing the cell size empties the list.
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
