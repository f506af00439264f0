/*
 * Turns a cell's text into placed lines and paints them. LayoutCellText swaps left and right
 * alignment on a right-to-left canvas, keeps the margin free, breaks the text through LayoutText
 * and keeps only the lines that fit the height. It then shifts the block for vertical alignment
 * and cuts each line with "..." when Ellipsis is set. WriteCellText fills the rectangle once and
 * draws those lines with a clear brush.
 */
#include "grid/text_writer.h"

#include <algorithm>

#include "framework/gui/draw_flags.h"
#include "framework/gui/text_layout.h"
#include "framework/gui/text_measurer.h"

namespace {

int Width(const TFont& Font, const std::string& S) { return TextMeasurer().TextWidth(Font, S); }

// Cuts Line from the end until it and "..." fit MaxWidth (whole code points only).
std::string CutWithEllipsis(const std::string& Line, int MaxWidth, const TFont& Font) {
  if (Width(Font, Line) <= MaxWidth) return Line;
  std::string kept = Line;
  // If even "..." alone is too wide, kept runs empty and the bare "..." is returned, wider than
  // MaxWidth.
  while (!kept.empty() && Width(Font, kept + "...") > MaxWidth) {
    std::size_t cut = kept.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
    kept.resize(cut);
  }
  return kept + "...";
}

}  // namespace

std::vector<TPlacedTextLine> LayoutCellText(const TCellText& Cell, const TFont& Font,
                                            TCanvasOrientation Orientation) {
  const TRect& r = Cell.Rect;
  TAlignment align = Cell.Alignment;
  if (Orientation == coRightToLeft && !Cell.NoRightToLeft) {
    if (align == taLeftJustify)
      align = taRightJustify;
    else if (align == taRightJustify)
      align = taLeftJustify;
  }
  // Right alignment keeps one more pixel, matching the extra -1 in its X below; centred text keeps
  // no margin.
  const int reserve = align == taLeftJustify ? Cell.DX : align == taRightJustify ? Cell.DX + 1 : 0;
  const int maxWidth = r.Width() - reserve;
  const int hh = std::max(1, TextMeasurer().LineHeight(Font));  // the height of "Wg"
  TVAlignment valign = Cell.VAlignment;
  // E.g. height 20, DY 2, line height 16: (20 - 4 + 1) / 16 = 1. If not even one line fits, the
  // first line is still shown, top-aligned.
  int fit = (r.Height() - 2 * Cell.DY + 1) / hh;
  if (fit <= 0) {
    valign = tvTopJustify;
    fit = 1;
  }

  unsigned format = DT_NOPREFIX;
  if (Cell.WordWrap) format |= DT_WORDBREAK;
  std::vector<TTextLine> lines = LayoutText(Cell.Text, format, maxWidth, Font);
  // Lines past the fit are dropped, and the last kept line gets "...".
  if (Cell.WordWrap && Cell.Ellipsis && static_cast<int>(lines.size()) > fit) {
    lines.resize(fit);
    lines.back().Text += "...";
  }

  // Without that cut, lines past the fit are simply not placed.
  const int n = std::min(static_cast<int>(lines.size()), fit);
  int dy = Cell.DY;
  // Never negative. E.g. height 50, DY 2, two lines of 16: spare 14, so a centred block starts at
  // dy 9.
  const int spare = std::max(0, r.Height() - 2 * Cell.DY - n * hh);
  if (valign == tvBottomJustify)
    dy += spare;
  else if (valign == tvCenter)
    dy += spare / 2;

  std::vector<TPlacedTextLine> placed;
  int top = r.Top;
  for (int i = 0; i < n; ++i) {
    TPlacedTextLine line;
    line.Text = Cell.Ellipsis ? CutWithEllipsis(lines[i].Text, maxWidth, Font) : lines[i].Text;
    line.Width = Width(Font, line.Text);
    switch (align) {
      case taLeftJustify:
        line.X = r.Left + Cell.DX;
        break;
      case taRightJustify:
        line.X = r.Right - line.Width - Cell.DX - 1;
        break;
      case taCenter:
        // Centring uses the full width and ignores DX.
        line.X = r.Left + r.Width() / 2 - line.Width / 2;
        break;
    }
    line.Y = top + dy;
    placed.push_back(std::move(line));
    // Only the first line carries dy; the lines after it follow at one line height apart.
    top += dy + hh;
    dy = 0;
  }
  return placed;
}

void WriteCellText(TCanvas& Canvas, const TCellText& Cell) {
  // An empty rectangle paints nothing, not even the background.
  if (IsRectEmpty(Cell.Rect)) return;
  const std::vector<TPlacedTextLine> lines =
      LayoutCellText(Cell, *Canvas.Font(), Canvas.CanvasOrientation());
  // The background once for all lines, as one opaque write of the first line would.
  Canvas.FillRect(Cell.Rect);
  const TBrushStyle style = Canvas.Brush()->Style();
  // bsClear keeps each TextRect from painting background over lines already written.
  Canvas.Brush()->SetStyle(bsClear);
  for (const TPlacedTextLine& l : lines) Canvas.TextRect(Cell.Rect, l.X, l.Y, l.Text);
  Canvas.Brush()->SetStyle(style);
}
