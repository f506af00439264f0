/*
 * Keeps per-column widths, per-row heights, per-column tab-stop flags, the fixed counts and three
 * cells (top_left_, current_, anchor_). All pixel geometry comes from TGridAxis values built on
 * demand from these members and the client size. Every size or count change goes through
 * ColWidthsChanged, RowHeightsChanged or SetCountsChanged, which recompute the scroll bars, keep
 * top_left_ within its limits and repaint. Scroll bar commands and MoveTopLeft reach TopLeftMoved,
 * which shifts pixels rather than repainting everything. Moving the current cell asks SelectCell
 * first, may hide or reopen the in-place editor and repaints only the selection that changed. A
 * repeating timer drives scrolling while dragging past an edge.
 */
#include "framework/gui/custom_grid.h"

#include <algorithm>

#include "framework/gui/control_host.h"
#include "framework/gui/inplace_edit.h"

TCustomGrid::TCustomGrid(TComponent* AOwner) : TWinControl(AOwner) {
  // col_widths_ and row_heights_ define ColCount and RowCount, and tab_stops_ must stay as long as
  // col_widths_; every later resize keeps them in step.
  col_widths_.assign(5, default_col_width_);
  row_heights_.assign(5, default_row_height_);
  tab_stops_.assign(5, 1);
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
  // Both bars feed ScrollCommand and tell it apart by Kind.
  auto scrolled = [this](TScrollBarKind Kind, TScrollCode Code, int Pos) {
    ScrollCommand(Kind, Code, Pos);
  };
  hbar_.OnScroll = scrolled;
  vbar_.OnScroll = scrolled;
  UpdateScrollRange();
}

TCustomGrid::~TCustomGrid() {
  // Stopping the timer first means its callback, which captures this, cannot run once the grid is
  // gone.
  StopScrollTimer();
  hbar_.Attach(nullptr);
  vbar_.Attach(nullptr);
}

// ---- geometry

int TCustomGrid::LineWidthFor(bool Horizontal) const {
  // The horizontal axis uses the vertical lines, the ones between columns, and the vertical axis
  // uses the horizontal lines.
  return options_.Contains(Horizontal ? goVertLine : goHorzLine) ? grid_line_width_ : 0;
}

TGridAxis TCustomGrid::Axis(bool Horizontal, int ClientExtent) const {
  TGridAxis a;
  // The axis points into the member vectors, so it must not be kept past a resize of them.
  a.Extents = Horizontal ? &col_widths_ : &row_heights_;
  a.FixedCount = Horizontal ? fixed_cols_ : fixed_rows_;
  a.First = Horizontal ? top_left_.X : top_left_.Y;
  a.LineWidth = LineWidthFor(Horizontal);
  a.ClientExtent = ClientExtent;
  return a;
}

TGridAxis TCustomGrid::HorzAxis() const { return Axis(true, ClientWidth()); }
TGridAxis TCustomGrid::VertAxis() const { return Axis(false, ClientHeight()); }

TRect TCustomGrid::ClientRect() const {
  int w = Width(), h = Height();
  // Each visible bar takes its size off the client area, which never goes below 0.
  if (vbar_.Visible()) w -= TControlScrollBar::Size();
  if (hbar_.Visible()) h -= TControlScrollBar::Size();
  return Rect(0, 0, std::max(0, w), std::max(0, h));
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const { return BoxRect(ACol, ARow, ACol, ARow); }

TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom) const {
  const TGridAxis h = HorzAxis(), v = VertAxis();
  // Each side: the first and last cell of the range that are shown.
  auto span = [](const TGridAxis& A, int From, int To, int& Lo, int& Hi) {
    From = std::max(From, 0);
    To = std::min(To, A.Count() - 1);
    Lo = Hi = -1;
    for (int i = From; i <= To; ++i) {
      const int s = A.Start(i);
      // A start below 0 or at or past the client edge means the cell is not shown, so it never
      // opens or extends the span.
      if (s < 0 || s >= A.ClientExtent) continue;
      if (Lo < 0) Lo = s;
      Hi = std::min(s + std::max(A.Extent(i), 0), A.ClientExtent);
    }
    return Lo >= 0 && Hi > Lo;
  };
  int l, r, t, b;
  // A reversed range is sorted first, and a block with nothing shown on either axis gives an empty
  // rect.
  if (!span(h, std::min(ALeft, ARight), std::max(ALeft, ARight), l, r) ||
      !span(v, std::min(ATop, ABottom), std::max(ATop, ABottom), t, b))
    return {};
  return Rect(l, t, r, b);
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  return {HorzAxis().CellAt(X), VertAxis().CellAt(Y)};
}

