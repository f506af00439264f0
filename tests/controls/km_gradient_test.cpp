/*
 * Tests the gradient objects by themselves, painting into a 30 x 20 image through a canvas and
 * reading pixels back. Paint fills the image black before each paint, so a pixel the gradient
 * leaves alone cannot pass for a painted one. Cases cover the default options, the rules that
 * reverse the colours, flat and hot-track fills, direction, PaintBehind with its key colour and
 * areas, the alternate end colour, the switches that decide availability, and change signalling.
 * TearDown turns both availability switches back on because tests switch them off and they outlive
 * the test.
 */
#include "controls/km_gradient.h"

#include <gtest/gtest.h>

#include "framework/gui/canvas.h"
#include "framework/gui/control.h"
#include "framework/gui/gradient_fill.h"
#include "framework/gui/theme_services.h"

namespace {

TColor Px(const QImage& I, int X, int Y) { return FromQColor(QColor(I.pixel(X, Y))); }

const TColor kFace = ColorToRGB(clBtnFace);
const TColor kFaceDark25 = KmDarkenColor(clBtnFace, 25);
const TColor kWindow = ColorToRGB(clWindow);

// img_ is declared before canvas_ because the canvas is built on its address, and members are
// built in declaration order.
class KmGradientTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetGradientFillAvailable(true);
    SetKmGradientsEnabled(true);
  }
  QImage img_{30, 20, QImage::Format_RGB32};
  TCanvas canvas_{&img_};
  TKmGradientButton gradient_{nullptr};

  // Base colour clBtnFace makes the default far end the face darkened by 25.
  void Paint(bool Pressed, bool Hot) {
    img_.fill(Qt::black);
    gradient_.Paint(canvas_, Rect(0, 0, 30, 20), Pressed, Hot, clBtnFace);
  }
};

// A plain TKmGradient and the button variant differ only in options: the button adds goHotButton.
TEST_F(KmGradientTest, DefaultsDifferOnlyInTheButtonOptions) {
  TKmGradient plain(nullptr);
  EXPECT_TRUE(plain.Active());
  EXPECT_EQ(plain.Direction(), gdVertical);
  EXPECT_EQ(plain.Options(), TKmGradientOptions{goGradient});
  EXPECT_EQ(plain.StartColor(), clWindow);
  EXPECT_EQ(plain.EndColor(), clDefault);
  EXPECT_EQ(plain.HotColor(), clDefault);
  EXPECT_EQ(plain.AlternateEndColor(), clDefault);
  EXPECT_FALSE(plain.SwapColors());
  EXPECT_EQ(gradient_.Options(), (TKmGradientOptions{goGradient, goHotButton}));
  EXPECT_EQ(gradient_.DefaultHotColor(), static_cast<TColor>(0xEFD3C6));
}

TEST_F(KmGradientTest, NormalRunsFromStartToBaseDarkenedAndHotReverses) {
  Paint(false, false);
  EXPECT_EQ(Px(img_, 5, 0), kWindow);
  EXPECT_EQ(Px(img_, 5, 19), kFaceDark25);
  Paint(false, true);
  EXPECT_EQ(Px(img_, 5, 0), kFaceDark25);
  EXPECT_EQ(Px(img_, 5, 19), kWindow);
}

// Expected reversal is the parity of the reasons listed: swap, hot with goHotButton, and
// goHotButton without goGradient; an odd count puts the darkened end on top, an even one does not.
TEST_F(KmGradientTest, ReversalFollowsTheParityOfItsReasons) {
  struct Case {
    TKmGradientOptions Options;
    bool Swap;
    bool Hot;
    bool Reversed;
  };
  const Case cases[] = {
      {{goGradient}, false, false, false},
      {{goGradient}, true, false, true},
      {{goGradient, goHotButton}, true, true, false},  // two reasons cancel
      {{goHotButton}, false, true, false},             // hot button + no goGradient
      {{goHotButton}, true, true, true},               // three reasons
  };
  for (const Case& c : cases) {
    gradient_.SetOptions(c.Options);
    gradient_.SetSwapColors(c.Swap);
    Paint(false, c.Hot);
    EXPECT_EQ(Px(img_, 5, 0), c.Reversed ? kFaceDark25 : kWindow)
        << c.Options.Bits() << " swap " << c.Swap << " hot " << c.Hot;
  }
}

