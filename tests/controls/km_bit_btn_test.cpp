/*
 * Checks how the styled bit button paints and tracks the mouse, offscreen, with classic themes and
 * a fixed text measurer so every pixel position can be worked out by hand. SetUp gives each test a
 * 94 x 30 button with a six-letter caption; tests render it with PaintToImage and compare single
 * pixels with system colours turned into RGB. The glyph tests follow the shared glyph cache:
 * images are made on the first paint, buttons with the same cell size share one list, and slots go
 * back when a glyph changes or a button is destroyed. TearDown switches gradient fill back on
 * because some tests turn it off and the setting outlives the test.
 */
#include "controls/km_bit_btn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>

#include "controls/km_glyph_cache.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/gradient_fill.h"
#include "framework/gui/text_measurer.h"
#include "framework/gui/theme_services.h"

namespace {

// Reads one pixel as a TColor so it compares directly with colours passed through ColorToRGB.
TColor Px(const QImage& I, int X, int Y) { return FromQColor(QColor(I.pixel(X, Y))); }

// kFaceDark25, the face darkened by 25, is the far end of the default gradient; kWindow is its
// near end.
const TColor kFace = ColorToRGB(clBtnFace);
const TColor kFaceDark25 = KmDarkenColor(clBtnFace, 25);
const TColor kWindow = ColorToRGB(clWindow);

// A 16 x 16 glyph cell (cells side by side) on olive with a red square in the middle.
std::unique_ptr<TBitmap> GlyphBitmap(int Cells) {
  auto b = std::make_unique<TBitmap>(16 * Cells, 16);
  b->Canvas()->Brush()->SetColor(clOlive);
  b->Canvas()->FillRect(Rect(0, 0, 16 * Cells, 16));
  b->Canvas()->Brush()->SetColor(clRed);
  for (int i = 0; i < Cells; ++i) b->Canvas()->FillRect(Rect(16 * i + 4, 4, 16 * i + 12, 12));
  return b;
}

class KmBitBtnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    button_.SetBounds(0, 0, 94, 30);
    button_.SetCaption("Zapisz");
  }
  void TearDown() override { SetGradientFillAvailable(true); }

  // Members are built in declaration order, so the classic theme and the measurer, which makes
  // every character 7 pixels wide, are in place before button_ is constructed.
  TScopedThemes classic_{false};
  TScopedTextMeasurer measurer_{std::make_shared<TFixedTextMeasurer>(7, 13)};
  TKmBitBtn button_{nullptr};
};

// The empty caption keeps column 40 free of text, so only the gradient and the frame show there.
TEST_F(KmBitBtnTest, ClassicFaceRunsFromWindowToDarkenedFaceAndReversesWhileHot) {
  button_.SetCaption("");
  QImage img = button_.PaintToImage();
  // The gradient area starts on the inner highlight line (shifted up) and ends above the frame.
  EXPECT_EQ(Px(img, 40, 1), kWindow);
  EXPECT_EQ(Px(img, 40, 27), kFaceDark25);
  EXPECT_EQ(Px(img, 40, 29), ColorToRGB(cl3DDkShadow));  // the frame stays
  button_.CMMouseEnter(nullptr);
  EXPECT_TRUE(button_.MouseInControl());
  img = button_.PaintToImage();
  EXPECT_EQ(Px(img, 40, 1), kFaceDark25);
  EXPECT_EQ(Px(img, 40, 27), kWindow);
  button_.CMMouseLeave(nullptr);
  EXPECT_FALSE(button_.MouseInControl());
  EXPECT_EQ(Px(button_.PaintToImage(), 40, 1), kWindow);
}

// Painting first without gradient fill gives a plain button: each pixel inside the frame that is
// not face colour must come out unchanged in the styled image, while face pixels become gradient,
// more than 1000 of them.
TEST_F(KmBitBtnTest, PaintBehindKeepsGlyphAndCaptionPixels) {
  button_.SetGlyph(GlyphBitmap(1).get());
  SetGradientFillAvailable(false);
  const QImage plain = button_.PaintToImage();
  SetGradientFillAvailable(true);
  const QImage styled = button_.PaintToImage();
  int kept = 0, replaced = 0;
  for (int y = 3; y < 27; ++y)
    for (int x = 3; x < 91; ++x) {
      if (Px(plain, x, y) != kFace) {
        EXPECT_EQ(Px(styled, x, y), Px(plain, x, y)) << x << "," << y;
        ++kept;
      } else if (Px(styled, x, y) != kFace) {
        ++replaced;
      }
    }
  // The glyph's red square alone is 8 x 8 = 64 pixels, so more than 64 kept pixels means the
  // caption was kept as well.
  EXPECT_GT(kept, 64);  // at least the glyph's red square
  EXPECT_GT(replaced, 1000);
  // The glyph sits at the layout's place: 7-pixel characters make a 42-pixel caption.
  const int glyphX = (88 - (16 + 4 + 42) + 1) / 2 + 3;
  EXPECT_EQ(Px(styled, glyphX + 4, 15), clRed);
  EXPECT_NE(Px(styled, glyphX + 3, 15), clRed);
}

