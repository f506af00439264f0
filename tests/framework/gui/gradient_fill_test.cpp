/*
 * Checks GradientFill on a canvas. Vertical and horizontal fills give the first and last line
 * exactly the two colours, with even steps between. System colours are resolved, a one-line fill
 * is handled, a global switch can make the primitive unavailable, and the canvas clip is obeyed.
 * Each test draws on a white 40 x 30 image. TearDown turns the switch back on so that a test which
 * disables it does not affect the next one.
 */
#include "framework/gui/gradient_fill.h"

#include <gtest/gtest.h>

#include "framework/gui/canvas.h"
#include "gui_test_util.h"

namespace {

using gui_test::FilledImage;
using gui_test::PixelAt;

class GradientFillTest : public ::testing::Test {
 protected:
  void TearDown() override { SetGradientFillAvailable(true); }
  QImage img_ = FilledImage(40, 30, clWhite);
  TCanvas canvas_{&img_};
};

TEST_F(GradientFillTest, VerticalFillHasExactEndLinesAndEvenSteps) {
  const TRect r = Rect(5, 3, 25, 23);  // 20 lines
  ASSERT_TRUE(GradientFill(canvas_, r, RGB(0, 0, 0), RGB(190, 95, 19), GRADIENT_FILL_RECT_V));
  for (int x = 5; x < 25; ++x) {
    EXPECT_EQ(PixelAt(img_, x, 3), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(img_, x, 22), RGB(190, 95, 19));
  }
  // Line i of n gets start + (end - start) * i / (n - 1). For i = 10 and n = 20 that is 190 * 10 /
  // 19 = 100, 95 * 10 / 19 = 50 and 19 * 10 / 19 = 10.
  EXPECT_EQ(PixelAt(img_, 10, 13), RGB(100, 50, 10));  // line 10 of 0..19
  // The rectangle's bottom and right edges are exclusive: y = 23 and x = 25 stay white.
  EXPECT_EQ(PixelAt(img_, 10, 2), clWhite);
  EXPECT_EQ(PixelAt(img_, 10, 23), clWhite);
  EXPECT_EQ(PixelAt(img_, 25, 10), clWhite);
}

TEST_F(GradientFillTest, HorizontalFillRunsLeftToRightAndResolvesSystemColours) {
  const TRect r = Rect(0, 0, 7, 4);
  GradientFill(canvas_, r, clWindow, clBtnFace, GRADIENT_FILL_RECT_H);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(PixelAt(img_, 0, y), ColorToRGB(clWindow));
    EXPECT_EQ(PixelAt(img_, 6, y), ColorToRGB(clBtnFace));
  }
  // Column 3 of 0..6 is checked only within a range, because its exact value depends on what the
  // system colours resolve to.
  const TColor mid = PixelAt(img_, 3, 0);
  EXPECT_LT(GetRValue(mid), 255);
  EXPECT_GT(GetRValue(mid), 212);
}

TEST_F(GradientFillTest, OneLineGetsTheStartColour) {
  // A single line has no next line to step towards, so it takes the start colour.
  GradientFill(canvas_, Rect(0, 0, 5, 1), clRed, clBlue, GRADIENT_FILL_RECT_V);
  EXPECT_EQ(PixelAt(img_, 2, 0), clRed);
}

TEST_F(GradientFillTest, UnavailablePrimitiveDrawsNothing) {
  SetGradientFillAvailable(false);
  EXPECT_FALSE(GradientFillAvailable());
  // When unavailable, GradientFill returns false and leaves the image untouched.
  EXPECT_FALSE(GradientFill(canvas_, Rect(0, 0, 40, 30), clRed, clBlue, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(img_, FilledImage(40, 30, clWhite));
}

TEST_F(GradientFillTest, FillFollowsTheClipRegion) {
  canvas_.IntersectClipRect(Rect(0, 0, 10, 10));
  // Only the 10 x 10 clip area is painted; column 10 and row 10 onward stay white.
  GradientFill(canvas_, Rect(0, 0, 40, 30), clRed, clBlue, GRADIENT_FILL_RECT_V);
  EXPECT_EQ(PixelAt(img_, 9, 0), clRed);
  EXPECT_EQ(PixelAt(img_, 10, 0), clWhite);
  EXPECT_EQ(PixelAt(img_, 0, 10), clWhite);
}

}  // namespace
