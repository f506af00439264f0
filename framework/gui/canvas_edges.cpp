// 3D edges, frame controls and focus rectangles of TCanvas, in the classic system colours.
#include <algorithm>

#include "framework/gui/canvas.h"

namespace {

// The colour pair for one band: TopLeft paints the top and left lines, BottomRight paints the
// bottom and right lines.
struct TBandColors {
  TColor TopLeft;
  TColor BottomRight;
};

// BF_MONO wins over BF_FLAT, which wins over the raised or sunken choice. BF_SOFT only changes the
// top-left shade.
TBandColors OuterColors(unsigned Edge, unsigned Flags) {
  const bool soft = Flags & BF_SOFT;
  if (Flags & BF_MONO) return {clWindowFrame, clWindowFrame};
  if (Flags & BF_FLAT) return {clBtnShadow, clBtnShadow};
  if (Edge & BDR_RAISEDOUTER) return {soft ? clBtnHighlight : cl3DLight, cl3DDkShadow};
  return {soft ? cl3DDkShadow : clBtnShadow, clBtnHighlight};
}

// Same order of precedence as OuterColors, with window and button-face colours for the mono and
// flat cases.
TBandColors InnerColors(unsigned Edge, unsigned Flags) {
  const bool soft = Flags & BF_SOFT;
  if (Flags & BF_MONO) return {clWindow, clWindow};
  if (Flags & BF_FLAT) return {clBtnFace, clBtnFace};
  if (Edge & BDR_RAISEDINNER) return {soft ? cl3DLight : clBtnHighlight, clBtnShadow};
  return {soft ? clBtnShadow : cl3DDkShadow, cl3DLight};
}

}  // namespace

// One band: top and left first, then bottom and right over the corners they share.
void TCanvas::DrawEdgeBand(TRect& R, unsigned Flags, TColor TopLeft, TColor BottomRight) {
  // An empty rectangle draws nothing and leaves R unshrunk.
  if (IsRectEmpty(R)) return;
  if (Flags & BF_TOP) FillWith(Rect(R.Left, R.Top, R.Right, R.Top + 1), TopLeft);
  if (Flags & BF_LEFT) FillWith(Rect(R.Left, R.Top, R.Left + 1, R.Bottom), TopLeft);
  // Bottom and right come after top and left, so they overwrite the shared corners. For R =
  // (0,0,10,10) with all four sides, pixel (9,0) ends up BottomRight.
  if (Flags & BF_BOTTOM) FillWith(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), BottomRight);
  if (Flags & BF_RIGHT) FillWith(Rect(R.Right - 1, R.Top, R.Right, R.Bottom), BottomRight);
  // Shrinks R by one pixel on each drawn side so that the next band nests inside it; (0,0,10,10)
  // becomes (1,1,9,9).
  if (Flags & BF_LEFT) ++R.Left;
  if (Flags & BF_TOP) ++R.Top;
  if (Flags & BF_RIGHT) --R.Right;
  if (Flags & BF_BOTTOM) --R.Bottom;
}

// Works on a copy. R changes only with BF_ADJUST, and the result is always true.
bool TCanvas::DrawEdge(TRect& R, unsigned Edge, unsigned Flags) {
  RequireTarget();
  TRect inner = R;
  // Outer goes first because its DrawEdgeBand shrinks inner, which puts the inner band one pixel
  // further in.
  if (Edge & BDR_OUTER) {
    const TBandColors c = OuterColors(Edge, Flags);
    DrawEdgeBand(inner, Flags, c.TopLeft, c.BottomRight);
  }
  if (Edge & BDR_INNER) {
    const TBandColors c = InnerColors(Edge, Flags);
    DrawEdgeBand(inner, Flags, c.TopLeft, c.BottomRight);
  }
  if (Flags & BF_MIDDLE) FillWith(inner, Flags & BF_MONO ? clWindow : clBtnFace);
  if (Flags & BF_ADJUST) R = inner;
  return true;
}

void TCanvas::DrawCheckBox(TRect R, unsigned State) {
  const int size = 13;
  // Centres a 13-pixel box in R. A 21x21 R at (0,0) gives the box (4,4); an R narrower than 13
  // gives a negative offset, so the box overhangs R.
  TRect box = Bounds(R.Left + (R.Width() - size) / 2, R.Top + (R.Height() - size) / 2, size, size);
  const bool grey = State & (DFCS_INACTIVE | DFCS_PUSHED);
  // Two bands with BF_ADJUST shrink the box by two pixels per side, so the fill covers only the
  // 9x9 interior.
  DrawEdge(box, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (State & DFCS_FLAT ? BF_FLAT : 0));
  FillWith(box, grey ? clBtnFace : clWindow);
  if (!(State & DFCS_CHECKED)) return;
  // A 7-pixel tick, three pixels thick.
  const TColor mark = State & DFCS_INACTIVE ? clGrayText : clWindowText;
  const int x = box.Left + 1, y = box.Top + 3;
  for (int i = 0; i < 7; ++i) {
    // Column tops run y+2, y+3, y+4 for i = 0..2, then y+3, y+2, y+1, y for i = 3..6: a short
    // stroke down, then a long stroke up.
    const int top = i < 3 ? y + 2 + i : y + 4 - (i - 2);
    for (int k = 0; k < 3; ++k) Plot(x + i, top + k, mark, pmCopy);
  }
}

bool TCanvas::DrawFrameControl(TRect& R, unsigned Type, unsigned State) {
  RequireTarget();
  // Only button kinds are drawn; every other type returns false and draws nothing.
  if (Type != DFC_BUTTON) return false;
  if (State & DFCS_BUTTONPUSH) {
    TRect r = R;
    const unsigned flat = State & DFCS_FLAT ? BF_FLAT : 0;
    // Pressed or checked buttons look sunken; others look raised and soft. R takes the inner
    // rectangle only with DFCS_ADJUSTRECT.
    if (State & (DFCS_PUSHED | DFCS_CHECKED))
      DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST | flat);
    else
      DrawEdge(r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE | BF_ADJUST | flat);
    if (State & DFCS_ADJUSTRECT) R = r;
    return true;
  }
  // The low byte holds the button kind and is compared exactly, while the state flags lie in the
  // higher bits.
  if ((State & 0xFF) == DFCS_BUTTONCHECK) {
    DrawCheckBox(R, State);
    return true;
  }
  return false;
}

void TCanvas::DrawFocusRect(const TRect& R) {
  RequireTarget();
  if (IsRectEmpty(R)) return;
  auto dot = [&](int x, int y) {
    // XOR with white on the pixels where x+y is even gives a dotted line, and drawing the same
    // rectangle twice restores the pixels.
    if (((x + y) & 1) == 0) Plot(x, y, clWhite, pmXor);
  };
  for (int x = R.Left; x < R.Right; ++x) {
    dot(x, R.Top);
    // In a one-row rectangle the bottom row is the top row, and a second XOR would erase it.
    if (R.Bottom - 1 > R.Top) dot(x, R.Bottom - 1);
  }
  // The corners were covered by the horizontal loops, so the vertical sides skip the first and
  // last rows.
  for (int y = R.Top + 1; y < R.Bottom - 1; ++y) {
    dot(R.Left, y);
    if (R.Right - 1 > R.Left) dot(R.Right - 1, y);
  }
}
