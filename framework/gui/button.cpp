/*
 * Runs a push button's input, drawing and default-button state. Mouse and Space input only set the
 * pressed flag and repaint; Enter while focused, Space released while still pressed, and Enter or
 * Escape passed down as dialog keys all end in Click, which first hands ModalResult to the parent
 * form. Whether the button is drawn as the default one is kept in is_default_ and recomputed by
 * FocusChanged, which BroadcastFocusChanged calls for every button under a control. Paint packs
 * the state into a TDrawItemStruct, so a descendant that replaces DrawItem gets the same inputs.
 */
#include "framework/gui/button.h"

#include "framework/gui/custom_form.h"
#include "framework/gui/theme_services.h"

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

// A change re-runs the default rule against the form's active control, or against no control when
// the button has no parent form.
void TButton::SetDefault(bool Value) {
  if (Value == default_) return;
  default_ = Value;
  TCustomForm* form = GetParentForm(this);
  FocusChanged(form ? form->ActiveControl() : nullptr);
}

void TButton::Click() {
  // The form's result is set before the inherited Click runs; mrNone leaves the form's result
  // untouched.
  if (TCustomForm* form = GetParentForm(this); form && modal_result_ != mrNone)
    form->SetModalResult(modal_result_);
  TWinControl::Click();
}

bool TButton::DialogKey(TKey Key) {
  if ((Key == VK_RETURN && default_) || (Key == VK_ESCAPE && cancel_)) {
    // A button that cannot take the focus returns false, so the key is offered to other handlers.
    if (!CanFocus()) return false;
    Click();
    return true;
  }
  return TWinControl::DialogKey(Key);
}

// Only Enter is claimed, so it reaches KeyDown, which turns it into a click.
bool TButton::WantsKey(TKey Key) const { return Key == VK_RETURN; }

void TButton::SetButtonStyle(bool ADefault) {
  if (ADefault == is_default_) return;
  is_default_ = ADefault;
  Invalidate();
}

void TButton::FocusChanged(const TWinControl* Focused) {
  // Example: with an edit focused, a Default button is drawn as default; with another button
  // focused it is not; with nothing focused the cast of nullptr fails, so the Default button is.
  SetButtonStyle(Focused == this || (default_ && !dynamic_cast<const TButton*>(Focused)));
}

void BroadcastFocusChanged(TWinControl* Root, const TWinControl* Focused) {
  for (int i = 0; i < Root->ControlCount(); ++i) {
    // A button is also a windowed control, so the next line recurses into its children too.
    if (auto* b = dynamic_cast<TButton*>(Root->Controls(i))) b->FocusChanged(Focused);
    if (auto* w = dynamic_cast<TWinControl*>(Root->Controls(i))) BroadcastFocusChanged(w, Focused);
  }
}

void TButton::DoEnter() { TWinControl::DoEnter(); }

void TButton::DoExit() {
  // Losing the focus drops the pressed look, so KeyUp of a Space pressed before leaving does not
  // click.
  SetPressed(false);
  TWinControl::DoExit();
}

void TButton::SetPressed(bool Value) {
  if (Value == pressed_) return;
  pressed_ = Value;
  Invalidate();
}

void TButton::Paint() {
  TDrawItemStruct item;
  item.Canvas = &canvas_;
  item.rcItem = ClientRect();
  if (pressed_) item.itemState |= ODS_SELECTED;
  if (Focused()) item.itemState |= ODS_FOCUS;
  if (!Enabled()) item.itemState |= ODS_DISABLED;
  DrawItem(item);
}

void TButton::DrawItem(const TDrawItemStruct& Item) {
  TCanvas& c = *Item.Canvas;
  TRect r = Item.rcItem;
  const bool pressed = Item.itemState & ODS_SELECTED;
  if (ThemeServices()->ThemesEnabled()) {
    // The state is chosen in this order: disabled, then pressed, then default, then normal.
    TThemedButton e = !Enabled()    ? tbPushButtonDisabled
                      : pressed     ? tbPushButtonPressed
                      : is_default_ ? tbPushButtonDefaulted
                                    : tbPushButtonNormal;
    ThemeServices()->DrawElement(c, ThemeServices()->GetElementDetails(e), r);
    // The caption goes inside the theme's content rectangle.
    r = ThemeServices()->ContentRect(ThemeServices()->GetElementDetails(e), r);
  } else {
    // The classic default look is a one-pixel clWindowFrame border, with the push face drawn one
    // pixel further in.
    if (is_default_) {
      c.Brush()->SetColor(clWindowFrame);
      c.FrameRect(r);
      InflateRect(r, -1, -1);
    }
    c.DrawFrameControl(r, DFC_BUTTON,
                       DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
    // A pressed face moves its caption one pixel right and down.
    if (pressed) OffsetRect(r, 1, 1);
  }
  c.Brush()->SetStyle(bsClear);
  c.Font()->SetColor(Enabled() ? clBtnText : clGrayText);
  c.DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if ((Item.itemState & ODS_FOCUS)) {
    // The focus rectangle is inset 4 pixels from the full item rectangle, not from the rectangle
    // shrunk by the frame.
    TRect f = Item.rcItem;
    InflateRect(f, -4, -4);
    c.DrawFocusRect(f);
  }
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    // The button takes the focus before showing pressed, but only when it sits on a form.
    if (CanFocus() && !Focused() && GetParentForm(this)) SetFocus();
    SetPressed(true);
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, int X, int Y) {
  // While the left button is held, the pressed look follows whether the pointer is inside the
  // client area.
  if (ControlState().Contains(csLButtonDown)) SetPressed(PtInRect(ClientRect(), {X, Y}));
  TWinControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) SetPressed(false);
  TWinControl::MouseUp(Button, Shift, X, Y);
}

void TButton::KeyDown(TKey& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  if (Key == VK_RETURN) {
    // Zeroing Key stops later handlers from acting on this Enter.
    Key = 0;
    Click();
  } else if (Key == VK_SPACE) {
    SetPressed(true);
  }
}

void TButton::KeyUp(TKey& Key, TShiftState Shift) {
  TWinControl::KeyUp(Key, Shift);
  // Space clicks only if the button is still pressed, so a press cancelled by losing the focus
  // gives no click.
  if (Key == VK_SPACE && pressed_) {
    SetPressed(false);
    Click();
  }
}