// With no options the whole rectangle is filled flat in the end colour, corner to corner.
TEST_F(KmGradientTest, WithoutGradientOptionTheRectangleIsFilledFlat) {
  gradient_.SetOptions({});
  gradient_.SetEndColor(clRed);
  Paint(false, true);  // no hot option: hot does not apply
  EXPECT_EQ(Px(img_, 0, 0), clRed);
  EXPECT_EQ(Px(img_, 29, 19), clRed);
}

// Hot tracking draws a one-pixel frame in the end colour darkened by 50 around a flat inside;
// pressed darkens the inside by 25.
TEST_F(KmGradientTest, HotTrackFramesInTheColourDarkenedByFifty) {
  gradient_.SetOptions({goHotTrack});
  gradient_.SetEndColor(clSkyBlue);
  Paint(false, true);
  EXPECT_EQ(Px(img_, 0, 0), KmDarkenColor(clSkyBlue, 50));
  EXPECT_EQ(Px(img_, 29, 10), KmDarkenColor(clSkyBlue, 50));
  EXPECT_EQ(Px(img_, 1, 1), clSkyBlue);  // without goHotButton the inside is flat
  EXPECT_EQ(Px(img_, 28, 18), clSkyBlue);
  Paint(true, true);
  EXPECT_EQ(Px(img_, 1, 1), KmDarkenColor(clSkyBlue, 25));
  Paint(false, false);  // not hot: the ordinary flat fill
  EXPECT_EQ(Px(img_, 0, 0), clSkyBlue);
}

TEST_F(KmGradientTest, HotColorDefaultIsTheFixedHotColour) {
  gradient_.SetOptions({goGradient, goHotColor});
  Paint(false, true);
  const TColor hot = RGB(198, 211, 239);
  // goHotColor alone does not reverse: from the start colour to the hot colour darkened.
  EXPECT_EQ(Px(img_, 3, 0), kWindow);
  EXPECT_EQ(Px(img_, 3, 19), KmDarkenColor(hot, 25));
  gradient_.SetHotColor(clYellow);
  Paint(false, true);
  EXPECT_EQ(Px(img_, 3, 19), KmDarkenColor(clYellow, 25));
}

// Horizontal runs left to right; a right-to-left canvas puts the darkened end at column 0.
TEST_F(KmGradientTest, HorizontalRunsAcrossAndRightToLeftReverses) {
  gradient_.SetDirection(gdHorizontal);
  Paint(false, false);
  EXPECT_EQ(Px(img_, 0, 10), kWindow);
  EXPECT_EQ(Px(img_, 29, 10), kFaceDark25);
  canvas_.SetCanvasOrientation(coRightToLeft);
  Paint(false, false);
  EXPECT_EQ(Px(img_, 0, 10), kFaceDark25);
}

TEST_F(KmGradientTest, PaintBehindReplacesOnlyKeyColourPixels) {
  img_.fill(ToQColor(clBtnFace));
  QImage before;
  {
    TCanvas c(&img_);
    c.Brush()->SetColor(clBlack);
    c.FillRect(Rect(10, 8, 14, 12));  // a "glyph"
    c.SetPixels(0, 0, clRed);         // an "edge" outside the kept area
    before = img_.copy();
  }
  gradient_.PaintBehind(canvas_, Rect(0, 0, 30, 20), false, false, false, 0, 2, clBtnFace);
  for (int y = 8; y < 12; ++y)
    for (int x = 10; x < 14; ++x) EXPECT_EQ(Px(img_, x, y), clBlack);
  EXPECT_EQ(Px(img_, 0, 0), clRed);         // outside the gradient area
  EXPECT_EQ(Px(img_, 5, 2), kWindow);       // first line of the area
  EXPECT_EQ(Px(img_, 5, 17), kFaceDark25);  // last line
  EXPECT_EQ(Px(img_, 1, 10), kFace);        // outer inset untouched
}

