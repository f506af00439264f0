// The data grid driven by the user: keys, the wheel, mouse buttons and context menus. Moves go
// through the data link; a failing move (a post that fails on leaving a record) stops the
// gesture and reaches the caller with the grid's counters restored.
#include <QApplication>
#include <algorithm>

#include "framework/db/dataset.h"
#include "framework/gui/inplace_edit.h"
#include "framework/gui/message_box.h"
#include "framework/gui/popup_menu.h"
#include "grid/column.h"
#include "grid/counter_scope.h"
#include "grid/db_grid.h"
#include "grid/db_grid_columns.h"
#include "grid/grid_style.h"

// ---------------------------------------------------------------- moving

void TQCustomDBGrid::MoveCol(int RawCol, int Direction) {
  // The target is clamped into the scrollable columns. With a direction, zero-width columns are
  // skipped that way, and running past either end leaves the cursor where it is: from column 3
  // moving right with columns 4 and 5 at width 0 and ColCount 6, the target walks to 6 and the
  // move is dropped.
  const int first = TCustomGrid::FixedCols();
  const int last = ColCount() - 1;
  int target = std::max(std::min(RawCol, last), first);
  if (Direction != 0) {
    while (target >= first && target <= last && ColWidths(target) <= 0) target += Direction;
    if (target < first || target > last) return;  // ran off the end: stay
  }
  if (target == Col()) return;
  const int before = Col();
  // OnColExit may move the cursor itself; if Col changed, the handler's move wins and this one is
  // abandoned.
  if (OnColExit) {
    OnColExit(this);
    if (Col() != before) return;
  }
  if (!options_.Contains(dgAlwaysShowEditor)) HideEditor();
  MoveColRow(target, Row(), true, true);
  if (OnColEnter) OnColEnter(this);
}

// Appending needs dgEditing, no dgAllowInsertOff, a modifiable data set and a grid that is not
// read-only.
bool TQCustomDBGrid::CanAppend() const {
  TDataSet* set = link_->DataSet();
  return !options_.Contains(dgAllowInsertOff) && set && set->CanModify() && !read_only_ &&
         options_.Contains(dgEditing);
}

void TQCustomDBGrid::LeaveEdit() {
  if (TDataSet* set = link_->DataSet()) set->CheckBrowseMode();
}

// Only an inserted record that neither the data set nor the link marks as modified is cancelled.
// With AtEndOnly it must also sit at Eof, so backing up from a fresh appended row drops it, while
// a fresh row inserted mid-table stays.
bool TQCustomDBGrid::CancelUnmodifiedInsert(bool AtEndOnly) {
  TDataSet* set = link_->DataSet();
  if (!set || set->State() != dsInsert || set->Modified() || link_->Modified()) return false;
  if (AtEndOnly && !set->Eof()) return false;
  set->Cancel();
  return true;
}

void TQCustomDBGrid::NextRecord(bool MayAppend) {
  TDataSet* set = link_->DataSet();
  if (!set) return;
  // On an untouched inserted record the cursor never moves forward: mid-table the insert is
  // cancelled, at the end it is kept, so Down on an empty appended row does not append another.
  if (set->State() == dsInsert && !set->Modified() && !link_->Modified()) {
    if (!link_->Eof()) CancelUnmodifiedInsert(false);
    return;
  }
  link_->MoveBy(1);
  // Moving past the last record appends a new one, after CheckBrowseMode posts or cancels the
  // current edit.
  if (MayAppend && link_->Eof() && CanAppend()) {
    LeaveEdit();
    set->Append();
  }
}

void TQCustomDBGrid::PriorRecord() {
  if (CancelUnmodifiedInsert(true)) return;
  link_->MoveBy(-1);
}

void TQCustomDBGrid::ClearSelection() {
  // Selected rows clear only in multi-select without dgAutoUnselectOff, and OnRowSelect fires only
  // when there was something to clear.
  if (options_.Contains(dgMultiSelect) && !options_.Contains(dgAutoUnselectOff) &&
      selected_rows_.Count() > 0) {
    selected_rows_.Clear();
    if (OnRowSelect) OnRowSelect(this, saClear);
  }
}

