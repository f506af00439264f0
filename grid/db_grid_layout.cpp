// The data grid's layout: the field map, default columns, the grid columns and rows, row
// heights, and how the rows follow the record set's buffer (changed, scrolled, active record).
#include <algorithm>
#include <cstdlib>

#include "framework/db/database_error.h"
#include "framework/db/dataset.h"
#include "framework/db/field.h"
#include "framework/gui/text_measurer.h"
#include "grid/column.h"
#include "grid/db_grid.h"
#include "grid/db_grid_columns.h"
#include "grid/grid_style.h"

int TQCustomDBGrid::LineWidthFor(TQDBGridOption LineOption) const {
  return options_.Contains(LineOption) ? GridLineWidth() : 0;
}

int TQCustomDBGrid::TextLineHeight(const TFont& Font) const {
  return TextMeasurer().LineHeight(Font);
}

// ---------------------------------------------------------------- layout

void TQCustomDBGrid::RunLayout() {
  // Layout is skipped while the host is loading or the grid is being destroyed; a later call
  // rebuilds everything from scratch.
  if (HostLoading() || ComponentState().Contains(csDestroying)) return;
  // The indicator takes grid column 0, so collection index i shows in grid column i +
  // indicator_offset_ throughout this file.
  indicator_offset_ = options_.Contains(dgIndicator) ? 1 : 0;
  link_->ClearMapping();
  // updating_fields_ is on only while the map and default columns are rebuilt, and is reset before
  // any exception travels on.
  updating_fields_ = true;
  try {
    if (link_->Active()) BuildFieldMap();
    ReconcileDefaultColumns();
  } catch (...) {
    updating_fields_ = false;
    throw;
  }
  updating_fields_ = false;

  // visible_columns_ holds only showing columns, in collection order; title depth and header bands
  // below are measured from it.
  visible_columns_.clear();
  for (int i = 0; i < columns_->Count(); ++i)
    if (columns_->Items(i)->Showing()) visible_columns_.push_back(columns_->Items(i));
  // The base keeps at least its fixed count + 1 columns; lower the fixed count first.
  TCustomGrid::SetFixedCols(0);
  // There is always at least one grid column, even with no columns and no indicator.
  TCustomGrid::SetColCount(std::max(1, columns_->Count() + indicator_offset_));
  ClampGroupsAndFixedCols();

  // If any showing column at or after the fixed count cannot host the editor, the always-show
  // option is dropped for the whole grid, and the open editor is hidden.
  if (options_.Contains(dgAlwaysShowEditor)) {
    for (int i = fixed_cols_; i < columns_->Count(); ++i) {
      TQColumn* column = columns_->Items(i);
      if (column->Showing() && !ColumnCanShowEditor(column)) {
        options_.Exclude(dgAlwaysShowEditor);
        MapOptionsToBase();
        HideEditor();
        break;
      }
    }
  }

  // Title rows are one plus the deepest visible column's depth: a column at depth 2 gives three
  // title rows.
  title_rows_ = 0;
  if (options_.Contains(dgTitles)) {
    int depth = 0;
    for (TQColumn* column : visible_columns_) depth = std::max(depth, column->Depth());
    title_rows_ = 1 + depth;
  }
  // Each of the blank row, total header and total footer options adds one row below the data, so
  // at most three.
  total_rows_ = 0;
  if (options_ex_.Contains(dgBlankRow)) total_rows_ += 1;
  if (options_ex_.Contains(dgTotalHeader)) total_rows_ += 1;
  if (options_ex_.Contains(dgTotalFooter)) total_rows_ += 1;

  // The first count gives title and total rows to size; setting heights changes how many data rows
  // fit, so the count is taken again.
  UpdateRowCount();
  UpdateRowHeights();
  UpdateRowCount();

  // Widths first: the move below skips columns by their width.
  UpdateColumnAttributes();
  // A zero-width current column is stepped past so the cursor does not rest on an invisible cell.
  if (Col() < ColCount() && Col() >= indicator_offset_ && ColWidths(Col()) <= 0) MoveCol(Col(), 1);
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  UpdateColumnAttributes();
  UpdateActiveRow();
  UpdateRowCount();
  Invalidate();
}