// Under a theme, changing the start colour leaves the image the same and Available reports false,
// so no gradient was drawn.
TEST_F(KmBitBtnTest, ThemedButtonPaintsNoGradient) {
  TScopedThemes themed(true);
  const QImage a = button_.PaintToImage();
  button_.Gradient()->SetStartColor(clRed);
  const QImage b = button_.PaintToImage();
  EXPECT_EQ(a, b);
  EXPECT_FALSE(button_.Gradient()->Available());
}

TEST_F(KmBitBtnTest, FineAndFlatChooseTheInsets) {
  button_.SetCaption("");
  button_.SetFlat(true);
  QImage img = button_.PaintToImage();
  // Flat: outer inset 0, no shift: the gradient covers the frame from the first line on.
  EXPECT_EQ(Px(img, 40, 0), kWindow);
  button_.SetFine(true);
  img = button_.PaintToImage();
  // Fine: outer inset 1; with Flat an edge is drawn around the client rectangle first.
  EXPECT_EQ(Px(img, 40, 1), kWindow);
  EXPECT_EQ(Px(img, 40, 28), kFaceDark25);
}

TEST_F(KmBitBtnTest, GradientChangesAndAssignmentRepaintTheButtonsOwnCopy) {
  TKmGradientButton other(nullptr);
  other.SetStartColor(clYellow);
  button_.SetGradient(&other);
  other.SetStartColor(clRed);
  EXPECT_EQ(button_.Gradient()->StartColor(), clYellow);
  button_.SetCaption("");
  EXPECT_EQ(Px(button_.PaintToImage(), 40, 1), clYellow);
}

// Panel records each mouse enter forwarded to it and who sent it, so the test can see both calls
// pass up from the button.
TEST_F(KmBitBtnTest, MouseEnterFiresOwnEventAndForwardsToTheParent) {
  TForm form(nullptr);
  struct Panel : TWinControl {
    using TWinControl::TWinControl;
    std::vector<TControl*> entered;
    void CMMouseEnter(TControl* FromChild) override {
      entered.push_back(FromChild);
      TWinControl::CMMouseEnter(FromChild);
    }
  };
  auto* panel = new Panel(&form);
  panel->SetParent(&form);
  auto* button = new TKmBitBtn(&form);
  button->SetParent(panel);
  int own = 0;
  button->OnMouseEnter = [&](TObject*) { ++own; };
  button->CMMouseEnter(nullptr);
  button->CMMouseEnter(nullptr);  // already in: no second repaint, the event still fires
  EXPECT_EQ(own, 2);
  ASSERT_EQ(panel->entered.size(), 2u);
  EXPECT_EQ(panel->entered[0], button);
  EXPECT_TRUE(button->MouseInControl());
}

// In design mode a mouse enter leaves MouseInControl false.
TEST_F(KmBitBtnTest, DesignedButtonDoesNotTrackTheMouse) {
  button_.SetDesigning(true);
  button_.CMMouseEnter(nullptr);
  EXPECT_FALSE(button_.MouseInControl());
}

class KmGlyphTest : public KmBitBtnTest {};

// SetGlyph alone makes no image (index -1); the first paint of each button adds one image to a
// shared list of 16-pixel cells, so two buttons give UsedCount 2 with different slots.
TEST_F(KmGlyphTest, StateImagesAreMadeLazilyAndShared) {
  TKmBitBtn second(nullptr);
  second.SetBounds(0, 0, 94, 30);
  button_.SetGlyph(GlyphBitmap(2).get());
  second.SetGlyph(GlyphBitmap(2).get());
  EXPECT_EQ(button_.NumGlyphs(), 2);
  EXPECT_EQ(button_.GlyphImageIndex(bsUp), -1);
  button_.PaintToImage();
  second.PaintToImage();
  ASSERT_NE(button_.GlyphList(), nullptr);
  EXPECT_EQ(button_.GlyphList(), second.GlyphList());
  EXPECT_EQ(button_.GlyphList()->Width(), 16);
  EXPECT_EQ(button_.GlyphList()->UsedCount(), 2);
  EXPECT_NE(button_.GlyphImageIndex(bsUp), second.GlyphImageIndex(bsUp));
  EXPECT_EQ(button_.GlyphImageIndex(bsDisabled), -1);
  // Pressed with two cells draws the up image: no new image is made.
  button_.SetEnabled(false);
  button_.PaintToImage();
  EXPECT_GE(button_.GlyphImageIndex(bsDisabled), 0);
  EXPECT_EQ(button_.GlyphList()->UsedCount(), 3);
}

