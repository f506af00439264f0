// Painting of TCustomGrid: every cell that meets the update region, fixed cells first in each
// row, then the lines after it; the rest of the client area keeps the control's colour.
#include <algorithm>

#include "framework/gui/custom_grid.h"

namespace {

constexpr TColor kFixedLineColor = clBlack;
constexpr TColor kLineColor = clSilver;

}  // namespace

void TCustomGrid::Paint() {
  TCanvas& c = *Canvas();
  const TGridAxis h = HorzAxis(), v = VertAxis();
  const TGridRect sel = Selection();
  const bool focused = Focused();
  const bool focus_selected =
      options_.Contains(goDrawFocusSelected) || options_.Contains(goRowSelect);
  std::vector<int> cols, rows;
  // Fixed columns come first, then the scrolled ones from h.First to LastVisible; min stops at
  // Count when there are fewer cells than the fixed count.
  for (int i = 0; i < std::min(fixed_cols_, h.Count()); ++i) cols.push_back(i);
  for (int i = h.First; i <= h.LastVisible(); ++i) cols.push_back(i);
  for (int i = 0; i < std::min(fixed_rows_, v.Count()); ++i) rows.push_back(i);
  for (int i = v.First; i <= v.LastVisible(); ++i) rows.push_back(i);
  for (int row : rows) {
    const int top = v.Start(row);
    const int bottom = top + std::max(v.Extent(row), 0);
    for (int col : cols) {
      const int left = h.Start(col);
      const TRect cell = Rect(left, top, left + std::max(h.Extent(col), 0), bottom);
      // The cell plus the line after it; cells outside the update region are skipped.
      const TRect with_lines = Rect(cell.Left, cell.Top, left + h.Step(col), top + v.Step(row));
      if (IsRectEmpty(with_lines) || !c.RectVisible(with_lines)) continue;
      const bool fixed = col < fixed_cols_ || row < fixed_rows_;
      TGridDrawState state;
      if (fixed) state.Include(gdFixed);
      const bool is_current = col == current_.X && row == current_.Y;
      // gdFocused goes only to the non-fixed current cell while the grid has focus.
      if (!fixed && is_current && focused) state.Include(gdFocused);
      if (!fixed && sel.Contains(col, row)) state.Include(gdSelected);
      // Lines are drawn before the empty-cell test, so a zero-size cell still gets its line.
      DrawLines(col, row, cell, fixed);
      if (IsRectEmpty(cell)) continue;
      TClipGuard clip(c);
      // The fill and DrawCell are clipped to the cell, so OnDrawCell cannot paint over the lines.
      c.IntersectClipRect(cell);
      if (default_drawing_) {
        // A selected cell is highlighted unless it is the focused current cell without
        // goDrawFocusSelected or goRowSelect, which gets the focus rectangle instead.
        const bool highlight =
            state.Contains(gdSelected) && (focus_selected || !is_current || !focused);
        c.Brush()->SetColor(fixed ? fixed_color_ : highlight ? clHighlight : Color());
        c.Font()->Assign(Font());
        if (highlight) c.Font()->SetColor(clHighlightText);
        c.FillRect(cell);
      }
      DrawCell(col, row, cell, state);
      // No focus rectangle with row selection or while the editor shows over the cell.
      if (default_drawing_ && state.Contains(gdFocused) && !options_.Contains(goRowSelect) &&
          !(editor_mode_ && options_.Contains(goEditing)))
        c.DrawFocusRect(cell);
    }
  }
  const TRect feedback = FeedbackRect();
  if (!IsRectEmpty(feedback) && c.RectVisible(feedback)) {
    // The sizing line or move bar is painted solid black over the cells.
    c.Brush()->SetColor(clBlack);
    c.FillRect(feedback);
  }
  // The corner between two visible scroll bars is filled with the button face colour.
  if (vbar_.Visible() && hbar_.Visible()) {
    const TRect client = ClientRect();
    c.Brush()->SetColor(clBtnFace);
    c.FillRect(Rect(client.Right, client.Bottom, Width(), Height()));
  }
}

// The line to the right of a cell and the one below it (with the corner they share).
void TCustomGrid::DrawLines(int ACol, int ARow, const TRect& Cell, bool Fixed) {
  const int lw_h = LineWidthFor(true), lw_v = LineWidthFor(false);
  TCanvas& c = *Canvas();
  const bool horz_line = options_.Contains(Fixed ? goFixedHorzLine : goHorzLine);
  const bool vert_line = options_.Contains(Fixed ? goFixedVertLine : goVertLine);
  const TColor line = Fixed ? kFixedLineColor : kLineColor;
  const TColor back = Fixed ? fixed_color_ : Color();
  const int right = Cell.Left + std::max(ColWidths(ACol) + lw_h, 0);
  const int bottom = Cell.Top + std::max(RowHeights(ARow) + lw_v, 0);
  if (lw_h > 0 && right > Cell.Right) {
    // When the option is off the strip takes the background colour, so the gap stays but shows no
    // line.
    c.Brush()->SetColor(vert_line ? line : back);
    c.FillRect(Rect(Cell.Right, Cell.Top, right, bottom));
  }
  if (lw_v > 0 && bottom > Cell.Bottom) {
    c.Brush()->SetColor(horz_line ? line : back);
    // This strip spans only the cell's width, while the vertical one reaches bottom and covers the
    // shared corner.
    c.FillRect(Rect(Cell.Left, Cell.Bottom, Cell.Right, bottom));
  }
}

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

// Sizing shows the line where the cell will end; moving shows a bar at the edge the moved cell
// will take.
TRect TCustomGrid::FeedbackRect() const {
  const TGridAxis h = HorzAxis(), v = VertAxis();
  switch (grid_state_) {
    case gsColSizing:
      // A one-pixel line from the top down to the grid's boundary.
      return Rect(sizing_pos_, 0, sizing_pos_ + 1, v.GridBoundary());
    case gsRowSizing:
      return Rect(0, sizing_pos_, h.GridBoundary(), sizing_pos_ + 1);
    case gsColMoving:
    case gsRowMoving: {
      const bool cols = grid_state_ == gsColMoving;
      const TGridAxis& a = cols ? h : v;
      const int start = a.Start(move_pos_);
      // Nothing is shown when the target is out of view or still the origin.
      if (start < 0 || move_pos_ == move_index_) return {};
      // Moving forward marks the target's trailing edge and moving back its leading edge; the
      // 3-pixel bar starts one before it, so edge 200 gives 199 to 202.
      const int edge = move_pos_ > move_index_ ? start + a.Step(move_pos_) : start;
      const int from = std::max(0, edge - 1);
      return cols ? Rect(from, 0, from + 3, v.GridBoundary())
                  : Rect(0, from, h.GridBoundary(), from + 3);
    }
    default:
      return {};
  }
}

void TCustomGrid::InvalidateFeedback() {
  const TRect r = FeedbackRect();
  // Only a non-empty feedback area is invalidated, so in the idle state nothing is repainted.
  if (!IsRectEmpty(r)) TWinControl::InvalidateRect(r);
}