void TQCustomDBGrid::BuildFieldMap() {
  TDataSet* set = link_->DataSet();
  if (!set) return;
  // Customized columns map one entry per column in column order; a name with no field still gets
  // an entry, so the map is sparse.
  if (columns_->State() == csCustomized) {
    for (int i = 0; i < columns_->Count(); ++i)
      link_->AddMapping(set->FindField(columns_->Items(i)->FieldName()));
    link_->SetSparseMap(true);
    return;
  }
  // Default columns map only visible fields, in field order, giving a dense map.
  for (TField* field : set->Fields())
    if (field->Visible()) link_->AddMapping(set->FieldByName(field->FullName()));
  link_->SetSparseMap(false);
}

void TQCustomDBGrid::ReconcileDefaultColumns() {
  if (columns_->State() == csCustomized) {
    // Customized columns are neither added nor removed here; each column's Field() is only called.
    for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->Field();
    return;
  }
  const int mapped = link_->MappedCount();
  // Columns whose field is absent from the map are deleted, walking backwards so deletions do not
  // shift unvisited indexes; a column without a field never matches.
  if (link_->Active() || !link_->DefaultFields()) {
    for (int i = columns_->Count() - 1; i >= 0; --i) {
      TField* field = columns_->Items(i)->Field();
      bool mapped_field = false;
      for (int m = 0; field && m < mapped && !mapped_field; ++m)
        mapped_field = link_->Fields(m) == field;
      if (!mapped_field) delete columns_->Items(i);
    }
  } else {
    columns_->Clear();
  }
  // Each mapped field is placed at index i. Searching from i skips columns already placed. With
  // fields A, B and columns [B], A is added and moved to 0, then B is found at 1.
  for (int i = 0; i < std::max(1, mapped); ++i) {
    TField* field = link_->Fields(i);
    int found = -1;
    for (int j = i; j < columns_->Count() && found < 0; ++j)
      if (columns_->Items(j)->Field() == field) found = j;
    TQColumn* column = found >= 0 ? columns_->Items(found) : nullptr;
    if (!column) {
      column = columns_->AddDefault();
      column->SetField(field);
    }
    // A plain move: the column's own SetIndex would reorder the record set's fields.
    column->TCollectionItem::SetIndex(i);
  }
}

// ExpandCols stays inside the collection, and a head's group reaches its last descendant.
void TQCustomDBGrid::ClampExpandCols() {
  // Walking backwards means every later column's reach is already clamped when a head looks at it.
  const int count = columns_->Count();
  for (int i = count - 1; i >= 0; --i) {
    TQColumn* column = columns_->Items(i);
    // A reach never passes the last column. The inner loop widens it to cover descendants,
    // rechecking the bound as it grows: with five columns, column 1 reaching 1 and column 2
    // reaching 2, column 1 ends with reach 3.
    int reach = std::min(column->ExpandCols(), count - 1 - i);
    for (int j = i + 1; j <= i + reach && j < count; ++j)
      reach = std::max(reach, std::min(j + columns_->Items(j)->ExpandCols(), count - 1) - i);
    if (reach != column->ExpandCols()) column->SetExpandCols(reach);
  }
}

void TQCustomDBGrid::ClampGroupsAndFixedCols() {
  const int count = columns_->Count();
  if (link_->Active() || columns_->State() == csCustomized) {
    ClampExpandCols();
    // At least one column stays scrollable, so fixed is at most count - 1.
    int fixed = std::min(fixed_cols_, std::max(0, count - 1));
    if (fixed > 0) {
      // A fixed area that ends inside a group takes the whole group, but never every column.
      TQColumn* last = columns_->Items(fixed - 1);
      // Each enclosing group is walked upward. With six columns, fixed 2, and a group from 0 to 3,
      // fixed grows to 4; a group ending at 5 would leave fixed at 0.
      for (TQColumn* head = last->ParentColumn(); head; head = head->ParentColumn()) {
        const int end = head->LastColumnOfGroup()->Index() + 1;
        fixed = end >= count ? head->Index() : std::max(fixed, end);
      }
    }
    TCustomGrid::SetFixedCols(indicator_offset_ + fixed);
  } else {
    TCustomGrid::SetFixedCols(indicator_offset_);
  }
}

