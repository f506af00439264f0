/*
 * Tests two kinds of code: the rules that turn auto options into concrete ones for a fixed style,
 * and the painters for fixed-cell frames, check-box frames, focus rectangles and backgrounds,
 * checked by reading single pixels back from a small bitmap. The rule tests loop from fsDefault to
 * fsMild and index their expected tables by the enum value, so each table needs one entry per
 * style in enum order. The canvas tests use TCanvasFixture, which fills the bitmap with kBg before
 * each case, so a pixel still in kBg is one the painter left alone. Expected system colours go
 * through Rgb before they are compared with a pixel read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/km_gradient.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/theme_services.h"
#include "grid/fixed_cell_painter.h"

namespace {

// Already a plain RGB value, so tests compare pixels with it directly, without Rgb.
constexpr TColor kBg = RGB(1, 2, 3);  // a background no edge colour equals

// Turns a system colour such as clBtnFace into the RGB value that Pixels reads back; plain RGB
// colours pass through unchanged.
TColor Rgb(TColor C) { return ColorToRGB(C); }

// A 60 x 50 canvas in kBg with the brush in button face; the cell is (10, 10)-(40, 30).
struct TCanvasFixture : testing::Test {
  // Clear runs here too, so every test starts on a kBg canvas with a solid brush in button face.
  TCanvasFixture() : bmp(60, 50) {
    Clear();
    Canvas().Brush()->SetColor(clBtnFace);
  }
  TCanvas& Canvas() { return *bmp.Canvas(); }
  // Called before each case of a table-driven test so that no case sees the paint of the one
  // before it.
  void Clear() {
    Canvas().Brush()->SetColor(kBg);
    // A painter may leave the brush clear (the gradient background does), and FillRect with a
    // clear brush would not reset the canvas.
    Canvas().Brush()->SetStyle(bsSolid);
    Canvas().FillRect(Rect(0, 0, 60, 50));
    // Several painters draw in the brush colour, so the fsFlat expectations in clBtnFace rely on
    // this brush.
    Canvas().Brush()->SetColor(clBtnFace);
  }
  TColor At(int X, int Y) { return Canvas().Pixels(X, Y); }
  // copy() detaches the saved image, so painting afterwards cannot change it and comparing two
  // snapshots shows whether anything was drawn.
  QImage Snapshot() const { return bmp.Image().copy(); }
  // Only the rectangle is set; each case changes the rest of the cell itself. Right and bottom are
  // exclusive, so x = 40 and y = 30 lie just outside the cell, where the grid lines are drawn.
  TFixedCell Cell() {
    TFixedCell c;
    c.Rect = Rect(10, 10, 40, 30);
    return c;
  }
  TBitmap bmp;
};

// hbAuto resolves in pairs of fixed styles (fsDefault and the next give hbBump, the next two
// hbRaised, and so on), while an explicit value such as hbNone or hbTile is returned as it is for
// every style.
TEST(FixedCellRules, HotButtonsResolveByFixedStyle) {
  const THotButtons expected[] = {hbBump,    hbBump,    hbRaised, hbRaised,
                                  hbLowered, hbLowered, hbTile,   hbTile};
  for (int fs = fsDefault; fs <= fsMild; ++fs) {
    EXPECT_EQ(EffectiveHotButtons(hbAuto, static_cast<TFixedStyle>(fs)), expected[fs]) << fs;
    EXPECT_EQ(EffectiveHotButtons(hbNone, static_cast<TFixedStyle>(fs)), hbNone);
    EXPECT_EQ(EffectiveHotButtons(hbTile, static_cast<TFixedStyle>(fs)), hbTile);
  }
}

TEST(FixedCellRules, CheckBoxStylesResolveByFixedStyle) {
  // Auto is the style to resolve and ByStyle[fs] is its expected result for each of the eight
  // fixed styles.
  struct TRow {
    TCheckBoxStyle Auto;
    TCheckBoxStyle ByStyle[8];
  };
  // cbAutoGray resolves only to the soft and gray styles, and cbAutoLowered gives a lowered style
  // in every column from the third onward.
  const TRow rows[] = {
      {cbAuto,
       {cbDefault, cbSoft, cbLoweredDark, cbFlat, cbLoweredGray, cbGray, cbLoweredMild, cbMild}},
      {cbAutoGray,
       {cbSoft, cbSoft, cbLoweredGray, cbGray, cbLoweredGray, cbGray, cbLoweredGray, cbGray}},
      {cbAutoLowered,
       {cbDefault, cbSoft, cbLoweredDark, cbLoweredDark, cbLoweredGray, cbLoweredGray,
        cbLoweredMild, cbLoweredMild}},
  };
  for (const TRow& r : rows)
    for (int fs = fsDefault; fs <= fsMild; ++fs)
      EXPECT_EQ(EffectiveCheckBoxStyle(r.Auto, static_cast<TFixedStyle>(fs)), r.ByStyle[fs])
          << r.Auto << " " << fs;
  // A style that is not an auto value is returned unchanged.
  EXPECT_EQ(EffectiveCheckBoxStyle(cbGray, fsDefault), cbGray);
}

// With lbAuto the border stays lbDefault unless both column and row lines are on; then fsDefault
// (here themed), fsFine and fsMild give lbMild, fsSoft, fsGreat and fsGray give lbGray, and fsNice
// and fsFlat keep lbDefault.
TEST(FixedCellRules, ListBorderResolves) {
  struct TCase {
    TFixedStyle Style;
    bool Cols, Rows, Themed;
    TListBorder Expected;
  };
  const TCase cases[] = {
      {fsFine, false, true, false, lbDefault},  // a line option missing
      {fsSoft, true, false, true, lbDefault},  {fsDefault, true, true, true, lbMild},
      {fsFine, true, true, false, lbMild},     {fsMild, true, true, false, lbMild},
      {fsSoft, true, true, false, lbGray},     {fsGreat, true, true, false, lbGray},
      {fsGray, true, true, false, lbGray},     {fsNice, true, true, false, lbDefault},
      {fsFlat, true, true, false, lbDefault},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(EffectiveListBorder(lbAuto, c.Style, c.Cols, c.Rows, c.Themed), c.Expected)
        << c.Style << " " << c.Cols << c.Rows << c.Themed;
  // An explicit border is kept even with no lines at all.
  EXPECT_EQ(EffectiveListBorder(lbGray, fsDefault, false, false, false), lbGray);
}

// Box frames around (2, 2)-(15, 15), sampled at the outer and inner top-left and bottom-right.
TEST_F(TCanvasFixture, CheckBoxFramesByPixels) {
  // The four colours are sampled on row 8: OuterTL at x = 2, InnerTL at x = 3, InnerBR at x = 13
  // and OuterBR at x = 14, one pixel inside the exclusive right edge 15. Inside is the rectangle
  // the frame leaves for the mark.
  struct TCase {
    TCheckBoxStyle Style;
    TFixedStyle Fixed;
    TColor OuterTL, OuterBR, InnerTL, InnerBR;
    TRect Inside;
  };
  // Two-ring styles take two pixels from each side, so (2, 2)-(15, 15) leaves (4, 4)-(13, 13).
  // One-ring styles take one, leaving (3, 3)-(14, 14), and their inner samples stay kBg.
  const TCase cases[] = {
      {cbDefault, fsDefault, clBtnShadow, clBtnHighlight, clWindowFrame, cl3DLight,
       Rect(4, 4, 13, 13)},
      {cbSoft, fsDefault, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, Rect(4, 4, 13, 13)},
      {cbLoweredDark, fsDefault, clWindowFrame, cl3DLight, kBg, kBg, Rect(3, 3, 14, 14)},
      {cbLoweredGray, fsDefault, cl3DDkShadow, cl3DLight, kBg, kBg, Rect(3, 3, 14, 14)},
      {cbLoweredMild, fsDefault, clBtnShadow, cl3DLight, kBg, kBg, Rect(3, 3, 14, 14)},
      {cbFlat, fsDefault, clWindowFrame, clWindowFrame, kBg, kBg, Rect(3, 3, 14, 14)},
      {cbGray, fsDefault, cl3DDkShadow, cl3DDkShadow, kBg, kBg, Rect(3, 3, 14, 14)},
      {cbMild, fsDefault, clBtnShadow, clBtnShadow, kBg, kBg, Rect(3, 3, 14, 14)},
      {cbAuto, fsFlat, clWindowFrame, clWindowFrame, kBg, kBg, Rect(3, 3, 14, 14)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    Clear();
    // Fixed only matters for cbAuto: the last case resolves through fsFlat to the cbFlat look.
    const TRect inside = PaintCheckBoxFrame(Canvas(), Rect(2, 2, 15, 15), c.Style, c.Fixed);
    EXPECT_EQ(inside, c.Inside);
    EXPECT_EQ(At(2, 8), Rgb(c.OuterTL));
    EXPECT_EQ(At(14, 8), Rgb(c.OuterBR));
    EXPECT_EQ(At(3, 8), Rgb(c.InnerTL));
    EXPECT_EQ(At(13, 8), Rgb(c.InnerBR));
    EXPECT_EQ(At(8, 8), kBg);  // the inside is left alone
    EXPECT_EQ(At(1, 8), kBg);  // nothing outside
  }
}

// frGray and frMild draw one-pixel solid outlines in the dark shadow and button shadow colours,
// reaching x = 19 and y = 14 of the exclusive rectangle (5, 5)-(20, 15).
TEST_F(TCanvasFixture, FocusRectangleLooks) {
  const TRect r = Rect(5, 5, 20, 15);
  PaintFocusRect(Canvas(), r, frGray);
  EXPECT_EQ(At(5, 10), Rgb(cl3DDkShadow));
  EXPECT_EQ(At(19, 10), Rgb(cl3DDkShadow));
  EXPECT_EQ(At(10, 14), Rgb(cl3DDkShadow));
  Clear();
  PaintFocusRect(Canvas(), r, frMild);
  EXPECT_EQ(At(10, 5), Rgb(clBtnShadow));
  EXPECT_EQ(At(19, 10), Rgb(clBtnShadow));
  EXPECT_EQ(At(6, 6), kBg);
  // The dotted looks mark every other pixel, and a second call on the same rectangle restores the
  // canvas, so a dotted focus rectangle is removed by painting it again.
  for (TFocusRect dotted : {frAuto, frDefault}) {
    Clear();
    const QImage before = Snapshot();
    PaintFocusRect(Canvas(), r, dotted);
    EXPECT_NE(Snapshot(), before);
    EXPECT_NE(At(5, 5), kBg);
    EXPECT_EQ(At(6, 5), kBg);  // dotted
    PaintFocusRect(Canvas(), r, dotted);
    EXPECT_EQ(Snapshot(), before);  // drawn twice it is gone
  }
  Clear();
  const QImage before = Snapshot();
  // frNone draws nothing.
  PaintFocusRect(Canvas(), r, frNone);
  EXPECT_EQ(Snapshot(), before);
}

// The frame with both line options, sampled on the cell (10, 10)-(40, 30) and its line pixels.
TEST_F(TCanvasFixture, FramesByFixedStyle) {
  // Setup changes the default cell for the case; Gradient tells PaintFixedCellFrame that the
  // background was gradient-painted; Pixels lists each sampled point with its expected colour.
  struct TCase {
    std::string Name;
    std::function<void(TFixedCell&)> Setup;
    bool Gradient;
    std::vector<std::pair<TPoint, TColor>> Pixels;
  };
  // Grid lines are sampled outside the cell (x = 40 on the right, y = 30 below, y = 9 above),
  // edges on the cell's first and last pixels, and kBg marks a pixel the frame must not touch.
  const std::vector<TCase> cases = {
      {"fsDefault: black lines, raised inner edge",
       [](TFixedCell&) {},
       false,
       {{{25, 30}, clBlack},
        {{40, 20}, clBlack},
        {{40, 30}, clBlack},
        {{10, 20}, clBtnHighlight},
        {{25, 10}, clBtnHighlight},
        {{39, 20}, clBtnShadow},
        {{25, 29}, clBtnShadow},
        {{11, 20}, kBg}}},
      {"fsSoft: no black lines, raised outer bevel outside the raised inner edge",
       [](TFixedCell& c) { c.FixedStyle = fsSoft; },
       false,
       {{{25, 30}, kBg},
        {{40, 20}, kBg},
        {{39, 20}, cl3DDkShadow},
        {{25, 29}, cl3DDkShadow},
        {{38, 20}, clBtnShadow},
        {{10, 20}, clBtnHighlight}}},
      {"fsFine: the line above in button shadow, raised inner bevel",
       [](TFixedCell& c) {
         c.FixedStyle = fsFine;
         c.LineAbove = true;
       },
       false,
       {{{25, 9}, clBtnShadow}, {{39, 20}, clBtnShadow}, {{10, 20}, clBtnHighlight}}},
      {"fsGreat: the line above in the dark shadow",
       [](TFixedCell& c) {
         c.FixedStyle = fsGreat;
         c.LineAbove = true;
       },
       false,
       {{{25, 9}, cl3DDkShadow}}},
      {"fsFlat with its own colour: a plain frame in the brush",
       [](TFixedCell& c) {
         c.FixedStyle = fsFlat;
         c.FixedColor = clYellow;
       },
       false,
       {{{10, 20}, clBtnFace}, {{39, 20}, clBtnFace}, {{25, 30}, clBlack}}},
      {"fsFlat in button face: soft top-left edge",
       [](TFixedCell& c) { c.FixedStyle = fsFlat; },
       false,
       {{{10, 20}, cl3DLight}, {{39, 20}, clBtnFace}}},
      {"gradient-painted cells get no edge",
       [](TFixedCell&) {},
       true,
       {{{10, 20}, kBg}, {{39, 20}, kBg}, {{40, 20}, clBlack}}},
      {"only column lines: the black right line, no edges",
       [](TFixedCell& c) { c.RowLines = false; },
       false,
       {{{40, 20}, clBlack}, {{40, 30}, kBg}, {{25, 30}, kBg}, {{10, 20}, kBg}}},
      {"right to left: the left line, the bevel on the left side",
       [](TFixedCell& c) {
         // Right to left moves the vertical grid line to x = 9, left of the cell, and mirrors the
         // bevel.
         c.RightToLeft = true;
         c.FixedStyle = fsSoft;
       },
       false,
       {{{9, 20}, cl3DDkShadow}, {{10, 20}, cl3DLight}, {{39, 20}, clBtnShadow}}},
      {"right to left, fsDefault: the left line in black",
       [](TFixedCell& c) { c.RightToLeft = true; },
       false,
       {{{9, 20}, clBlack}, {{40, 20}, clBlack}}},
      {"hot, fsDefault: bump",
       [](TFixedCell& c) { c.State = fcsHot; },
       false,
       {{{10, 20}, cl3DLight}, {{11, 20}, cl3DDkShadow}, {{39, 20}, cl3DDkShadow}}},
      {"hot, hbLowered",
       [](TFixedCell& c) {
         c.State = fcsHot;
         c.HotButtons = hbLowered;
       },
       false,
       {{{10, 20}, clBtnShadow}, {{39, 20}, clBtnHighlight}}},
      {"hot, hbNone: the plain frame",
       [](TFixedCell& c) {
         c.State = fcsHot;
         c.HotButtons = hbNone;
       },
       false,
       {{{10, 20}, clBtnHighlight}, {{39, 20}, clBtnShadow}}},
      {"hot, fsFine: a tile one pixel to the bottom right",
       [](TFixedCell& c) {
         c.State = fcsHot;
         c.FixedStyle = fsFine;
       },
       false,
       {{{11, 20}, clBtnShadow}, {{12, 20}, clBtnHighlight}, {{39, 20}, clBtnHighlight}}},
      {"pressed, fsDefault: raised outer outside, sunken inner inside",
       [](TFixedCell& c) { c.State = fcsPressed; },
       false,
       {{{39, 20}, cl3DDkShadow}, {{10, 20}, cl3DDkShadow}, {{38, 20}, cl3DLight}}},
      {"pressed on the expand strip only",
       [](TFixedCell& c) {
         c.State = fcsPressed;
         // With ButtonRect set, only the strip (30, 12)-(38, 28) looks pressed; the cell's left
         // edge at x = 10 keeps the normal highlight.
         c.ButtonRect = Rect(30, 12, 38, 28);
       },
       false,
       {{{30, 20}, cl3DDkShadow}, {{37, 20}, cl3DLight}, {{10, 20}, clBtnHighlight}}},
  };
  // A fresh cell and a cleared canvas for each case keep the cases independent.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Clear();
    TFixedCell cell = Cell();
    c.Setup(cell);
    PaintFixedCellFrame(Canvas(), cell, c.Gradient);
    for (const auto& [p, color] : c.Pixels)
      EXPECT_EQ(At(p.X, p.Y), Rgb(color)) << p.X << "," << p.Y;
  }
}

// A themed cell gets no frame from PaintFixedCellFrame at all; its look comes from
// PaintFixedCellBackground.
TEST_F(TCanvasFixture, ThemedCellsGetNoFrame) {
  TFixedCell cell = Cell();
  cell.Themed = true;
  const QImage before = Snapshot();
  PaintFixedCellFrame(Canvas(), cell, false);
  EXPECT_EQ(Snapshot(), before);
}

// A plain background returns false, fills exactly the cell (columns 10 to 39, rows 10 to 29) in
// the brush colour and leaves the brush solid.
TEST_F(TCanvasFixture, PlainAndGradientBackgrounds) {
  TFixedCell cell = Cell();
  Canvas().Brush()->SetColor(clAqua);
  EXPECT_FALSE(PaintFixedCellBackground(Canvas(), cell));
  EXPECT_EQ(At(10, 10), clAqua);
  EXPECT_EQ(At(39, 29), clAqua);
  EXPECT_EQ(At(40, 29), kBg);
  EXPECT_EQ(At(9, 10), kBg);
  EXPECT_EQ(Canvas().Brush()->Style(), bsSolid);

  Clear();
  // The gradient button lives on the stack and the cell holds only a pointer to it, so it must
  // outlive every paint call that uses cell.
  TKmGradientButton gradient(nullptr);
  cell.Gradient = &gradient;
  // A gradient returns true, varies from top to bottom, stays inside the cell and leaves the brush
  // clear.
  EXPECT_TRUE(PaintFixedCellBackground(Canvas(), cell));
  EXPECT_NE(At(25, 10), At(25, 29));  // top to bottom
  EXPECT_EQ(At(40, 20), kBg);
  EXPECT_EQ(Canvas().Brush()->Style(), bsClear);

  // Hot tracking frames a hot or pressed cell in the darkened colour.
  Clear();
  gradient.SetOptions({goGradient, goHotButton, goHotTrack});
  for (TFixedCellState s : {fcsHot, fcsPressed}) {
    cell.State = s;
    // The previous call left the brush clear, so it is set solid again for each state.
    Canvas().Brush()->SetStyle(bsSolid);
    PaintFixedCellBackground(Canvas(), cell);
    EXPECT_EQ(At(10, 20), KmDarkenColor(clBtnFace, 50)) << s;
  }
}

// The themed looks: every state looks different, the brush is clear afterwards, and the shapes
// reach as far as the theme says.
TEST_F(TCanvasFixture, ThemedBackgroundsShowTheirStates) {
  // TScopedThemes keeps themed painting on for the rest of this test.
  TScopedThemes themes(true);
  for (TFixedTheme theme : {ftDefault, ftButtons, ftTabs}) {
    SCOPED_TRACE(theme);
    std::vector<QImage> looks;
    // Each state is painted alone on a cleared canvas, and its snapshot goes into looks for the
    // pairwise comparison below.
    for (TFixedCellState s : {fcsNormal, fcsPressed, fcsHot, fcsDisabled}) {
      Clear();
      TFixedCell cell = Cell();
      cell.Themed = true;
      cell.FixedTheme = theme;
      cell.State = s;
      EXPECT_FALSE(PaintFixedCellBackground(Canvas(), cell));
      EXPECT_EQ(Canvas().Brush()->Style(), bsClear);
      EXPECT_NE(At(25, 20), kBg);
      // The point (5, 5) is outside the cell in every theme.
      EXPECT_EQ(At(5, 5), kBg);
      if (theme == ftDefault) {
        EXPECT_EQ(At(9, 20), kBg);  // clipped to the cell
      }
      if (theme == ftButtons) {
        EXPECT_NE(At(8, 20), kBg);  // two pixels beyond
      }
      looks.push_back(Snapshot());
    }
    // Disabled has no look of its own in the header theme.
    for (std::size_t i = 0; i < looks.size(); ++i)
      for (std::size_t j = i + 1; j < looks.size(); ++j)
        if (!(theme == ftDefault && i == 0 && j == 3)) {
          // Pair 0 and 3 is normal against disabled, the one pair that may match in ftDefault.
          EXPECT_NE(looks[i], looks[j]) << i << " vs " << j;
        }
  }

  // A tab with TabBottomLine and TotalBox draws a gray line on row 30, below the cell, and a
  // button-shadow box two pixels inside the cell.
  Clear();
  TFixedCell cell = Cell();
  cell.Themed = true;
  cell.FixedTheme = ftTabs;
  cell.TabBottomLine = true;
  cell.TotalBox = true;
  PaintFixedCellBackground(Canvas(), cell);
  EXPECT_EQ(At(25, 30), Rgb(clGray));       // the tab's bottom line on the extended tab
  EXPECT_EQ(At(12, 20), Rgb(clBtnShadow));  // the total box, 2 pixels in
}

}  // namespace
