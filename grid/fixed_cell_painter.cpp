/*
 * Paints the grid's fixed cells from a TFixedCell description. It also resolves the "auto" looks
 * for hot buttons, check boxes and list borders from the fixed style. A caller paints the
 * background first (themed face, gradient or plain fill), draws its content, then calls the frame
 * painter with whether a gradient was used. The frame painter adds lines, bevel, edges, any total
 * box and the pressed or hot button edges. Themed cells get their whole look in the background
 * step. Check-box frames and focus rectangles are painted here too.
 */
#include "grid/fixed_cell_painter.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>

#include "controls/km_gradient.h"
#include "framework/gui/draw_flags.h"
#include "framework/gui/theme_services.h"

namespace {

bool BothLines(const TFixedCell& C) { return C.ColLines && C.RowLines; }

// Every style except fsDefault, fsNice and fsFlat draws a raised outer bevel on the bottom-right.
bool HasOuterBevel(TFixedStyle S) { return S != fsDefault && S != fsNice && S != fsFlat; }

// Left and right change places on a right-to-left canvas.
unsigned Sides(unsigned Flags, bool RightToLeft) {
  // For example, BF_LEFT | BF_TOP becomes BF_RIGHT | BF_TOP on a right-to-left canvas.
  if (!RightToLeft) return Flags;
  const unsigned left = Flags & BF_LEFT, right = Flags & BF_RIGHT;
  return (Flags & ~(BF_LEFT | BF_RIGHT)) | (left ? BF_RIGHT : 0) | (right ? BF_LEFT : 0);
}

void Edge(TCanvas& Canvas, TRect R, unsigned Edge, unsigned Flags) {
  Canvas.DrawEdge(R, Edge, Flags);
}

// Fills R in one colour and restores the brush colour and style, so the caller's brush is kept.
void Line(TCanvas& Canvas, const TRect& R, TColor Color) {
  const TColor saved = Canvas.Brush()->Color();
  const TBrushStyle style = Canvas.Brush()->Style();
  Canvas.Brush()->SetColor(Color);
  Canvas.Brush()->SetStyle(bsSolid);
  Canvas.FillRect(R);
  Canvas.Brush()->SetColor(saved);
  Canvas.Brush()->SetStyle(style);
}

// Draws a middle, top-facing tab through the current Qt style. It does nothing without a style or
// with an empty rect. Pressed maps to selected and hot to mouse-over.
void DrawTab(TCanvas& Canvas, const TRect& R, TFixedCellState State) {
  const QStyle* style = ThemeServices()->Style();
  if (!style || IsRectEmpty(R)) return;
  QStyleOptionTab opt;
  opt.rect = ToQRect(R);
  opt.palette = TThemeServices::SystemPalette();
  opt.shape = QTabBar::RoundedNorth;
  opt.position = QStyleOptionTab::Middle;
  opt.state = QStyle::State_Enabled | QStyle::State_Active;
  if (State == fcsPressed) opt.state |= QStyle::State_Selected;
  if (State == fcsHot) opt.state |= QStyle::State_MouseOver;
  if (State == fcsDisabled) {
    // The style draws a disabled tab like a normal one; a faded face tells them apart.
    opt.state &= ~QStyle::State_Enabled;
    opt.palette.setCurrentColorGroup(QPalette::Disabled);
    const QColor faded = ToQColor(RGB(232, 230, 226));
    opt.palette.setColor(QPalette::Disabled, QPalette::Button, faded);
    opt.palette.setColor(QPalette::Disabled, QPalette::Window, faded);
  }
  Canvas.WithPainter([&](QPainter& p) { style->drawControl(QStyle::CE_TabBarTabShape, &opt, &p); });
}

void PaintThemed(TCanvas& Canvas, const TFixedCell& Cell) {
  TThemeServices& theme = *ThemeServices();
  const TRect r = Cell.Rect;
  const TFixedCellState s = Cell.State;
  switch (Cell.FixedTheme) {
    case ftButtons: {
      // The button is grown by 2 pixels so its border falls outside the cell, pulled back one
      // pixel on the grid's left and top edges.
      TRect b = r;
      InflateRect(b, 2, 2);
      if (Cell.AtLeftEdge) ++b.Left;
      if (Cell.AtTopEdge) ++b.Top;
      // Pressed and hot faces are drawn over a normal one.
      if (s == fcsPressed || s == fcsHot)
        theme.DrawElement(Canvas, theme.GetElementDetails(tbPushButtonNormal), b);
      // The array is indexed by the state, so it follows the order of the fixed-cell states.
      static constexpr TThemedButton kButtons[] = {tbPushButtonNormal, tbPushButtonPressed,
                                                   tbPushButtonHot, tbPushButtonDisabled};
      theme.DrawElement(Canvas, theme.GetElementDetails(kButtons[s]), b);
      break;
    }
    case ftTabs: {
      // The tab grows one pixel right and down, and one pixel up below the first title row.
      TRect t = r;
      ++t.Right;
      ++t.Bottom;
      if (Cell.BelowFirstTitleRow) --t.Top;
      if (s == fcsPressed || s == fcsHot) DrawTab(Canvas, t, fcsNormal);
      DrawTab(Canvas, t, s);
      if (Cell.TabBottomLine) Line(Canvas, Rect(t.Left, t.Bottom - 1, t.Right, t.Bottom), clGray);
      break;
    }
    default: {
      // The plain header face with its border cut off, the state's header look inside.
      Canvas.FillRect(r);
      {
        // The guard restores the clip when the block ends, so only the header face's enlarged
        // border is cut away.
        TClipGuard clip(Canvas);
        Canvas.IntersectClipRect(r);
        TRect face = r;
        InflateRect(face, 1, 1);
        theme.DrawElement(Canvas, theme.GetElementDetails(thHeaderItemNormal), face);
      }
      if (s == fcsPressed || s == fcsHot) {
        TRect inner = r;
        InflateRect(inner, -1, -1);
        theme.DrawElement(
            Canvas,
            theme.GetElementDetails(s == fcsPressed ? thHeaderItemPressed : thHeaderItemHot),
            inner);
      }
      break;
    }
  }
  // A clear brush lets later text keep the themed face.
  Canvas.Brush()->SetStyle(bsClear);
  if (Cell.TotalBox) {
    TRect box = r;
    InflateRect(box, -2, -2);
    Edge(Canvas, box, BDR_SUNKENOUTER, BF_RECT);
  }
}

// The pressed or hot title button, on the cell or on its expand strip.
void PaintButtonEdges(TCanvas& Canvas, const TFixedCell& Cell) {
  const bool rtl = Cell.RightToLeft;
  const TFixedStyle fs = Cell.FixedStyle;
  // With an expand strip, only the strip acts as the button; otherwise the whole cell does.
  TRect b = Cell.ButtonRect ? *Cell.ButtonRect : Cell.Rect;
  if (Cell.State == fcsPressed) {
    // For a pressed whole cell with both lines, outer-bevel styles pull the right (or left) and
    // bottom in one pixel. Other styles first draw a raised bottom-right edge whose BF_ADJUST
    // shrinks b. Either way the sunken edge sits inside.
    if (!Cell.ButtonRect && BothLines(Cell)) {
      if (HasOuterBevel(fs)) {
        if (rtl)
          ++b.Left;
        else
          --b.Right;
        --b.Bottom;
      } else {
        Canvas.DrawEdge(b, BDR_RAISEDOUTER, Sides(BF_BOTTOMRIGHT, rtl) | BF_ADJUST);
      }
    }
    Edge(Canvas, b, BDR_SUNKENINNER, BF_RECT);
    return;
  }
  if (Cell.State != fcsHot) return;
  if (!Cell.ButtonRect && BothLines(Cell) && HasOuterBevel(fs)) {
    if (rtl)
      ++b.Left;
    else
      --b.Right;
    --b.Bottom;
  }
  const int dx = rtl ? -1 : 1;
  // hbAuto is resolved from the fixed style first.
  switch (EffectiveHotButtons(Cell.HotButtons, fs)) {
    case hbBump:
      Edge(Canvas, b, EDGE_BUMP, BF_RECT);
      break;
    case hbTile: {
      TRect t = b;
      OffsetRect(t, dx, 1);
      Edge(Canvas, t, EDGE_ETCHED, BF_RECT);
      break;
    }
    case hbLowered:
      Edge(Canvas, b, BDR_SUNKENOUTER, BF_RECT);
      break;
    case hbRaised:
      if (fs == fsFine) {
        Edge(Canvas, b, EDGE_RAISED, Sides(BF_TOPLEFT, rtl));
        TRect o = b;
        OffsetRect(o, dx, 1);
        Edge(Canvas, o, BDR_RAISEDOUTER, Sides(BF_BOTTOMRIGHT, rtl));
      } else if (fs == fsMild) {
        TRect o = b;
        if (rtl)
          --o.Left;
        else
          ++o.Right;
        ++o.Bottom;
        Edge(Canvas, o, BDR_RAISEDINNER, BF_RECT);
      } else if (fs >= fsNice) {
        Edge(Canvas, b, BDR_RAISEDINNER, BF_RECT);
      } else {
        Edge(Canvas, b, EDGE_RAISED, BF_RECT);
      }
      break;
    default:
      break;
  }
}

}  // namespace