void TQCustomDBGrid::UpdateColumnAttributes() {
  const bool active = link_->Active();
  for (int i = 0; i < columns_->Count(); ++i) {
    TQColumn* column = columns_->Items(i);
    TField* field = column->Field();
    const int grid_col = i + indicator_offset_;
    if (grid_col >= ColCount()) break;
    // A tab stop needs a showing, writable column on an active link with a field that is neither
    // calculated nor read-only.
    SetTabStops(grid_col, column->Showing() && !column->ReadOnly() && active && field &&
                              !field->Calculated() && !field->ReadOnly());
    SetColWidths(grid_col, column->Width());
  }
  // The indicator column always gets indicator_width_ and is never a tab stop.
  if (indicator_offset_ > 0) {
    SetColWidths(0, indicator_width_);
    SetTabStops(0, false);
  }
}

// ---------------------------------------------------------------- rows

int TQCustomDBGrid::VisibleDataRowCount() const {
  // Title rows and total rows are taken from the client height and the rest is split by the data
  // row pitch. With client height 300, a 20-high title row, an 18-high footer, a blank row, line
  // width 1 and default height 19: 300 - 21 - 19 - 1 = 259, and 259 / 20 = 12. The result is never
  // below 1.
  const int hline = LineWidthFor(dgRowLines);
  int room = ClientHeight();
  for (int r = 0; r < title_rows_ && r < RowCount(); ++r) room -= RowHeights(r) + hline;
  // Total rows other than the blank row keep their heights; the blank row shrinks to its line.
  const int first_total = RowCount() - total_rows_;
  for (int r = std::max(first_total, 0); r < RowCount(); ++r) {
    const bool blank = options_ex_.Contains(dgBlankRow) && r == first_total;
    room -= blank ? hline : RowHeights(r) + hline;
  }
  const int pitch = DefaultRowHeight() + hline;
  return std::max(1, pitch > 0 ? room / pitch : 1);
}

void TQCustomDBGrid::UpdateRowCount() {
  // While a first/last jump is pending with row select and row scroll, the count is left alone.
  if (first_last_jump_ > 0 && options_.Contains(dgRowSelect) && options_.Contains(dgRowScroll))
    return;
  const int old = RowCount();
  // The minimum keeps every title and total row plus one data row.
  const int minimum = title_rows_ + total_rows_ + 1;
  if (RowCount() < minimum) TCustomGrid::SetRowCount(minimum);
  TCustomGrid::SetFixedRows(title_rows_);
  // internal_height_change_ makes RowHeightsChanged ignore the heights set here; it is decremented
  // again on exceptions too.
  ++internal_height_change_;
  try {
    if (link_->Active() && link_->RecordCount() > 0 && HandleAllocated()) {
      // The record buffer is sized to the rows that fit, and data rows then equal the records it
      // holds, so the grid's top row stays at the first data row.
      link_->SetBufferCount(VisibleDataRowCount());
      TCustomGrid::SetRowCount(link_->RecordCount() + title_rows_ + total_rows_);
      for (int r = title_rows_; r < RowCount() - total_rows_; ++r)
        SetRowHeights(r, DefaultRowHeight());
      SetTotalRowHeights();
      if (TopRow() != title_rows_) SetTopRow(title_rows_);
      UpdateActiveRow();
    } else {
      TCustomGrid::SetRowCount(minimum);
      SetTotalRowHeights();
    }
  } catch (...) {
    --internal_height_change_;
    throw;
  }
  --internal_height_change_;
  if (RowCount() != old) Invalidate();
}

void TQCustomDBGrid::UpdateRowHeights() {
  ++internal_height_change_;
  const int hline = LineWidthFor(dgRowLines);
  const int h = TextLineHeight(*Font());
  // Default row height is line width + line height × lines_count_ + data row space: line height
  // 15, two lines, space 4 and line width 1 give 35.
  TCustomGrid::SetDefaultRowHeight(hline + h * lines_count_ + grid_style_->DataRowSpace());
  if (title_rows_ > 0) {
    const int title_h =
        TextLineHeight(title_font_) * title_lines_count_ + grid_style_->TitleRowSpace();
    const int header_h = options_.Contains(dgTitleHeaders)
                             ? TextLineHeight(header_font_) * header_lines_count_ +
                                   grid_style_->HeaderRowSpace() + hline
                             : 0;
    // A level is as high as a title plus the header bands of the titles that start there.
    std::vector<int> bands(title_rows_, 0);
    for (TQColumn* column : visible_columns_) {
      const int level = std::min(column->Depth(), title_rows_ - 1);
      bands[level] = std::max(bands[level], column->Title()->HeaderLevels());
    }
    for (int r = 0; r < title_rows_; ++r) SetRowHeights(r, title_h + bands[r] * header_h);
  }
  for (int r = title_rows_; r < RowCount() - total_rows_; ++r) SetRowHeights(r, DefaultRowHeight());
  SetTotalRowHeights();
  --internal_height_change_;
}

