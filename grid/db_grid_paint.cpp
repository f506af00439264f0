// Painting the data grid's cells: fixed cells (titles, indicator, filler, total rows) through
// the fixed-cell painter, data cells from the record buffer (the link's active record is
// switched for the row and always put back; nothing is fetched), with colours, pictures and
// the text writer.
#include <algorithm>
#include <optional>

#include "framework/db/dataset.h"
#include "framework/gui/image_list.h"
#include "framework/gui/inplace_edit.h"
#include "grid/active_record_scope.h"
#include "grid/cell_colors.h"
#include "grid/column.h"
#include "grid/db_grid.h"
#include "grid/db_grid_columns.h"
#include "grid/fixed_cell_painter.h"
#include "grid/grid_style.h"
#include "grid/text_writer.h"

namespace {

// Fails for a null list and for any index outside 0 to Count()-1. That makes -1, the index used
// throughout for "no picture", draw nothing.
bool ValidIndex(const TImageList* List, int Index) {
  return List && Index >= 0 && Index < List->Count();
}

// Centres the picture in R using integer division. For example, a 16-pixel image in a
// 21-pixel-wide cell lands at Left + 2. Offset shifts both x and y, which the filler uses for its
// pushed look. An invalid index draws nothing.
void DrawCentred(TCanvas& Canvas, const TImageList& List, const TRect& R, int Index,
                 bool Enabled = true, int Offset = 0) {
  if (!ValidIndex(&List, Index)) return;
  const int x = R.Left + (R.Width() - List.Width()) / 2 + Offset;
  const int y = R.Top + (R.Height() - List.Height()) / 2 + Offset;
  List.Draw(Canvas, x, y, Index, Enabled);
}

}  // namespace

// Repaints only on a real change.
void TQCustomDBGrid::SetDefaultDrawing(bool Value) {
  if (default_drawing_ == Value) return;
  default_drawing_ = Value;
  Invalidate();
}

// Rows below title_rows_ are titles, and the last total_rows_ rows are totals. Columns left of
// indicator_offset_ are the indicator. For example, with RowCount 12, 2 title rows and 1 total
// row, data_rows is 9: grid rows 2 to 10 become data rows 0 to 8, and row 11 is a total row.
void TQCustomDBGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (IsRectEmpty(ARect)) return;
  TCanvas& c = *Canvas();
  // While the host loads, only the background is filled, so neither columns nor the link are
  // touched.
  if (HostLoading()) {
    c.Brush()->SetColor(Color());
    c.FillRect(ARect);
    return;
  }
  const int data_rows = RowCount() - title_rows_ - total_rows_;
  if (ARow < title_rows_) {
    if (ACol < indicator_offset_)
      DrawIndicatorCell(ARow, ARect, AState);
    else
      DrawTitleCell(ACol, ARow, ARect, AState);
  } else if (ARow >= title_rows_ + data_rows) {
    // Total rows get only the fixed-cell background and frame here.
    TFixedCell cell = FixedCellFor(ARect, fcsNormal);
    c.Brush()->SetColor(FixedColor());
    const bool gradient = PaintFixedCellBackground(c, cell);
    if (!cell.Themed) PaintFixedCellFrame(c, cell, gradient);
  } else if (ACol < indicator_offset_) {
    DrawIndicatorCell(ARow, ARect, AState);
  } else {
    DrawDataCell(ACol, ARow - title_rows_, ARect, AState);
  }
}

// A disabled grid overrides whatever state is asked for. The gradient is offered only to unthemed
// cells. The const_cast is needed because this method is const while the cell holds a non-const
// pointer to the gradient.
TFixedCell TQCustomDBGrid::FixedCellFor(const TRect& R, int State) const {
  TFixedCell cell;
  cell.Rect = R;
  // The cast assumes State is one of the fixed-cell state values; callers pass fcsNormal,
  // fcsPressed or fcsHot.
  cell.State = !Enabled() ? fcsDisabled : static_cast<TFixedCellState>(State);
  cell.FixedStyle = fixed_style_;
  cell.FixedTheme = fixed_theme_;
  cell.HotButtons = hot_buttons_;
  cell.Themed = FixedThemed();
  cell.ColLines = options_.Contains(dgColLines);
  cell.RowLines = options_.Contains(dgRowLines);
  cell.FixedColor = FixedColor();
  cell.RightToLeft = UseRightToLeftReading();
  auto& gradient = const_cast<TKmGradientButton&>(gradient_);
  cell.Gradient = !cell.Themed && gradient.Available(true) ? &gradient : nullptr;
  return cell;
}

