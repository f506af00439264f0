// Mouse, keys and wheel of TCustomGrid: selecting, the sizing and moving state machine with its
// timed scrolling past the edges, and the grid's key table.
#include <algorithm>

#include "framework/gui/custom_form.h"
#include "framework/gui/custom_grid.h"
#include "framework/gui/inplace_edit.h"

namespace {

// Width of the zone around a line where a press starts sizing.
constexpr int kSizingZone = 7;

}  // namespace

// Leaves gsNormal and Index -1 unless the point lies in a line's grab zone inside the fixed band;
// SizingPos is the line's coordinate and SizingOfs is line minus point, so a later mouse position
// plus SizingOfs keeps the line under the same spot of the cursor.
void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos,
                                  int& SizingOfs) const {
  State = gsNormal;
  Index = -1;
  const TGridAxis h = HorzAxis(), v = VertAxis();
  // Lines are only grabbed in the fixed cells across them: columns in the fixed rows, rows in the
  // fixed columns.
  auto check = [](const TGridAxis& A, int P, int& Idx, int& Pos, int& Ofs) {
    const int range = std::max(kSizingZone, A.LineWidth);
    // Centres the zone on the line: with LineWidth 1, range is 7 and back is 3, so the zone for a
    // line at 100 is 97 to 103.
    const int back = (range - A.LineWidth) / 2;
    const int last = A.LastVisible();
    for (int i = 0; i <= last; ++i) {
      const int s = A.Start(i);
      // Entries whose start is negative are skipped.
      if (s < 0) continue;
      const int line = s + std::max(A.Extent(i), 0);
      // The first match in index order wins, so where the zones of narrow neighbours overlap the
      // lower index is taken.
      if (P >= line - back && P < line - back + range) {
        Idx = i;
        Pos = line;
        Ofs = line - P;
        return true;
      }
    }
    return false;
  };
  // Columns are tested first, so in a fixed corner cell with both options set a column line wins.
  if (options_.Contains(goColSizing) && Y >= 0 && Y < v.FixedBoundary() &&
      check(h, X, Index, SizingPos, SizingOfs)) {
    State = gsColSizing;
    return;
  }
  if (options_.Contains(goRowSizing) && X >= 0 && X < h.FixedBoundary() &&
      check(v, Y, Index, SizingPos, SizingOfs))
    State = gsRowSizing;
}

