// TKmBitBtn: the styled bitmap push button. With the platform theme it draws a themed push button
// with glyph and caption; without it, the classic frame, glyph and caption, and then its Gradient
// laid under the face (only button-face pixels are replaced, so glyph, caption and edges stay).
// It tracks the mouse (hot look) through the mouse-enter and mouse-leave notifications. Glyph
// state images are made on first paint and shared through the glyph cache. Main thread only.
#pragma once

#include <array>
#include <memory>

#include "controls/km_gradient.h"
#include "framework/gui/bit_btn.h"

class TKmGlyphList;

class TKmBitBtn : public TBitBtn {
 public:
  explicit TKmBitBtn(TComponent* AOwner);
  ~TKmBitBtn() override;
  std::string ClassName() const override { return "TKmBitBtn"; }

  TKmGradient* Gradient() { return gradient_.get(); }
  // Copies Value's fields into the button's own gradient.
  void SetGradient(const TKmGradient* Value);
  bool Fine() const { return fine_; }
  void SetFine(bool Value);
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  bool MouseInControl() const { return mouse_in_control_; }

  void SetButtonStyle(bool ADefault) override;
  void CMMouseEnter(TControl* FromChild) override;
  void CMMouseLeave(TControl* FromChild) override;

  // The slot of State's image in GlyphList(); -1 before it is made.
  int GlyphImageIndex(TButtonState State) const { return image_index_[State]; }
  TKmGlyphList* GlyphList() const { return glyph_list_; }

 protected:
  void DrawItem(const TDrawItemStruct& Item) override;
  void DrawGlyph(TCanvas& Canvas, TPoint P, TButtonState State) override;
  void GlyphChanged() override;

 private:
  void DrawThemed(const TDrawItemStruct& Item, bool Pressed, bool Default, bool Focused);
  void DrawClassic(const TDrawItemStruct& Item, bool Pressed, bool Default, bool Focused);
  int MakeGlyphImage(TButtonState State);
  void ReleaseGlyphImages();
  // Whether entering or leaving changes the look.
  bool HotLookChanges() const;

  std::unique_ptr<TKmGradient> gradient_;
  bool fine_ = false;
  bool flat_ = false;
  bool mouse_in_control_ = false;
  bool is_default_ = false;
  TKmGlyphList* glyph_list_ = nullptr;
  std::array<int, 4> image_index_{-1, -1, -1, -1};
};