TEST_F(KmGradientTest, PaintBehindShiftGrowsTheAreaTowardsTheTopLeft) {
  img_.fill(ToQColor(clBtnFace));
  gradient_.PaintBehind(canvas_, Rect(0, 0, 30, 20), true, false, false, 0, 2, clBtnFace);
  // The gradient area grew to (1, 1); its first line is painted although it is outside the kept
  // area, and the kept area starts one line into the gradient.
  EXPECT_EQ(Px(img_, 1, 1), kWindow);
  EXPECT_EQ(Px(img_, 28, 18), kFace);
  EXPECT_EQ(Px(img_, 5, 17), kFaceDark25);
  img_.fill(ToQColor(clBtnFace));
  gradient_.PaintBehind(canvas_, Rect(0, 0, 30, 20), true, true, false, 0, 2, clBtnFace);
  EXPECT_EQ(Px(img_, 1, 1), kFace);
  EXPECT_EQ(Px(img_, 5, 18), kFaceDark25);  // pressed: grew to the bottom right
}

// PaintAlternate ends in the alternate colour darkened by 25, but EndColor stays clDefault.
TEST_F(KmGradientTest, AlternateEndColourIsUsedOnlyForThatPaint) {
  img_.fill(ToQColor(clBtnFace));
  gradient_.SetAlternateEndColor(clYellow);
  gradient_.PaintAlternate(canvas_, Rect(0, 0, 30, 20), false, false, false, 0, 0, clBtnFace);
  EXPECT_EQ(Px(img_, 5, 19), KmDarkenColor(clYellow, 25));
  EXPECT_EQ(gradient_.EndColor(), clDefault);
}

// Available needs the gradient fill primitive, the module switch, Active and no theme, unless
// IgnoreTheme is passed; HotEnabled is false without a hot option and true for the button's
// defaults.
TEST_F(KmGradientTest, AvailabilityNeedsSwitchPrimitiveActiveAndNoTheme) {
  TControl owner(nullptr);
  TKmGradient owned(&owner);
  TScopedThemes themes(false);
  EXPECT_TRUE(owned.Available());
  EXPECT_FALSE(owned.HotEnabled());  // no hot option
  {
    TScopedThemes on(true);
    EXPECT_FALSE(owned.Available());
    EXPECT_TRUE(owned.Available(/*IgnoreTheme=*/true));
  }
  owned.SetActive(false);
  EXPECT_FALSE(owned.Available());
  owned.SetActive(true);
  SetGradientFillAvailable(false);
  EXPECT_FALSE(owned.Available());
  SetGradientFillAvailable(true);
  SetKmGradientsEnabled(false);
  EXPECT_FALSE(owned.Available());
  SetKmGradientsEnabled(true);
  EXPECT_TRUE(gradient_.HotEnabled());
}

// Equal settings return false with no OnChange; a difference in the alternate end colour alone
// counts; setting the same start colour twice signals only once.
TEST_F(KmGradientTest, AssignIfDifferentSignalsOnlyRealChanges) {
  int changes = 0;
  gradient_.OnChange = [&](TKmGradient*) { ++changes; };
  TKmGradientButton other(nullptr);
  EXPECT_FALSE(gradient_.AssignIfDifferent(other));
  EXPECT_EQ(changes, 0);
  other.SetAlternateEndColor(clRed);  // the unpublished field counts too
  EXPECT_TRUE(gradient_.AssignIfDifferent(other));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(gradient_.AlternateEndColor(), clRed);
  gradient_.SetStartColor(clRed);
  gradient_.SetStartColor(clRed);
  EXPECT_EQ(changes, 2);
}

}  // namespace
