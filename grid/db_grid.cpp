// The data grid's state: construction, ownership and the property setters with rules.
#include "grid/db_grid.h"

#include "framework/db/data_source.h"
#include "framework/db/dataset.h"
#include "framework/gui/image_list.h"
#include "framework/gui/popup_menu.h"
#include "framework/gui/theme_services.h"
#include "grid/column.h"
#include "grid/db_grid_columns.h"
#include "grid/grid_images.h"
#include "grid/grid_style.h"
#include "grid/scroll_prop.h"

namespace {

// Options whose change rebuilds the layout, invalidates the editor, or stretches again.
const TQDBGridOptions kLayoutOptions{
    dgEditing,      dgAlwaysShowEditor, dgTitles,           dgIndicator,       dgColLines,
    dgRowLines,     dgRowSelect,        dgExtendedSelect,   dgRowResize,       dgHotButtons,
    dgTitleButtons, dgTitleHeaders,     dgIndicatorMarkOff, dgMarkerAutoAlign, dgForceSequence};
// Unlike kLayoutOptions, this set includes dgTitleWidthOff. Toggling dgTitleWidthOff alone
// therefore invalidates the editor and restretches the columns, but does not rebuild the layout.
const TQDBGridOptions kEditorOptions{dgAlwaysShowEditor, dgTitles,       dgIndicator,    dgColLines,
                                     dgRowLines,         dgTitleHeaders, dgTitleWidthOff};
// SetOptions calls StretchColumns when any of these flags changes.
const TQDBGridOptions kStretchOptions{dgIndicator, dgColLines, dgTitleWidthOff};
// Toggling either grid-line flag makes SetOptions recompute the automatic Ctl3D value.
const TQDBGridOptions kLineOptions{dgColLines, dgRowLines};
// SetOptionsEx rebuilds the layout only when this subset of the extended flags differs from
// before. Any other extended flag is stored without a layout pass.
const TQDBGridOptionsEx kTotalRowOptions{dgBlankRow, dgTotalHeader, dgTotalValues, dgTotalFields,
                                         dgTotalFooter};

}  // namespace

// The member initializers follow the declaration order in the header, so link_ exists before
// selected_rows_. The lambda given to selected_rows_ reads link_ each time it runs, so it always
// sees the dataset of the current data source.
TQCustomDBGrid::TQCustomDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner),
      link_(std::make_unique<TQGridDataLink>(this)),
      selected_rows_([this] { return link_->DataSet(); }),
      grid_style_(std::make_unique<TQGridStyle>()),
      scroll_prop_(std::make_unique<TQScrollProp>()),
      gradient_(this) {
  // The options are set before the columns collection is built and before MapOptionsToBase copies
  // them into the base grid.
  options_ = TQDBGridOptions::FromBits(DefaultQDBGridOptionsWord);
  options_ex_ = TQDBGridOptionsEx::FromBits(DefaultQDBGridOptionsExWord);
  columns_ = std::make_unique<TQDBGridColumns>(this);
  // Both fonts are copied from the control font before their OnChange handlers are attached, so
  // these copies do not start a layout pass during construction.
  title_font_.Assign(Font());
  header_font_.Assign(Font());
  title_font_.OnChange = [this](TObject*) { LayoutChanged(); };
  header_font_.OnChange = [this](TObject*) { LayoutChanged(); };
  // The style asks the grid at call time instead of keeping a copy, so it follows later FixedTheme
  // changes and the platform theme state.
  grid_style_->FixedCellsThemed = [this] { return FixedThemed(); };
  // Every style change rebuilds the layout. Only a change flagged as row spacing also moves the
  // editor, because that is when cell rectangles shift.
  grid_style_->OnChange = [this](TQGridStyle*, bool RowSpacing) {
    LayoutChanged();
    if (RowSpacing) InvalidateEditor();
  };
  // Both bars are refreshed whatever kind of change the scroll properties report.
  scroll_prop_->OnChange = [this](TQScrollProp*, TScrollPropChange) {
    UpdateVertScrollBar();
    UpdateHorzScrollBar();
  };
  gradient_.OnChange = [this](TKmGradient*) { LayoutChanged(); };
  // Any change to the bookmark list repaints the whole grid and then raises OnSelectedRowsChanged
  // if it is assigned.
  selected_rows_.OnChange = [this] {
    Invalidate();
    if (OnSelectedRowsChanged) OnSelectedRowsChanged(this);
  };

  // The built-in lists are held in separate fields, so a user list set through SetIndicatorImages
  // never replaces them. EffectiveIndicatorImages falls back to these built-in images.
  indicator_images_ = new TImageList(this, 16, 16);
  LoadIndicatorImages(*indicator_images_);
  check_box_images_ = new TImageList(this, 13, 13);
  LoadCheckBoxImages(*check_box_images_);

  // Two columns and two rows leave room for one fixed column and one fixed row, matching the
  // initial indicator_offset_ and title_rows_ of 1, plus one data cell.
  TCustomGrid::SetColCount(2);
  TCustomGrid::SetRowCount(2);
  // The vertical bar follows the record set, not the rows.
  SetScrollBarDriven(sbVertical, true);
  // Base painting is switched off so that every cell goes through this grid's DrawCell. This is
  // separate from the grid's own DefaultDrawing property.
  TCustomGrid::SetDefaultDrawing(false);
  // The base grid only ever gets a horizontal bar or none. The vertical bar follows the record
  // set, as set just above, even though scroll_bars_ starts as ssBoth.
  TCustomGrid::SetScrollBars(ssHorizontal);
  // ctl3d_auto_ starts true, so ApplyCtl3DAuto sets ctl3d_ from the theme and the fixed style
  // here.
  MapOptionsToBase();
  ApplyCtl3DAuto();
  SetColor(clWindow);
}