TRect FixedCellContentRect(const TFixedCell& Cell) {
  TRect r = Cell.Rect;
  // The one-pixel inset with both lines matches the inner edges the frame draws.
  if (BothLines(Cell)) InflateRect(r, -1, -1);
  return r;
}

// Returns true only after a gradient paint. The caller passes that to the frame painter so the
// plain inner edges are not drawn over the gradient. Themed and empty cells return false.
bool PaintFixedCellBackground(TCanvas& Canvas, const TFixedCell& Cell) {
  if (IsRectEmpty(Cell.Rect)) return false;
  if (Cell.Themed) {
    PaintThemed(Canvas, Cell);
    return false;
  }
  if (Cell.Gradient) {
    const bool pressed = Cell.State == fcsPressed;
    bool hot = Cell.State == fcsHot;
    // Hot tracking frames a pressed button as well.
    if (pressed && Cell.Gradient->Options().Contains(goHotTrack)) hot = true;
    Cell.Gradient->Paint(Canvas, Cell.Rect, pressed, hot, Canvas.Brush()->Color());
    Canvas.Brush()->SetStyle(bsClear);
    return true;
  }
  Canvas.FillRect(Cell.Rect);
  return false;
}

// Order matters: lines, outer bevel, inner edges, total box, then button edges on top.
void PaintFixedCellFrame(TCanvas& Canvas, const TFixedCell& Cell, bool GradientPainted) {
  const TRect r0 = Cell.Rect;
  if (Cell.Themed || IsRectEmpty(r0)) return;
  const TFixedStyle fs = Cell.FixedStyle;
  const bool both = BothLines(Cell);
  const bool rtl = Cell.RightToLeft;
  const bool blackStyle = fs == fsDefault || fs == fsNice || fs == fsFlat;
  // The line pixels lie beyond the cell, reaching into the corner where the other line runs.
  if (!both || blackStyle) {
    if (Cell.RowLines)
      Line(Canvas, Rect(r0.Left, r0.Bottom, r0.Right + (Cell.ColLines ? 1 : 0), r0.Bottom + 1),
           clBlack);
    if (Cell.ColLines)
      Line(Canvas, Rect(r0.Right, r0.Top, r0.Right + 1, r0.Bottom + (Cell.RowLines ? 1 : 0)),
           clBlack);
  }
  if (both) {
    // Black styles keep black lines. fsSoft, fsGreat and fsGray use the dark 3D shadow; the rest
    // use the button shadow.
    const TColor lineColor = blackStyle                                        ? clBlack
                             : (fs == fsSoft || fs == fsGreat || fs == fsGray) ? cl3DDkShadow
                                                                               : clBtnShadow;
    if (Cell.LineAbove)
      Line(Canvas, Rect(r0.Left - 1, r0.Top - 1, r0.Right + 1, r0.Top), lineColor);
    if (rtl) Line(Canvas, Rect(r0.Left - 1, r0.Top - 1, r0.Left, r0.Bottom + 1), lineColor);

    TRect r = r0;
    if (HasOuterBevel(fs)) {
      const unsigned bevel = (fs == fsFine || fs == fsMild) ? BDR_RAISEDINNER : BDR_RAISEDOUTER;
      Canvas.DrawEdge(r, bevel, Sides(BF_BOTTOMRIGHT, rtl) | BF_ADJUST);
    }
    // After a gradient paint only lines, bevel, total box and button edges remain.
    if (!GradientPainted) {
      const bool plainFrame =
          Cell.FixedColor != clBtnFace && (fs == fsFlat || fs == fsGray || fs == fsMild);
      // A non-default fixed colour with fsFlat, fsGray or fsMild gets a one-colour frame in the
      // current brush instead of raised edges.
      if (plainFrame) {
        const TBrushStyle style = Canvas.Brush()->Style();
        Canvas.Brush()->SetStyle(bsSolid);
        Canvas.FrameRect(r);
        Canvas.Brush()->SetStyle(style);
      } else {
        Edge(Canvas, r, BDR_RAISEDINNER, Sides(BF_BOTTOMRIGHT, rtl) | (fs >= fsNice ? BF_FLAT : 0));
        const bool soft = fs == fsFlat || fs == fsGray || fs == fsMild;
        Edge(Canvas, r, BDR_RAISEDINNER, Sides(BF_TOPLEFT, rtl) | (soft ? BF_SOFT : 0));
      }
    }
  }
  if (Cell.TotalBox) {
    // Fine and mild styles inset lowered or flat boxes by 2 pixels instead of 1.
    const TCheckBoxStyle box = EffectiveCheckBoxStyle(Cell.TotalBoxStyle, fs);
    const bool deep =
        (fs == fsFine || fs == fsMild) &&
        (box == cbLoweredDark || box == cbLoweredGray || box == cbLoweredMild || box == cbFlat);
    TRect b = FixedCellContentRect(Cell);
    InflateRect(b, deep ? -2 : -1, deep ? -2 : -1);
    PaintCheckBoxFrame(Canvas, b, box, fs);
  }
  PaintButtonEdges(Canvas, Cell);
}