// ---------------------------------------------------------------- indicator

int TQCustomDBGrid::IndicatorImageFor(int DataRow) {
  // Without a dataset the result is -1. A non-current row gets 3 when selected, otherwise -1. The
  // current row gets 1 in edit state, 2 in insert state, and otherwise 4 if selected or 0 if not.
  TDataSet* set = link_->DataSet();
  if (!set) return -1;
  const bool current = DataRow == link_->ActiveRecord();
  bool selected = false;
  if (options_.Contains(dgMultiSelect) || options_.Contains(dgInternalSelect)) {
    // CurrentRowSelected reads the active record, so DataRow is made active for the check. The
    // scope puts the previous active record back when the block ends.
    TActiveRecordScope scope(*link_, DataRow);
    selected = selected_rows_.CurrentRowSelected();
  }
  if (!current) return selected ? 3 : -1;
  switch (set->State()) {
    case dsEdit:
      return 1;
    case dsInsert:
      return 2;
    default:
      return selected ? 4 : 0;
  }
}

int TQCustomDBGrid::CalcImageIndex(TQColumn* Column, int Index) {
  // Without a handler the index is returned unchanged. With one, the value returned is whatever
  // Index holds after the handler runs.
  if (!OnCalcImageIndex) return Index;
  try {
    OnCalcImageIndex(this, Column, Index);
  } catch (...) {
    return -1;  // a failing handler means no picture, never a broken paint
  }
  return Index;
}

// In title rows this cell is the filler, painted in filler_color_. It shows as pressed when column
// 0 is the pressed column. In data rows it shows the record mark.
void TQCustomDBGrid::DrawIndicatorCell(int GridRow, TRect R, TGridDrawState) {
  TCanvas& c = *Canvas();
  const bool filler = GridRow < title_rows_;
  const bool pressed = filler && pressed_ && pressed_col_ == 0;
  TFixedCell cell = FixedCellFor(R, pressed ? fcsPressed : fcsNormal);
  c.Brush()->SetColor(filler ? filler_color_ : FixedColor());
  const bool gradient = PaintFixedCellBackground(c, cell);
  const TRect content = FixedCellContentRect(cell);
  if (filler) {
    // The filler's picture is centred on all title rows together; each row paints its part.
    const TRect span = BoxRect(0, 0, 0, std::max(0, title_rows_ - 1));
    const TRect place{content.Left, span.Top, content.Right, span.Bottom};
    const bool hot_track = gradient && gradient_.Options().Contains(goHotTrack);
    // The one-pixel push is drawn only for the plain pressed look. Themed cells and hot-tracking
    // gradients show pressing themselves.
    const int offset = pressed && !cell.Themed && !hot_track ? 1 : 0;
    // filler_index_ values of 0 or more pick from the title images. Values below -1 pick indicator
    // image -filler_index_ - 2, so -2 gives 0 and -5 gives 3. A value of -1 shows nothing.
    if (filler_index_ >= 0 && ValidIndex(title_images_, filler_index_))
      DrawCentred(c, *title_images_, place, filler_index_, Enabled(), offset);
    else if (filler_index_ < -1)
      DrawCentred(c, EffectiveIndicatorImages(), place, -filler_index_ - 2, Enabled(), offset);
  } else {
    const int data_row = GridRow - title_rows_;
    // Buffer rows past RecordCount hold no record, so they get no mark.
    if (!options_.Contains(dgIndicatorMarkOff) && link_->Active() &&
        data_row < link_->RecordCount()) {
      const int index = CalcImageIndex(nullptr, IndicatorImageFor(data_row));
      // Remembers which grid row holds the current record each time that row's indicator is
      // painted.
      if (data_row == link_->ActiveRecord()) current_image_row_ = GridRow;
      DrawCentred(c, EffectiveIndicatorImages(), content, index, Enabled());
    }
  }
  if (!cell.Themed) PaintFixedCellFrame(c, cell, gradient);
}

// ---------------------------------------------------------------- titles

int TQCustomDBGrid::HeaderBandHeight() const {
  // One band is the header font's line height times the header line count, plus the style's row
  // space and the row-line width. For example, 16 × 2 + 4 + 1 = 37.
  return TextLineHeight(header_font_) * header_lines_count_ + grid_style_->HeaderRowSpace() +
         LineWidthFor(dgRowLines);
}

