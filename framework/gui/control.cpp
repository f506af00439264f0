/*
 * TControl keeps all of its state in fields and copies it into a widget only when one exists.
 * Handle makes the widget on first use, puts it under the parent's widget and replays geometry,
 * enabled state, cursor and visibility before WidgetCreated. Setters return early when nothing
 * changes, store the value, push it to the widget, ask the parent to Realign and raise a change
 * virtual. Mouse input enters through the Host* methods, which track click state and the drag,
 * then dispatch to overridable handlers and events. PaintWindow binds canvas_ to an image for the
 * length of one paint.
 */
#include "framework/gui/control.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPainter>
#include <QWidget>

#include "framework/gui/application.h"
#include "framework/gui/control_drag.h"
#include "framework/gui/control_host.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/popup_menu.h"
#include "framework/gui/screen.h"
#include "framework/gui/win_control.h"

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Changing the font directly makes it the control's own, so it stops following the parent.
  font_.OnChange = [this](TObject*) {
    parent_font_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  // The drag, the application and the parent drop their references before the widget itself is
  // freed last.
  Destroying();
  DragControlDestroying(this);
  if (auto* host = dynamic_cast<TControlHost*>(widget_.get())) host->Detach();
  if (TApplication* app = ApplicationIfExists()) app->ControlDestroying(this);
  if (parent_) parent_->RemoveControl(this);
  DestroyWidget();
}

void TControl::DestroyWidget() {
  if (!widget_) return;
  widget_->hide();
  // The widget is unparented before deletion, so its former parent widget no longer holds it.
  widget_->setParent(nullptr);
  widget_.reset();
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == parent_) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  parent_ = nullptr;
  // The widget leaves its old parent even when AParent is null, so a control taken out of its
  // parent keeps its widget, unparented.
  if (widget_) widget_->setParent(nullptr);
  if (!AParent) return;
  AParent->InsertControl(this);
  parent_ = AParent;
  // Inherits font and colour from the new parent before any widget is made.
  ParentFontChanged();
  ParentColorChanged();
  // Widgets are created only if the new parent already has one; otherwise that happens later,
  // through the parent.
  if (AParent->HandleAllocated()) CreateHandleTree();
  AParent->Realign();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Negative sizes become 0.
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  // A call that changes nothing causes neither a Realign nor a Resize.
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
  const bool resized = AWidth != width_ || AHeight != height_;
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  ApplyGeometry();
  if (parent_ && align_ != alNone) parent_->Realign();
  // Resize runs only on a change of size, not on a move, and only after the geometry has been
  // applied.
  if (resized) Resize();
}

void TControl::ApplyGeometry() {
  if (!widget_) return;
  // A top-level window keeps its on-screen position; only its size is applied.
  if (widget_->isWindow())
    widget_->resize(width_, height_);
  else
    widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetAlign(TAlign Value) {
  if (Value == align_) return;
  align_ = Value;
  // alClient sets all four anchors; other alignments leave the anchors as they were.
  if (Value == alClient) anchors_ = {akLeft, akTop, akRight, akBottom};
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool Value) {
  if (Value == visible_) return;
  visible_ = Value;
  // This never shows a control without a parent, though it can still hide one.
  if (widget_ && (parent_ || !Value)) widget_->setVisible(Value);
  if (parent_) parent_->Realign();
  VisibleChanged();
}

bool TControl::Showing() const {
  if (!visible_) return false;
  if (parent_) return parent_->Showing();
  return widget_ && widget_->isVisible();
}

void TControl::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  if (widget_) widget_->setEnabled(Value);
  EnabledChanged();
}

void TControl::SetColor(TColor Value) {
  // An explicit colour stops following the parent even when it equals the current one.
  parent_color_ = false;
  if (Value == color_) return;
  color_ = Value;
  ColorChanged();
}

void TControl::SetParentColor(bool Value) {
  if (Value == parent_color_) return;
  parent_color_ = Value;
  // Turning following on copies the parent's colour at once; turning it off keeps the current
  // colour.
  if (Value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!parent_color_ || !parent_) return;
  if (color_ != parent_->Color()) {
    color_ = parent_->Color();
    ColorChanged();
  }
}

