// TSpeedButton: a tool button painted by the control (no focus): Flat (the frame shows only while
// the mouse is over it or it is down), GroupIndex with Down and AllowAllUp (radio-like groups
// among the parent's speed buttons), and a glyph with the bitmap-button layout rules.
// Main thread only.
#pragma once

#include <memory>

#include "framework/gui/bitmap.h"
#include "framework/gui/button_glyph.h"
#include "framework/gui/button_layout.h"
#include "framework/gui/control.h"

class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  std::string ClassName() const override { return "TSpeedButton"; }

  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  int GroupIndex() const { return group_index_; }
  void SetGroupIndex(int Value) { group_index_ = Value; }
  bool Down() const { return down_; }
  // In a group, pressing one button raises the others; AllowAllUp lets the last one go up.
  void SetDown(bool Value);
  bool AllowAllUp() const { return allow_all_up_; }
  void SetAllowAllUp(bool Value) { allow_all_up_ = Value; }
  TBitmap* Glyph() { return glyph_.get(); }
  void SetGlyph(const TBitmap* Value);
  int NumGlyphs() const { return num_glyphs_; }
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  bool MouseInControl() const { return mouse_in_; }

  void Click() override;
  void CMMouseEnter(TControl* FromChild) override;
  void CMMouseLeave(TControl* FromChild) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  std::unique_ptr<TBitmap> glyph_;
  bool flat_ = false;
  int group_index_ = 0;
  bool down_ = false;
  bool allow_all_up_ = false;
  bool pressing_ = false;
  bool mouse_in_ = false;
  int num_glyphs_ = 1;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
};
