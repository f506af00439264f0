/*
 * Paints a panel as an outer bevel, a border gap, an inner bevel and a filled centre holding the
 * caption, and places aligned children inside that same frame. BevelExtent adds up the same widths
 * that Paint steps through, so InnerRect matches the painted centre. Setters that change widths
 * call Realign as well as Invalidate.
 */
#include "framework/gui/panel.h"

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TPanel::SetBevelOuter(TPanelBevel Value) {
  bevel_outer_ = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel Value) {
  bevel_inner_ = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelWidth(int Value) {
  // At least 1 pixel, while the border may be 0.
  bevel_width_ = std::max(1, Value);
  Realign();
  Invalidate();
}

void TPanel::SetBorderWidth(int Value) {
  border_width_ = std::max(0, Value);
  Realign();
  Invalidate();
}

void TPanel::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Invalidate();
}

int TPanel::BevelExtent() const {
  // A raised outer bevel of width 2 with a border of 3 and no inner bevel gives 5 pixels on each
  // side; bvSpace counts like the others.
  return (bevel_outer_ != bvNone ? bevel_width_ : 0) + border_width_ +
         (bevel_inner_ != bvNone ? bevel_width_ : 0);
}

TRect TPanel::InnerRect() const {
  TRect r = ClientRect();
  InflateRect(r, -BevelExtent(), -BevelExtent());
  return r;
}

void TPanel::AlignControls(TRect& R) {
  R = InnerRect();
  TWinControl::AlignControls(R);
}

// One bevel of BevelWidth lines: light top-left and shadow bottom-right when raised.
void TPanel::Bevels(TPanelBevel Bevel, TRect& R) {
  if (Bevel == bvNone) return;
  // bvLowered swaps the raised colours, and bvSpace uses the panel colour, so it takes room
  // without showing an edge.
  const TColor tl = Bevel == bvLowered ? clBtnShadow : Bevel == bvRaised ? clBtnHighlight : Color();
  const TColor br = Bevel == bvLowered ? clBtnHighlight : Bevel == bvRaised ? clBtnShadow : Color();
  for (int i = 0; i < bevel_width_; ++i) {
    canvas_.Brush()->SetColor(tl);
    canvas_.FillRect(Rect(R.Left, R.Top, R.Right, R.Top + 1));
    canvas_.FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom));
    canvas_.Brush()->SetColor(br);
    canvas_.FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
    canvas_.FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom));
    // Each pass draws a frame one pixel wide, then moves inward for the next.
    InflateRect(R, -1, -1);
  }
}

void TPanel::Paint() {
  TRect r = ClientRect();
  Bevels(bevel_outer_, r);
  InflateRect(r, -border_width_, -border_width_);
  Bevels(bevel_inner_, r);
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(r);
  canvas_.Brush()->SetStyle(bsClear);
  const unsigned align = alignment_ == taCenter         ? DT_CENTER
                         : alignment_ == taRightJustify ? DT_RIGHT
                                                        : DT_LEFT;
  canvas_.DrawText(Caption(), r, align | DT_VCENTER | DT_SINGLELINE);
}