// The destroying flag is set before the data source is detached, so anything reached while
// detaching can see through ComponentState that the grid is going away.
TQCustomDBGrid::~TQCustomDBGrid() {
  SetComponentStateFlag(csDestroying, true);
  link_->SetDataSource(nullptr);
}

// Streaming in either form counts as loading. HostColumnChanged ignores column changes while this
// is true, and Loaded runs one layout afterwards.
bool TQCustomDBGrid::HostLoading() const {
  return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
}

TDataSource* TQCustomDBGrid::DataSource() const { return link_->DataSource(); }

// Setting the same source again does nothing. FreeNotification makes Notification detach the link
// if the source is freed. The layout pass rebuilds the columns for the new source unless a lock is
// held.
void TQCustomDBGrid::SetDataSource(TDataSource* Value) {
  if (Value == link_->DataSource()) return;
  if (Value) Value->FreeNotification(this);
  link_->SetDataSource(Value);
  LayoutChanged();
}

// Removing the data source returns early, because a component matches at most one of these fields.
// Every other removed component is also passed to the columns, so menus they reference are cleared
// too.
void TQCustomDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGrid::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (link_ && AComponent == link_->DataSource()) {
    link_->SetDataSource(nullptr);
    return;
  }
  if (AComponent == indicator_images_user_) indicator_images_user_ = nullptr;
  if (AComponent == title_images_) title_images_ = nullptr;
  if (AComponent == title_markers_) title_markers_ = nullptr;
  if (AComponent == filler_popup_) filler_popup_ = nullptr;
  if (AComponent == indicator_popup_) indicator_popup_ = nullptr;
  if (AComponent == popup_menu_) popup_menu_ = nullptr;
  if (columns_) columns_->ComponentRemoved(AComponent);
}

// With indicator_offset_ 1, grid column 0 (the indicator) gives -1 and returns nullptr. Grid
// column 3 gives Items(2). Any index past Count() also returns nullptr.
TQColumn* TQCustomDBGrid::ColumnOf(int GridCol) const {
  const int index = GridCol - indicator_offset_;
  if (index < 0 || index >= columns_->Count()) return nullptr;
  return columns_->Items(index);
}