void TQCustomDBGrid::SetTotalRowHeights() {
  if (total_rows_ == 0) return;
  ++internal_height_change_;
  const int hline = LineWidthFor(dgRowLines);
  const int first = RowCount() - total_rows_;
  const int total_h = TextLineHeight(*Font()) + grid_style_->TotalRowSpace();
  const bool has_blank = options_ex_.Contains(dgBlankRow);
  int used = 0;
  // used adds up every title and data row with its line before the totals are sized.
  for (int r = 0; r < first; ++r) used += RowHeights(r) + hline;
  for (int r = first + (has_blank ? 1 : 0); r < RowCount(); ++r) {
    SetRowHeights(r, total_h);
    used += total_h + hline;
  }
  if (has_blank) {
    // The blank row takes what is left so that the totals end at the bottom edge.
    int blank = std::max(0, ClientHeight() - used) - hline;
    const bool flat_edge = !TCustomGrid::ScrollBar(sbHorizontal).Visible() && !FixedThemed() &&
                           !(BorderStyle() == bsSingle && ctl3d_);
    // When the blank row is the only total row and the edge is flat, it grows by one pixel.
    if (total_rows_ == 1 && flat_edge) ++blank;
    SetRowHeights(first, blank);
  }
  --internal_height_change_;
}

void TQCustomDBGrid::UpdateActiveRow() {
  if (!link_->Active() || !HandleAllocated() || HostLoading()) return;
  // The target row is the active record's buffer position below the titles; a target among the
  // total rows is ignored.
  const int target = title_rows_ + link_->ActiveRecord();
  if (target >= RowCount() - total_rows_) return;
  if (Row() != target) {
    if (!options_.Contains(dgAlwaysShowEditor)) HideEditor();
    MoveColRow(Col(), target, false, false);
    InvalidateEditor();
  } else if (EditorMode() && InplaceEditor() && GetEditText(Col(), Row()) != edit_text_) {
    InvalidateEditor();
  }
}

void TQCustomDBGrid::RowHeightsChanged() {
  TCustomGrid::RowHeightsChanged();
  // Only resizes made outside this code are turned into a new line count.
  if (internal_height_change_ > 0) return;
  const int hline = LineWidthFor(dgRowLines);
  const int h = std::max(1, TextLineHeight(*Font()));
  for (int r = title_rows_; r < RowCount() - total_rows_; ++r) {
    if (RowHeights(r) == DefaultRowHeight()) continue;
    // The first data row that differs from the default sets the line count: line height 15, line
    // width 1 and height 40 give (40 - 1 - 7 - 3) / 15 + 1 = 2 lines.
    const int lines = std::max(0, RowHeights(r) - hline - h / 2 - 3) / h + 1;
    const int before = DefaultRowHeight();
    BeginLayout();
    lines_count_ = 0;  // force the setter to apply even an unchanged count
    SetLinesCount(lines);
    EndLayout();
    // OnRowResize fires only when the default height moved by more than one grid line.
    if (std::abs(DefaultRowHeight() - before) > GridLineWidth() && OnRowResize) OnRowResize(this);
    break;
  }
}

void TQCustomDBGrid::ColWidthsChanged() {
  TCustomGrid::ColWidthsChanged();
  // Widths written by layout or stretching are not copied back, which would loop between grid and
  // columns.
  if (layout_lock_ > 0 || stretching_) return;
  if (link_->Active() || columns_->State() == csCustomized) {
    BeginLayout();
    try {
      for (int i = 0; i < columns_->Count(); ++i) {
        const int grid_col = i + indicator_offset_;
        if (grid_col >= ColCount()) break;
        TQColumn* column = columns_->Items(i);
        // Grid widths are copied back only into showing columns, under BeginLayout so each width
        // change does not relayout.
        if (column->Showing() && ColWidths(grid_col) != column->Width())
          column->SetWidth(ColWidths(grid_col));
      }
    } catch (...) {
      EndLayout();
      throw;
    }
    EndLayout();
    UpdateHorzScrollBar();
    InvalidateEditor();
  }
  if (OnColumnResize) OnColumnResize(this);
}

