/*
 * Implements TSpeedButton's state and painting. SetDown keeps Down and raises the other down
 * buttons of the same group among the parent's controls, and Click passes through SetDown before
 * the inherited click. The mouse handlers only track pressing and hover and repaint. Paint draws
 * the frame, then the glyph image for the current state and the caption, at the positions
 * CalcButtonLayout gives.
 */
#include "framework/gui/speed_button.h"

#include "framework/gui/win_control.h"

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  // Any change to the glyph bitmap repaints the button.
  glyph_->OnChange = [this](TObject*) { Invalidate(); };
}

void TSpeedButton::SetFlat(bool Value) {
  flat_ = Value;
  Invalidate();
}

void TSpeedButton::SetDown(bool Value) {
  // A button with GroupIndex 0 can never stay down.
  if (group_index_ == 0) Value = false;
  if (Value == down_) return;
  if (!Value && !allow_all_up_) return;  // the group keeps one button down
  down_ = Value;
  // Only buttons of the same group under the same parent are raised, and their down_ is set
  // directly so their own SetDown rules do not run.
  if (Value && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
      if (other && other != this && other->group_index_ == group_index_ && other->down_) {
        other->down_ = false;
        other->Invalidate();
      }
    }
  }
  Invalidate();
}

void TSpeedButton::SetGlyph(const TBitmap* Value) {
  glyph_->Assign(Value);
  // NumGlyphs follows the bitmap only when its width is 1 to 4 times its height. A 64 by 16 strip
  // gives 4 images, while 80 by 16 leaves NumGlyphs as it was; empty bitmaps are skipped before
  // the division.
  if (Value && !Value->Empty() && Value->Width() % Value->Height() == 0) {
    const int n = Value->Width() / Value->Height();
    if (n >= 1 && n <= 4) num_glyphs_ = n;
  }
}

void TSpeedButton::SetNumGlyphs(int Value) {
  num_glyphs_ = std::clamp(Value, 1, 4);
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  layout_ = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  // Any value below -1 becomes -1.
  margin_ = std::max(-1, Value);
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  spacing_ = Value;
  Invalidate();
}

void TSpeedButton::Click() {
  // In a group, a down button goes up only with AllowAllUp; otherwise SetDown(true) on a down
  // button changes nothing, and an up button goes down.
  if (group_index_ != 0) SetDown(down_ ? !allow_all_up_ : true);
  TControl::Click();
}

void TSpeedButton::CMMouseEnter(TControl* FromChild) {
  TControl::CMMouseEnter(FromChild);
  // A set FromChild means the mouse moved between this control and a child, so hover stays as it
  // is; a disabled button ignores entering.
  if (!FromChild && !mouse_in_ && Enabled()) {
    mouse_in_ = true;
    // Only a flat button's look depends on hover.
    if (flat_) Invalidate();
  }
}

void TSpeedButton::CMMouseLeave(TControl* FromChild) {
  TControl::CMMouseLeave(FromChild);
  if (!FromChild && mouse_in_) {
    mouse_in_ = false;
    if (flat_) Invalidate();
  }
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    pressing_ = true;
    Invalidate();
  }
  TControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // pressing_ clears only on a left release, so the sunken look lasts while the left button is
  // held.
  if (Button == mbLeft && pressing_) {
    pressing_ = false;
    Invalidate();
  }
  TControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::Paint() {
  TCanvas& c = canvas_;
  TRect r = ClientRect();
  // Sunken while pressed or down. A flat button that is up and not hovered draws no frame, yet its
  // area still shrinks by one pixel on each side.
  const bool sunken = pressing_ || down_;
  if (!flat_ || sunken || mouse_in_)
    c.DrawEdge(r, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  else
    InflateRect(r, -1, -1);
  // In choosing the glyph image, disabled wins over down, and down over a press in progress.
  const TButtonState state = !Enabled()  ? bsDisabled
                             : down_     ? bsExclusive
                             : pressing_ ? bsDown
                                         : bsUp;
  TButtonLayoutInput in;
  in.Client = r;
  // Sunken content shifts one pixel right and down.
  in.Offset = sunken ? Point(1, 1) : Point(0, 0);
  in.Caption = Caption();
  in.Layout = layout_;
  in.Margin = margin_;
  in.Spacing = spacing_;
  // Each glyph image is the bitmap width divided by NumGlyphs; a 64-wide strip with 4 images gives
  // 16.
  if (!glyph_->Empty()) in.GlyphSize = {glyph_->Width() / num_glyphs_, glyph_->Height()};
  const TButtonLayoutResult layout = CalcButtonLayout(c, in);
  TGlyphStateImage img = CreateGlyphStateImage(*glyph_, num_glyphs_, state);
  if (img.Bitmap)
    c.DrawImage(layout.GlyphPos.X, layout.GlyphPos.Y, img.Bitmap->MaskedImage(img.MaskColor));
  c.Brush()->SetStyle(bsClear);
  TRect text = layout.TextBounds;
  c.Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
  c.DrawText(Caption(), text, DT_CENTER | DT_VCENTER);
}
