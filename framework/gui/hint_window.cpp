/*
 * Implements the hint pop-up: a hidden control in info colours whose Qt widget is a frameless
 * tool-tip window that takes no focus. Callers measure text with CalcHintRect, show it with
 * ActivateHint and hide it again with ReleaseHandle, which keeps the widget. Paint draws the frame
 * and the word-broken caption.
 */
#include "framework/gui/hint_window.h"

#include <QWidget>

THintWindow::THintWindow(TComponent* AOwner) : TWinControl(AOwner) {
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
  SetVisible(false);
}

std::unique_ptr<QWidget> THintWindow::CreateWidget() {
  auto w = TWinControl::CreateWidget();
  w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  w->setFocusPolicy(Qt::NoFocus);
  return w;
}

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& Hint) {
  TRect r = Rect(0, 0, MaxWidth, 0);
  canvas_.Font()->Assign(Font());
  canvas_.DrawText(Hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // Leaves room around the measured text for the frame and for the 2 by 1 inset that Paint applies
  // on each side.
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void THintWindow::ActivateHint(const TRect& R, const std::string& Hint) {
  SetCaption(Hint);
  SetBounds(R.Left, R.Top, R.Width(), R.Height());
  active_ = true;
  QWidget* w = Handle();
  // The widget is moved as well as the control's bounds being set.
  w->move(R.Left, R.Top);
  SetVisible(true);
  w->show();
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  active_ = false;
  SetVisible(false);
  if (HandleAllocated()) Widget()->hide();
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  canvas_.Brush()->SetColor(clWindowFrame);
  canvas_.FrameRect(r);
  InflateRect(r, -2, -1);
  canvas_.Brush()->SetStyle(bsClear);
  canvas_.DrawText(Caption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

std::string GetShortHint(const std::string& Hint) {
  // Splits at the first '|', so for "a|b|c" the short hint is "a" and the long hint is "b|c".
  const auto bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(0, bar);
}

std::string GetLongHint(const std::string& Hint) {
  const auto bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(bar + 1);
}
