/*
 * Exercises TBitmap on a 4x3 fuchsia picture with a red pixel at (1,1) and a white one at (2,1).
 * It covers how the transparent colour is chosen, masks, monochrome conversion, resizing, saving
 * and loading files, copying, and file errors.
 */
#include "framework/gui/bitmap.h"

#include <gtest/gtest.h>

#include "framework/core/exceptions.h"
#include "tests/support/temp_dir.h"

namespace {

std::unique_ptr<TBitmap> Checker() {
  auto b = std::make_unique<TBitmap>(4, 3);
  b->Canvas()->Brush()->SetColor(clFuchsia);
  b->Canvas()->FillRect(Rect(0, 0, 4, 3));
  b->Canvas()->SetPixels(1, 1, clRed);
  b->Canvas()->SetPixels(2, 1, clWhite);
  return b;
}

// In auto mode the colour comes from the bottom-left pixel, (0, 2) for a height of 3, so painting
// that pixel green changes it; setting clDefault returns to auto.
TEST(BitmapTest, TransparentColourIsBottomLeftUntilFixed) {
  auto owned = Checker();
  TBitmap& b = *owned;
  EXPECT_EQ(b.TransparentMode(), tmAuto);
  EXPECT_EQ(b.TransparentColor(), clFuchsia);
  b.Canvas()->SetPixels(0, 2, clGreen);
  EXPECT_EQ(b.TransparentColor(), clGreen);
  b.SetTransparentColor(clRed);
  EXPECT_EQ(b.TransparentMode(), tmFixed);
  EXPECT_EQ(b.TransparentColor(), clRed);
  b.SetTransparentColor(clDefault);
  EXPECT_EQ(b.TransparentMode(), tmAuto);
  EXPECT_EQ(TBitmap().TransparentColor(), clDefault);
}

TEST(BitmapTest, MaskIsWhiteWhereTheKeyColourIs) {
  auto owned = Checker();
  const TBitmap& b = *owned;
  // The mask is white where pixels equal clFuchsia and black elsewhere, for red and white alike.
  const auto mask = b.CreateMask(clFuchsia);
  EXPECT_TRUE(mask->Monochrome());
  EXPECT_EQ(mask->Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(mask->Canvas()->Pixels(1, 1), clBlack);
  EXPECT_EQ(mask->Canvas()->Pixels(2, 1), clBlack);
}

TEST(BitmapTest, MonochromeKeepsOnlyWhite) {
  auto owned = Checker();
  TBitmap& b = *owned;
  b.SetMonochrome(true);
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clBlack);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clBlack);
  EXPECT_EQ(b.Canvas()->Pixels(2, 1), clWhite);
}

TEST(BitmapTest, ResizingKeepsPixelsAndFillsNewOnesWhite) {
  auto owned = Checker();
  TBitmap& b = *owned;
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  // Growing to 6x4 keeps the old pixels, paints the new ones white and fires one OnChange;
  // SetWidth(6) leaves the size as it is and fires none.
  b.SetSize(6, 4);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(5, 3), clWhite);
  EXPECT_EQ(changes, 1);
  b.SetWidth(6);
  EXPECT_EQ(changes, 1);
}

TEST(BitmapTest, SavedAndLoadedPictureIsTheSameAndAssignCopies) {
  testing_support::TempDir dir;
  auto owned = Checker();
  const TBitmap& b = *owned;
  b.SaveToFile(dir.File("glyph.png"));
  TBitmap loaded;
  loaded.LoadFromFile(dir.File("glyph.png"));
  EXPECT_EQ(loaded.Image(), b.Image());
  TBitmap copy;
  // Assign copies the pixels, so painting loaded afterwards does not change copy.
  copy.Assign(&loaded);
  loaded.Canvas()->SetPixels(0, 0, clBlack);
  EXPECT_EQ(copy.Canvas()->Pixels(0, 0), clFuchsia);
}

TEST(BitmapTest, UnreadableFilesRaiseClearErrors) {
  testing_support::TempDir dir;
  TBitmap b;
  EXPECT_THROW(b.LoadFromFile(dir.File("missing.bmp")), EFOpenError);
  {
    FILE* f = fopen(dir.File("junk.png").c_str(), "wb");
    fputs("not a picture", f);
    fclose(f);
  }
  // A file that is not a picture fails with the same EFOpenError as a missing one, and b stays
  // empty.
  EXPECT_THROW(b.LoadFromFile(dir.File("junk.png")), EFOpenError);
  EXPECT_THROW(Checker()->SaveToFile(dir.File("no/such/dir/x.png")), EFCreateError);
  EXPECT_TRUE(b.Empty());
}

}  // namespace
