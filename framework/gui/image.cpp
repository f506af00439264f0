/*
 * Paints a TBitmap at its own size at the top-left, centred, or stretched over the client area.
 * Each setting change and each change of the picture repaints the control.
 */
#include "framework/gui/image.h"

TImage::TImage(TComponent* AOwner) : TControl(AOwner), picture_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 105, 105);
  picture_->OnChange = [this](TObject*) { Invalidate(); };
}

void TImage::SetStretch(bool Value) {
  stretch_ = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  center_ = Value;
  Invalidate();
}

TRect TImage::DestRect() const {
  if (stretch_) return ClientRect();
  const int w = picture_->Width(), h = picture_->Height();
  // Centring can give negative offsets: in a width of 100, a 40-pixel picture starts at 30 and a
  // 140-pixel one at -20.
  if (center_) return Bounds((Width() - w) / 2, (Height() - h) / 2, w, h);
  return Bounds(0, 0, w, h);
}

void TImage::Paint() {
  if (picture_->Empty()) return;
  const TRect r = DestRect();
  if (stretch_)
    canvas_.StretchDraw(r, *picture_);
  else
    canvas_.Draw(r.Left, r.Top, *picture_);
}