THotButtons EffectiveHotButtons(THotButtons Value, TFixedStyle Style) {
  // An explicit look wins. fsDefault and fsSoft bump, fsNice and fsFlat raise, fsGreat and fsGray
  // lower, and any other style tiles.
  if (Value != hbAuto) return Value;
  switch (Style) {
    case fsDefault:
    case fsSoft:
      return hbBump;
    case fsNice:
    case fsFlat:
      return hbRaised;
    case fsGreat:
    case fsGray:
      return hbLowered;
    default:
      return hbTile;
  }
}

TCheckBoxStyle EffectiveCheckBoxStyle(TCheckBoxStyle Value, TFixedStyle Style) {
  static constexpr TCheckBoxStyle kAuto[] = {cbDefault,     cbSoft, cbLoweredDark, cbFlat,
                                             cbLoweredGray, cbGray, cbLoweredMild, cbMild};
  static constexpr TCheckBoxStyle kAutoGray[] = {cbSoft,        cbSoft, cbLoweredGray, cbGray,
                                                 cbLoweredGray, cbGray, cbLoweredGray, cbGray};
  static constexpr TCheckBoxStyle kAutoLowered[] = {cbDefault,     cbSoft,        cbLoweredDark,
                                                    cbLoweredDark, cbLoweredGray, cbLoweredGray,
                                                    cbLoweredMild, cbLoweredMild};
  // Each table has eight entries, one per style from fsDefault to fsMild in enumeration order. Any
  // style outside that range reads the fsDefault entry.
  const int i = Style >= fsDefault && Style <= fsMild ? Style : fsDefault;
  switch (Value) {
    case cbAuto:
      return kAuto[i];
    case cbAutoGray:
      return kAutoGray[i];
    case cbAutoLowered:
      return kAutoLowered[i];
    default:
      return Value;
  }
}

