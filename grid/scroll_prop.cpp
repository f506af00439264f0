/*
 * Holds the grid's scroll-bar settings and reports each change through OnChange, tagged with what
 * it affects. The colour and the style can follow the parent. ParentColor pins the colour to
 * clBtnHighlight, and ParentStyle derives the style from the FixedStyle the grid passes in through
 * FixedStyleChanged. An explicit SetColor or SetStyle turns the matching following off.
 */
#include "grid/scroll_prop.h"

TScrollBarStyle ScrollBarStyleOf(TFixedStyle Style) {
  switch (Style) {
    case fsNice:
    case fsGreat:
    case fsFine:
      return ssFlat;
    case fsFlat:
    case fsGray:
    case fsMild:
      return ssHotTrack;
    default:
      return ssRegular;
  }
}

void TQScrollProp::Assign(const TPersistent* Source) {
  const auto* s = dynamic_cast<const TQScrollProp*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  auto_hidden_ = s->auto_hidden_;
  auto_stretch_ = s->auto_stretch_;
  color_ = s->color_;
  parent_color_ = s->parent_color_;
  parent_style_ = s->parent_style_;
  // fixed_style_ is not copied, so a followed style is derived from this object's own FixedStyle,
  // not the source's.
  style_ = parent_style_ ? ScrollBarStyleOf(fixed_style_) : s->style_;
  thumb_bar_ = s->thumb_bar_;
  win_xp_mode_ = s->win_xp_mode_;
  Changed(spcBars);
  Changed(spcLook);
}

void TQScrollProp::Changed(TScrollPropChange Change) {
  if (OnChange) OnChange(this, Change);
}

void TQScrollProp::SetAutoHidden(TScrollStyle Value) {
  if (auto_hidden_ == Value) return;
  auto_hidden_ = Value;
  Changed(spcBars);
}

void TQScrollProp::SetAutoStretch(bool Value) {
  if (auto_stretch_ == Value) return;
  auto_stretch_ = Value;
  Changed(spcAutoStretch);
}

void TQScrollProp::SetColor(TColor Value) {
  // Following is dropped even when the colour is unchanged.
  parent_color_ = false;
  if (color_ == Value) return;
  color_ = Value;
  Changed(spcLook);
}

void TQScrollProp::SetParentColor(bool Value) {
  if (parent_color_ == Value) return;
  parent_color_ = Value;
  // Turning following off leaves the colour as it is.
  if (Value && color_ != clBtnHighlight) {
    color_ = clBtnHighlight;
    Changed(spcLook);
  }
}

void TQScrollProp::SetParentStyle(bool Value) {
  if (parent_style_ == Value) return;
  parent_style_ = Value;
  // Turning following on derives at once, so fsGray gives ssHotTrack; turning it off keeps the
  // current style.
  if (Value) FixedStyleChanged(fixed_style_);
}

void TQScrollProp::SetStyle(TScrollBarStyle Value) {
  parent_style_ = false;
  if (style_ == Value) return;
  style_ = Value;
  Changed(spcLook);
}

void TQScrollProp::SetThumbBar(TScrollStyle Value) {
  if (thumb_bar_ == Value) return;
  thumb_bar_ = Value;
  Changed(spcBars);
}

void TQScrollProp::SetWinXPMode(bool Value) {
  if (win_xp_mode_ == Value) return;
  win_xp_mode_ = Value;
  Changed(spcWinXPMode);
}

void TQScrollProp::FixedStyleChanged(TFixedStyle Value) {
  // Recorded even when not following, so a later SetParentStyle(true) derives from the grid's
  // current FixedStyle.
  fixed_style_ = Value;
  if (!parent_style_) return;
  const TScrollBarStyle derived = ScrollBarStyleOf(Value);
  if (style_ == derived) return;
  style_ = derived;
  Changed(spcLook);
}