// Traced: a 20 x 20 glyph needs a new list, which goes when its only image goes; a new glyph on
// button_ frees its slot, which third then takes again; clearing the last two glyphs empties the
// list and removes it, leaving one list fewer than at the start.
TEST_F(KmGlyphTest, ReleasedSlotsAreReusedAndEmptyListsFreed) {
  TKmBitBtn holder(nullptr);
  holder.SetBounds(0, 0, 94, 30);
  button_.SetGlyph(GlyphBitmap(1).get());
  holder.SetGlyph(GlyphBitmap(1).get());
  button_.PaintToImage();
  holder.PaintToImage();
  TKmGlyphList* list = button_.GlyphList();
  const int slot = button_.GlyphImageIndex(bsUp);
  const int lists = KmGlyphCache().Count();
  {
    TKmBitBtn other(nullptr);
    other.SetBounds(0, 0, 50, 30);
    auto big = std::make_unique<TBitmap>(20, 20);
    other.SetGlyph(big.get());
    other.PaintToImage();
    EXPECT_EQ(KmGlyphCache().Count(), lists + 1);  // another cell size, another list
  }
  EXPECT_EQ(KmGlyphCache().Count(), lists);  // its only image went with it

  button_.SetGlyph(GlyphBitmap(1).get());  // a new glyph frees the old images
  EXPECT_EQ(button_.GlyphList(), nullptr);
  EXPECT_EQ(list->UsedCount(), 1);
  TKmBitBtn third(nullptr);
  third.SetBounds(0, 0, 94, 30);
  third.SetGlyph(GlyphBitmap(1).get());
  third.PaintToImage();
  EXPECT_EQ(third.GlyphList(), list);
  EXPECT_EQ(third.GlyphImageIndex(bsUp), slot);

  third.SetGlyph(nullptr);
  holder.SetGlyph(nullptr);
  EXPECT_EQ(KmGlyphCache().Count(), lists - 1);  // the last image of the list went
}

TEST_F(KmGlyphTest, DisabledImagesEngraveOneCellAndRecolourTheSecond) {
  button_.SetCaption("");
  button_.SetEnabled(false);
  button_.SetGlyph(GlyphBitmap(1).get());
  QImage img = button_.PaintToImage();
  // x = (88 - 16 + 1) / 2 + 3 = 39 and y = (24 - 16 + 1) / 2 + 3 = 7, the glyph's top left with no
  // caption.
  const int x = (88 - 16 + 1) / 2 + 3, y = (24 - 16 + 1) / 2 + 3;
  EXPECT_EQ(Px(img, x + 4, y + 4), ColorToRGB(clBtnShadow));
  // The square covers x + 4 to x + 11, so x + 12 shows only the highlight copy moved by (1, 1).
  EXPECT_EQ(Px(img, x + 12, y + 12), ColorToRGB(clBtnHighlight));  // the (1, 1) copy

  // The second cell gets a gray square; with two cells the disabled image uses that cell, so no
  // highlight copy appears.
  auto two = GlyphBitmap(2);
  two->Canvas()->Brush()->SetColor(clGray);
  two->Canvas()->FillRect(Rect(20, 4, 28, 12));
  button_.SetGlyph(two.get());
  img = button_.PaintToImage();
  EXPECT_EQ(Px(img, x + 4, y + 4), ColorToRGB(clBtnShadow));
  EXPECT_NE(Px(img, x + 12, y + 12), ColorToRGB(clBtnHighlight));
}

// A default button has a clWindowFrame line at the top whether or not it has focus; focus adds the
// dotted rectangle.
TEST_F(KmBitBtnTest, DefaultButtonGetsTheDarkFrameAndFocusRectangle) {
  TForm form(nullptr);
  auto* b = new TKmBitBtn(&form);
  b->SetParent(&form);
  b->SetBounds(0, 0, 94, 30);
  b->SetDefault(true);
  EXPECT_TRUE(b->IsDefault());
  QImage img = b->PaintToImage();
  EXPECT_EQ(Px(img, 40, 0), ColorToRGB(clWindowFrame));
  b->SetFocus();
  img = b->PaintToImage();
  EXPECT_EQ(Px(img, 40, 0), ColorToRGB(clWindowFrame));
  // The dotted focus rectangle inverts every other pixel of its line.
  EXPECT_NE(Px(img, 4, 4), Px(img, 5, 4));
}

}  // namespace

namespace {

TEST_F(KmBitBtnTest, QtEnterAndLeaveEventsDriveTheHotLook) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* b = new TKmBitBtn(&form);  // owned by the form
  b->SetParent(&form);
  b->SetBounds(10, 10, 94, 30);
  b->SetCaption("");
  int entered = 0, left = 0;
  b->OnMouseEnter = [&](TObject*) { ++entered; };
  b->OnMouseLeave = [&](TObject*) { ++left; };
  form.Show();
  QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
  QCoreApplication::sendEvent(b->Widget(), &enter);
  EXPECT_TRUE(b->MouseInControl());
  // What the screen shows comes from the same painting: the hot gradient starts dark.
  const QImage shown = b->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Px(shown, 40, 1), kFaceDark25);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(b->Widget(), &leave);
  EXPECT_FALSE(b->MouseInControl());
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 1);
  form.Hide();
}

}  // namespace