void TQCustomDBGrid::HorzScroll(TScrollCode Code) {
  TCustomGrid::ScrollCommand(sbHorizontal, Code, 0);
  TCustomGrid::ScrollCommand(sbHorizontal, scEndScroll, 0);
}

void TQCustomDBGrid::DeleteRecords() {
  TDataSet* set = link_->DataSet();
  if (!set) return;
  // Two or more selected rows change the prompt; with any selection the selected rows are deleted,
  // otherwise only the current record.
  const bool several = selected_rows_.Count() >= 2;
  if (options_.Contains(dgConfirmDelete) &&
      MessageDlg(several ? "Delete all selected records?" : "Delete record?", mtConfirmation,
                 {mbOK, mbCancel}, 0) != mrOk)
    return;
  if (selected_rows_.Count() == 0)
    set->Delete();
  else
    selected_rows_.Delete();
}

// ---------------------------------------------------------------- keys

void TQCustomDBGrid::KeyDown(TKey& Key, TShiftState Shift) {
  // The inherited handler runs first and may consume the key by setting it to 0, which ends
  // processing here.
  TWinControl::KeyDown(Key, Shift);
  TDataSet* set = link_->DataSet();
  if (Key == 0 || !link_->Active() || !set) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool shift = Shift.Contains(ssShift);
  const bool row_select = options_.Contains(dgRowSelect);
  const bool row_scroll = row_select && options_.Contains(dgRowScroll);
  const int first_col = TCustomGrid::FixedCols();
  const int rows_below = VisibleDataRowCount();
  // In right-to-left layout the arrows swap, so from here on Left always means toward the first
  // column.
  if (BiDiMode() == bdRightToLeft) {
    if (Key == VK_LEFT)
      Key = VK_RIGHT;
    else if (Key == VK_RIGHT)
      Key = VK_LEFT;
  }
  // These move within the records the link buffers: ActiveRecord is the cursor's place in that
  // buffer, so with ActiveRecord 4 of RecordCount 10, first_visible calls MoveBy(-4) and
  // last_visible calls MoveBy(5).
  auto first_visible = [&] {
    ClearSelection();
    link_->MoveBy(-link_->ActiveRecord());
  };
  auto last_visible = [&] {
    ClearSelection();
    link_->MoveBy(link_->RecordCount() - link_->ActiveRecord() - 1);
  };
  auto to_first = [&] {
    ClearSelection();
    TCounterScope jump(first_last_jump_);
    set->First();
  };
  auto to_last = [&] {
    ClearSelection();
    TCounterScope jump(first_last_jump_);
    set->Last();
  };
  switch (Key) {
    case VK_TAB: {
      if (Shift.Contains(ssAlt) || !options_.Contains(dgTabs)) return;
      int c = Col();
      const int step = shift ? -1 : 1;
      // Tab walks the columns in Shift's direction, skipping columns without a tab stop or with
      // zero width. Leaving the row continues on the next record (which may append) at the first
      // column, or on the prior record at the last column.
      do c += step;
      while (c >= first_col && c < ColCount() && (!TabStops(c) || ColWidths(c) <= 0));
      if (c >= first_col && c < ColCount()) {
        MoveCol(c, 0);
      } else if (!shift) {
        NextRecord(true);
        MoveCol(first_col, 1);
      } else {
        PriorRecord();
        MoveCol(ColCount() - 1, -1);
      }
      break;
    }
    case VK_ESCAPE:
      // Escape first discards text typed into the current field; only when nothing is pending
      // there does it cancel the record's edit or insert.
      if (link_->Modified()) {
        link_->Reset();
        InvalidateEditor();
      } else {
        set->Cancel();
      }
      ClearSelection();
      if (!options_.Contains(dgAlwaysShowEditor)) HideEditor();
      break;
    case VK_UP:
      if (ctrl) {
        first_visible();
      } else {
        PriorRecord();
      }
      break;
    case VK_DOWN:
      if (ctrl) {
        last_visible();
      } else {
        NextRecord(true);
      }
      break;
    case VK_PRIOR:
      if (ctrl) {
        first_visible();
      } else {
        ClearSelection();
        // Page keys move by the number of visible data rows.
        link_->MoveBy(-rows_below);
      }
      break;
    case VK_NEXT:
      if (ctrl) {
        last_visible();
      } else {
        ClearSelection();
        link_->MoveBy(rows_below);
      }
      break;
    case VK_HOME:
    case VK_END: {
      const bool home = Key == VK_HOME;
      if (ctrl) {
        // Priority of Home and End: Ctrl jumps to the first or last record; row scrolling scrolls
        // horizontally; row select or a single column also jumps records; otherwise the cursor
        // goes to the first or last visible column.
        home ? to_first() : to_last();
      } else if (row_scroll) {
        HorzScroll(home ? scTop : scBottom);
      } else if (row_select || columns_->Count() <= 1) {
        home ? to_first() : to_last();
      } else {
        MoveCol(home ? first_col : ColCount() - 1, home ? 1 : -1);
      }
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      const bool left = Key == VK_LEFT;
      // Priority of Left and Right: row scrolling scrolls by a line, or a page with Ctrl; Ctrl
      // goes to the first or last column; row select moves between records; otherwise one column
      // over, skipping hidden ones.
      if (row_scroll) {
        HorzScroll(ctrl ? (left ? scPageUp : scPageDown) : (left ? scLineUp : scLineDown));
      } else if (ctrl) {
        MoveCol(left ? first_col : ColCount() - 1, left ? 1 : -1);
      } else if (row_select) {
        left ? PriorRecord() : NextRecord(true);
      } else {
        MoveCol(Col() + (left ? -1 : 1), left ? -1 : 1);
      }
      break;
    }
    case VK_INSERT:
      if (!ctrl && CanAppend()) {
        ClearSelection();
        // The current edit is posted or cancelled before the new record is inserted at the cursor.
        LeaveEdit();
        set->Insert();
      }
      break;
    case VK_DELETE:
      // Only Ctrl+Delete deletes, and only on a non-empty modifiable data set.
      if (ctrl && !options_.Contains(dgAllowDeleteOff) && !read_only_ && !set->IsEmpty() &&
          set->CanModify())
        DeleteRecords();
      break;
    case VK_F2:
      if (!ctrl && CanEditShow()) SetEditorMode(true);
      break;
    case 'A':
      if (ctrl && !shift && options_.Contains(dgMultiSelect) &&
          options_.Contains(dgExtendedSelect)) {
        // Ctrl+A walks the whole data set from First, selecting each row inside one BeginUpdate
        // and EndUpdate pair; EndUpdate also runs when a move throws, and OnRowSelect reports only
        // a finished walk.
        TCounterScope jump(first_last_jump_);
        BeginUpdate();
        try {
          set->First();
          while (!set->Eof()) {
            selected_rows_.SetCurrentRowSelected(true);
            set->Next();
          }
        } catch (...) {
          EndUpdate();
          throw;
        }
        EndUpdate();
        if (OnRowSelect) OnRowSelect(this, saSelect);
      }
      break;
    default:
      break;
  }
}

