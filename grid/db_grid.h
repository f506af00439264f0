// TQCustomDBGrid / TQDBGrid: the data-aware grid. It shows the records of one record set as
// rows (the record set's buffer, never more: scrolling moves the buffer, not the rows) and its
// fields as columns, lets the user move through the records with keys, wheel, scroll bar and
// mouse, and edits the current record in place. TQDBGrid only publishes what TQCustomDBGrid
// does.
//
// Split by role: state and properties (db_grid.cpp), layout, row heights and the record-set
// coupling (db_grid_layout.cpp), the vertical scroll bar (db_grid_scroll.cpp), painting
// (db_grid_paint.cpp), keys, wheel and mouse (db_grid_input.cpp), editing entry
// (db_grid_edit.cpp), stretch mode (db_grid_stretch.cpp). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/km_gradient.h"
#include "framework/core/alignment.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/custom_grid.h"
#include "framework/gui/font.h"
#include "grid/bookmark_list.h"
#include "grid/column_host.h"
#include "grid/db_grid_options.h"
#include "grid/grid_data_link.h"
#include "grid/grid_look_types.h"

struct TFixedCell;
class TDataSource;
class TField;
class TImageList;
class TPopupMenu;
class TQColumn;
class TQDBGridColumns;
class TQGridStyle;
class TQScrollProp;

// The grid also serves as its columns' host: the Host* overrides hand them the grid's settings and
// take back their change, layout and stretch requests.
class TQCustomDBGrid : public TCustomGrid, public TQColumnHost {
 public:
  explicit TQCustomDBGrid(TComponent* AOwner);
  ~TQCustomDBGrid() override;
  std::string ClassName() const override { return "TQCustomDBGrid"; }

  // ---- the record set
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  // link_ is created in the constructor and never reset, so this reference stays valid for the
  // grid's lifetime.
  TQGridDataLink& DataLink() { return *link_; }
  TQDBGridColumns& Columns() { return *columns_; }
  // The bookmark list reads the link's current dataset on each use. Its changes repaint the grid
  // and raise OnSelectedRowsChanged.
  TQBookmarkList& SelectedRows() { return selected_rows_; }
  // The column of a grid column index (nullptr for the indicator or out of range).
  TQColumn* ColumnOf(int GridCol) const;
  // The first column bound to Field, nullptr when none.
  TQColumn* ColumnForField(const TField* Field) const;
  // Column index of the current cell (current grid column minus the indicator).
  int SelectedIndex() const;
  // Value is a column index. The indicator offset is added and the move goes through MoveCol.
  void SetSelectedIndex(int Value);
  TField* SelectedField() const;

