/*
 * Drives TCanvas into a 20 by 20 white QImage and checks the result pixel by pixel. It covers
 * fills and outlines that leave out the right and bottom edges, lines and pen styles, pixel
 * access, clipping, focus rectangles, 3-D edges, frame controls and bitmap drawing. The fixture's
 * Count compares against ColorToRGB, so system colours are counted by their resolved RGB values. A
 * canvas built without an image comes last: it measures text but refuses to draw.
 */
#include "framework/gui/canvas.h"

#include <gtest/gtest.h>

#include "framework/core/exceptions.h"
#include "framework/gui/bitmap.h"
#include "gui_test_util.h"

namespace {

using gui_test::FilledImage;
using gui_test::PixelAt;

class CanvasTest : public ::testing::Test {
 protected:
  // Declared before canvas_, which keeps a pointer to it, so the image exists first and is
  // destroyed last.
  QImage img_ = FilledImage(20, 20, clWhite);
  TCanvas canvas_{&img_};

  int Count(TColor C) const {
    int n = 0;
    for (int y = 0; y < img_.height(); ++y)
      for (int x = 0; x < img_.width(); ++x) n += PixelAt(img_, x, y) == ColorToRGB(C);
    return n;
  }
};

TEST_F(CanvasTest, FillRectExcludesRightAndBottomEdges) {
  canvas_.Brush()->SetColor(clRed);
  canvas_.FillRect(Rect(2, 3, 5, 7));
  // Columns 2..4 and rows 3..6 are filled.
  EXPECT_EQ(Count(clRed), 3 * 4);
  EXPECT_EQ(PixelAt(img_, 4, 6), clRed);
  EXPECT_EQ(PixelAt(img_, 5, 6), clWhite);
  EXPECT_EQ(PixelAt(img_, 4, 7), clWhite);
}

TEST_F(CanvasTest, ClearBrushFillsNothing) {
  canvas_.Brush()->SetStyle(bsClear);
  canvas_.FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(Count(clWhite), 400);
  canvas_.Brush()->SetColor(clBlue);  // a colour makes the brush solid again
  EXPECT_EQ(canvas_.Brush()->Style(), bsSolid);
}

TEST_F(CanvasTest, RectangleOutlinesWithPenAndFillsWithBrush) {
  canvas_.Pen()->SetColor(clBlack);
  canvas_.Brush()->SetColor(clYellow);
  // Covers columns 2..6 and rows 2..5; the pen takes the border and the brush the 3 by 2 inside.
  canvas_.Rectangle(2, 2, 7, 6);
  EXPECT_EQ(Count(clBlack), 2 * 5 + 2 * 2);  // outline of 5 x 4
  EXPECT_EQ(Count(clYellow), 3 * 2);
  EXPECT_EQ(PixelAt(img_, 6, 5), clBlack);
  EXPECT_EQ(PixelAt(img_, 7, 5), clWhite);
}

TEST_F(CanvasTest, LineToLeavesOutTheEndPointAndMovesThePen) {
  canvas_.Pen()->SetColor(clBlack);
  canvas_.MoveTo(1, 1);
  canvas_.LineTo(5, 1);
  // Pixels 1..4 of row 1; the end point is left for the next segment.
  EXPECT_EQ(Count(clBlack), 4);
  EXPECT_EQ(PixelAt(img_, 5, 1), clWhite);
  EXPECT_EQ(canvas_.PenPos(), Point(5, 1));
  canvas_.LineTo(5, 5);  // picks up at (5, 1)
  // The second segment starts by drawing the point the first one left out.
  EXPECT_EQ(PixelAt(img_, 5, 1), clBlack);
  EXPECT_EQ(PixelAt(img_, 5, 5), clWhite);
}

TEST_F(CanvasTest, DottedPenLightsEveryOtherPixel) {
  canvas_.Pen()->SetStyle(psDot);
  canvas_.MoveTo(0, 0);
  canvas_.LineTo(10, 0);
  // Of the ten pixels 0..9, alternate ones are lit in the pen's default black.
  EXPECT_EQ(Count(clBlack), 5);
  EXPECT_EQ(PixelAt(img_, 1, 0), clWhite);
}

TEST_F(CanvasTest, PixelsOutsideTheImageReadMinusOneAndWritesAreIgnored) {
  EXPECT_EQ(canvas_.Pixels(-1, 0), -1);
  EXPECT_EQ(canvas_.Pixels(20, 5), -1);
  // Writes outside the image are dropped without error; a system colour is stored as its RGB
  // value.
  canvas_.SetPixels(25, 25, clRed);
  canvas_.SetPixels(3, 4, clBtnFace);
  EXPECT_EQ(canvas_.Pixels(3, 4), ColorToRGB(clBtnFace));
}

TEST_F(CanvasTest, ClippingLimitsDrawingAndIsRestored) {
  canvas_.Brush()->SetColor(clRed);
  {
    // The guard puts the clip region back when the scope ends.
    TClipGuard guard(canvas_);
    canvas_.IntersectClipRect(Rect(0, 0, 10, 10));
    canvas_.IntersectClipRect(Rect(5, 5, 20, 20));
    EXPECT_EQ(canvas_.ClipRect(), Rect(5, 5, 10, 10));
    // Only the 5 by 5 intersection is filled, and the pixel at (1, 1), outside it, is not written
    // either.
    canvas_.FillRect(Rect(0, 0, 20, 20));
    canvas_.SetPixels(1, 1, clRed);
    EXPECT_EQ(Count(clRed), 25);
  }
  EXPECT_EQ(canvas_.ClipRect(), Rect(0, 0, 20, 20));
  canvas_.FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(Count(clRed), 400);
}

TEST_F(CanvasTest, FocusRectIsDottedAndDrawingItTwiceRestoresThePixels) {
  const QImage before = img_.copy();
  canvas_.DrawFocusRect(Rect(2, 2, 12, 8));
  EXPECT_EQ(PixelAt(img_, 2, 2), clBlack);
  EXPECT_EQ(PixelAt(img_, 3, 2), clWhite);
  EXPECT_EQ(PixelAt(img_, 5, 5), clWhite);  // inside untouched
  EXPECT_GT(Count(clBlack), 10);
  // The focus rectangle toggles the pixels it touches, so a second identical call restores the
  // image exactly.
  canvas_.DrawFocusRect(Rect(2, 2, 12, 8));
  EXPECT_EQ(img_, before);
}

TEST_F(CanvasTest, RaisedEdgeUsesLightTopLeftAndShadowBottomRightAndAdjusts) {
  TRect r = Rect(0, 0, 10, 10);
  // BF_ADJUST shrinks the rectangle by the two edge lines on each side, and BF_MIDDLE fills what
  // is left with clBtnFace.
  canvas_.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
  EXPECT_EQ(r, Rect(2, 2, 8, 8));
  EXPECT_EQ(PixelAt(img_, 0, 0), ColorToRGB(cl3DLight));
  EXPECT_EQ(PixelAt(img_, 9, 9), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(PixelAt(img_, 0, 9), ColorToRGB(cl3DDkShadow));  // corners belong to the dark side
  // The inner line uses the button highlight and shadow colours.
  EXPECT_EQ(PixelAt(img_, 1, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelAt(img_, 8, 8), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelAt(img_, 5, 5), ColorToRGB(clBtnFace));
}

TEST_F(CanvasTest, SunkenEdgeOnSomeSidesOnly) {
  TRect r = Rect(0, 0, 10, 10);
  // Only the outer sunken line, on the top and left sides.
  canvas_.DrawEdge(r, BDR_SUNKENOUTER, BF_TOP | BF_LEFT);
  EXPECT_EQ(r, Rect(0, 0, 10, 10));  // no BF_ADJUST
  EXPECT_EQ(PixelAt(img_, 5, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelAt(img_, 0, 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelAt(img_, 9, 5), clWhite);
  EXPECT_EQ(PixelAt(img_, 5, 9), clWhite);
}

TEST_F(CanvasTest, PushButtonFrameShrinksTheRectangleToItsContent) {
  TRect r = Rect(0, 0, 20, 10);
  EXPECT_TRUE(canvas_.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT));
  // DFCS_ADJUSTRECT shrinks the rectangle by 2 on each side, to the button's content.
  EXPECT_EQ(r, Rect(2, 2, 18, 8));
  EXPECT_EQ(PixelAt(img_, 10, 5), ColorToRGB(clBtnFace));
  TRect pushed = Rect(0, 0, 20, 10);
  // Without DFCS_ADJUSTRECT the rectangle is left as it is; a pushed button starts with shadow at
  // its top left.
  canvas_.DrawFrameControl(pushed, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  EXPECT_EQ(pushed, Rect(0, 0, 20, 10));
  EXPECT_EQ(PixelAt(img_, 0, 0), ColorToRGB(clBtnShadow));
  // An unknown frame type is rejected with false.
  EXPECT_FALSE(canvas_.DrawFrameControl(r, 99, 0));
}

TEST_F(CanvasTest, CheckBoxFrameShowsTheMarkOnlyWhenChecked) {
  TRect r = Rect(0, 0, 20, 20);
  canvas_.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONCHECK);
  // The mark is drawn in clWindowText, which the unchecked box does not use.
  EXPECT_EQ(Count(clWindowText), 0);
  canvas_.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  EXPECT_GT(Count(clWindowText), 10);
}

TEST_F(CanvasTest, TransparentBitmapLeavesItsKeyColourOut) {
  TBitmap b(4, 4);
  b.Canvas()->Brush()->SetColor(clLime);
  b.Canvas()->FillRect(Rect(0, 0, 4, 4));
  b.Canvas()->SetPixels(1, 1, clRed);
  b.SetTransparent(true);  // auto: the bottom-left pixel, lime
  // Only the red pixel reaches the image; every lime pixel is skipped.
  canvas_.Draw(5, 5, b);
  EXPECT_EQ(PixelAt(img_, 6, 6), clRed);
  EXPECT_EQ(Count(clLime), 0);
  b.SetTransparent(false);
  canvas_.Draw(5, 5, b);
  // Drawn opaque, the 15 lime pixels around the red one are copied.
  EXPECT_EQ(Count(clLime), 15);
}

TEST_F(CanvasTest, CopyRectAndStretchDraw) {
  TBitmap b(2, 2);
  b.Canvas()->Brush()->SetColor(clBlue);
  b.Canvas()->FillRect(Rect(0, 0, 2, 2));
  canvas_.StretchDraw(Rect(0, 0, 6, 4), b);
  // The 2 by 2 bitmap stretched to 6 by 4 fills 24 pixels.
  EXPECT_EQ(Count(clBlue), 24);
  QImage other = FilledImage(5, 5, clWhite);
  TCanvas target(&other);
  // Copies the 2 by 2 block at (5, 3) of canvas_ to (1, 1) of other; only its top-left pixel lies
  // in the blue area, which ends before column 6 and row 4.
  target.CopyRect(Rect(1, 1, 3, 3), canvas_, Rect(5, 3, 7, 5));
  EXPECT_EQ(PixelAt(other, 1, 1), clBlue);   // (5, 3) is the stretched picture's corner
  EXPECT_EQ(PixelAt(other, 2, 2), clWhite);  // (6, 4) is outside it
}

TEST(CanvasWithoutTarget, DrawingRaisesAndMeasuringWorks) {
  TCanvas c;
  EXPECT_FALSE(c.HandleAllocated());
  // Drawing without a target raises EInvalidOperation, while reading a pixel returns -1.
  EXPECT_THROW(c.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
  EXPECT_THROW(c.TextOut(0, 0, "x"), EInvalidOperation);
  EXPECT_EQ(c.Pixels(0, 0), -1);
  // Text is still measured, which lets CalcButtonLayout work with a canvas that has no target.
  EXPECT_GT(c.TextWidth("abc"), 0);
}

}  // namespace