void TQCustomDBGrid::TopLeftChanged() {
  TCustomGrid::TopLeftChanged();
  // The reported column is a collection index, since the indicator offset is removed.
  if (OnColumnScroll) OnColumnScroll(this, LeftCol() - indicator_offset_);
}

// ---------------------------------------------------------------- the record set's events

void TQCustomDBGrid::LinkActive(bool Value) {
  TDataSet* set = link_->DataSet();
  // Activating on a unidirectional set throws before any state changes.
  if (Value && set && set->IsUnidirectional())
    throw EDatabaseError("Operation not allowed on a unidirectional dataset");
  if (!Value) HideEditor();
  selected_rows_.LinkActive(Value);
  LayoutChanged();
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  UpdateRowCount();
  UpdateStretchActive();
  if (Value && options_.Contains(dgAlwaysShowEditor)) ShowEditor();
}

void TQCustomDBGrid::DataChanged() {
  // Without a window nothing happens; WidgetCreated lays the rows out later.
  if (!HandleAllocated()) return;
  UpdateRowCount();
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  UpdateActiveRow();
  InvalidateEditor();
  Invalidate();
}

void TQCustomDBGrid::Scroll(int Distance) {
  if (!HandleAllocated()) return;
  const int old_row = Row();
  // An active record past the last data row grows the row count before the cursor moves.
  if (link_->ActiveRecord() >= RowCount() - title_rows_ - total_rows_) UpdateRowCount();
  UpdateActiveRow();
  UpdateVertScrollBar();
  InvalidateRow(old_row);
  InvalidateRow(Row());
  // A zero distance only repaints the old and new cursor rows.
  if (Distance == 0) return;
  HideEditor();
  const int data_rows = RowCount() - title_rows_ - total_rows_;
  // A jump past the visible rows, or any stripe color, repaints the whole data band instead of
  // scrolling pixels.
  if (std::abs(Distance) > VisibleDataRowCount() || stripe_color_ != clNone) {
    InvalidateRect(TGridRect{0, title_rows_, ColCount() - 1, title_rows_ + data_rows - 1});
  } else {
    const int pitch = DefaultRowHeight() + LineWidthFor(dgRowLines);
    const TRect first = BoxRect(0, title_rows_, ColCount() - 1, title_rows_);
    const TRect last =
        BoxRect(0, title_rows_ + data_rows - 1, ColCount() - 1, title_rows_ + data_rows - 1);
    // The scrolled band runs from the first data row's top to the last data row's line; without
    // total rows it reaches the client bottom.
    TRect band{0, first.Top, ClientWidth(), last.Bottom + LineWidthFor(dgRowLines)};
    if (total_rows_ == 0) band.Bottom = ClientHeight();
    ScrollBy(0, -Distance * pitch, band);
    if (indicator_offset_ > 0) {
      // The indicator cells of the previous image row and the current row are repainted so the
      // marker does not scroll with the pixels.
      if (current_image_row_ >= 0) InvalidateCell(0, current_image_row_);
      InvalidateCell(0, Row());
    }
  }
  if (options_.Contains(dgAlwaysShowEditor)) ShowEditor();
  // Painting is flushed at once unless an update lock is held.
  if (update_lock_ == 0 && HandleAllocated()) Update();
}

void TQCustomDBGrid::EditingChanged() {
  if (options_.Contains(dgIndicator) && current_image_row_ >= 0)
    InvalidateCell(0, current_image_row_);
  if (options_.Contains(dgIndicator)) InvalidateCell(0, Row());
}

// Rows follow the buffer only once there is a window: a set opened before the grid was shown
// gets its rows now.
void TQCustomDBGrid::WidgetCreated() {
  TCustomGrid::WidgetCreated();
  LayoutChanged();
}

void TQCustomDBGrid::Resize() {
  TCustomGrid::Resize();
  if (link_->Active()) {
    try {
      link_->UpdateRecord();
    } catch (...) {
      // A pending edit that cannot be written stays in the editor; the size still applies.
    }
  }
  // The buffer size follows the new height unless an update lock is held.
  if (update_lock_ == 0) UpdateRowCount();
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  StretchColumns();
  InvalidateEditor();
}