TListBorder EffectiveListBorder(TListBorder Value, TFixedStyle Style, bool ColLines, bool RowLines,
                                bool Themed) {
  // Without both lines the border is lbDefault. Themed, fine and mild styles give lbMild; soft,
  // great and gray give lbGray.
  if (Value != lbAuto) return Value;
  if (!ColLines || !RowLines) return lbDefault;
  if (Themed || Style == fsFine || Style == fsMild) return lbMild;
  if (Style == fsSoft || Style == fsGreat || Style == fsGray) return lbGray;
  return lbDefault;
}

TRect PaintCheckBoxFrame(TCanvas& Canvas, const TRect& R, TCheckBoxStyle Style,
                         TFixedStyle FixedStyle) {
  // Returns the rect left inside the drawn edges. For example, a 14-by-14 cbDefault box loses one
  // pixel a side to the adjusting edge and one to the pair, leaving 10 by 10.
  TRect r = R;
  // Two-sided looks: one edge kind on the top and left, another on the bottom and right.
  auto pair = [&](unsigned TopLeft, unsigned TLFlags, unsigned BottomRight, unsigned BRFlags) {
    // The pair draws on copies, so only its final one-pixel inflate narrows r.
    TRect a = r;
    Canvas.DrawEdge(a, TopLeft, BF_TOPLEFT | TLFlags);
    TRect b = r;
    Canvas.DrawEdge(b, BottomRight, BF_BOTTOMRIGHT | BRFlags);
    InflateRect(r, -1, -1);
  };
  switch (EffectiveCheckBoxStyle(Style, FixedStyle)) {
    case cbDefault:
      Canvas.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      pair(BDR_SUNKENOUTER, BF_MONO, BDR_SUNKENINNER, 0);
      break;
    case cbSoft:
      Canvas.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      Canvas.DrawEdge(r, BDR_SUNKENINNER, BF_RECT | BF_ADJUST);
      break;
    case cbLoweredDark:
      pair(BDR_SUNKENOUTER, BF_MONO, BDR_SUNKENINNER, 0);
      break;
    case cbLoweredGray:
      pair(BDR_SUNKENINNER, 0, BDR_SUNKENINNER, 0);
      break;
    case cbLoweredMild:
      pair(BDR_SUNKENOUTER, 0, BDR_SUNKENINNER, 0);
      break;
    case cbFlat:
      pair(BDR_SUNKENOUTER, BF_MONO, BDR_RAISEDOUTER, BF_MONO);
      break;
    case cbGray:
      pair(BDR_SUNKENINNER, 0, BDR_RAISEDOUTER, 0);
      break;
    case cbMild:
      pair(BDR_SUNKENOUTER, 0, BDR_RAISEDINNER, 0);
      break;
    default:
      break;
  }
  return r;
}

void PaintFocusRect(TCanvas& Canvas, const TRect& R, TFocusRect Look) {
  if (IsRectEmpty(R)) return;
  switch (Look) {
    // frAuto draws the same dotted focus rectangle as frDefault.
    case frAuto:
    case frDefault:
      Canvas.DrawFocusRect(R);
      break;
    case frGray:
      Edge(Canvas, R, BDR_SUNKENINNER, BF_TOPLEFT);
      Edge(Canvas, R, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
      break;
    case frMild:
      Edge(Canvas, R, BDR_SUNKENOUTER, BF_TOPLEFT);
      Edge(Canvas, R, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
      break;
    case frNone:
      break;
  }
}