void TQCustomDBGrid::KeyPress(char& Key) {
  TQColumn* column = ColumnOf(Col());
  // Enter or Space toggles a checkbox column whose toggle is not custom and then consumes the key.
  // A box bound to a field also needs dgEditing; an unbound box toggles freely.
  if (column && column->CheckBox() && column->CheckBoxToggle() != ctCustomToggle &&
      column->ShowEdit() && (Key == '\r' || Key == ' ')) {
    if (!column->Field() || options_.Contains(dgEditing)) ToggleCheckBox(column);
    Key = 0;
    return;
  }
  // Without dgAlwaysShowEditor, Enter posts the field edits before the base grid handles the key.
  if (Key == '\r' && !options_.Contains(dgAlwaysShowEditor)) link_->UpdateRecord();
  TCustomGrid::KeyPress(Key);
}

void TQCustomDBGrid::ToggleCheckBox(TQColumn* Column) {
  // A field-bound box must pass CanEditModify, which also puts the record into edit state; an
  // unbound box toggles directly.
  if (Column->Field()) {
    if (!CanEditModify()) return;
  }
  Column->ToggleCheckBox();
  InvalidateCell(Column->Index() + indicator_offset_, Row());
}

// ---------------------------------------------------------------- wheel

// WheelScrollRows, the system's lines per notch (0) or a page (-1).
int TQCustomDBGrid::WheelStep() const {
  // With wheel_scroll_rows_ 3 each notch moves 3 rows; 0 takes the system's lines per notch; a
  // negative value moves by the buffered rows, at least 1.
  if (wheel_scroll_rows_ > 0) return wheel_scroll_rows_;
  if (wheel_scroll_rows_ == 0) return QApplication::wheelScrollLines();
  return std::max(1, link_->BufferCount());
}