void TControl::SetParentFont(bool Value) {
  if (Value == parent_font_) return;
  parent_font_ = Value;
  if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parent_font_ || !parent_) return;
  // The Equals check avoids an Assign, which would raise OnChange and a repaint.
  if (font_.Equals(*parent_->Font())) return;
  font_.Assign(parent_->Font());
  // Assign went through OnChange, which marks the font as the control's own; it is not.
  parent_font_ = true;
}

void TControl::SetText(const std::string& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  TextChanged();
}

void TControl::SetShowHint(bool Value) {
  show_hint_ = Value;
  parent_show_hint_ = false;
}

void TControl::SetParentShowHint(bool Value) {
  parent_show_hint_ = Value;
  if (Value && parent_) show_hint_ = parent_->ShowHint();
}

void TControl::SetCursor(TCursor Value) {
  cursor_ = Value;
  if (!widget_) return;
  if (Value == crDefault)
    widget_->unsetCursor();
  else
    widget_->setCursor(QCursor(static_cast<Qt::CursorShape>(QtCursorShape(Value))));
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (Value == popup_menu_) return;
  // The free notification lets Notification clear popup_menu_ when the menu is freed.
  if (popup_menu_) RemoveFreeNotification(popup_menu_);
  popup_menu_ = Value;
  if (Value) FreeNotification(Value);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (Value == bidi_mode_) return;
  bidi_mode_ = Value;
  Invalidate();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == popup_menu_) popup_menu_ = nullptr;
}

void TControl::SetControlStateFlag(TControlStateItem Item, bool On) {
  if (On)
    control_state_.Include(Item);
  else
    control_state_.Exclude(Item);
}

void TControl::Invalidate() {
  if (widget_) widget_->update();
}

void TControl::InvalidateRect(const TRect& R) {
  if (!widget_ || IsRectEmpty(R)) return;
  widget_->update(ToQRect(R));
}

void TControl::Repaint() {
  if (widget_) widget_->repaint();
}

void TControl::Update() {
  // Qt collects a window's pending updates into one posted request; delivering it now paints
  // exactly the invalidated and uncovered parts.
  if (widget_) QCoreApplication::sendPostedEvents(widget_->window(), QEvent::UpdateRequest);
}

void TControl::PaintWindow(QImage& Image) { PaintWindow(Image, QRegion(Image.rect())); }

void TControl::PaintWindow(QImage& Image, const QRegion& UpdateRegion) {
  canvas_.SetTarget(&Image);
  struct Release {
    TCanvas& c;
    ~Release() { c.SetTarget(nullptr); }
  } release{canvas_};
  canvas_.IntersectClipRegion(UpdateRegion);
  canvas_.Font()->Assign(&font_);
  canvas_.Brush()->SetColor(color_);
  canvas_.SetCanvasOrientation(UseRightToLeftReading() ? coRightToLeft : coLeftToRight);
  // Unless csParentBackground is set, the client area is filled with the control's colour before
  // Paint.
  if (!control_style_.Contains(csParentBackground)) canvas_.FillRect(ClientRect());
  Paint();
}

QImage TControl::PaintToImage() {
  // At least 1x1, so a zero-sized control still gets a valid image. The image is filled first, so
  // it shows the colour even with csParentBackground.
  QImage image(std::max(1, width_), std::max(1, height_), QImage::Format_RGB32);
  image.fill(ToQColor(color_));
  PaintWindow(image);
  return image;
}

QWidget* TControl::Handle() {
  if (!widget_) {
    widget_ = CreateWidget();
    // parent_->Handle() creates the parent's widget first, and so on up the chain.
    if (parent_ && parent_->Handle()) widget_->setParent(parent_->Widget());
    ApplyGeometry();
    widget_->setEnabled(enabled_);
    if (cursor_ != crDefault) SetCursor(cursor_);
    // A parentless control's visibility is left to whoever shows it.
    if (parent_) widget_->setVisible(visible_);
    WidgetCreated();
  }
  return widget_.get();
}

void TControl::CreateHandleTree() { Handle(); }

std::unique_ptr<QWidget> TControl::CreateWidget() { return std::make_unique<TControlHost>(this); }

TPoint TControl::ClientToScreen(TPoint P) const {
  // Adds the offset of each level up to the top, including the top control's own position. For
  // example, point (5,5) in a control at (10,20) on a form at (100,50) gives (115,75).
  TPoint r{P.X + left_, P.Y + top_};
  return parent_ ? parent_->ClientToScreen(r) : r;
}

TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint origin = ClientToScreen({0, 0});
  return {P.X - origin.X, P.Y - origin.Y};
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::HostMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, bool Double) {
  press_pos_ = {X, Y};
  // An automatic drag starts on a single left press and waits for the threshold before taking
  // over.
  if (Button == mbLeft && drag_mode_ == dmAutomatic && !Double) BeginDrag(false);
  // On a double click, ssDouble is added and DblClick fires before MouseDown.
  if (Double) {
    Shift.Include(ssDouble);
    DblClick();
  }
  // csClicked is set only on a single left press, so the second press of a double click does not
  // lead to Click.
  if (Button == mbLeft && !Double) SetControlStateFlag(csClicked, true);
  if (Button == mbLeft) SetControlStateFlag(csLButtonDown, true);
  MouseDown(Button, Shift, X, Y);
}

void TControl::HostMouseMove(TShiftState Shift, int X, int Y) {
  if (DragMouseMove(this, X, Y)) return;
  MouseMove(Shift, X, Y);
}

void TControl::HostMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A release that ends a drag clears the press state and raises neither MouseUp nor Click.
  if (DragMouseUp(this, X, Y)) {
    SetControlStateFlag(csLButtonDown, false);
    SetControlStateFlag(csClicked, false);
    return;
  }
  // Read before the flags are cleared below.
  const bool clicked = Button == mbLeft && control_state_.Contains(csClicked);
  if (Button == mbLeft) {
    SetControlStateFlag(csLButtonDown, false);
    SetControlStateFlag(csClicked, false);
  }
  MouseUp(Button, Shift, X, Y);
  // Click fires only if the release is inside the client rectangle.
  if (clicked && control_style_.Contains(csClickEvents) && PtInRect(ClientRect(), {X, Y})) Click();
  // The popup appears after MouseUp, at the release point in screen coordinates.
  if (Button == mbRight && popup_menu_) {
    const TPoint at = ClientToScreen({X, Y});
    popup_menu_->SetPopupComponent(this);
    popup_menu_->Popup(at.X, at.Y);
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// A turn the control leaves unused goes to its parent, as the platform's default handling does.
bool TControl::HostMouseWheel(TShiftState Shift, int WheelDelta, TPoint P) {
  if (DoMouseWheel(Shift, WheelDelta, ClientToScreen(P))) return true;
  // The parent receives P moved into its own client coordinates.
  return parent_ && parent_->HostMouseWheel(Shift, WheelDelta, {P.X + left_, P.Y + top_});
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  // Partial turns add up. Three deltas of 40 reach 120, giving one DoMouseWheelUp and leaving 0; a
  // single -300 gives two downs and leaves -60.
  wheel_accumulator_ += WheelDelta;
  while (wheel_accumulator_ >= kWheelDelta || wheel_accumulator_ <= -kWheelDelta) {
    // Take the notch off first: a handler may turn the wheel again (a nested event).
    if (wheel_accumulator_ < 0) {
      wheel_accumulator_ += kWheelDelta;
      // Only the last notch's result is returned.
      handled = DoMouseWheelDown(Shift, MousePos);
    } else {
      wheel_accumulator_ -= kWheelDelta;
      handled = DoMouseWheelUp(Shift, MousePos);
    }
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::CMMouseEnter(TControl* FromChild) {
  // The hint is handled only when a Qt application exists. Forwarding with this as FromChild keeps
  // parents from showing a hint or raising OnMouseEnter of their own.
  if (!FromChild && QCoreApplication::instance()) Application()->HintMouseEnter(this);
  if (parent_) parent_->CMMouseEnter(this);
  if (!FromChild && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TControl* FromChild) {
  if (!FromChild && QCoreApplication::instance()) Application()->HintMouseLeave(this);
  if (parent_) parent_->CMMouseLeave(this);
  if (!FromChild && OnMouseLeave) OnMouseLeave(this);
}

std::string TControl::HintAt(TPoint) const { return hint_; }

TCustomForm* GetParentForm(const TControl* Control) {
  const TControl* c = Control;
  while (c && c->Parent()) c = c->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}
