// The framework's ready-made controls: labels, panels, images, buttons, edits, lists, pages and
// the open dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "framework/gui/bit_btn.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/edit.h"
#include "framework/gui/image.h"
#include "framework/gui/label.h"
#include "framework/gui/memo.h"
#include "framework/gui/open_dialog.h"
#include "framework/gui/page_control.h"
#include "framework/gui/panel.h"
#include "framework/gui/speed_button.h"
#include "framework/gui/text_measurer.h"
#include "framework/gui/theme_services.h"

namespace {

// Reads a pixel of a rendered image as a TColor, so it can be compared with the framework's
// colours.
TColor Px(const QImage& I, int X, int Y) { return FromQColor(QColor(I.pixel(X, Y))); }

class WidgetsTest : public ::testing::Test {
 protected:
  template <class T>
  T* Add(TWinControl* Parent = nullptr) {
    auto* c = new T(&form_);  // owned by the form
    c->SetParent(Parent ? Parent : &form_);
    return c;
  }
  // Every character measures 7 by 13 pixels, which makes text sizes exact, and with themes off the
  // bevel colours checked below are fixed.
  TScopedTextMeasurer measurer_{std::make_shared<TFixedTextMeasurer>(7, 13)};
  TScopedThemes classic_{false};
  TForm form_{nullptr};
};

TEST_F(WidgetsTest, LabelAutoSizesToItsText) {
  auto* label = Add<TLabel>();
  label->SetCaption("&Nazwa");
  // "&" marks an accelerator and takes no width, so the five letters of "Nazwa" give 5 × 7 = 35.
  EXPECT_EQ(label->Width(), 35);
  EXPECT_EQ(label->Height(), 13);
  label->SetAlignment(taRightJustify);
  label->SetCaption("Nazwa pliku");  // grows to the left
  // "Nazwa pliku" is 11 × 7 = 77 wide; right alignment keeps the right edge at 35, so Left becomes
  // -42.
  EXPECT_EQ(label->Left() + label->Width(), 35);
  label->SetAutoSize(false);
  label->SetCaption("x");
  // With AutoSize off, a new caption keeps the last width of 77.
  EXPECT_EQ(label->Width(), 77);
}

TEST_F(WidgetsTest, PanelBevelsAndInnerPlacement) {
  auto* panel = Add<TPanel>();
  panel->SetBounds(0, 0, 100, 50);
  panel->SetBevelInner(bvLowered);
  panel->SetBorderWidth(2);
  auto* child = Add<TPanel>(panel);
  child->SetAlign(alClient);
  // One pixel of outer bevel, a two-pixel border and one pixel of inner bevel take 4 pixels from
  // each side of the 100×50 panel.
  EXPECT_EQ(panel->InnerRect(), Rect(4, 4, 96, 46));
  EXPECT_EQ(child->BoundsRect(), Rect(4, 4, 96, 46));
  const QImage img = panel->PaintToImage();
  // Column 0 is the raised outer bevel, columns 1 and 2 are the border, and column 3 is the
  // lowered inner bevel, whose top-left edge is in shadow.
  EXPECT_EQ(Px(img, 0, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Px(img, 99, 49), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Px(img, 3, 3), ColorToRGB(clBtnShadow));  // lowered inner bevel
  EXPECT_EQ(Px(img, 1, 10), ColorToRGB(clBtnFace));   // the border
}

TEST_F(WidgetsTest, ImageDrawsPlainCentredOrStretched) {
  auto* image = Add<TImage>();
  image->SetBounds(0, 0, 20, 20);
  image->SetColor(clWhite);
  image->Picture()->SetSize(4, 4);
  image->Picture()->Canvas()->Brush()->SetColor(clRed);
  image->Picture()->Canvas()->FillRect(Rect(0, 0, 4, 4));
  // Without Center or Stretch, the 4×4 picture sits at the top-left corner.
  EXPECT_EQ(Px(image->PaintToImage(), 3, 3), clRed);
  image->SetCenter(true);
  // Centring places it at ((20-4)/2, (20-4)/2) = (8, 8), which leaves (3,3) in the white
  // background.
  EXPECT_EQ(image->DestRect(), Rect(8, 8, 12, 12));
  EXPECT_EQ(Px(image->PaintToImage(), 3, 3), clWhite);
  image->SetStretch(true);
  // Stretching scales the picture over the whole 20×20 area, so even the far corner is red.
  EXPECT_EQ(Px(image->PaintToImage(), 19, 19), clRed);
}

TEST_F(WidgetsTest, BitBtnKindsSetCaptionResultAndRole) {
  struct Case {
    TBitBtnKind Kind;
    const char* Caption;
    TModalResult Result;
    bool Default;
    bool Cancel;
  };
  // Close has no modal result of its own; the next test shows that it still closes the form.
  const Case cases[] = {
      {bkOK, "OK", mrOk, true, false},
      {bkCancel, "Cancel", mrCancel, false, true},
      {bkYes, "&Yes", mrYes, true, false},
      {bkNo, "&No", mrNo, false, true},
      {bkRetry, "&Retry", mrRetry, false, false},
      {bkClose, "&Close", mrNone, false, false},
  };
  for (const Case& c : cases) {
    auto* b = Add<TBitBtn>();
    b->SetKind(c.Kind);
    EXPECT_EQ(b->Caption(), c.Caption);
    EXPECT_EQ(b->ModalResult(), c.Result);
    EXPECT_EQ(b->Default(), c.Default);
    EXPECT_EQ(b->Cancel(), c.Cancel);
    EXPECT_FALSE(b->Glyph()->Empty());
    EXPECT_EQ(b->Kind(), c.Kind);
  }
}

TEST_F(WidgetsTest, BitBtnGlyphSetsCellCountAndCloseClosesTheForm) {
  auto* b = Add<TBitBtn>();
  TBitmap strip(48, 16);
  b->SetGlyph(&strip);
  // A 48×16 strip holds three 16×16 cells, and setting a glyph turns the kind into bkCustom.
  EXPECT_EQ(b->NumGlyphs(), 3);
  EXPECT_EQ(b->Kind(), bkCustom);
  b->SetKind(bkClose);
  form_.Show();
  b->Click();
  EXPECT_FALSE(form_.Visible());
}

TEST_F(WidgetsTest, PressedBitBtnDrawsSunkenAndMovesItsGlyph) {
  auto* b = Add<TBitBtn>();
  b->SetBounds(0, 0, 60, 24);
  b->SetKind(bkOK);
  b->SetCaption("");
  b->SetFocus();  // pressing focuses the button, which then draws as the default one
  const QImage up = b->PaintToImage();
  b->HostMouseDown(mbLeft, {ssLeft}, 5, 5, false);
  const QImage down = b->PaintToImage();
  // Unpressed, the focused button has an outer frame at (0,0) and a highlight at (1,1); pressed,
  // (1,1) turns to shadow.
  EXPECT_EQ(Px(up, 0, 0), ColorToRGB(clWindowFrame));
  EXPECT_EQ(Px(up, 1, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Px(down, 1, 1), ColorToRGB(clBtnShadow));
  // The glyph's first green pixel moves by (1, 1).
  auto first = [](const QImage& I) {
    // Scans row by row; if no green pixel is found it returns (-1,-1), which makes the comparison
    // fail.
    for (int y = 0; y < I.height(); ++y)
      for (int x = 0; x < I.width(); ++x)
        if (Px(I, x, y) == clGreen) return Point(x, y);
    return Point(-1, -1);
  };
  EXPECT_EQ(first(down), Point(first(up).X + 1, first(up).Y + 1));
  b->HostMouseUp(mbLeft, {}, 5, 5);
  // Releasing the mouse ends the pressed state.
  EXPECT_FALSE(b->Pressed());
}

TEST_F(WidgetsTest, SpeedButtonGroupsKeepOneDown) {
  auto* a = Add<TSpeedButton>();
  auto* b = Add<TSpeedButton>();
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  // Buttons sharing group index 1 act as radio buttons: pressing one raises the other.
  a->Click();
  EXPECT_TRUE(a->Down());
  b->Click();
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  b->Click();  // without AllowAllUp the last one stays down
  EXPECT_TRUE(b->Down());
  b->SetAllowAllUp(true);
  b->Click();
  EXPECT_FALSE(b->Down());
  auto* lone = Add<TSpeedButton>();
  lone->SetDown(true);  // no group: never down
  EXPECT_FALSE(lone->Down());
}

TEST_F(WidgetsTest, FlatSpeedButtonShowsItsFrameOnlyWhileHot) {
  auto* s = Add<TSpeedButton>();
  s->SetFlat(true);
  // A flat button that is not hot paints no frame, so its corner keeps the button face colour.
  EXPECT_EQ(Px(s->PaintToImage(), 0, 0), ColorToRGB(clBtnFace));
  s->CMMouseEnter(nullptr);
  EXPECT_EQ(Px(s->PaintToImage(), 0, 0), ColorToRGB(clBtnHighlight));
}

TEST_F(WidgetsTest, EditKeepsTextWithAndWithoutWidget) {
  auto* edit = Add<TEdit>();
  std::vector<std::string> changes;
  edit->OnChange = [&](TObject*) { changes.push_back(edit->Text()); };
  edit->SetMaxLength(5);
  // MaxLength applies before a widget exists, cutting the text to "abcde" and firing one OnChange.
  edit->SetText("abcdefgh");
  edit->SetPasswordChar('*');
  form_.Show();
  auto* line = static_cast<QLineEdit*>(edit->Widget());
  EXPECT_EQ(line->text().toStdString(), "abcde");
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  line->setText("xy");  // the user typing
  EXPECT_EQ(edit->Text(), "xy");
  // Both the programmatic change and the widget change fire OnChange, in that order.
  EXPECT_EQ(changes, (std::vector<std::string>{"abcde", "xy"}));
  form_.Hide();
}

TEST_F(WidgetsTest, MemoLinesFollowTheWidgetAndBack) {
  auto* memo = Add<TMemo>();
  memo->Lines()->Add("pierwsza");
  memo->Lines()->Add("druga");
  form_.Show();
  auto* editor = static_cast<QPlainTextEdit*>(memo->Widget());
  // The widget shows the lines joined with "\n".
  EXPECT_EQ(editor->toPlainText().toStdString(), "pierwsza\ndruga");
  editor->setPlainText("a\nb\nc");
  EXPECT_EQ(memo->Lines()->Count(), 3);
  // Text ends every line with CRLF, the last one included.
  EXPECT_EQ(memo->Text(), "a\r\nb\r\nc\r\n");
  // The memo claims Return for itself but not Tab.
  EXPECT_TRUE(memo->WantsKey(VK_RETURN));
  EXPECT_FALSE(memo->WantsKey(VK_TAB));
  form_.Hide();
}

TEST_F(WidgetsTest, ComboBoxSelectionAndText) {
  auto* combo = Add<TComboBox>();
  combo->Items()->Add("Bazy danych");
  combo->Items()->Add("Sieci");
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "Sieci");
  combo->SetItemIndex(7);
  // An index outside the items clears the selection to -1.
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetStyle(csDropDownList);
  combo->SetText("sieci");  // found ignoring case
  EXPECT_EQ(combo->ItemIndex(), 1);
  combo->SetText("Grafika");
  EXPECT_EQ(combo->ItemIndex(), -1);
  // In drop-down-list style only item texts are accepted, so an unknown text leaves Text empty.
  EXPECT_EQ(combo->Text(), "");
  form_.Show();
  auto* qt = static_cast<QComboBox*>(combo->Widget());
  EXPECT_EQ(qt->count(), 2);
  EXPECT_FALSE(qt->isEditable());
  // UserSelected stands for the user picking item 0, and it updates both the control and the
  // widget.
  combo->UserSelected(0);
  EXPECT_EQ(combo->Text(), "Bazy danych");
  EXPECT_EQ(qt->currentIndex(), 0);
  EXPECT_EQ(changes, 1);  // only the user's choice fires OnChange
  form_.Hide();
}

TEST_F(WidgetsTest, PageControlShowsOnlyTheActiveSheet) {
  auto* pages = Add<TPageControl>();
  // The sheets are owned by the form but join the control through SetPageControl. The first one
  // added becomes active and fills DisplayRect.
  auto* first = new TTabSheet(&form_);
  first->SetCaption("Pliki");
  first->SetPageControl(pages);
  auto* second = new TTabSheet(&form_);
  second->SetCaption("Zadanie");
  second->SetPageControl(pages);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), first);
  EXPECT_TRUE(first->Visible());
  EXPECT_FALSE(second->Visible());
  EXPECT_EQ(first->BoundsRect(), pages->DisplayRect());
  bool allow = false;
  int changes = 0;
  // OnChanging receives a bool by reference, and leaving it false vetoes the switch.
  pages->OnChanging = [&](TObject*, bool& A) { A = allow; };
  pages->OnChange = [&](TObject*) { ++changes; };
  const TRect tab = pages->TabRect(1);
  // The click lands two pixels inside the rectangle of tab 1.
  pages->HostMouseDown(mbLeft, {}, tab.Left + 2, tab.Top + 2, false);
  EXPECT_EQ(pages->ActivePage(), first);
  allow = true;
  pages->HostMouseDown(mbLeft, {}, tab.Left + 2, tab.Top + 2, false);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_EQ(changes, 1);
  // Deleting the active sheet makes the remaining sheet active again.
  delete second;
  EXPECT_EQ(pages->ActivePage(), first);
  EXPECT_EQ(pages->PageCount(), 1);
}