void TQCustomDBGrid::WheelMove(int Step) {
  // Without double buffering the move is direct. Otherwise edits are posted and the editor hidden
  // before moving inside one update, and the editor returns only with dgAlwaysShowEditor.
  if (!double_buffered_) {
    link_->MoveBy(Step);
    return;
  }
  link_->UpdateRecord();
  HideEditor();
  BeginUpdate();
  try {
    link_->MoveBy(Step);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (options_.Contains(dgAlwaysShowEditor)) ShowEditor();
}

bool TQCustomDBGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // An event the inherited handler takes wins. Otherwise, scrolling down first drops an untouched
  // inserted row at the end instead of moving.
  if (TControl::DoMouseWheelDown(Shift, MousePos)) return true;
  if (!link_->Active()) return false;
  if (CancelUnmodifiedInsert(true)) return true;
  WheelMove(WheelStep());
  return true;
}

bool TQCustomDBGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TControl::DoMouseWheelUp(Shift, MousePos)) return true;
  if (!link_->Active()) return false;
  // Scrolling up cancels an untouched inserted row wherever it is, not only at the end.
  if (CancelUnmodifiedInsert(false)) return true;
  WheelMove(-WheelStep());
  return true;
}

// ---------------------------------------------------------------- mouse

namespace {

// The expand strip of a title: a scroll-arrow-wide square at its right end, plus 2 pixels.
bool InExpandStrip(const TRect& Title, int X) {
  // With a 17-pixel arrow and a title whose Right is 200, the strip starts at x 181; titles
  // narrower than the arrow have no strip.
  const int w = TControlScrollBar::Size();
  return Title.Width() >= w && X >= Title.Right - w - 2;
}

bool Expandable(TQColumn* Column) {
  // Group heads and the two drop-down styles have a strip.
  return Column && (Column->IsGroupHead() || Column->ExpandStyle() == cesDropDown ||
                    Column->ExpandStyle() == cesDropDownMenu);
}

}  // namespace

void TQCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Focus is taken first; if neither the grid nor its editor ends up focused, the press is
  // ignored.
  if (CanFocus() && !Focused()) SetFocus();
  if (!Focused() && !(InplaceEditor() && InplaceEditor()->Focused())) return;
  press_pos_ = {X, Y};
  TGridState sizing = gsNormal;
  int index = 0, pos = 0, ofs = 0;
  CalcSizingState(X, Y, sizing, index, pos, ofs);
  // A right press on a column border with roDefaultWidth resets that column to its DefaultWidth.
  if (Button == mbRight && sizing == gsColSizing && resize_options_.Contains(roDefaultWidth)) {
    if (TQColumn* column = ColumnOf(index)) column->SetWidthBase(column->DefaultWidth());
    return;
  }
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0 || cell.Y < 0) {
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  // A left press on an expand strip, or any left title press with dgTitleButtons, records the
  // pressed cell for MouseUp and repaints it. The press ends there for a strip or a title shown as
  // a button; other presses go on to right-button moving or to the base grid's sizing and moving.
  if (cell.Y < title_rows_) {
    TQColumn* column = ColumnOf(cell.X);
    const bool strip = Expandable(column) && InExpandStrip(CellRect(cell.X, cell.Y), X);
    const bool button =
        cell.X < indicator_offset_ ? filler_button_ : (column && column->Title()->Button());
    if (sizing == gsNormal && Button == mbLeft && (strip || options_.Contains(dgTitleButtons))) {
      pressed_col_ = cell.X;
      pressed_row_ = cell.Y;
      pressed_ = strip || button;
      InvalidateCell(cell.X, cell.Y);
      if (pressed_ || strip) return;
    }
    if (Button == mbRight && options_.Contains(dgRightMoving) && sizing == gsNormal) {
      right_moving_ = true;
      // A right-button column move is started as a left press; MouseUp finishes it the same way
      // through right_moving_.
      TCustomGrid::MouseDown(mbLeft, Shift, X, Y);
      return;
    }
    if (options_.Contains(dgColumnResize)) TCustomGrid::MouseDown(Button, Shift, X, Y);
    // Without title buttons the title cell is still recorded, so MouseUp can report a title click.
    if (!options_.Contains(dgTitleButtons)) {
      pressed_col_ = cell.X;
      pressed_row_ = cell.Y;
    }
    return;
  }
  if (sizing != gsNormal) {
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  pressed_cell_ = cell;
  // Rows past the titles and data rows are total rows; presses there, on indicator columns, or
  // with an inactive link move no cursor.
  const int data_rows = RowCount() - title_rows_ - total_rows_;
  if (cell.Y >= title_rows_ + data_rows || cell.X < indicator_offset_ || !link_->Active()) {
    TControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  TQColumn* column = ColumnOf(cell.X);
  const bool check_box = column && column->CheckBox();
  // Whether the box may toggle is only noted here; MouseUp decides, comparing the release with
  // pressed_cell_.
  pressed_check_box_ =
      check_box && Button == mbLeft &&
      (column->CheckBoxToggle() == ctOnCellClick || column->CheckBoxToggle() == ctSelectClick);
  const bool was_current = cell.X == Col() && cell.Y == Row();
  if (Button == mbLeft) {
    const int distance = cell.Y - Row();
    // The record moves by the row distance: a press on row 5 while Row is 2 calls MoveBy(3).
    if (distance != 0) link_->MoveBy(distance);
    // With row scrolling, and on fixed columns, the current column stays.
    const bool keep_col = (options_.Contains(dgRowSelect) && options_.Contains(dgRowScroll)) ||
                          cell.X < TCustomGrid::FixedCols();
    if (!keep_col) MoveCol(cell.X, 0);
    if (options_.Contains(dgMultiSelect) && Shift.Contains(ssCtrl)) {
      HostSetCurrentRowSelected(!selected_rows_.CurrentRowSelected());
    }
    // A second click on the current cell opens the editor, except on checkboxes; otherwise the
    // editor is only repainted.
    if ((was_current && !check_box && column && column->ShowEdit()) ||
        options_.Contains(dgAlwaysShowEditor))
      ShowEditor();
    else
      InvalidateEditor();
  }
  // The base grid's own MouseDown is skipped here, so its cell selection does not run over the
  // moves made above.
  TControl::MouseDown(Button, Shift, X, Y);
}

void TQCustomDBGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomGrid::MouseMove(Shift, X, Y);
  // Hot tracking needs both dgHotButtons and dgTitleButtons; hot_col_ is -1 outside the title
  // rows, and both the old and the new hot column repaint.
  if (!options_.Contains(dgHotButtons) || !options_.Contains(dgTitleButtons)) return;
  const TGridCoord cell = MouseCoord(X, Y);
  const int hot = cell.Y >= 0 && cell.Y < title_rows_ ? cell.X : -1;
  if (hot == hot_col_) return;
  if (hot_col_ >= 0 && hot_col_ < ColCount()) InvalidateCol(hot_col_);
  hot_col_ = hot;
  if (hot_col_ >= 0) InvalidateCol(hot_col_);
}

void TQCustomDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridState state = GridState();
  const bool was_right_moving = right_moving_;
  right_moving_ = false;
  if (state != gsNormal) {
    // A sizing or move in progress ends in the base grid, as a left button when a right press
    // started it.
    TCustomGrid::MouseUp(was_right_moving ? mbLeft : Button, Shift, X, Y);
    return;
  }
  TCustomGrid::MouseUp(Button, Shift, X, Y);
  const TGridCoord cell = MouseCoord(X, Y);
  const int title_col = pressed_col_;
  const int title_row = pressed_row_;
  // The pressed title is always cleared and repainted on release, wherever the mouse is.
  if (pressed_col_ >= 0) {
    pressed_ = false;
    pressed_col_ = pressed_row_ = -1;
    if (title_col < ColCount()) InvalidateCell(title_col, std::max(title_row, 0));
  }
  if (Button == mbRight) {
    // A right release shows a context menu, except at design time.
    if (!ComponentState().Contains(csDesigning)) ShowPopupAt(X, Y);
    return;
  }
  if (Button != mbLeft) return;
  if (title_col >= 0) {
    // A title click counts only when released over the same column and still within the title
    // rows.
    if (cell.X != title_col || cell.Y < 0 || cell.Y >= title_rows_) return;
    if (title_col < indicator_offset_) {
      // On the filler title the popup shows only for the filler_index_ value tested here;
      // otherwise OnFillerClick fires.
      if (filler_popup_ && filler_index_ == -7) {
        const TPoint p = ClientToScreen({X, Y});
        filler_popup_->SetPopupComponent(this);
        filler_popup_->Popup(p.X, p.Y);
      } else if (OnFillerClick) {
        OnFillerClick(this);
      }
      return;
    }
    TQColumn* column = ColumnOf(title_col);
    if (!column) return;
    const TRect r = CellRect(title_col, cell.Y);
    if (Expandable(column) && InExpandStrip(r, X)) {
      // cesAuto toggles a group head; a drop-down menu opens under the strip's left edge; any
      // other style except cesNone calls OnExpandClick.
      if (column->ExpandStyle() == cesAuto && column->IsGroupHead())
        column->SetExpanded(!column->Expanded());
      else if (column->ExpandStyle() == cesDropDownMenu && column->DropDownMenu()) {
        const TPoint p = ClientToScreen({r.Right - TControlScrollBar::Size(), r.Bottom});
        column->DropDownMenu()->SetPopupComponent(this);
        column->DropDownMenu()->Popup(p.X, p.Y);
      } else if (column->ExpandStyle() != cesNone && OnExpandClick) {
        OnExpandClick(column);
      }
      return;
    }
    const int bands = options_.Contains(dgTitleHeaders) ? column->Title()->HeaderLevels() : 0;
    if (bands > 0 && r.Height() > 0) {
      // With a header line height of 14, 2 header lines, a row space of 4 and a line width of 1,
      // the band is 33 pixels, so a click 70 pixels below the top hits level 2; levels past the
      // bands fall through to a title click.
      const int band_h = TextLineHeight(header_font_) * header_lines_count_ +
                         grid_style_->HeaderRowSpace() + LineWidthFor(dgRowLines);
      const int level = (Y - r.Top) / std::max(1, band_h);
      if (level < bands) {
        if (OnHeaderClick) OnHeaderClick(column, level);
        return;
      }
    }
    if (OnTitleClick) OnTitleClick(column);
    return;
  }
  // A data click needs a press that MouseDown recorded in the data area; clearing pressed_cell_
  // makes one press yield at most one click.
  if (cell.X < 0 || cell.Y < title_rows_ || pressed_cell_.X < 0) return;
  const TGridCoord pressed = pressed_cell_;
  pressed_cell_ = {-1, -1};
  const int data_rows = RowCount() - title_rows_ - total_rows_;
  if (cell.Y >= title_rows_ + data_rows) {
    const int blank = options_ex_.Contains(dgBlankRow) ? 1 : 0;
    // With 2 title rows, 10 data rows and dgBlankRow, row 12 is the blank row (index -1, no event)
    // and row 13 is total 0.
    const int index = cell.Y - title_rows_ - data_rows - blank;
    if (cell.X < indicator_offset_) {
      if (OnIndicatorClick) OnIndicatorClick(this);
    } else if (index >= 0 && OnTotalClick) {
      OnTotalClick(this, index);
    }
    return;
  }
  if (cell.X < indicator_offset_) {
    if (OnIndicatorClick) OnIndicatorClick(this);
    return;
  }
  // An open editor takes the click for itself.
  if (EditorMode() && InplaceEditor() && InplaceEditor()->Visible()) return;
  const bool clicked_col = (options_.Contains(dgRowSelect) && options_.Contains(dgRowScroll)) ||
                           cell.X < TCustomGrid::FixedCols();
  // With row scrolling or on fixed columns the clicked column counts; otherwise the current one,
  // which MouseDown already moved to the clicked cell.
  TQColumn* column = ColumnOf(clicked_col ? cell.X : Col());
  if (!column) return;
  if (pressed_check_box_) {
    pressed_check_box_ = false;
    const bool same = pressed == cell;
    const bool toggles = column->CheckBoxToggle() == ctOnCellClick ||
                         (column->CheckBoxToggle() == ctSelectClick && same);
    // The box toggles only when released in the same cell it was pressed in, and a field-bound box
    // also needs dgEditing.
    if (same && toggles && (!column->Field() || options_.Contains(dgEditing)))
      ToggleCheckBox(column);
  }
  if (OnCellClick) OnCellClick(column);
}