  // ---- options
  TQDBGridOptions Options() const { return options_; }
  // Setting dgRowSelect removes dgEditing and dgAlwaysShowEditor. Changed flags decide which of
  // Ctl3D, layout, editor and stretch are refreshed.
  void SetOptions(TQDBGridOptions Value);
  TQDBGridOptionsEx OptionsEx() const { return options_ex_; }
  // Newly enabled total rows also set dgBlankRow, and newly enabled selected-row totals clear
  // dgCalcSelectedRows. Only changes to the total-row flags trigger a layout.
  void SetOptionsEx(TQDBGridOptionsEx Value);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool Value);
  TQResizeOptions ResizeOptions() const { return resize_options_; }
  // Resize options are only stored; setting them starts no layout or repaint.
  void SetResizeOptions(TQResizeOptions Value) { resize_options_ = Value; }
  TQHintOptions HintOptions() const { return hint_options_; }
  void SetHintOptions(TQHintOptions Value) { hint_options_ = Value; }
  // The grid's own painting of cells (colours, pictures, text, focus rectangle).
  bool DefaultDrawing() const { return default_drawing_; }
  // This is the grid's own switch. The base grid's default drawing is always off, forced in the
  // constructor.
  void SetDefaultDrawing(bool Value);
  bool DoubleBuffered() const { return double_buffered_; }
  void SetDoubleBuffered(bool Value) { double_buffered_ = Value; }

  // ---- geometry
  int FixedCols() const { return fixed_cols_; }
  // Negative values become 0; a change triggers a layout.
  void SetFixedCols(int Value);
  int IndicatorWidth() const { return indicator_width_; }
  // Widths below 11 become 11; a layout runs only while dgIndicator is set.
  void SetIndicatorWidth(int Value);
  int LinesCount() const { return lines_count_; }
  // Negative values are ignored, 0 becomes 1, and the result is clamped to LinesCountMin and
  // LinesCountMax.
  void SetLinesCount(int Value);
  // -1 means no upper limit. Values below -1 are ignored.
  int LinesCountMax() const { return lines_count_max_; }
  void SetLinesCountMax(int Value);
  int LinesCountMin() const { return lines_count_min_; }
  void SetLinesCountMin(int Value);
  int TitleLinesCount() const { return title_lines_count_; }
  void SetTitleLinesCount(int Value);
  int HeaderLinesCount() const { return header_lines_count_; }
  void SetHeaderLinesCount(int Value);
  // The reference is mutable on purpose: any change made through it fires the font's OnChange,
  // which calls LayoutChanged.
  TFont& TitleFont() { return title_font_; }
  TFont& HeaderFont() { return header_font_; }
  // Both row counts are written by the layout pass. They start at 1 title row and 0 total rows.
  int TitleRowCount() const { return title_rows_; }
  int TotalRowCount() const { return total_rows_; }
  // Subtracting this from a grid column gives the column index; it starts at 1. ColumnOf,
  // SelectedIndex and HostColumnChanged depend on it.
  int IndicatorOffset() const { return indicator_offset_; }
  // Data rows shown whole below the titles (at least 1).
  int VisibleDataRowCount() const;
  TScrollStyle ScrollBars() const { return scroll_bars_; }
  // This keeps the requested style. The base grid receives only the horizontal part, and none
  // while AutoStretch is in effect under stretch mode.
  void SetScrollBars(TScrollStyle Value);

  // ---- looks
  TColor FixedColor() const { return TCustomGrid::FixedColor(); }
  // This also sets the filler and header colours while they are unpinned.
  void SetFixedColor(TColor Value);
  TColor FillerColor() const { return filler_color_; }
  // The first call to either setter pins that colour against later FixedColor changes.
  void SetFillerColor(TColor Value);
  TColor HeaderColor() const { return header_color_; }
  void SetHeaderColor(TColor Value);
  TFixedStyle FixedStyle() const { return fixed_style_; }
  void SetFixedStyle(TFixedStyle Value);
  TFixedTheme FixedTheme() const { return fixed_theme_; }
  void SetFixedTheme(TFixedTheme Value);
  TFocusRect FocusRect() const { return focus_rect_; }
  void SetFocusRect(TFocusRect Value);
  THotButtons HotButtons() const { return hot_buttons_; }
  void SetHotButtons(THotButtons Value) { hot_buttons_ = Value; }
  TListBorder ListBorder() const { return list_border_; }
  void SetListBorder(TListBorder Value) { list_border_ = Value; }
  // Gradient changes rebuild the layout through its OnChange handler.
  TKmGradientButton& Gradient() { return gradient_; }
  TQGridStyle& GridStyle() { return *grid_style_; }
  TQScrollProp& ScrollProp() { return *scroll_prop_; }
  // While Ctl3DAuto is on, ctl3d_ is recomputed from the theme and fixed style whenever these
  // change. Calling SetCtl3D turns Ctl3DAuto off.
  bool Ctl3D() const { return ctl3d_; }
  void SetCtl3D(bool Value);
  bool Ctl3DAuto() const { return ctl3d_auto_; }
  void SetCtl3DAuto(bool Value);
  TFormBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TFormBorderStyle Value);
  // Whether fixed cells are drawn with the platform theme (themes on and FixedTheme not ftNone).
  bool FixedThemed() const;
  TColor SelectCellColor() const { return select_cell_color_; }
  // These colour setters only repaint; they do not rebuild the layout.
  void SetSelectCellColor(TColor Value);
  TColor SelectionColor() const { return selection_color_; }
  void SetSelectionColor(TColor Value);
  TColor SelectRowColor() const { return select_row_color_; }
  void SetSelectRowColor(TColor Value);
  TColor StripeColor() const { return stripe_color_; }
  void SetStripeColor(TColor Value);
  TColor EditorColor() const { return editor_color_; }
  // The editor colour and filler button are stored only; their setters do not repaint.
  void SetEditorColor(TColor Value) { editor_color_ = Value; }
  bool FillerButton() const { return filler_button_; }
  void SetFillerButton(bool Value) { filler_button_ = Value; }
  int FillerIndex() const { return filler_index_; }
  // Only the corner cell is repainted.
  void SetFillerIndex(int Value);
  // This returns only the user list, which may be null. Drawing uses EffectiveIndicatorImages.
  TImageList* IndicatorImages() const { return indicator_images_user_; }
  void SetIndicatorImages(TImageList* Value);
  TImageList* TitleImages() const { return title_images_; }
  void SetTitleImages(TImageList* Value);
  TImageList* TitleMarkers() const { return title_markers_; }
  // Title markers are stored only. Notification clears them when the list is removed.
  void SetTitleMarkers(TImageList* Value) { title_markers_ = Value; }
  // The images the grid draws: IndicatorImages or the built-in ones; the check boxes.
  TImageList& EffectiveIndicatorImages() const;
  // These are built-in 13×13 images created by the constructor.
  TImageList& CheckBoxImages() const { return *check_box_images_; }

  // ---- stretch mode
  bool StretchMode() const { return stretch_mode_; }
  void SetStretchMode(bool Value);
  int StretchWidthMax() const { return stretch_width_max_; }
  void SetStretchWidthMax(int Value);
  int StretchWidthMin() const { return stretch_width_min_; }
  void SetStretchWidthMin(int Value);
  // Distributes the width over the showing columns now (when stretching is active).
  void StretchColumns();

  // ---- navigation settings
  bool DragRows() const { return drag_rows_; }
  void SetDragRows(bool Value) { drag_rows_ = Value; }
  int WheelScrollRows() const { return wheel_scroll_rows_; }
  // Values below -1 are stored as -1.
  void SetWheelScrollRows(int Value) { wheel_scroll_rows_ = Value < -1 ? -1 : Value; }
  TPopupMenu* FillerPopupMenu() const { return filler_popup_; }
  // The menu setters only store the pointer. Notification clears any of these menus when it is
  // removed.
  void SetFillerPopupMenu(TPopupMenu* Value) { filler_popup_ = Value; }
  TPopupMenu* IndicatorPopupMenu() const { return indicator_popup_; }
  void SetIndicatorPopupMenu(TPopupMenu* Value) { indicator_popup_ = Value; }
  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* Value) { popup_menu_ = Value; }

  // ---- stored values of later features (kept and copied)
  const std::string& IndicatorHint() const { return indicator_hint_; }
  // These values are kept and copied; the grid's own logic shown here does not read them.
  void SetIndicatorHint(const std::string& Value) { indicator_hint_ = Value; }
  const std::string& FillerHint() const { return filler_hint_; }
  void SetFillerHint(const std::string& Value) { filler_hint_ = Value; }
  const std::string& OrderFields() const { return order_fields_; }
  void SetOrderFields(const std::string& Value) { order_fields_ = Value; }
  const std::string& KeyFields() const { return key_fields_; }
  void SetKeyFields(const std::string& Value) { key_fields_ = Value; }

  // ---- locks and layout
  void BeginUpdate();
  void EndUpdate();
  int UpdateLock() const { return update_lock_; }
  // BeginLayout also takes an update level and makes the columns batch their changes. The
  // outermost EndLayout runs the layout pass.
  void BeginLayout();
  void EndLayout();
  // Rebuilds the layout now unless a lock is held (the outermost end rebuilds then).
  void LayoutChanged();
  // The editor's text and place follow the current cell again.
  void InvalidateEditor() { TCustomGrid::InvalidateEditor(); }
  // The grid-column rectangle of a data row's cell; used by tests and the editor.
  TRect DataCellRect(int DataCol, int DataRow) const;

  // ---- the data link's notifications (called by TQGridDataLink)
  void LinkActive(bool Value);
  void DataChanged();
  void Scroll(int Distance);
  void EditingChanged();
  void RecordChanged(TField* Field);
  void UpdateData();
  bool FocusField(TField* Field);

  // ---- events
  std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TQColumn* Column,
                     TGridDrawState State)>
      OnDrawColumnCell;
  std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>
      OnDrawDataCell;
  std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TQColumn* Column,
                     bool Highlight, TSelections Selections, TColor& Color, TFont* Font,
                     TPersistent*& Image)>
      OnPaintColumnCell;
  std::function<void(TObject* Sender, TQColumn* Column, int& Index)> OnCalcImageIndex;
  std::function<void(TQColumn* Column)> OnCellClick;
  std::function<void(TQColumn* Column)> OnTitleClick;
  std::function<void(TObject* Sender)> OnColEnter;
  std::function<void(TObject* Sender)> OnColExit;
  std::function<void(TObject* Sender, int FromIndex, int ToIndex, bool& Accept)> OnColumnMoving;
  std::function<void(TObject* Sender)> OnColumnResize;
  std::function<void(TObject* Sender, int LeftIndex)> OnColumnScroll;
  std::function<void(TObject* Sender)> OnRowResize;
  std::function<void(TObject* Sender)> OnEditButtonClick;
  std::function<void(TObject* Sender)> OnFillerClick;
  std::function<void(TObject* Sender)> OnIndicatorClick;
  std::function<void(TQColumn* Column, int Index)> OnHeaderClick;
  std::function<void(TQColumn* Column)> OnColExpand;
  std::function<void(TQColumn* Column)> OnExpandClick;
  // Text is in-out: the handler may replace the text the column produced. It is called only
  // through HostColGetText and only when assigned.
  std::function<void(TQColumn* Column, std::string& Text, TTextKind TextKind)> OnColGetText;
  // Called only through HostColSetText, when assigned. Text may be changed before the column
  // writes it.
  std::function<void(TQColumn* Column, std::string& Text)> OnColSetText;
  std::function<void(TObject* Sender, TQColumn* Column, int Index, THintCell HintCell,
                     std::string& HintStr)>
      OnCellHint;
  // Fires after the bookmark list has been updated by HostSetCurrentRowSelected, with saSelect or
  // saUnselect.
  std::function<void(TObject* Sender, TSelectAction Action)> OnRowSelect;
  // Fires after the repaint whenever the bookmark list reports a change, including the clear made
  // when multi-select is switched off.
  std::function<void(TObject* Sender)> OnSelectedRowsChanged;
  std::function<void(TObject* Sender, int Index)> OnTotalClick;

  // ---- TQColumnHost
  TComponent* HostComponent() override { return this; }
  TDataLink& HostDataLink() override { return *link_; }
  // True while the grid is loading or reading from a stream. HostColumnChanged uses it to defer
  // work until Loaded.
  bool HostLoading() const override;
  TColor HostColor() const override { return Color(); }
  const TFont& HostFont() const override { return *Font(); }
  const TFont& HostTitleFont() const override { return title_font_; }
  TColor HostFixedColor() const override { return FixedColor(); }
  bool HostReadOnly() const override { return read_only_; }
  TQDBGridOptions HostOptions() const override { return options_; }
  int HostDefaultColWidth() const override { return DefaultColWidth(); }
  // Always 0 in this grid.
  int HostEditorButtonWidth(const TQColumn* Column) const override;
  void HostColGetText(TQColumn* Column, std::string& Text, TTextKind Kind) override;
  void HostColSetText(TQColumn* Column, std::string& Text) override;
  // Returns the dataset's RecNo, or 0 without an open dataset.
  int HostRecordNumber() override;
  bool HostCurrentRowSelected() override { return selected_rows_.CurrentRowSelected(); }
  void HostSetCurrentRowSelected(bool Value) override;
  // Columns batch their own changes through the grid's layout locks, so nested column updates end
  // in a single layout pass.
  void HostBeginLayout() override { BeginLayout(); }
  void HostEndLayout() override { EndLayout(); }
  // A null column requests a full layout; otherwise only that column's width and paint are
  // refreshed.
  void HostColumnChanged(TQColumn* Column) override;
  void HostColumnExpandedChanged(TQColumn* Column, bool Expanding) override;
  bool HostStretchActive() const override { return stretch_active_; }
  bool HostStretching() const override { return stretching_; }
  // Runs StretchColumns directly; HostStretchActive and HostStretching let columns tell whether
  // stretching is on and whether a pass is running.
  void HostStretchPass() override { StretchColumns(); }
  int HostStretchLeftWidth() const override { return stretch_left_width_; }
  int HostStretchLeftBase() const override { return stretch_left_base_; }
  bool HostUpdatingFields() const override { return updating_fields_; }
  bool HostStretchMode() const override { return stretch_mode_; }
  void HostSetStretchMode(bool Value) override { SetStretchMode(Value); }

  // ---- editor hooks (the editor asks them)
  bool CanEditShow() const override;
  bool CanEditModify() override;
  bool CanEditAcceptKey(char Key) override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  int GetEditLimit() override;
  void ScrollCommand(TScrollBarKind Kind, TScrollCode Code, int Pos) override;

 protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
  void TopLeftChanged() override;
  bool BeginColumnDrag(int& Origin, int& Destination, TPoint MousePt) override;
  bool CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt) override;
  bool EndColumnDrag(int& Origin, int& Destination, TPoint MousePt) override;
  void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos,
                       int& SizingOfs) const override;
  TInplaceEdit* CreateEditor() override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void Resize() override;
  void WidgetCreated() override;
  void DoExit() override;
  void Loaded() override;
  void FontChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Lets the data link reach the grid's private state.
  friend class TQGridDataLink;

  // layout (db_grid_layout.cpp)
  void RunLayout();
  void BuildFieldMap();
  void ReconcileDefaultColumns();
  void ClampExpandCols();
  void ClampGroupsAndFixedCols();
  void UpdateRowCount();
  void UpdateRowHeights();
  void UpdateActiveRow();
  void UpdateColumnAttributes();
  void SetTotalRowHeights();
  int TextLineHeight(const TFont& Font) const;
  int LineWidthFor(TQDBGridOption LineOption) const;
  void MapOptionsToBase();
  void ApplyCtl3DAuto();
  // scroll bar (db_grid_scroll.cpp)
  void UpdateVertScrollBar();
  void UpdateHorzScrollBar();
  void VertScrollCommand(TScrollCode Code, int Pos);
  // input (db_grid_input.cpp)
  void MoveCol(int RawCol, int Direction);
  void NextRecord(bool MayAppend);
  void PriorRecord();
  void ClearSelection();
  void LeaveEdit();
  bool CanAppend() const;
  bool CancelUnmodifiedInsert(bool AtEndOnly);
  void HorzScroll(TScrollCode Code);
  void DeleteRecords();
  void CellClick(int GridCol, int GridRow, TShiftState Shift);
  void ToggleCheckBox(TQColumn* Column);
  bool ShowPopupAt(int X, int Y);
  void WheelMove(int Step);
  int WheelStep() const;
  // painting (db_grid_paint.cpp)
  void DrawIndicatorCell(int GridRow, TRect R, TGridDrawState State);
  void DrawTitleCell(int GridCol, int GridRow, TRect R, TGridDrawState State);
  void DrawDataCell(int GridCol, int DataRow, TRect R, TGridDrawState State);
  void DrawHeaderBands(int GridCol, TQColumn* Column, TRect& R);
  void DrawPicture(const TImageList& Images, int Index, TQColumn* Column, const TRect& R);
  TFixedCell FixedCellFor(const TRect& R, int State) const;
  int HeaderBandHeight() const;
  int IndicatorImageFor(int DataRow);
  int CalcImageIndex(TQColumn* Column, int Index);
  // stretch (db_grid_stretch.cpp)
  void UpdateStretchActive();
  int StretchAvailableWidth() const;
  // editing (db_grid_edit.cpp)
  bool ColumnCanShowEditor(const TQColumn* Column) const;
  void WritePendingText();

  // Declared first so it is built before selected_rows_ and the columns. The constructor relies on
  // this order.
  std::unique_ptr<TQGridDataLink> link_;
  std::unique_ptr<TQDBGridColumns> columns_;
  std::vector<TQColumn*> visible_columns_;
  TQBookmarkList selected_rows_;
  TFont title_font_;
  TFont header_font_;
  std::unique_ptr<TQGridStyle> grid_style_;
  std::unique_ptr<TQScrollProp> scroll_prop_;
  TKmGradientButton gradient_;
  // Together with check_box_images_, this is owned by the grid as component owner. The user lists
  // below are not owned and are cleared by Notification when removed.
  TImageList* indicator_images_ = nullptr;  // built-in, owned through the owner tree
  TImageList* check_box_images_ = nullptr;
  TImageList* indicator_images_user_ = nullptr;
  TImageList* title_images_ = nullptr;
  TImageList* title_markers_ = nullptr;
  TPopupMenu* filler_popup_ = nullptr;
  TPopupMenu* indicator_popup_ = nullptr;
  TPopupMenu* popup_menu_ = nullptr;

  TQDBGridOptions options_;
  TQDBGridOptionsEx options_ex_;
  // The default resize and hint options are the only values here not derived from the option
  // words.
  TQResizeOptions resize_options_{roColumnResize, roOptimalWidth, roDefaultWidth, roColumnMoving};
  TQHintOptions hint_options_{hoTitleHints, hoShowTitleHints, hoEditorHints, hoShowToolTips,
                              hoShowTotalToolTips};
  bool read_only_ = false;
  bool double_buffered_ = true;
  bool default_drawing_ = true;
  int fixed_cols_ = 0;
  int indicator_width_ = 20;
  int lines_count_ = 1;
  // -1 means no upper bound on LinesCount.
  int lines_count_max_ = -1;
  int lines_count_min_ = 1;
  int title_lines_count_ = 1;
  int header_lines_count_ = 1;
  // This is the requested style. The base grid is set to ssHorizontal in the constructor.
  TScrollStyle scroll_bars_ = ssBoth;
  TColor filler_color_ = clBtnFace;
  TColor header_color_ = clBtnFace;
  // Each flag becomes true on the first SetFillerColor or SetHeaderColor. From then on
  // SetFixedColor no longer overwrites that colour.
  bool filler_color_set_ = false;
  bool header_color_set_ = false;
  TFixedStyle fixed_style_ = fsDefault;
  TFixedTheme fixed_theme_ = ftDefault;
  TFocusRect focus_rect_ = frAuto;
  THotButtons hot_buttons_ = hbAuto;
  TListBorder list_border_ = lbAuto;
  bool ctl3d_ = true;
  TFormBorderStyle border_style_ = bsSingle;
  // While true, ApplyCtl3DAuto overwrites ctl3d_. Any SetCtl3D call clears it.
  bool ctl3d_auto_ = true;
  TColor select_cell_color_ = clDefault;
  TColor selection_color_ = clDefault;
  TColor select_row_color_ = clDefault;
  TColor stripe_color_ = clNone;
  TColor editor_color_ = clNone;
  bool filler_button_ = true;
  int filler_index_ = -7;
  bool stretch_mode_ = false;
  int stretch_width_max_ = -1;
  int stretch_width_min_ = -1;
  bool drag_rows_ = false;
  // SetWheelScrollRows keeps this at -1 or above.
  int wheel_scroll_rows_ = 0;
  std::string indicator_hint_;
  std::string filler_hint_;
  std::string order_fields_;
  std::string key_fields_;

  // state of the algorithms
  int title_rows_ = 1;
  int total_rows_ = 0;
  // Grid column minus this value gives the column index; it starts at 1.
  int indicator_offset_ = 1;
  // These are nesting counters. Either one above zero makes LayoutChanged return at once, and only
  // the outermost end of each does its refresh.
  int update_lock_ = 0;
  int layout_lock_ = 0;
  bool layout_pending_ = false;
  bool stretch_active_ = false;
  bool stretching_ = false;
  int stretch_left_width_ = 0;
  int stretch_left_base_ = 0;
  int internal_height_change_ = 0;
  bool updating_fields_ = false;
  int first_last_jump_ = 0;
  int current_image_row_ = -1;
  std::string edit_text_;
  // pressed or hot title button (grid column; -1 none), filler counts as the indicator column
  int pressed_col_ = -1;
  int pressed_row_ = -1;
  bool pressed_ = false;
  int hot_col_ = -1;
  bool pressed_check_box_ = false;
  TGridCoord pressed_cell_{-1, -1};
  TPoint press_pos_;
  bool right_moving_ = false;
  TScrollInfo vert_bar_;
};

// Adds only its own class name to TQCustomDBGrid.
class TQDBGrid : public TQCustomDBGrid {
 public:
  explicit TQDBGrid(TComponent* AOwner) : TQCustomDBGrid(AOwner) {}
  std::string ClassName() const override { return "TQDBGrid"; }
};