int TCustomGrid::ColWidths(int ACol) const {
  // An index outside the grid reads the default width instead of throwing.
  if (ACol < 0 || ACol >= ColCount()) return default_col_width_;
  return col_widths_[ACol];
}

int TCustomGrid::RowHeights(int ARow) const {
  if (ARow < 0 || ARow >= RowCount()) return default_row_height_;
  return row_heights_[ARow];
}

void TCustomGrid::SetColWidths(int ACol, int Value) {
  if (ACol < 0 || ACol >= ColCount()) return;
  // Below -GridLineWidth a value is raised to it, and storing an unchanged value skips the change
  // notification.
  Value = std::max(Value, -grid_line_width_);
  if (col_widths_[ACol] == Value) return;
  col_widths_[ACol] = Value;
  ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(int ARow, int Value) {
  if (ARow < 0 || ARow >= RowCount()) return;
  Value = std::max(Value, -grid_line_width_);
  if (row_heights_[ARow] == Value) return;
  row_heights_[ARow] = Value;
  RowHeightsChanged();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
  // A negative default becomes 0. Every existing column is overwritten and the notification fires
  // even when nothing changed.
  Value = std::max(Value, 0);
  default_col_width_ = Value;
  std::fill(col_widths_.begin(), col_widths_.end(), Value);
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  Value = std::max(Value, 0);
  default_row_height_ = Value;
  std::fill(row_heights_.begin(), row_heights_.end(), Value);
  RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == grid_line_width_) return;
  grid_line_width_ = Value;
  ColWidthsChanged();
  RowHeightsChanged();
}

