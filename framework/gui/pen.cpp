/*
 * Holds the pen settings and calls OnChange on each real change; setting a value equal to the
 * current one fires nothing.
 */
#include "framework/gui/pen.h"

#include <algorithm>

void TPen::Assign(const TPersistent* Source) {
  if (const auto* p = dynamic_cast<const TPen*>(Source)) {
    color_ = p->color_;
    width_ = p->width_;
    style_ = p->style_;
    mode_ = p->mode_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == color_) return;
  color_ = Value;
  Changed();
}

void TPen::SetWidth(int Value) {
  // Widths below 1 become 1, so SetWidth(0) on a default pen changes nothing.
  Value = std::max(1, Value);
  if (Value == width_) return;
  width_ = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == style_) return;
  style_ = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == mode_) return;
  mode_ = Value;
  Changed();
}

void TPen::Changed() {
  if (OnChange) OnChange(this);
}
