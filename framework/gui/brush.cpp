#include "framework/gui/brush.h"

void TBrush::Assign(const TPersistent* Source) {
  if (const auto* b = dynamic_cast<const TBrush*>(Source)) {
    color_ = b->color_;
    style_ = b->style_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  if (Value == color_ && style_ == bsSolid) return;
  color_ = Value;
  // Choosing a colour makes a cleared brush solid again, as the platform does.
  style_ = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == style_) return;
  style_ = Value;
  Changed();
}

void TBrush::Changed() {
  if (OnChange) OnChange(this);
}