void TCustomGrid::ColWidthsChanged() {
  // The ranges are updated first so MoveTopLeft clamps against the new MaxFirst.
  UpdateScrollRange();
  MoveTopLeft(top_left_.X, top_left_.Y);  // the limits may have moved
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::RowHeightsChanged() {
  UpdateScrollRange();
  MoveTopLeft(top_left_.X, top_left_.Y);
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::SetColCount(int Value) {
  // At least one scrollable column always remains: with 1 fixed column, SetColCount(0) gives 2.
  // New columns get the default width and are tab stops.
  Value = std::max(Value, fixed_cols_ + 1);
  if (Value == ColCount()) return;
  const int old_cols = ColCount();
  col_widths_.resize(Value, default_col_width_);
  tab_stops_.resize(Value, 1);
  SetCountsChanged(old_cols, RowCount());
}

void TCustomGrid::SetRowCount(int Value) {
  Value = std::max(Value, fixed_rows_ + 1);
  if (Value == RowCount()) return;
  const int old_rows = RowCount();
  row_heights_.resize(Value, default_row_height_);
  SetCountsChanged(ColCount(), old_rows);
}

void TCustomGrid::SetFixedCols(int Value) {
  if (Value < 0) throw EInvalidGridOperation("Grid index out of range");
  // The fixed count must leave at least one scrollable column, and cells that would fall into the
  // fixed zone are pushed just past it.
  if (Value >= ColCount())
    throw EInvalidGridOperation("Fixed column count must be less than column count");
  if (Value == fixed_cols_) return;
  fixed_cols_ = Value;
  top_left_.X = std::max(top_left_.X, Value);
  current_.X = std::max(current_.X, Value);
  anchor_.X = std::max(anchor_.X, Value);
  SetCountsChanged(ColCount(), RowCount());
}

void TCustomGrid::SetFixedRows(int Value) {
  if (Value < 0) throw EInvalidGridOperation("Grid index out of range");
  if (Value >= RowCount())
    throw EInvalidGridOperation("Fixed row count must be less than row count");
  if (Value == fixed_rows_) return;
  fixed_rows_ = Value;
  top_left_.Y = std::max(top_left_.Y, Value);
  current_.Y = std::max(current_.Y, Value);
  anchor_.Y = std::max(anchor_.Y, Value);
  SetCountsChanged(ColCount(), RowCount());
}

// After a count change the current cell, the anchor and the scroll position stay inside the grid.
void TCustomGrid::SetCountsChanged(int OldCols, int OldRows) {
  auto clampCell = [this](TGridCoord& C) {
    // All three cells are clamped into the scrollable part, so none ends in a fixed or removed
    // column or row.
    C.X = std::clamp(C.X, fixed_cols_, ColCount() - 1);
    C.Y = std::clamp(C.Y, fixed_rows_, RowCount() - 1);
  };
  clampCell(current_);
  clampCell(anchor_);
  clampCell(top_left_);
  // The first update gives the axes fresh limits for MaxFirst. The second runs after top_left_
  // changed, because First is the bar position.
  UpdateScrollRange();
  const TGridCoord old = top_left_;
  const TGridAxis h = HorzAxis(), v = VertAxis();
  top_left_ = {std::min(top_left_.X, h.MaxFirst()), std::min(top_left_.Y, v.MaxFirst())};
  UpdateScrollRange();
  Invalidate();
  InvalidateEditor();
  SizeChanged(OldCols, OldRows);
  // No pixels are shifted here since the whole grid is repainted; only OnTopLeftChanged runs when
  // the top-left cell actually moved.
  if (top_left_ != old) TopLeftChanged();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
  if (Value == options_) return;
  const bool lines_changed = Value.Contains(goVertLine) != options_.Contains(goVertLine) ||
                             Value.Contains(goHorzLine) != options_.Contains(goHorzLine);
  // goRowSelect always drops goAlwaysShowEditor.
  if (Value.Contains(goRowSelect)) Value.Exclude(goAlwaysShowEditor);
  options_ = Value;
  // Removing goEditing closes an open editor.
  if (!options_.Contains(goEditing) && editor_mode_) HideEditor();
  if (options_.Contains(goAlwaysShowEditor)) SetEditorMode(true);
  // Turning lines on or off changes every cell's step, so the ranges and the top-left limits are
  // computed again.
  if (lines_changed) {
    UpdateScrollRange();
    MoveTopLeft(top_left_.X, top_left_.Y);
  }
  Invalidate();
  InvalidateEditor();
}

bool TCustomGrid::TabStops(int ACol) const {
  // A column outside the grid is never a tab stop.
  return ACol >= 0 && ACol < ColCount() && tab_stops_[ACol] != 0;
}

void TCustomGrid::SetTabStops(int ACol, bool Value) {
  if (ACol < 0 || ACol >= ColCount()) return;
  tab_stops_[ACol] = Value ? 1 : 0;
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  if (Value == scroll_bars_) return;
  scroll_bars_ = Value;
  UpdateScrollRange();
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
  if (Value == default_drawing_) return;
  default_drawing_ = Value;
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  if (Value == fixed_color_) return;
  fixed_color_ = Value;
  Invalidate();
}

void TCustomGrid::ColorChanged() { TWinControl::ColorChanged(); }
void TCustomGrid::FontChanged() { TWinControl::FontChanged(); }

// ---- scroll bars

// Both bars depend on the client size, which depends on both bars: two rounds settle it.
void TCustomGrid::SetScrollBarDriven(TScrollBarKind Kind, bool Value) {
  if (driven_[Kind] == Value) return;
  driven_[Kind] = Value;
  UpdateScrollRange();
}

void TCustomGrid::UpdateScrollRange() {
  if (!driven_[sbHorizontal])
    hbar_.SetEnabled(scroll_bars_ == ssHorizontal || scroll_bars_ == ssBoth);
  if (!driven_[sbVertical]) vbar_.SetEnabled(scroll_bars_ == ssVertical || scroll_bars_ == ssBoth);
  // At most three rounds, ending early once neither bar's info changed, as a bar appearing can
  // shrink the page of the other.
  for (int round = 0; round < 3; ++round) {
    const TGridAxis h = HorzAxis(), v = VertAxis();
    auto info = [](const TGridAxis& A) {
      const int page = std::max(1, A.FullVisibleCount());
      const int max_first = A.MaxFirst();
      // When everything fits, the bar gets an empty TScrollInfo.
      if (max_first <= A.FixedCount) return TScrollInfo{};
      // Example: FixedCount 1, MaxFirst 6 and page 4 give a range of 1 to 9 with page 4, so the
      // thumb at position 6 covers 6 to 9 and reaches the end.
      return TScrollInfo{A.FixedCount, max_first + page - 1, page, A.First};
    };
    const bool changed_h = !driven_[sbHorizontal] && hbar_.SetInfo(info(h));
    const bool changed_v = !driven_[sbVertical] && vbar_.SetInfo(info(v));
    if (!changed_h && !changed_v) break;
  }
  PlaceScrollBars();
}

void TCustomGrid::PlaceScrollBars() {
  const TRect c = ClientRect();
  const int size = TControlScrollBar::Size();
  // The bars sit just below and right of the client area, in the room ClientRect left for them.
  hbar_.Place(Rect(0, c.Bottom, c.Right, c.Bottom + size));
  vbar_.Place(Rect(c.Right, 0, c.Right + size, c.Bottom));
}

void TCustomGrid::ScrollCommand(TScrollBarKind Kind, TScrollCode Code, int Pos) {
  const bool horz = Kind == sbHorizontal;
  const TGridAxis a = horz ? HorzAxis() : VertAxis();
  const int page = std::max(1, a.FullVisibleCount());
  int first = a.First;
  // Steps may overshoot, as paging past the end does, because MoveTopLeft clamps the result.
  switch (Code) {
    case scLineUp:
      --first;
      break;
    case scLineDown:
      ++first;
      break;
    case scPageUp:
      first -= page;
      break;
    case scPageDown:
      first += page;
      break;
    case scTop:
      first = a.FixedCount;
      break;
    case scBottom:
      first = a.MaxFirst();
      break;
    case scTrack:
      // Dragging the thumb scrolls live only with goThumbTracking; otherwise the final scPosition
      // does it.
      if (!options_.Contains(goThumbTracking)) return;
      first = Pos;
      break;
    case scPosition:
      first = Pos;
      break;
    case scEndScroll:
      return;
  }
  if (horz)
    MoveTopLeft(first, top_left_.Y);
  else
    MoveTopLeft(top_left_.X, first);
}

// ---- scrolling

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
  const TGridAxis h = HorzAxis(), v = VertAxis();
  // std::max keeps the upper limit from falling below the fixed count when all cells fit, which
  // std::clamp would not allow.
  const TGridCoord target{std::clamp(ALeft, fixed_cols_, std::max(fixed_cols_, h.MaxFirst())),
                          std::clamp(ATop, fixed_rows_, std::max(fixed_rows_, v.MaxFirst()))};
  if (target == top_left_) return;
  const TGridCoord old = top_left_;
  top_left_ = target;
  // Pixels, bars and the editor follow before OnTopLeftChanged runs.
  TopLeftMoved(old);
  TopLeftChanged();
}

// Moves the pixels of the scrolled band; only the cells that came into view are painted again.
void TCustomGrid::TopLeftMoved(TGridCoord Old) {
  const TRect client = ClientRect();
  auto shift = [](const TGridAxis& A, int From, int To) {
    int d = 0;
    // Example with rows 25 pixels apart: going from row 1 to row 3 sums 50 and returns -50, so the
    // content moves up by 50.
    for (int i = std::min(From, To); i < std::max(From, To); ++i) d += A.Step(i);
    return To > From ? -d : d;
  };
  const TGridAxis v = VertAxis(), h = HorzAxis();
  if (Old.Y != top_left_.Y) {
    // The band starts below the fixed rows, so they stay put, but it spans the fixed columns,
    // which scroll vertically with their rows.
    const TRect band = Rect(0, v.FixedBoundary(), client.Right, client.Bottom);
    const int dy = shift(v, Old.Y, top_left_.Y);
    // A shift of the whole band or more leaves nothing worth moving, so the band is repainted.
    if (std::abs(dy) >= band.Height())
      InvalidateRect(band);
    else
      ScrollBy(0, dy, band);
  }
  if (Old.X != top_left_.X) {
    const TRect band = Rect(h.FixedBoundary(), 0, client.Right, client.Bottom);
    const int dx = shift(h, Old.X, top_left_.X);
    if (std::abs(dx) >= band.Width())
      InvalidateRect(band);
    else
      ScrollBy(dx, 0, band);
  }
  UpdateScrollRange();
  PlaceEditor();
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

int TCustomGrid::FirstToShow(const TGridAxis& A, int I) const {
  const int room = A.ClientExtent - A.FixedBoundary();
  int used = A.Step(I);
  int first = I;
  while (first > A.FixedCount && used + A.Step(first - 1) <= room) used += A.Step(--first);
  return first;
}

void TCustomGrid::ClampInView(TGridCoord Cell) {
  const TGridAxis h = HorzAxis(), v = VertAxis();
  TGridCoord tl = top_left_;
  // Fixed cells are always shown, so only scrollable coordinates can move the view.
  if (Cell.X >= fixed_cols_) {
    if (Cell.X < tl.X)
      tl.X = Cell.X;
    else if (Cell.X > h.LastFullVisible())
      tl.X = std::max(tl.X, FirstToShow(h, Cell.X));
  }
  if (Cell.Y >= fixed_rows_) {
    if (Cell.Y < tl.Y)
      tl.Y = Cell.Y;
    else if (Cell.Y > v.LastFullVisible())
      tl.Y = std::max(tl.Y, FirstToShow(v, Cell.Y));
  }
  MoveTopLeft(tl.X, tl.Y);
}

// ---- current cell and selection

void TCustomGrid::CheckCell(int ACol, int ARow) const {
  // Fixed cells count as valid here.
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
    throw EInvalidGridOperation("Grid index out of range");
}

TGridRect TCustomGrid::Selection() const {
  TGridRect r{std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y),
              std::max(anchor_.X, current_.X), std::max(anchor_.Y, current_.Y)};
  if (options_.Contains(goRowSelect)) {
    r.Left = fixed_cols_;
    r.Right = ColCount() - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(const TGridRect& Value) {
  // Both corners are checked before anything changes, and neither OnSelectCell nor the editor is
  // consulted.
  CheckCell(Value.Left, Value.Top);
  CheckCell(Value.Right, Value.Bottom);
  const TGridRect old = Selection();
  anchor_ = {Value.Left, Value.Top};
  // The current cell becomes the bottom-right corner, the one scrolled into view.
  current_ = {Value.Right, Value.Bottom};
  ClampInView(current_);
  SelectionMoved(old);
}

bool TCustomGrid::SelectCell(int ACol, int ARow) {
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
  MoveColRow(ACol, ARow, MoveAnchor, true);
}

void TCustomGrid::MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show) {
  CheckCell(ACol, ARow);
  // A refusal from SelectCell leaves the current cell, the anchor and the view unchanged.
  if (!SelectCell(ACol, ARow)) return;
  const TGridRect old = Selection();
  const bool moved = ACol != current_.X || ARow != current_.Y;
  // The editor closes only when the cell really changes.
  if (moved && editor_mode_) HideEditor();
  current_ = {ACol, ARow};
  // Without goRangeSelect the anchor always follows, so the selection is the single current cell.
  if (MoveAnchor || !options_.Contains(goRangeSelect)) anchor_ = current_;
  if (Show) ClampInView(current_);
  SelectionMoved(old);
  if (options_.Contains(goAlwaysShowEditor) && !editor_mode_)
    ShowEditor();
  else
    InvalidateEditor();
}

// Repaints the cells whose selected look changed and the focused cell.
void TCustomGrid::SelectionMoved(const TGridRect& OldSel) {
  const TGridRect now = Selection();
  // An unchanged selection still repaints the current cell for its focus look.
  if (now == OldSel) {
    InvalidateCell(current_.X, current_.Y);
    return;
  }
  InvalidateRect(OldSel);
  InvalidateRect(now);
}

// ---- moving columns and rows

namespace {

template <class T>
void MoveItem(std::vector<T>& V, int From, int To) {
  // Example on [a,b,c,d]: moving 1 to 3 gives [a,c,d,b], and moving 3 to 1 gives [a,d,b,c].
  if (From < To)
    std::rotate(V.begin() + From, V.begin() + From + 1, V.begin() + To + 1);
  else
    std::rotate(V.begin() + To, V.begin() + From, V.begin() + From + 1);
}

// Where index I ends up when the item at From moves to To.
int MovedIndex(int I, int From, int To) {
  if (I == From) return To;
  // Items between the two indexes shift one place toward From: moving 1 to 3 sends 2 to 1 and 3 to
  // 2.
  if (From < To && I > From && I <= To) return I - 1;
  if (To < From && I >= To && I < From) return I + 1;
  return I;
}

}  // namespace

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
  // Row 0 always exists, so these checks only test the column indexes.
  CheckCell(FromIndex, 0);
  CheckCell(ToIndex, 0);
  if (FromIndex == ToIndex) return;
  // The editor closes before anything moves, so it never shows a cell that has changed place.
  HideEditor();
  MoveItem(col_widths_, FromIndex, ToIndex);
  MoveItem(tab_stops_, FromIndex, ToIndex);
  current_.X = MovedIndex(current_.X, FromIndex, ToIndex);
  anchor_.X = MovedIndex(anchor_.X, FromIndex, ToIndex);
  // Only widths, tab stops and the two cells move here; ColumnMoved is the hook for anything else
  // tied to the index.
  ColumnMoved(FromIndex, ToIndex);
  Invalidate();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
  CheckCell(0, FromIndex);
  CheckCell(0, ToIndex);
  if (FromIndex == ToIndex) return;
  HideEditor();
  MoveItem(row_heights_, FromIndex, ToIndex);
  current_.Y = MovedIndex(current_.Y, FromIndex, ToIndex);
  anchor_.Y = MovedIndex(anchor_.Y, FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
  Invalidate();
}

void TCustomGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// ---- partial repaints

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
  InvalidateRect(TGridRect{ACol, ARow, ACol, ARow});
}

void TCustomGrid::InvalidateCol(int ACol) {
  // The whole column is repainted, fixed rows included.
  InvalidateRect(TGridRect{ACol, 0, ACol, RowCount() - 1});
}

void TCustomGrid::InvalidateRow(int ARow) {
  InvalidateRect(TGridRect{0, ARow, ColCount() - 1, ARow});
}

// The block with the lines around it: a cell's look includes its lines.
void TCustomGrid::InvalidateRect(const TGridRect& ARect) {
  if (!HandleAllocated()) return;
  TRect r = BoxRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  // An empty rect means none of the block is shown.
  if (IsRectEmpty(r)) return;
  // Growing right and bottom by the line width repaints the lines after the block, and the result
  // is clipped so the bars are not painted over.
  r.Right += LineWidthFor(true);
  r.Bottom += LineWidthFor(false);
  TWinControl::InvalidateRect(IntersectRect(r, ClientRect()));
}

// ---- size and widget

void TCustomGrid::Resize() {
  // The view is clamped against the new ranges before the editor is placed and the base class
  // reacts.
  UpdateScrollRange();
  MoveTopLeft(top_left_.X, top_left_.Y);
  PlaceEditor();
  TWinControl::Resize();
}

void TCustomGrid::WidgetCreated() {
  TWinControl::WidgetCreated();
  // The bars can only be attached once the widget exists.
  hbar_.Attach(Widget());
  vbar_.Attach(Widget());
  PlaceScrollBars();
}

// ---- timed scrolling while dragging past an edge

void TCustomGrid::StartScrollTimer() {
  if (scroll_timer_) return;
  // Storing the service makes the timer stop on the same service that started it.
  timer_service_ = &TimerService();
  scroll_timer_ = timer_service_->Start(kScrollTimerInterval, [this] {
    try {
      ScrollTimerTick();
    } catch (...) {
      // A failing tick stops the timer first, so the failure does not repeat every interval.
      StopScrollTimer();
      HandleEventException(std::current_exception());
    }
  });
}

void TCustomGrid::StopScrollTimer() {
  if (!scroll_timer_) return;
  timer_service_->Stop(scroll_timer_);
  // An id of 0 means no timer runs, which the guards in both methods rely on.
  scroll_timer_ = 0;
}
