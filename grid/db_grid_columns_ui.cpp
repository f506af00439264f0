// The user's column gestures: sizing and moving columns in the title rows, and expanding or
// collapsing a column group.
#include <algorithm>

#include "grid/column.h"
#include "grid/db_grid.h"
#include "grid/db_grid_columns.h"
#include "grid/scroll_prop.h"

// Narrows the base grid's sizing decision and turns any refused case back into gsNormal, so
// MouseDown and DblClick, which call this, then treat the press as an ordinary click. Column
// sizing is kept to title rows at or below the column's depth and below its header bands. Row
// sizing is kept to the rows between the last title row and the last data row.
void TQCustomDBGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos,
                                     int& SizingOfs) const {
  TCustomGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs);
  if (State == gsNormal) return;
  const TGridCoord cell = MouseCoord(X, Y);
  if (State == gsColSizing) {
    // Only in a title row at or below the column's group level, never in a header band.
    TQColumn* column = ColumnOf(Index);
    // Border indices left of indicator_offset_ may be sized without a TQColumn; a data index with
    // no column may not.
    bool allowed = resize_options_.Contains(roColumnResize) && cell.Y >= 0 &&
                   cell.Y < title_rows_ && (Index < indicator_offset_ || column);
    if (allowed && column) {
      // Depth is capped at the last title row, so a column nested deeper than the title rows still
      // sizes from the bottom one: Depth 3 with title_rows_ 2 needs cell.Y >= 1.
      allowed = cell.Y >= std::min(column->Depth(), title_rows_ - 1);
      if (allowed && options_.Contains(dgTitleHeaders)) {
        const TRect r = CellRect(Index, cell.Y);
        // Header bands stack at the top of the title cell and take no sizing: with 2 header levels
        // and a band height of 18, the press must be at least 36 pixels below r.Top.
        allowed = Y - r.Top >= column->Title()->HeaderLevels() * HeaderBandHeight();
      }
    }
    if (!allowed) State = gsNormal;
  } else if (State == gsRowSizing) {
    // Allowed indices run from title_rows_ - 1 to RowCount() - total_rows_ - 1; the border under
    // the last title row sizes, but the total rows at the bottom never do.
    if (Index >= RowCount() - total_rows_ || Index < title_rows_ - 1) State = gsNormal;
  }
}

// A column move needs both roColumnMoving and dgColumnResize, a press on a column's title row and,
// with dgTitleHeaders, a press below its header bands; only then does the base grid start the
// drag.
bool TQCustomDBGrid::BeginColumnDrag(int& Origin, int& Destination, TPoint MousePt) {
  if (!resize_options_.Contains(roColumnMoving) || !options_.Contains(dgColumnResize)) return false;
  const TGridCoord cell = MouseCoord(MousePt.X, MousePt.Y);
  TQColumn* column = ColumnOf(Origin);
  if (!column || cell.Y < 0 || cell.Y >= title_rows_) return false;
  if (options_.Contains(dgTitleHeaders)) {
    const TRect r = CellRect(cell.X, cell.Y);
    if (MousePt.Y - r.Top < column->Title()->HeaderLevels() * HeaderBandHeight()) return false;
  }
  return TCustomGrid::BeginColumnDrag(Origin, Destination, MousePt);
}

bool TQCustomDBGrid::CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt) {
  if (!TCustomGrid::CheckColumnDrag(Origin, Destination, MousePt)) return false;
  // The dragged column stays among its siblings and never lands inside another group.
  TQColumn* moved = ColumnOf(Origin);
  TQColumn* target = ColumnOf(Destination);
  if (!moved || !target) return false;
  // When the target has a different parent, its ancestors are climbed until one shares the moved
  // column's parent, and that ancestor's position becomes the destination. Dropping on a child of
  // a neighbouring group therefore lands on the group itself, and a target with no such ancestor
  // refuses the drag.
  if (target->ParentColumn() != moved->ParentColumn()) {
    TQColumn* sibling = target;
    while (sibling && sibling->ParentColumn() != moved->ParentColumn())
      sibling = sibling->ParentColumn();
    if (!sibling) return false;
    Destination = sibling->Index() + indicator_offset_;
  }
  // The destination never falls among the fixed columns.
  Destination = std::max(Destination, TCustomGrid::FixedCols());
  return true;
}

bool TQCustomDBGrid::EndColumnDrag(int& Origin, int& Destination, TPoint MousePt) {
  if (!TCustomGrid::EndColumnDrag(Origin, Destination, MousePt)) return false;
  // Origin and Destination are grid indices; subtracting indicator_offset_ turns them into
  // collection indices.
  const int from = Origin - indicator_offset_;
  const int to = Destination - indicator_offset_;
  if (from == to || from < 0 || to < 0 || from >= columns_->Count()) return false;
  bool accept = true;
  if (OnColumnMoving) {
    try {
      OnColumnMoving(this, from, to, accept);
    } catch (...) {
      accept = false;  // a failing handler refuses the move
    }
  }
  if (!accept) return false;
  // The collection moves the column (with its group); the layout follows, not the base's move.
  columns_->Items(from)->SetIndex(to);
  if (OnColumnMoved) OnColumnMoved(this, from, to);
  // The result is false even after a successful move, so the base grid does not shift its own
  // columns a second time over what SetIndex already reordered.
  return false;
}

// Keeps the editor and the current cell valid while a group opens or closes: the editor is hidden,
// the cursor leaves a column that stopped showing, the layout and stretching are redone, and the
// editor comes back only if it was shown before.
void TQCustomDBGrid::HostColumnExpandedChanged(TQColumn* Column, bool Expanding) {
  const bool editor_shown = EditorMode();
  HideEditor();
  // Stretching is paused during the relayout unless the scroll properties stretch automatically,
  // and it is switched back on just before StretchColumns runs.
  const bool switch_stretch = stretch_active_ && !scroll_prop_->AutoStretch();
  if (switch_stretch) stretch_active_ = false;
  TQColumn* current = ColumnOf(Col());
  if (current && !current->Showing()) {
    // The search for a showing column runs in the direction of the change first and then the other
    // way: collapsing with column 5 current and columns 3 to 5 hidden lands on column 2.
    const int step = Expanding ? 1 : -1;
    int index = current->Index();
    while (index >= 0 && index < columns_->Count() && !columns_->Items(index)->Showing())
      index += step;
    if (index < 0 || index >= columns_->Count()) {
      index = current->Index();
      while (index >= 0 && index < columns_->Count() && !columns_->Items(index)->Showing())
        index -= step;
    }
    // When no column shows at all, the current cell stays where it is.
    if (index >= 0 && index < columns_->Count())
      MoveColRow(index + indicator_offset_, Row(), true, false);
  }
  LayoutChanged();
  if (switch_stretch) stretch_active_ = true;
  StretchColumns();
  UpdateHorzScrollBar();
  // OnColExpand fires only for group heads.
  if (Column->IsGroupHead() && OnColExpand) OnColExpand(Column);
  if (editor_shown) ShowEditor();
}
