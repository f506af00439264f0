// TBitBtn: a push button with a glyph beside its caption. Kind gives the standard buttons (OK,
// Cancel, Help, Yes, No, Close, Abort, Retry, Ignore, All) their caption, glyph, modal result and
// default/cancel role; Glyph with NumGlyphs cells, Layout, Margin, Spacing and WordWrap place the
// picture and text. Drawn through DrawItem, the owner-draw hook descendants replace.
// Main thread only.
#pragma once

#include <memory>

#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/button_glyph.h"
#include "framework/gui/button_layout.h"

enum TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  std::string ClassName() const override { return "TBitBtn"; }

  TBitBtnKind Kind() const { return kind_; }
  // Sets caption, glyph, modal result and the default (OK, Yes) or cancel (Cancel, No) role.
  void SetKind(TBitBtnKind Value);
  TBitmap* Glyph() { return glyph_.get(); }
  const TBitmap* Glyph() const { return glyph_.get(); }
  // Copies Value; NumGlyphs becomes width / height when that is a whole number from 1 to 4.
  void SetGlyph(const TBitmap* Value);
  int NumGlyphs() const { return num_glyphs_; }
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool Value);
  TButtonStyle Style() const { return style_; }
  void SetStyle(TButtonStyle Value) { style_ = Value; }

  void Click() override;

 protected:
  void DrawItem(const TDrawItemStruct& Item) override;
  // Called when the glyph or its cell count changed (state images must be made again).
  virtual void GlyphChanged();
  // Draws glyph and caption laid out in Client; the disabled caption is engraved.
  void DrawGlyphAndCaption(TCanvas& Canvas, const TRect& Client, TPoint Offset, TButtonState State,
                           bool Themed);
  // Draws the glyph image of State at P. The default draws the cell straight from the source.
  virtual void DrawGlyph(TCanvas& Canvas, TPoint P, TButtonState State);
  // DT_* flags for the caption (right-to-left reading, word break).
  unsigned CaptionFlags() const;
  TSize GlyphSize() const;

 private:
  TBitBtnKind kind_ = bkCustom;
  std::unique_ptr<TBitmap> glyph_;
  int num_glyphs_ = 1;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  bool word_wrap_ = false;
  TButtonStyle style_ = bsAutoDetect;
};

// The standard glyph of a kind (16 x 16, one cell, olive background); empty for bkCustom.
std::unique_ptr<TBitmap> StandardGlyph(TBitBtnKind Kind);