bool TCustomGrid::BeginColumnDrag(int&, int&, TPoint) { return true; }
bool TCustomGrid::CheckColumnDrag(int&, int&, TPoint) { return true; }
bool TCustomGrid::EndColumnDrag(int&, int&, TPoint) { return true; }
bool TCustomGrid::BeginRowDrag(int&, int&, TPoint) { return true; }
bool TCustomGrid::CheckRowDrag(int&, int&, TPoint) { return true; }
bool TCustomGrid::EndRowDrag(int&, int&, TPoint) { return true; }

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  last_mouse_ = {X, Y};
  // The form pointer is used only as a condition: the grid takes focus on a press only when it has
  // a parent form.
  if (TCustomForm* form = GetParentForm(this); form && !Focused() && CanFocus()) SetFocus();
  // Only a plain left press in the idle state starts anything; double clicks and presses during a
  // drag go straight to the base handler.
  if (Button == mbLeft && !Shift.Contains(ssDouble) && grid_state_ == gsNormal) {
    int index, pos, ofs;
    TGridState state;
    CalcSizingState(X, Y, state, index, pos, ofs);
    if (state != gsNormal) {
      HideEditor();
      grid_state_ = state;
      sizing_index_ = index;
      sizing_pos_ = pos;
      sizing_ofs_ = ofs;
      // Called after the state is set, so FeedbackRect yields the sizing line at sizing_pos_ and
      // that area is repainted.
      InvalidateFeedback();
    } else {
      const TGridCoord cell = MouseCoord(X, Y);
      if (cell.X >= 0 && cell.Y >= 0) {
        // Column moving starts on a non-fixed column inside the fixed rows; row moving is the
        // mirror case below.
        if (cell.Y < fixed_rows_ && cell.X >= fixed_cols_ && options_.Contains(goColMoving)) {
          int origin = cell.X, dest = cell.X;
          // The drag hook may change origin and dest or refuse the drag; here it accepts both
          // unchanged.
          if (BeginColumnDrag(origin, dest, {X, Y})) {
            HideEditor();
            grid_state_ = gsColMoving;
            move_index_ = origin;
            move_pos_ = dest;
            StartScrollTimer();
          }
        } else if (cell.X < fixed_cols_ && cell.Y >= fixed_rows_ &&
                   options_.Contains(goRowMoving)) {
          int origin = cell.Y, dest = cell.Y;
          if (BeginRowDrag(origin, dest, {X, Y})) {
            HideEditor();
            grid_state_ = gsRowMoving;
            move_index_ = origin;
            move_pos_ = dest;
            StartScrollTimer();
          }
        } else if (cell.X >= fixed_cols_ && cell.Y >= fixed_rows_) {
          const bool on_current = cell.X == current_.X && cell.Y == current_.Y;
          // A press on the current cell opens the editor instead of moving the selection.
          if (on_current && options_.Contains(goEditing) && !editor_mode_) {
            ShowEditor();
          } else {
            // extend is true only for Shift with goRangeSelect, and MoveColRow receives it
            // negated.
            const bool extend = Shift.Contains(ssShift) && options_.Contains(goRangeSelect);
            MoveColRow(cell.X, cell.Y, !extend, true);
            if (options_.Contains(goRangeSelect)) {
              // With range selection the drag goes on in MouseMove and in the scroll timer until
              // MouseUp.
              grid_state_ = gsSelecting;
              StartScrollTimer();
            }
          }
        }
      }
    }
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  last_mouse_ = {X, Y};
  switch (grid_state_) {
    case gsSelecting: {
      const TGridCoord cell = MouseCoord(X, Y);
      // Only non-fixed cells other than the current one move it, with false in both flags, unlike
      // a press.
      if (cell.X >= fixed_cols_ && cell.Y >= fixed_rows_ &&
          (cell.X != current_.X || cell.Y != current_.Y))
        MoveColRow(cell.X, cell.Y, false, false);
      break;
    }
    case gsColSizing:
    case gsRowSizing:
      // The old feedback area is invalidated before the position changes and the new one after, so
      // both get repainted.
      InvalidateFeedback();
      // Example: a press at X=98 on a line at 100 gives ofs 2; moving to X=150 puts the line at
      // 152.
      sizing_pos_ = (grid_state_ == gsColSizing ? X : Y) + sizing_ofs_;
      InvalidateFeedback();
      break;
    case gsColMoving:
    case gsRowMoving: {
      const bool cols = grid_state_ == gsColMoving;
      const TGridCoord cell = MouseCoord(X, Y);
      const int at = cols ? cell.X : cell.Y;
      const int fixed = cols ? fixed_cols_ : fixed_rows_;
      // Fixed cells and an unchanged target are ignored, so the hook runs only when the drop
      // position would change.
      if (at >= fixed && at != move_pos_) {
        int origin = move_index_, dest = at;
        if (cols ? CheckColumnDrag(origin, dest, {X, Y}) : CheckRowDrag(origin, dest, {X, Y})) {
          InvalidateFeedback();
          move_pos_ = dest;
          InvalidateFeedback();
        }
      }
      break;
    }
    case gsNormal: {
      int index, pos, ofs;
      TGridState state;
      CalcSizingState(X, Y, state, index, pos, ofs);
      // While idle the cursor only hints at a sizing line under the mouse.
      SetCursor(state == gsColSizing ? crHSplit : state == gsRowSizing ? crVSplit : crDefault);
      break;
    }
  }
  TWinControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  last_mouse_ = {X, Y};
  // Called while grid_state_ still holds the old state; after the reset FeedbackRect returns an
  // empty rect and the feedback would stay on screen.
  InvalidateFeedback();
  const TGridState state = grid_state_;
  grid_state_ = gsNormal;
  StopScrollTimer();
  switch (state) {
    case gsColSizing:
    case gsRowSizing: {
      const bool cols = state == gsColSizing;
      // The final line comes from the release point, not from the last move.
      sizing_pos_ = (cols ? X : Y) + sizing_ofs_;
      const TGridAxis a = cols ? HorzAxis() : VertAxis();
      const int start = a.Start(sizing_index_);
      // A drag past the cell's leading edge leaves a sliver, never a vanished cell.
      const int size = std::max(1, sizing_pos_ - start);
      if (cols)
        SetColWidths(sizing_index_, size);
      else
        SetRowHeights(sizing_index_, size);
      break;
    }
    case gsColMoving:
    case gsRowMoving: {
      const bool cols = state == gsColMoving;
      int origin = move_index_, dest = move_pos_;
      if (cols ? EndColumnDrag(origin, dest, {X, Y}) : EndRowDrag(origin, dest, {X, Y})) {
        // The grid is rearranged only when the end hook accepts and the two positions differ.
        if (origin != dest) {
          if (cols)
            MoveColumn(origin, dest);
          else
            MoveRow(origin, dest);
        }
      }
      break;
    }
    default:
      break;
  }
  TWinControl::MouseUp(Button, Shift, X, Y);
}