// A linear scan returns the first bound column, so a field shown twice resolves to its leftmost
// column.
TQColumn* TQCustomDBGrid::ColumnForField(const TField* Field) const {
  if (!Field) return nullptr;
  for (int i = 0; i < columns_->Count(); ++i)
    if (columns_->Items(i)->Field() == Field) return columns_->Items(i);
  return nullptr;
}

// The result is negative (for example -1) while the current cell is on the indicator column.
int TQCustomDBGrid::SelectedIndex() const { return Col() - indicator_offset_; }

// The column index is turned back into a grid column and moved through MoveCol with direction 0.
void TQCustomDBGrid::SetSelectedIndex(int Value) { MoveCol(Value + indicator_offset_, 0); }

TField* TQCustomDBGrid::SelectedField() const {
  TQColumn* column = ColumnOf(Col());
  return column ? column->Field() : nullptr;
}

// ---------------------------------------------------------------- options

void TQCustomDBGrid::SetOptions(TQDBGridOptions Value) {
  // Row selection cannot coexist with the editor. The row-select rule is applied before the
  // equality test, so a request that differs only in the removed flags is a no-op.
  if (Value.Contains(dgRowSelect)) Value.Exclude(dgEditing).Exclude(dgAlwaysShowEditor);
  if (Value == options_) return;
  // This is the symmetric difference. For example, old {dgTitles, dgColLines} and new {dgTitles,
  // dgRowLines} give {dgColLines, dgRowLines}. That hits the line, layout and editor sets, and
  // dgColLines also hits the stretch set.
  const TQDBGridOptions changed = (Value - options_) | (options_ - Value);
  // Leaving multi-select clears the bookmarks. That clear triggers the list's OnChange repaint and
  // event, after options_ already holds the new value.
  const bool left_multi = options_.Contains(dgMultiSelect) && !Value.Contains(dgMultiSelect);
  options_ = Value;
  if (left_multi) selected_rows_.Clear();
  // The base options are mapped first, so the layout, editor and stretch passes below see the new
  // base grid state.
  MapOptionsToBase();
  if (!(changed & kLineOptions).Empty()) ApplyCtl3DAuto();
  if (!(changed & kLayoutOptions).Empty()) LayoutChanged();
  if (!(changed & kEditorOptions).Empty()) InvalidateEditor();
  if (!(changed & kStretchOptions).Empty()) StretchColumns();
  Invalidate();
}

// The base option set starts empty, so a base option not listed here is switched off.
// dgColumnResize grants both column sizing and column moving.
void TQCustomDBGrid::MapOptionsToBase() {
  TGridOptions base;
  const std::pair<TQDBGridOption, TGridOption> map[] = {{dgColLines, goVertLine},
                                                        {dgRowLines, goHorzLine},
                                                        {dgColumnResize, goColSizing},
                                                        {dgColumnResize, goColMoving},
                                                        {dgRowResize, goRowSizing},
                                                        {dgTabs, goTabs},
                                                        {dgRowSelect, goRowSelect},
                                                        {dgEditing, goEditing},
                                                        {dgAlwaysShowEditor, goAlwaysShowEditor},
                                                        {dgThumbTracking, goThumbTracking}};
  for (const auto& [from, to] : map)
    if (options_.Contains(from)) base.Include(to);
  TCustomGrid::SetOptions(base);
}

// Switching on any total row that was off also switches on dgBlankRow. A total row that was
// already on does not force it, so dgBlankRow can be cleared later.
void TQCustomDBGrid::SetOptionsEx(TQDBGridOptionsEx Value) {
  for (TQDBGridOptionEx row : {dgTotalHeader, dgTotalValues, dgTotalFields, dgTotalFooter})
    if (Value.Contains(row) && !options_ex_.Contains(row)) Value.Include(dgBlankRow);
  // Switching on a selected-rows total that was off clears dgCalcSelectedRows in the same call.
  for (TQDBGridOptionEx sel : {dgTotalHeaderSelected, dgTotalValuesSelected, dgTotalFooterSelected})
    if (Value.Contains(sel) && !options_ex_.Contains(sel)) Value.Exclude(dgCalcSelectedRows);
  if (Value == options_ex_) return;
  const bool rows_changed = !((Value & kTotalRowOptions) == (options_ex_ & kTotalRowOptions));
  options_ex_ = Value;
  if (rows_changed) LayoutChanged();
}