void TQCustomDBGrid::DblClick() {
  TGridState sizing = gsNormal;
  int index = 0, pos = 0, ofs = 0;
  // The press position saved by MouseDown is used, since DblClick carries none; a double click on
  // a column border with roOptimalWidth sizes the column to its OptimalWidth.
  CalcSizingState(press_pos_.X, press_pos_.Y, sizing, index, pos, ofs);
  if (sizing == gsColSizing && resize_options_.Contains(roOptimalWidth)) {
    if (TQColumn* column = ColumnOf(index)) column->SetWidthBase(column->OptimalWidth());
    return;
  }
  TCustomGrid::DblClick();
}

bool TQCustomDBGrid::ShowPopupAt(int X, int Y) {
  const TGridCoord cell = MouseCoord(X, Y);
  TPopupMenu* menu = nullptr;
  const bool in_titles = cell.Y >= 0 && cell.Y < title_rows_;
  const int data_rows = RowCount() - title_rows_ - total_rows_;
  // Menu choice: outside the cells, the grid's menu; on indicator columns, the filler menu in
  // titles or the indicator menu below; on a column, its title menu or, in data rows, its own
  // menu.
  if (cell.X < 0 || cell.Y < 0) {
    menu = popup_menu_;
  } else if (cell.X < indicator_offset_) {
    menu = in_titles ? filler_popup_ : indicator_popup_;
  } else if (TQColumn* column = ColumnOf(cell.X)) {
    if (in_titles)
      menu = column->Title()->PopupMenu();
    else if (cell.Y < title_rows_ + data_rows)
      menu = column->PopupMenu();
  }
  // Data cells with no menu of their own fall back to the grid's menu; titles do not.
  if (!menu && !in_titles && cell.X >= 0 && cell.Y >= 0) menu = popup_menu_;
  // With no menu, the result is true only for a title cell.
  if (!menu) return in_titles;
  // The editor is hidden while the menu opens and shown again only with dgAlwaysShowEditor.
  HideEditor();
  const TPoint p = ClientToScreen({X, Y});
  menu->SetPopupComponent(this);
  menu->Popup(p.X, p.Y);
  if (options_.Contains(dgAlwaysShowEditor)) ShowEditor();
  return true;
}