// One step towards the mouse when it is past an edge of the scrolled area.
void TCustomGrid::ScrollTimerTick() {
  // The timer stops itself once the mouse is released or the drag becomes sizing.
  if (grid_state_ != gsSelecting && grid_state_ != gsColMoving && grid_state_ != gsRowMoving) {
    StopScrollTimer();
    return;
  }
  const TGridAxis h = HorzAxis(), v = VertAxis();
  auto step = [](const TGridAxis& A, int P) {
    // -1 when the mouse is before the fixed cells and the view can scroll back, +1 when it is past
    // the grid's end and the view is not yet at MaxFirst.
    if (P < A.FixedBoundary() && A.First > A.FixedCount) return -1;
    if (P >= A.GridBoundary() && A.First < A.MaxFirst()) return 1;
    return 0;
  };
  // Column moving scrolls only horizontally and row moving only vertically; selecting scrolls both
  // ways.
  const bool cols_only = grid_state_ == gsColMoving, rows_only = grid_state_ == gsRowMoving;
  const int dx = rows_only ? 0 : step(h, last_mouse_.X);
  const int dy = cols_only ? 0 : step(v, last_mouse_.Y);
  if (dx == 0 && dy == 0) return;
  MoveTopLeft(top_left_.X + dx, top_left_.Y + dy);
  // The cell at the edge the grid scrolled towards.
  const TGridAxis h2 = HorzAxis(), v2 = VertAxis();
  auto edge = [](const TGridAxis& A, int D, int Current) {
    if (D < 0) return A.First;
    // max keeps the target at First or beyond.
    if (D > 0) return std::max(A.First, A.LastFullVisible());
    return Current;
  };
  if (grid_state_ == gsSelecting) {
    MoveColRow(edge(h2, dx, current_.X), edge(v2, dy, current_.Y), false, false);
  } else {
    const bool cols = grid_state_ == gsColMoving;
    int origin = move_index_;
    int dest = cols ? edge(h2, dx, move_pos_) : edge(v2, dy, move_pos_);
    if (cols ? CheckColumnDrag(origin, dest, last_mouse_)
             : CheckRowDrag(origin, dest, last_mouse_)) {
      InvalidateFeedback();
      move_pos_ = dest;
      InvalidateFeedback();
    }
  }
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TWinControl::DoMouseWheelDown(Shift, MousePos)) return true;
  // Moves one row when the base handler does not take the wheel; returns true even on the last
  // row, so the event is always consumed.
  if (current_.Y < RowCount() - 1) MoveColRow(current_.X, current_.Y + 1, true, true);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TWinControl::DoMouseWheelUp(Shift, MousePos)) return true;
  // Stops at the first non-fixed row.
  if (current_.Y > fixed_rows_) MoveColRow(current_.X, current_.Y - 1, true, true);
  return true;
}

bool TCustomGrid::WantsKey(TKey Key) const {
  switch (Key) {
    case VK_TAB:
      // Tab is taken only with goTabs, Return only with goEditing and Escape only while editing;
      // the navigation keys are always taken.
      return options_.Contains(goTabs);
    case VK_RETURN:
      return options_.Contains(goEditing);
    case VK_ESCAPE:
      return editor_mode_;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      return true;
    default:
      return false;
  }
}