// A read-only change goes through a full layout pass (or waits if a lock is held), not just a
// repaint.
void TQCustomDBGrid::SetReadOnly(bool Value) {
  if (read_only_ == Value) return;
  read_only_ = Value;
  LayoutChanged();
}

// ---------------------------------------------------------------- geometry

void TQCustomDBGrid::SetFixedCols(int Value) {
  // Negative counts become 0.
  Value = std::max(0, Value);
  if (fixed_cols_ == Value) return;
  fixed_cols_ = Value;
  LayoutChanged();
}

void TQCustomDBGrid::SetIndicatorWidth(int Value) {
  // Widths below 11 become 11. The width is stored even while the indicator is hidden, but only a
  // shown indicator triggers a layout.
  Value = std::max(11, Value);
  if (indicator_width_ == Value) return;
  indicator_width_ = Value;
  if (options_.Contains(dgIndicator)) LayoutChanged();
}

// Negative values are ignored and 0 means 1; the result is then clamped to [min, max], where a max
// of -1 means no upper limit. For example, with min 2 and max 4, 0 becomes 1 and then 2, while 9
// becomes 4.
void TQCustomDBGrid::SetLinesCount(int Value) {
  if (Value < 0) return;
  if (Value == 0) Value = 1;
  Value = std::max(Value, lines_count_min_);
  if (lines_count_max_ != -1) Value = std::min(Value, lines_count_max_);
  if (lines_count_ == Value) return;
  lines_count_ = Value;
  LayoutChanged();
}

// Values below -1 are ignored. A max below min is raised to min, and a current count above the new
// max is lowered through SetLinesCount.
void TQCustomDBGrid::SetLinesCountMax(int Value) {
  if (Value < -1) return;
  if (Value != -1 && Value < lines_count_min_) Value = lines_count_min_;
  lines_count_max_ = Value;
  if (Value != -1 && lines_count_ > Value) SetLinesCount(Value);
}

// Negative values are ignored and 0 means 1. The min is capped at a set max, and a current count
// below it is raised through SetLinesCount.
void TQCustomDBGrid::SetLinesCountMin(int Value) {
  if (Value < 0) return;
  if (Value == 0) Value = 1;
  if (lines_count_max_ != -1 && Value > lines_count_max_) Value = lines_count_max_;
  lines_count_min_ = Value;
  if (lines_count_ < Value) SetLinesCount(Value);
}

// The count is at least 1. It triggers a layout only while titles are shown.
void TQCustomDBGrid::SetTitleLinesCount(int Value) {
  Value = std::max(1, Value);
  if (title_lines_count_ == Value) return;
  title_lines_count_ = Value;
  if (options_.Contains(dgTitles)) LayoutChanged();
}

// The count is at least 1. It triggers a layout only when both dgTitles and dgTitleHeaders are
// set.
void TQCustomDBGrid::SetHeaderLinesCount(int Value) {
  Value = std::max(1, Value);
  if (header_lines_count_ == Value) return;
  header_lines_count_ = Value;
  if (options_.Contains(dgTitles) && options_.Contains(dgTitleHeaders)) LayoutChanged();
}

// Only the horizontal part reaches the base grid; the vertical part is read by
// UpdateVertScrollBar. While stretch mode is on and the scroll properties have AutoStretch, the
// base bar is left as it is.
void TQCustomDBGrid::SetScrollBars(TScrollStyle Value) {
  if (scroll_bars_ == Value) return;
  scroll_bars_ = Value;
  const bool horz = Value == ssHorizontal || Value == ssBoth;
  if (!(stretch_mode_ && scroll_prop_->AutoStretch()))
    TCustomGrid::SetScrollBars(horz ? ssHorizontal : ssNone);
  UpdateVertScrollBar();
  StretchColumns();
}

// ---------------------------------------------------------------- looks