// Paints one band per header level and moves R.Top down by a band each time. R is taken by
// reference, so the caller lays the caption out in what remains below the bands.
void TQCustomDBGrid::DrawHeaderBands(int GridCol, TQColumn* Column, TRect& R) {
  TCanvas& c = *Canvas();
  const int levels = Column->Title()->HeaderLevels();
  const int band_h = HeaderBandHeight();
  const int hline = LineWidthFor(dgRowLines);
  for (int level = 0; level < levels; ++level) {
    const std::string text = Column->Title()->HeaderText(level);
    // Neighbours with the same text at this level make one cell; each paints its part.
    int first = GridCol, last = GridCol;
    // A neighbour joins the span only if it is showing, has this level, and has identical text at
    // it.
    auto same = [&](int col) {
      TQColumn* other = ColumnOf(col);
      return other && other->Showing() && other->Title()->HeaderLevels() > level &&
             other->Title()->HeaderText(level) == text;
    };
    while (first - 1 >= TCustomGrid::FixedCols() && same(first - 1)) --first;
    while (last + 1 < ColCount() && same(last + 1)) ++last;
    // The text is laid out over the whole span while only this column's part is filled. Every
    // column of the span writes the same text at the same place, so the pieces line up.
    const TRect span = BoxRect(first, 0, last, 0);
    TRect band{span.Left, R.Top, span.Right, R.Top + band_h - hline};
    TFixedCell cell = FixedCellFor(TRect{R.Left, band.Top, R.Right, band.Bottom}, fcsNormal);
    c.Brush()->SetColor(header_color_);
    c.Font()->Assign(&header_font_);
    PaintFixedCellBackground(c, cell);
    TCellText t;
    t.Rect = band;
    t.Alignment = taCenter;
    t.VAlignment = tvCenter;
    t.WordWrap = true;
    t.Ellipsis = true;
    t.Text = text;
    WriteCellText(c, t);
    // The separator under each band is drawn in black and only when row lines have width.
    c.Brush()->SetColor(clBlack);
    if (hline > 0) c.FillRect(TRect{R.Left, band.Bottom, R.Right, band.Bottom + hline});
    // Only the span's last column draws the vertical line, so a merged band shows no inner column
    // lines.
    if (GridCol == last && options_.Contains(dgColLines))
      c.FillRect(TRect{R.Right - 1, band.Top, R.Right, band.Bottom});
    R.Top += band_h;
  }
}

void TQCustomDBGrid::DrawTitleCell(int GridCol, int GridRow, TRect R, TGridDrawState) {
  TCanvas& c = *Canvas();
  TQColumn* column = ColumnOf(GridCol);
  // A grid column without a column object gets a blank fixed cell.
  if (!column) {
    TFixedCell cell = FixedCellFor(R, fcsNormal);
    c.Brush()->SetColor(FixedColor());
    const bool gradient = PaintFixedCellBackground(c, cell);
    if (!cell.Themed) PaintFixedCellFrame(c, cell, gradient);
    return;
  }
  // The bands go on the column's own title row: its depth, clamped to the last title row.
  if (options_.Contains(dgTitleHeaders) && GridRow == std::min(column->Depth(), title_rows_ - 1))
    DrawHeaderBands(GridCol, column, R);
  const bool pressed = pressed_ && pressed_col_ == GridCol;
  // A hot look needs both hot-button and title-button options, a title with Button set, and the
  // cell not being pressed.
  const bool hot = !pressed && hot_col_ == GridCol && options_.Contains(dgHotButtons) &&
                   options_.Contains(dgTitleButtons) && column->Title()->Button();
  TFixedCell cell = FixedCellFor(R, pressed ? fcsPressed : hot ? fcsHot : fcsNormal);
  const bool expandable = column->IsGroupHead() || column->ExpandStyle() == cesDropDown ||
                          column->ExpandStyle() == cesDropDownMenu;
  const int arrow = TControlScrollBar::Size();
  TRect strip;
  // Expandable titles get a strip as wide as a scroll bar, on the right or on the left for
  // right-to-left. The strip is added only when the cell is at least that wide; otherwise strip
  // stays empty and nothing is reserved.
  if (expandable && R.Width() >= arrow) {
    strip = UseRightToLeftReading() ? TRect{R.Left, R.Top, R.Left + arrow, R.Bottom}
                                    : TRect{R.Right - arrow, R.Top, R.Right, R.Bottom};
    cell.ButtonRect = strip;
  }
  c.Brush()->SetColor(column->Title()->Color());
  c.Font()->Assign(&column->Title()->Font());
  const bool gradient = PaintFixedCellBackground(c, cell);
  TRect content = FixedCellContentRect(cell);
  const bool hot_track = gradient && gradient_.Options().Contains(goHotTrack);
  if (pressed && !cell.Themed && !hot_track) OffsetRect(content, 1, 1);
  if (!IsRectEmpty(strip)) {
    // Columns that are not group heads use indicator image 9. Group heads choose between 10 and 11
    // by Expanded, and the test flips under right-to-left reading.
    const int image = !column->IsGroupHead()                          ? 9
                      : column->Expanded() != UseRightToLeftReading() ? 10
                                                                      : 11;
    DrawCentred(c, EffectiveIndicatorImages(), strip, image, Enabled());
    if (UseRightToLeftReading())
      content.Left = std::max(content.Left, strip.Right);
    else
      content.Right = std::min(content.Right, strip.Left);
  }
  const int margin = grid_style_->TitleColMargin();
  content.Left += margin;
  content.Right -= margin;
  // When both lines are on, the content rect is already one pixel in, so the text inset is 2
  // pixels from the cell edge in either case.
  const int text_margin = options_.Contains(dgColLines) && options_.Contains(dgRowLines) ? 1 : 2;
  const int image_index = column->Title()->ImageIndex();
  // The title image sits at the left and the marker at the right. Each takes its width plus a
  // 2-pixel gap from the text area.
  if (ValidIndex(title_images_, image_index)) {
    title_images_->Draw(c, content.Left,
                        content.Top + (content.Height() - title_images_->Height()) / 2, image_index,
                        Enabled());
    content.Left += title_images_->Width() + 2;
  }
  const int marker_index = column->Title()->MarkerIndex();
  if (ValidIndex(title_markers_, marker_index)) {
    title_markers_->Draw(c, content.Right - title_markers_->Width(),
                         content.Top + (content.Height() - title_markers_->Height()) / 2,
                         marker_index, Enabled());
    content.Right -= title_markers_->Width() + 2;
  }
  TCellText t;
  t.Rect = content;
  t.DX = text_margin;
  t.DY = text_margin;
  t.Alignment = column->Title()->Alignment();
  t.VAlignment = column->Title()->VAlignment();
  t.WordWrap = column->Title()->WordWrap();
  t.Ellipsis = column->Title()->Ellipsis();
  t.Text = column->Title()->Caption();
  // A clear brush keeps the text from covering the gradient or themed face.
  c.Brush()->SetStyle(bsClear);
  WriteCellText(c, t);
  if (!cell.Themed) PaintFixedCellFrame(c, cell, gradient);
}