void TCustomGrid::KeyDown(TKey& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  // The base handler may consume the key by zeroing it.
  if (Key == 0) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool row_select = options_.Contains(goRowSelect);
  const TGridAxis h = HorzAxis(), v = VertAxis();
  // At least 1, so paging still moves when no full row or column fits.
  const int page_rows = std::max(1, v.FullVisibleCount());
  const int page_cols = std::max(1, h.FullVisibleCount());
  TGridCoord to = current_;
  TGridCoord tl = top_left_;
  bool scroll_only = false;
  switch (Key) {
    case VK_UP:
      if (ctrl) {
        // Ctrl with Up or Down scrolls one row and leaves the current cell.
        --tl.Y;
        scroll_only = true;
      } else {
        --to.Y;
      }
      break;
    case VK_DOWN:
      if (ctrl) {
        ++tl.Y;
        scroll_only = true;
      } else {
        ++to.Y;
      }
      break;
    case VK_LEFT:
      // With row selection Left and Right scroll one column; with Ctrl they scroll a page of
      // columns.
      if (row_select || ctrl) {
        tl.X -= ctrl ? page_cols : 1;
        scroll_only = true;
      } else {
        --to.X;
      }
      break;
    case VK_RIGHT:
      if (row_select || ctrl) {
        tl.X += ctrl ? page_cols : 1;
        scroll_only = true;
      } else {
        ++to.X;
      }
      break;
    case VK_PRIOR:
      if (ctrl) {
        // Ctrl+PgUp goes to the top row in view, Ctrl+PgDn to the last fully visible row but never
        // above the top one.
        to.Y = top_left_.Y;
      } else {
        to.Y -= page_rows;
        tl.Y -= page_rows;
      }
      break;
    case VK_NEXT:
      if (ctrl) {
        to.Y = std::max(top_left_.Y, v.LastFullVisible());
      } else {
        to.Y += page_rows;
        tl.Y += page_rows;
      }
      break;
    case VK_HOME:
      if (ctrl)
        to.Y = fixed_rows_;
      else
        to.X = fixed_cols_;
      break;
    case VK_END:
      if (ctrl)
        to.Y = RowCount() - 1;
      else
        to.X = ColCount() - 1;
      break;
    case VK_TAB:
      // Tab, F2 and Escape return here without the clamping below; Key is zeroed only when the
      // grid used it.
      if (options_.Contains(goTabs) && !Shift.Contains(ssAlt)) {
        MoveTab(!Shift.Contains(ssShift));
        Key = 0;
      }
      return;
    case VK_F2:
      if (options_.Contains(goEditing)) SetEditorMode(true);
      return;
    case VK_ESCAPE:
      if (editor_mode_ && !options_.Contains(goAlwaysShowEditor)) {
        HideEditor();
        Key = 0;
      }
      return;
    default:
      return;
  }
  if (scroll_only) {
    MoveTopLeft(tl.X, tl.Y);
    return;
  }
  // Keeps the target among the non-fixed cells: Up on the first non-fixed row stays put, and End
  // with ColCount 10 gives column 9.
  to.X = std::clamp(to.X, fixed_cols_, ColCount() - 1);
  to.Y = std::clamp(to.Y, fixed_rows_, RowCount() - 1);
  // Paging moves the view by a page and keeps the cell's place in it.
  if (Key == VK_PRIOR || Key == VK_NEXT) MoveTopLeft(tl.X, tl.Y);
  if (to != current_) {
    const bool extend = Shift.Contains(ssShift) && options_.Contains(goRangeSelect);
    MoveColRow(to.X, to.Y, !extend, true);
  }
}

// Tab and Shift+Tab walk the columns with a tab stop, wrapping to the next or previous row; at
// either end of the grid the key is left to the form.
void TCustomGrid::MoveTab(bool GoForward) {
  TGridCoord c = current_;
  const int cols = ColCount();
  // The guard caps the walk at about two passes over the columns; if no stop is found by then the
  // current cell stays.
  for (int guard = 0; guard < cols * 2 + 2; ++guard) {
    if (GoForward) {
      if (++c.X >= cols) {
        c.X = fixed_cols_;
        // Past the last row, or before the first non-fixed one, the walk ends without moving.
        if (++c.Y >= RowCount()) return;
      }
    } else {
      if (--c.X < fixed_cols_) {
        c.X = cols - 1;
        if (--c.Y < fixed_rows_) return;
      }
    }
    // Only columns with a tab stop and a positive width can receive the cell.
    if (TabStops(c.X) && ColWidths(c.X) > 0) {
      MoveColRow(c.X, c.Y, true, true);
      return;
    }
  }
}

void TCustomGrid::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  if (Key == 0) return;
  // Return toggles the editor, unless goAlwaysShowEditor keeps it open.
  if (Key == '\r' && options_.Contains(goEditing) && !options_.Contains(goAlwaysShowEditor)) {
    if (editor_mode_)
      HideEditor();
    else
      ShowEditor();
    Key = 0;
    return;
  }
  // Typing on the grid starts editing with the typed character.
  if (static_cast<unsigned char>(Key) >= 0x20 && options_.Contains(goEditing) && !editor_mode_ &&
      CanEditShow() && CanEditAcceptKey(Key) && CanEditModify()) {
    ShowEditor();
    // editor_ may still be null, since ShowEditor creates it only when CanEditShow holds.
    if (editor_) editor_->TypeText(std::string(1, Key));
    Key = 0;
  }
}
