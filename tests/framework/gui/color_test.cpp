/*
 * Checks TColor conversions: system colours resolved through a fixed table, RGB packing, the HLS
 * model scaled to 0..240 and its round trip, and DarkenColor.
 */
#include "framework/gui/color.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTest, ColorToRGBResolvesSystemColoursThroughTheFixedTable) {
  struct Case {
    TColor In;
    TColor Rgb;
  };
  // Values that name no known colour resolve to black, including clNone, clDefault and a system
  // index outside the table.
  const Case cases[] = {
      {clBtnFace, RGB(212, 208, 200)},
      {clWindow, RGB(255, 255, 255)},
      {clWindowText, RGB(0, 0, 0)},
      {clHighlight, RGB(10, 36, 106)},
      {clBtnShadow, RGB(128, 128, 128)},
      {clBtnHighlight, RGB(255, 255, 255)},
      {cl3DDkShadow, RGB(64, 64, 64)},
      {clInfoBk, RGB(255, 255, 225)},
      {clRed, RGB(255, 0, 0)},
      {clNone, clBlack},
      {clDefault, clBlack},
      {SystemColor(200), clBlack},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.In), c.Rgb) << std::hex << c.In;
}

TEST(ColorTest, RGBPacksRedInTheLowByte) {
  // 198 is 0xC6, 211 is 0xD3 and 239 is 0xEF, so red takes the low byte and blue the high one.
  EXPECT_EQ(RGB(198, 211, 239), 0xEFD3C6);
  EXPECT_EQ(GetRValue(0xEFD3C6), 198);
  EXPECT_EQ(GetGValue(0xEFD3C6), 211);
  EXPECT_EQ(GetBValue(0xEFD3C6), 239);
}

TEST(ColorTest, HLSUsesTwoHundredFortyAsMaximum) {
  EXPECT_EQ(ColorRGBToHLS(clWhite).L, 240);
  EXPECT_EQ(ColorRGBToHLS(clBlack).L, 0);
  const THLS red = ColorRGBToHLS(clRed);
  // Pure red has hue 0, half lightness 120 and full saturation 240; blue sits at hue 160 of 240.
  EXPECT_EQ(red.H, 0);
  EXPECT_EQ(red.L, 120);
  EXPECT_EQ(red.S, 240);
  EXPECT_EQ(ColorRGBToHLS(clBlue).H, 160);
}

TEST(ColorTest, HLSRoundTripKeepsColoursWithinOneStep) {
  for (TColor c : {RGB(212, 208, 200), RGB(10, 36, 106), RGB(198, 211, 239), RGB(255, 255, 225),
                   RGB(0, 128, 0), RGB(3, 250, 90)}) {
    const THLS h = ColorRGBToHLS(c);
    const TColor back = ColorHLSToRGB(h.H, h.L, h.S);
    // A tolerance of 2 per channel allows for rounding through the 0..240 scale.
    EXPECT_NEAR(GetRValue(back), GetRValue(c), 2) << std::hex << c;
    EXPECT_NEAR(GetGValue(back), GetGValue(c), 2) << std::hex << c;
    EXPECT_NEAR(GetBValue(back), GetBValue(c), 2) << std::hex << c;
  }
}

TEST(ColorTest, DarkenLowersLightnessAndClampsAtBlack) {
  // Greys stay grey: lightness 240 - 25 = 215 is 228 of 255.
  EXPECT_EQ(DarkenColor(clWhite, 25), RGB(228, 228, 228));
  EXPECT_EQ(DarkenColor(clBlack, 25), clBlack);
  // A lightness of about 9 minus 100 is clamped to 0 rather than wrapping.
  EXPECT_EQ(DarkenColor(RGB(10, 10, 10), 100), clBlack);
  const THLS face = ColorRGBToHLS(clBtnFace);
  const THLS dark = ColorRGBToHLS(DarkenColor(clBtnFace, 25));
  // Lightness drops by 25 within rounding, while the hue stays within 3 steps.
  EXPECT_NEAR(dark.L, face.L - 25, 1);
  EXPECT_NEAR(dark.H, face.H, 3);
}

}  // namespace
