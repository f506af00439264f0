/*
 * Keeps a page control's sheets in a vector plus one active pointer. Every sheet gets the same
 * bounds below a 20-pixel tab row, and only the active sheet is visible. A sheet joins through
 * SetPageControl and leaves through its destructor or another SetPageControl, and each side clears
 * the other's pointer when destroyed. Tabs are measured in the control's font and laid out left to
 * right, so painting and hit testing share TabRect.
 */
#include "framework/gui/page_control.h"

#include <algorithm>

// Hidden until its page control makes it the active page.
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

TTabSheet::~TTabSheet() {
  Destroying();
  // Removing itself keeps pages_ free of a pointer to a destroyed sheet.
  if (page_control_) page_control_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (Value == page_control_) return;
  if (page_control_) page_control_->RemovePage(this);
  page_control_ = Value;
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!page_control_) return -1;
  const auto& p = page_control_->pages_;
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetTabVisible(bool Value) {
  tab_visible_ = Value;
  if (page_control_) page_control_->Invalidate();
}

void TTabSheet::TextChanged() {
  if (page_control_) page_control_->Invalidate();
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

TPageControl::~TPageControl() {
  Destroying();
  // Clears each sheet's back pointer so a sheet destroyed later does not call RemovePage on this
  // control.
  for (TTabSheet* p : pages_) p->page_control_ = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return pages_[Index];
}

void TPageControl::InsertPage(TTabSheet* Page) {
  pages_.push_back(Page);
  if (!active_) SetActivePage(Page);
  Realign();
  Invalidate();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  const auto it = std::find(pages_.begin(), pages_.end(), Page);
  if (it == pages_.end()) return;
  const std::size_t at = static_cast<std::size_t>(it - pages_.begin());
  pages_.erase(it);
  if (active_ == Page) {
    active_ = nullptr;
    // The page that moved into the removed slot becomes active, or else the last one: removing
    // active B from A, B, C activates C, and removing active C activates B. active_ stays null
    // when no pages remain.
    if (!pages_.empty()) SetActivePage(pages_[std::min(at, pages_.size() - 1)]);
  }
  Invalidate();
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? pages_[Value] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Page) {
  // Sheets of another control are ignored; neither this nor SetActivePageIndex fires OnChanging or
  // OnChange.
  if (Page == active_ || (Page && Page->page_control_ != this)) return;
  active_ = Page;
  ShowActive();
  Invalidate();
}

void TPageControl::ShowActive() {
  for (TTabSheet* p : pages_) p->SetVisible(p == active_);
}

TRect TPageControl::DisplayRect() const {
  TRect r = ClientRect();
  r.Top += TabHeight();
  // A client rectangle of (0, 0, 289, 193) gives (2, 22, 287, 191).
  InflateRect(r, -2, -2);
  return r;
}

void TPageControl::AlignControls(TRect& R) {
  R = DisplayRect();
  for (TTabSheet* p : pages_) p->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  TWinControl::AlignControls(R);
}

TRect TPageControl::TabRect(int Index) {
  canvas_.Font()->Assign(Font());
  int x = 2;
  for (int i = 0; i < PageCount(); ++i) {
    if (!pages_[i]->TabVisible()) {
      if (i == Index) return {};
      continue;
    }
    TRect calc = Rect(0, 0, 0, 0);
    // Tab width is text width plus 12 pixels, so a caption 30 pixels wide at x = 2 gives (2, 2,
    // 44, 20) and the next tab starts at 44.
    canvas_.DrawText(pages_[i]->Caption(), calc, DT_CALCRECT | DT_SINGLELINE);
    const TRect r = Rect(x, 2, x + calc.Width() + 12, TabHeight());
    if (i == Index) return r;
    x = r.Right;
  }
  return {};
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  for (int i = 0; i < PageCount(); ++i) {
    // Clicking the active tab does nothing; OnChanging can veto the switch, and OnChange runs only
    // after the page has changed.
    if (!PtInRect(TabRect(i), {X, Y}) || pages_[i] == active_) continue;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    SetActivePage(pages_[i]);
    if (OnChange) OnChange(this);
    return;
  }
}

void TPageControl::Paint() {
  TRect body = ClientRect();
  body.Top += TabHeight();
  canvas_.DrawEdge(body, EDGE_RAISED, BF_RECT | BF_SOFT);
  for (int i = 0; i < PageCount(); ++i) {
    TRect tab = TabRect(i);
    if (IsRectEmpty(tab)) continue;
    if (pages_[i] == active_) {
      // The active tab grows by 2 pixels on each side and reaches one pixel below the tab row;
      // tabs are drawn after the body edge, so it covers that edge.
      InflateRect(tab, 2, 2);
      tab.Bottom = TabHeight() + 1;
    }
    canvas_.Brush()->SetColor(Color());
    canvas_.FillRect(tab);
    canvas_.DrawEdge(tab, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
    canvas_.Brush()->SetStyle(bsClear);
    canvas_.DrawText(pages_[i]->Caption(), tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}
