/*
 * Paints and sizes a caption: TextFlags turns alignment, word wrap and accelerator display into DT
 * flags that both measuring and painting use. Setters that change the text's extent call
 * AdjustBounds, which resizes the control while AutoSize is on; the other setters only repaint. A
 * free notification on the focus control clears the pointer when that control goes away.
 */
#include "framework/gui/label.h"

#include "framework/gui/win_control.h"

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 65, 13);
  // Labels do not capture the mouse on a press.
  SetControlStyle(ControlStyle() - TControlStyle{csCaptureMouse});
}

void TLabel::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout Value) {
  layout_ = Value;
  Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
  auto_size_ = Value;
  AdjustBounds();
}

void TLabel::SetWordWrap(bool Value) {
  word_wrap_ = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetTransparent(bool Value) {
  transparent_ = Value;
  SetControlStyle(Value ? ControlStyle() | TControlStyle{csParentBackground}
                        : ControlStyle() - TControlStyle{csParentBackground});
  Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
  show_accel_char_ = Value;
  AdjustBounds();
}

void TLabel::SetFocusControl(TWinControl* Value) {
  if (focus_control_) RemoveFreeNotification(focus_control_);
  focus_control_ = Value;
  if (Value) FreeNotification(Value);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == focus_control_) focus_control_ = nullptr;
}

unsigned TLabel::TextFlags() const {
  unsigned f = alignment_ == taCenter         ? DT_CENTER
               : alignment_ == taRightJustify ? DT_RIGHT
                                              : DT_LEFT;
  if (word_wrap_) f |= DT_WORDBREAK;
  if (!show_accel_char_) f |= DT_NOPREFIX;
  return f;
}

void TLabel::AdjustBounds() {
  // Skipped while loading; Loaded calls it once all properties are set.
  if (!auto_size_ || ComponentState().Contains(csLoading)) return;
  canvas_.Font()->Assign(Font());
  // Without wrap, the text is measured on one line up to 0x7FFF pixels wide; with wrap, the
  // current width stays and only the height follows the text.
  TRect r = Rect(0, 0, word_wrap_ ? Width() : 0x7FFF, 0);
  // An empty caption is measured as a space so that the label keeps the height of one line.
  canvas_.DrawText(Caption().empty() ? " " : Caption(), r, TextFlags() | DT_CALCRECT);
  int left = Left();
  // Without wrap, the right edge stays fixed for right-justified text and the centre for centred
  // text; for example, width 100 and text 60 move a right-justified label 40 to the right.
  if (alignment_ == taRightJustify)
    left += Width() - r.Width();
  else if (alignment_ == taCenter)
    left += (Width() - r.Width()) / 2;
  SetBounds(word_wrap_ ? Left() : left, Top(), word_wrap_ ? Width() : r.Width(), r.Height());
}

void TLabel::Loaded() {
  TControl::Loaded();
  AdjustBounds();
}

void TLabel::TextChanged() {
  AdjustBounds();
  Invalidate();
}

void TLabel::FontChanged() {
  AdjustBounds();
  Invalidate();
}

void TLabel::Paint() {
  TCanvas& c = canvas_;
  if (transparent_ && Parent()) {
    c.Brush()->SetColor(Parent()->Color());
    c.FillRect(ClientRect());
  }
  c.Brush()->SetStyle(bsClear);
  TRect r = ClientRect();
  unsigned flags = TextFlags();
  if (layout_ != tlTop) {
    TRect calc = r;
    c.DrawText(Caption(), calc, flags | DT_CALCRECT);
    // Client height 30 and text height 13 move the text down by 17 for tlBottom and by 8 for
    // tlCenter.
    OffsetRect(r, 0,
               layout_ == tlBottom ? r.Height() - calc.Height() : (r.Height() - calc.Height()) / 2);
  }
  // Disabled text is drawn twice: first a highlight copy one pixel down and to the right, then the
  // caption in the shadow colour on top.
  if (!Enabled()) {
    OffsetRect(r, 1, 1);
    c.Font()->SetColor(clBtnHighlight);
    c.DrawText(Caption(), r, flags);
    OffsetRect(r, -1, -1);
    c.Font()->SetColor(clBtnShadow);
  }
  c.DrawText(Caption(), r, flags);
}