TEST_F(WidgetsTest, OpenDialogGoesThroughTheHook) {
  TOpenDialog dialog(nullptr);
  dialog.SetFilter("Pliki zrodlowe|*.cpp;*.h|Wszystkie (*.*)|*");
  // Each "description|patterns" pair becomes "description (patterns)" with ";" turned into spaces,
  // and the pairs are joined with ";;".
  EXPECT_EQ(dialog.QtNameFilter(), "Pliki zrodlowe (*.cpp *.h);;Wszystkie (*.*) (*)");
  dialog.SetOptions({ofAllowMultiSelect, ofFileMustExist});
  // The hook replaces the real dialog. The previous hook is kept and restored at the end, so later
  // tests see the earlier behaviour.
  auto previous = SetOpenDialogHook([](TOpenDialog& D) {
    D.Files()->Add("/tmp/a.cpp");
    D.Files()->Add("/tmp/b.h");
    return true;
  });
  EXPECT_TRUE(dialog.Execute());
  // FileName is the first of the chosen files.
  EXPECT_EQ(dialog.FileName(), "/tmp/a.cpp");
  EXPECT_EQ(dialog.Files()->Count(), 2);
  SetOpenDialogHook([](TOpenDialog&) { return false; });
  EXPECT_FALSE(dialog.Execute());
  // A cancelled Execute leaves Files empty.
  EXPECT_EQ(dialog.Files()->Count(), 0);
  SetOpenDialogHook(previous);
}

}  // namespace