void TQCustomDBGrid::SetFixedColor(TColor Value) {
  // The filler and header colours follow the fixed colour until SetFillerColor or SetHeaderColor
  // pins them. After that, fixed colour changes no longer touch them.
  TCustomGrid::SetFixedColor(Value);
  if (!filler_color_set_) filler_color_ = Value;
  if (!header_color_set_) header_color_ = Value;
  Invalidate();
}

void TQCustomDBGrid::SetFillerColor(TColor Value) {
  filler_color_set_ = true;
  filler_color_ = Value;
  Invalidate();
}

void TQCustomDBGrid::SetHeaderColor(TColor Value) {
  header_color_set_ = true;
  header_color_ = Value;
  Invalidate();
}

// Fixed cells count as themed only when both the property and the platform theme allow it.
// ApplyCtl3DAuto and the grid style both read this result.
bool TQCustomDBGrid::FixedThemed() const {
  return fixed_theme_ != ftNone && ThemeServices()->ThemesEnabled();
}

void TQCustomDBGrid::SetFixedStyle(TFixedStyle Value) {
  if (fixed_style_ == Value) return;
  fixed_style_ = Value;
  // The scroll properties are told of the new style before Ctl3D is recomputed and the layout is
  // rebuilt.
  scroll_prop_->FixedStyleChanged(Value);
  ApplyCtl3DAuto();
  LayoutChanged();
}

void TQCustomDBGrid::SetFixedTheme(TFixedTheme Value) {
  if (fixed_theme_ == Value) return;
  // The grid style is notified only when switching between ftNone and a themed value. Moving from
  // one themed value to another skips that notice but still recomputes Ctl3D and the layout.
  const bool switched = (fixed_theme_ == ftNone) != (Value == ftNone);
  fixed_theme_ = Value;
  if (switched) grid_style_->FixedThemeChanged();
  ApplyCtl3DAuto();
  LayoutChanged();
}

void TQCustomDBGrid::SetFocusRect(TFocusRect Value) {
  focus_rect_ = Value;
  Invalidate();
}

void TQCustomDBGrid::SetCtl3D(bool Value) {
  // Any explicit Ctl3D value, even an unchanged one, switches off the automatic mode.
  ctl3d_auto_ = false;
  if (ctl3d_ == Value) return;
  ctl3d_ = Value;
  LayoutChanged();
}

void TQCustomDBGrid::SetBorderStyle(TFormBorderStyle Value) {
  if (border_style_ == Value) return;
  border_style_ = Value;
  LayoutChanged();
}

// Switching the automatic mode on recomputes ctl3d_ at once. Switching it off keeps the current
// value.
void TQCustomDBGrid::SetCtl3DAuto(bool Value) {
  ctl3d_auto_ = Value;
  ApplyCtl3DAuto();
}

// The result is 3D when fixed cells are themed, or when themes are off and the fixed style is
// fsDefault or fsSoft; otherwise it is flat. No layout pass is started here, so callers that need
// one start it themselves.
void TQCustomDBGrid::ApplyCtl3DAuto() {
  if (!ctl3d_auto_) return;
  ctl3d_ = FixedThemed() || (!ThemeServices()->ThemesEnabled() &&
                             (fixed_style_ == fsDefault || fixed_style_ == fsSoft));
}

void TQCustomDBGrid::SetSelectCellColor(TColor Value) {
  select_cell_color_ = Value;
  Invalidate();
}

void TQCustomDBGrid::SetSelectionColor(TColor Value) {
  selection_color_ = Value;
  Invalidate();
}

void TQCustomDBGrid::SetSelectRowColor(TColor Value) {
  select_row_color_ = Value;
  Invalidate();
}

void TQCustomDBGrid::SetStripeColor(TColor Value) {
  stripe_color_ = Value;
  Invalidate();
}

void TQCustomDBGrid::SetFillerIndex(int Value) {
  filler_index_ = Value;
  // Only the corner cell at (0, 0) is repainted.
  InvalidateCell(0, 0);
}

