/*
 * Keeps a control's direct children in controls_ and its windowed children, in tab order, in
 * tab_list_; TControl fills both lists through InsertControl and RemoveControl. A change of client
 * size first moves anchored children and then runs AlignControls through Realign. A flag and the
 * loading and destroying states keep Realign from nesting or running early. Focus, dialog keys and
 * Tab order all walk tab_list_, while the parent form holds the active control.
 */
#include "framework/gui/win_control.h"

#include <QWidget>
#include <algorithm>

#include "framework/gui/custom_form.h"

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  SetControlStyle(ControlStyle() | TControlStyle{csAcceptsControls});
}

TWinControl::~TWinControl() {
  Destroying();
  // Children are owned through the owner tree, not by their parent: let them go first.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
  if (TCustomForm* form = GetParentForm(this)) form->ControlRemoving(this);
}

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return controls_[Index];
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* Control) {
  controls_.push_back(Control);
  // Only windowed children join tab_list_, and they are appended, so a new child comes last in Tab
  // order.
  if (auto* w = dynamic_cast<TWinControl*>(Control)) tab_list_.push_back(w);
}

void TWinControl::RemoveControl(TControl* Control) {
  // The form is told before the lists change, while the control still sits under this parent.
  // Afterwards the remaining aligned children close the gap.
  if (TCustomForm* form = GetParentForm(this)) form->ControlRemoving(Control);
  std::erase(controls_, Control);
  std::erase(tab_list_, static_cast<TControl*>(Control));
  Realign();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int oldW = ClientWidth(), oldH = ClientHeight();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A move that keeps the client size leaves the children where they are.
  if (ClientWidth() != oldW || ClientHeight() != oldH) {
    ApplyAnchors(oldW, oldH);
    Realign();
  }
}

// Children anchored to the right or bottom keep their distance to that edge; anchored to both
// sides of an axis they stretch.
void TWinControl::ApplyAnchors(int OldWidth, int OldHeight) {
  // Example: the client width goes from 200 to 300 (dw 100). A child at Left 50 anchored only
  // right moves to 150; anchored left and right it grows 100 wider; with neither horizontal anchor
  // it moves by dw / 2 to 100, staying centred. Odd changes round toward zero.
  const int dw = ClientWidth() - OldWidth, dh = ClientHeight() - OldHeight;
  for (TControl* c : controls_) {
    if (c->Align() != alNone) continue;
    const TAnchors a = c->Anchors();
    int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    if (a.Contains(akRight)) {
      if (a.Contains(akLeft))
        w += dw;
      else
        l += dw;
    } else if (!a.Contains(akLeft)) {
      l += dw / 2;
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop))
        h += dh;
      else
        t += dh;
    } else if (!a.Contains(akTop)) {
      t += dh / 2;
    }
    c->SetBounds(l, t, w, h);
  }
}

void TWinControl::Realign() {
  if (aligning_ || ComponentState().Contains(csDestroying) || ComponentState().Contains(csLoading))
    return;
  // Set before laying out because a child's SetBounds can call back into Realign. The catch clears
  // it again so that a throwing layout does not block every later one.
  aligning_ = true;
  TRect r = ClientRect();
  try {
    AlignControls(r);
  } catch (...) {
    aligning_ = false;
    throw;
  }
  aligning_ = false;
}

void TWinControl::ScrollBy(int DeltaX, int DeltaY, const TRect& Band) {
  QWidget* w = Widget();
  if (!w || (DeltaX == 0 && DeltaY == 0) || IsRectEmpty(Band)) return;
  w->scroll(DeltaX, DeltaY, ToQRect(Band) & w->rect());
}

void TWinControl::AlignControls(TRect& R) {
  auto placed = [&](TAlign A) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->Align() == A && c->Visible()) list.push_back(c);
    // The sort keys keep the current stacking. Top and left children sort by their near edge,
    // bottom and right ones by their far edge negated, so the one nearest its edge goes first.
    // stable_sort leaves ties in list order.
    auto key = [A](const TControl* c) {
      switch (A) {
        case alTop:
          return c->Top();
        case alBottom:
          return -(c->Top() + c->Height());
        case alLeft:
          return c->Left();
        case alRight:
          return -(c->Left() + c->Width());
        default:
          return 0;
      }
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
    return list;
  };
  // Sides are taken in the order top, bottom, left, right, client, each shrinking R. In a 300x200
  // client with a 30-high top, a 20-high bottom and a 50-wide left child, these land at
  // (0,0,300,30), (0,180,300,20) and (0,30,50,150), and an alClient child fills (50,30,250,150).
  for (TControl* c : placed(alTop)) {
    c->SetBounds(R.Left, R.Top, R.Width(), c->Height());
    R.Top += c->Height();
  }
  for (TControl* c : placed(alBottom)) {
    R.Bottom -= c->Height();
    c->SetBounds(R.Left, R.Bottom, R.Width(), c->Height());
  }
  for (TControl* c : placed(alLeft)) {
    // Once earlier children have used up R, its height can go negative, so it is clamped to 0.
    c->SetBounds(R.Left, R.Top, c->Width(), std::max(0, R.Height()));
    R.Left += c->Width();
  }
  for (TControl* c : placed(alRight)) {
    R.Right -= c->Width();
    c->SetBounds(R.Right, R.Top, c->Width(), std::max(0, R.Height()));
  }
  // Every visible alClient child gets the same remaining rectangle.
  for (TControl* c : placed(alClient))
    c->SetBounds(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height()));
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tab_list_;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!Parent()) return;
  auto& list = Parent()->tab_list_;
  std::erase(list, this);
  // The value is clamped after this control is removed, so 10 among three siblings makes it last
  // (3) and a negative value makes it first.
  Value = std::clamp(Value, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + Value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* c : tab_list_) {
    // Children of a control without TabStop are still walked, depth first, right after it.
    if (c->TabStop()) List.push_back(c);
    c->GetTabOrderList(List);
  }
}

// The form itself may still be hidden: its active control is focused when it shows.
bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  // Without a parent form the walk goes up to the root.
  for (const TControl* c = this; c && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  const TCustomForm* form = GetParentForm(this);
  return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (TCustomForm* form = GetParentForm(this)) form->SetActiveControl(this);
}

bool TWinControl::WantsKey(TKey) const { return false; }

bool TWinControl::DialogKey(TKey Key) {
  // Children are asked in tab order, skipping hidden or disabled ones, and the first to take the
  // key ends the search.
  for (TWinControl* c : tab_list_)
    if (c->Visible() && c->Enabled() && c->DialogKey(Key)) return true;
  return false;
}

void TWinControl::HostKeyDown(TKey& Key, TShiftState Shift) { KeyDown(Key, Shift); }

void TWinControl::HostKeyUp(TKey& Key, TShiftState Shift) { KeyUp(Key, Shift); }

void TWinControl::HostKeyPress(char& Key) { KeyPress(Key); }

void TWinControl::KeyDown(TKey& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(TKey& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* c : controls_) c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  for (TControl* c : controls_) c->ParentColorChanged();
}

void TWinControl::CreateHandleTree() {
  Handle();
  for (TControl* c : controls_) c->CreateHandleTree();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}