// ---------------------------------------------------------------- data cells

void TQCustomDBGrid::DrawDataCell(int GridCol, int DataRow, TRect R, TGridDrawState State) {
  TCanvas& c = *Canvas();
  TQColumn* column = ColumnOf(GridCol);
  // Hidden columns and grid columns without a column object paint nothing.
  if (!column || !column->Showing()) return;
  const bool fixed = GridCol < TCustomGrid::FixedCols();
  const bool has_record = link_->Active() && DataRow < link_->RecordCount();
  const int active = link_->ActiveRecord();  // before the scope switches it
  // While the scope lives, DataRow is the active record, so DisplayText, Field and
  // CurrentRowSelected read this row's buffer. The scope restores the previous record when the
  // method leaves, including when a handler throws.
  std::optional<TActiveRecordScope> scope;
  if (has_record) scope.emplace(*link_, DataRow);

  TCellColorInput in;
  in.ColumnColor = column->Color();
  in.ColumnFontColor = column->Font().Color();
  in.GridColor = Color();
  in.StripeColor = stripe_color_;
  in.SelectionColor = selection_color_;
  in.SelectRowColor = select_row_color_;
  in.SelectCellColor = select_cell_color_;
  in.ScreenRow = DataRow;
  in.Fixed = fixed;
  // A cell counts as selected when the grid marks it, or under row select when it is in the
  // current row.
  in.Selected = State.Contains(gdSelected) ||
                (options_.Contains(dgRowSelect) && DataRow == active && has_record);
  in.Focused = Focused();
  in.AlwaysShowSelection = options_.Contains(dgAlwaysShowSelection);
  in.RowSelect = options_.Contains(dgRowSelect);
  in.UpdateLocked = update_lock_ > 0;
  in.MultiSelect = options_.Contains(dgMultiSelect) || options_.Contains(dgInternalSelect);
  in.RecordSelected = has_record && in.MultiSelect && selected_rows_.CurrentRowSelected();
  in.CurrentRow = has_record && DataRow == active;
  in.Enabled = Enabled();
  const TCellColors colors = CellColors(in);
  c.Font()->Assign(&column->Font());
  c.Font()->SetColor(colors.Font);
  TColor brush = colors.Brush;

  // Buffer rows without a record are only filled with the cell colour; no handler sees them.
  if (!has_record) {
    c.Brush()->SetColor(brush);
    c.FillRect(R);
    return;
  }
  const int text_margin = 2;
  if (default_drawing_) {
    const TImageList* images = nullptr;
    int image = -1;
    // A check-box column uses its own image list, or the grid's check-box images when it has none.
    if (column->CheckBox()) {
      images = column->Images() ? column->Images() : check_box_images_;
      image = CalcImageIndex(column, column->ImageIndex());
    } else if (column->Images()) {
      images = column->Images();
      image = CalcImageIndex(column, column->ImageIndex());
    }
    TPersistent* picture = nullptr;
    // The brush colour and the font are read again after the handler, so it can change both.
    if (OnPaintColumnCell)
      OnPaintColumnCell(this, R, GridCol - indicator_offset_, column, colors.Highlight,
                        colors.Selections, brush, c.Font(), picture);
    c.Brush()->SetColor(brush);
    c.Brush()->SetStyle(bsSolid);
    c.FillRect(R);
    const bool has_image = ValidIndex(images, image);
    if (has_image) {
      // The check-box frame is drawn only around the grid's own check-box images, one pixel
      // outside the centred image.
      if (column->CheckBox() && images == check_box_images_) {
        TRect frame =
            Bounds(R.Left + (R.Width() - images->Width()) / 2,
                   R.Top + (R.Height() - images->Height()) / 2, images->Width(), images->Height());
        InflateRect(frame, 1, 1);
        PaintCheckBoxFrame(c, frame, Enabled() ? column->CheckBoxStyle() : cbMild, fixed_style_);
      }
      DrawPicture(*images, image, column, R);
      if (column->Wallpaper()) c.Brush()->SetStyle(bsClear);
    }
    // With Wallpaper set, the picture becomes a background and the text is written over it on a
    // clear brush.
    if (!has_image || column->Wallpaper()) {
      TCellText t;
      t.Rect = R;
      t.DX = text_margin;
      t.DY = text_margin;
      t.Alignment = column->Alignment();
      t.VAlignment = column->VAlignment();
      t.WordWrap = column->WordWrap();
      t.Ellipsis = column->Ellipsis();
      t.NoRightToLeft = column->SuppressRTL();
      t.Text = column->DisplayText();
      WriteCellText(c, t);
    }
    c.Brush()->SetStyle(bsSolid);
  }
  // Both handlers run after default drawing, so they paint over it. The data-cell handler runs
  // only while the column set is in its default state.
  if (OnDrawDataCell && columns_->State() == csDefault)
    OnDrawDataCell(this, R, column->Field(), State);
  if (OnDrawColumnCell) OnDrawColumnCell(this, R, GridCol - indicator_offset_, column, State);
  // The focus rectangle needs all of the following: the focus cell, focus or
  // always-show-selection, no design mode, no row select, no update lock, and no visible in-place
  // editor. With a parent form, the grid must also be its active control.
  const bool focus_cell = GridCol == Col() && DataRow == active;
  if (default_drawing_ && focus_cell && (Focused() || options_.Contains(dgAlwaysShowSelection)) &&
      !ComponentState().Contains(csDesigning) && !options_.Contains(dgRowSelect) &&
      update_lock_ == 0 && !(EditorMode() && InplaceEditor() && InplaceEditor()->Visible())) {
    TCustomForm* form = GetParentForm(this);
    if (!form || form->ActiveControl() == this) PaintFocusRect(c, R, focus_rect_);
  }
}

void TQCustomDBGrid::DrawPicture(const TImageList& Images, int Index, TQColumn* Column,
                                 const TRect& R) {
  TCanvas& c = *Canvas();
  // By default the picture is centred. idAlignment moves it to the side the column aligns to, and
  // idOpposite to the other side, each with a 2-pixel inset. The column's offsets are added last.
  int x = R.Left + (R.Width() - Images.Width()) / 2;
  const int y = R.Top + (R.Height() - Images.Height()) / 2 + Column->ImageOffsetY();
  switch (Column->ImageDraw()) {
    case idAlignment:
      if (Column->Alignment() == taLeftJustify) x = R.Left + 2;
      if (Column->Alignment() == taRightJustify) x = R.Right - Images.Width() - 2;
      break;
    case idOpposite:
      if (Column->Alignment() == taLeftJustify) x = R.Right - Images.Width() - 2;
      if (Column->Alignment() == taRightJustify) x = R.Left + 2;
      break;
    default:
      break;
  }
  Images.Draw(c, x + Column->ImageOffsetX(), y, Index, Enabled());
}