void TQCustomDBGrid::SetIndicatorImages(TImageList* Value) {
  // Passing nullptr reverts drawing to the built-in images through EffectiveIndicatorImages.
  indicator_images_user_ = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TQCustomDBGrid::SetTitleImages(TImageList* Value) {
  title_images_ = Value;
  if (Value) Value->FreeNotification(this);
  LayoutChanged();
}

TImageList& TQCustomDBGrid::EffectiveIndicatorImages() const {
  return indicator_images_user_ ? *indicator_images_user_ : *indicator_images_;
}

void TQCustomDBGrid::FontChanged() {
  TCustomGrid::FontChanged();
  LayoutChanged();
}

// ---------------------------------------------------------------- locks

void TQCustomDBGrid::BeginUpdate() { ++update_lock_; }

// An unmatched EndUpdate does not drive the counter below zero. Whenever the counter is zero, the
// row count, the vertical bar and the paint are refreshed, even if no BeginUpdate preceded the
// call.
void TQCustomDBGrid::EndUpdate() {
  if (update_lock_ > 0) --update_lock_;
  if (update_lock_ == 0) {
    UpdateRowCount();
    UpdateVertScrollBar();
    Invalidate();
  }
}

void TQCustomDBGrid::BeginLayout() {
  BeginUpdate();
  // The update lock is taken at every level. The columns collection is told to batch only on the
  // outermost BeginLayout.
  if (layout_lock_++ == 0) columns_->BeginUpdate();
}

// Only the outermost end runs RunLayout, and both locks are still held while it runs, so
// LayoutChanged calls made during the pass return at once. If RunLayout throws, all layout levels
// are dropped and one update level is released before rethrowing.
void TQCustomDBGrid::EndLayout() {
  if (layout_lock_ <= 0) return;
  if (layout_lock_ == 1) {
    try {
      RunLayout();
    } catch (...) {
      layout_lock_ = 0;
      columns_->EndUpdate();
      EndUpdate();
      throw;
    }
  }
  if (--layout_lock_ == 0) columns_->EndUpdate();
  EndUpdate();
}

// While either lock is held this returns without rebuilding. Otherwise the pair below runs one
// RunLayout and one EndUpdate refresh.
void TQCustomDBGrid::LayoutChanged() {
  if (update_lock_ != 0 || layout_lock_ != 0) return;
  BeginLayout();
  EndLayout();
}

// One layout runs after streaming, since column changes were ignored while HostLoading was true.
void TQCustomDBGrid::Loaded() {
  TCustomGrid::Loaded();
  LayoutChanged();
}

// ---------------------------------------------------------------- column host

int TQCustomDBGrid::HostEditorButtonWidth(const TQColumn*) const { return 0; }

// Without a handler, Text is left unchanged.
void TQCustomDBGrid::HostColGetText(TQColumn* Column, std::string& Text, TTextKind Kind) {
  if (OnColGetText) OnColGetText(Column, Text, Kind);
}

void TQCustomDBGrid::HostColSetText(TQColumn* Column, std::string& Text) {
  if (OnColSetText) OnColSetText(Column, Text);
}

int TQCustomDBGrid::HostRecordNumber() {
  TDataSet* set = link_->DataSet();
  // Returns 0 when there is no dataset or it is closed.
  return set && set->Active() ? set->RecNo() : 0;
}

void TQCustomDBGrid::HostSetCurrentRowSelected(bool Value) {
  // The bookmark list is updated before OnRowSelect fires, so the handler sees the new selection
  // state.
  selected_rows_.SetCurrentRowSelected(Value);
  if (OnRowSelect) OnRowSelect(this, Value ? saSelect : saUnselect);
}

void TQCustomDBGrid::HostColumnChanged(TQColumn* Column) {
  if (HostLoading()) return;
  // A null column means a change to the whole collection, which needs a full layout.
  if (!Column) {
    LayoutChanged();
    return;
  }
  // For example, Index 2 with indicator_offset_ 1 is grid column 3. Inside a layout pass, or for a
  // column past the base grid's ColCount, the width is left to RunLayout.
  const int grid_col = Column->Index() + indicator_offset_;
  if (layout_lock_ == 0 && grid_col < ColCount()) {
    SetColWidths(grid_col, Column->Width());
    InvalidateCol(grid_col);
  }
}
