/*
 * Applies the header's scroll bar rules to TScrollInfo values. Normalized clamps page and
 * position, and Visible, QtMaximum and ScrollCommandTarget work on its copy, so callers may pass
 * any raw state.
 */
#include "framework/gui/scroll_info.h"

#include <algorithm>

// Example: Min 0, Max 99, Page 10 gives 90; Page 0 counts as 1 and gives 99.
int TScrollInfo::MaxPos() const { return std::max(Min, Max - std::max(Page - 1, 0)); }

bool TScrollInfo::Visible() const {
  const TScrollInfo n = Normalized();
  return n.Max > n.Min && (n.Page == 0 || n.Page <= n.Max - n.Min);
}

TScrollInfo TScrollInfo::Normalized() const {
  TScrollInfo r = *this;
  if (r.Max < r.Min) r.Max = r.Min;
  r.Page = std::clamp(r.Page, 0, r.Max - r.Min + 1);
  r.Pos = std::clamp(r.Pos, r.Min, r.MaxPos());
  return r;
}

int TScrollInfo::QtMaximum() const {
  const TScrollInfo n = Normalized();
  // Qt's maximum leaves the page out: Min 0, Max 99, Page 10 gives 90, the same as MaxPos.
  return std::max(n.Min, n.Max - std::max(n.Page, 1) + 1);
}

int ScrollCommandTarget(const TScrollInfo& Info, TScrollCode Code, int ThumbPos, int LineStep) {
  const TScrollInfo n = Info.Normalized();
  const int page = std::max(n.Page, 1);
  int pos = n.Pos;
  switch (Code) {
    case scLineUp:
      pos -= LineStep;
      break;
    case scLineDown:
      pos += LineStep;
      break;
    case scPageUp:
      pos -= page;
      break;
    case scPageDown:
      pos += page;
      break;
    case scPosition:
    case scTrack:
      pos = ThumbPos;
      break;
    case scTop:
      pos = n.Min;
      break;
    case scBottom:
      pos = n.MaxPos();
      break;
    case scEndScroll:
      break;
  }
  return std::clamp(pos, n.Min, n.MaxPos());
}
