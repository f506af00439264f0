// TCustomGrid: the framework's cell grid. It lays out ColCount x RowCount cells (the first
// FixedCols/FixedRows fixed, the rest scrolled from LeftCol/TopRow on), keeps the current cell and
// the selection anchor, paints every visible cell through DrawCell, scrolls by moving a band of
// pixels and repainting only what came into view, lets the user size and move columns and rows
// (with timed scrolling while dragging past an edge), and hosts an in-place editor.
//
// The pieces live in separate files by role: state and geometry here (custom_grid.cpp), painting
// (custom_grid_paint.cpp), mouse, keys and the wheel (custom_grid_input.cpp), the editor hosting
// (custom_grid_edit.cpp). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/gui/control_scroll_bar.h"
#include "framework/gui/grid_axis.h"
#include "framework/gui/grid_types.h"
#include "framework/gui/timer_service.h"
#include "framework/gui/win_control.h"

FRAMEWORK_EXCEPTION(EInvalidGridOperation, Exception);

class TInplaceEdit;

class TCustomGrid : public TWinControl {
 public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;
  std::string ClassName() const override { return "TCustomGrid"; }

  // Geometry. Counts never go below the fixed counts + 1; a width or height below
  // -GridLineWidth counts as -GridLineWidth (the cell and its line take no room).
  int ColCount() const { return static_cast<int>(col_widths_.size()); }
  void SetColCount(int Value);
  int RowCount() const { return static_cast<int>(row_heights_.size()); }
  void SetRowCount(int Value);
  int FixedCols() const { return fixed_cols_; }
  void SetFixedCols(int Value);
  int FixedRows() const { return fixed_rows_; }
  void SetFixedRows(int Value);
  int DefaultColWidth() const { return default_col_width_; }
  // Also resets every column to the new width.
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return default_row_height_; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int Value);
  int RowHeights(int ARow) const;
  void SetRowHeights(int ARow, int Value);
  int GridLineWidth() const { return grid_line_width_; }
  void SetGridLineWidth(int Value);
  int LeftCol() const { return top_left_.X; }
  void SetLeftCol(int Value) { MoveTopLeft(Value, top_left_.Y); }
  int TopRow() const { return top_left_.Y; }
  void SetTopRow(int Value) { MoveTopLeft(top_left_.X, Value); }
  // Scrollable columns / rows shown whole (with their line).
  int VisibleColCount() const { return HorzAxis().FullVisibleCount(); }
  int VisibleRowCount() const { return VertAxis().FullVisibleCount(); }
  // Where the painted cells end (client coordinates).
  int GridWidth() const { return HorzAxis().GridBoundary(); }
  int GridHeight() const { return VertAxis().GridBoundary(); }
  // The client area without the scroll bars.
  TRect ClientRect() const override;

  // The visible part of a cell without its lines; empty when the cell is not shown.
  TRect CellRect(int ACol, int ARow) const;
  // The visible part of a block of cells (lines between them included).
  TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom) const;
  // The cell under a client point; -1 parts outside the cells.
  TGridCoord MouseCoord(int X, int Y) const;
  TGridAxis HorzAxis() const;
  TGridAxis VertAxis() const;

  // The current cell. Setting Col or Row moves the selection anchor with it.
  int Col() const { return current_.X; }
  void SetCol(int Value) { FocusCell(Value, current_.Y, true); }
  int Row() const { return current_.Y; }
  void SetRow(int Value) { FocusCell(current_.X, Value, true); }
  // The block between the anchor and the current cell (whole rows with goRowSelect).
  TGridRect Selection() const;
  void SetSelection(const TGridRect& Value);
  TGridCoord Anchor() const { return anchor_; }

  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions Value);
  bool TabStops(int ACol) const;
  void SetTabStops(int ACol, bool Value);
  TScrollStyle ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(TScrollStyle Value);
  TControlScrollBar& ScrollBar(TScrollBarKind Kind) { return Kind == sbVertical ? vbar_ : hbar_; }
  bool DefaultDrawing() const { return default_drawing_; }
  void SetDefaultDrawing(bool Value);
  TColor FixedColor() const { return fixed_color_; }
  void SetFixedColor(TColor Value);
  TGridState GridState() const { return grid_state_; }
  // Pixels of a column or row being sized (the new line position), or the move target.
  int SizingPos() const { return sizing_pos_; }
  int MovePos() const { return move_pos_; }
  // Milliseconds between the scroll steps while dragging past an edge.
  static constexpr int kScrollTimerInterval = 60;

  // The in-place editor.
  bool EditorMode() const { return editor_mode_; }
  void SetEditorMode(bool Value);
  TInplaceEdit* InplaceEditor() const { return editor_; }
  void ShowEditor();
  void HideEditor();
  // The editor's text and place follow the current cell again.
  void InvalidateEditor();

  // Partial repaints.
  using TWinControl::InvalidateRect;
  void InvalidateCell(int ACol, int ARow);
  void InvalidateCol(int ACol);
  void InvalidateRow(int ARow);
  void InvalidateRect(const TGridRect& ARect);
  void InvalidateGrid() { Invalidate(); }

  // A command of a scroll bar (also from the keyboard of a derived grid).
  virtual void ScrollCommand(TScrollBarKind Kind, TScrollCode Code, int Pos);

  // Editor hooks (public: the editor asks them).
  virtual bool CanEditShow() const;
  virtual bool CanEditModify();
  virtual bool CanEditAcceptKey(char Key);
  virtual std::string GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const std::string& Value);
  virtual std::string GetEditMask(int ACol, int ARow);
  // Longest text the editor takes; 0 for no limit.
  virtual int GetEditLimit();

  bool WantsKey(TKey Key) const override;

  std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>
      OnDrawCell;
  std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)> OnSelectCell;
  std::function<void(TObject* Sender)> OnTopLeftChanged;
  std::function<void(TObject* Sender, int FromIndex, int ToIndex)> OnColumnMoved;
  std::function<void(TObject* Sender, int FromIndex, int ToIndex)> OnRowMoved;
  std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)> OnGetEditText;
  std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)> OnSetEditText;
  std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)> OnGetEditMask;

 protected:
  // Paints one cell inside ARect (lines are the grid's); the default raises OnDrawCell.
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
  virtual bool SelectCell(int ACol, int ARow);
  // Change notifications.
  virtual void TopLeftChanged();
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  virtual void SizeChanged(int /*OldColCount*/, int /*OldRowCount*/) {}
  // Moves the current cell; the anchor follows only with MoveAnchor (or without goRangeSelect);
  // with Show the cell is scrolled into view.
  void MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show);
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  // Scrolls so that (ALeft, ATop) is the first scrollable cell, within the limits.
  void MoveTopLeft(int ALeft, int ATop);
  void MoveColumn(int FromIndex, int ToIndex);
  void MoveRow(int FromIndex, int ToIndex);

  // Column and row dragging; Origin and Destination may be changed, false refuses.
  virtual bool BeginColumnDrag(int& Origin, int& Destination, TPoint MousePt);
  virtual bool CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt);
  virtual bool EndColumnDrag(int& Origin, int& Destination, TPoint MousePt);
  virtual bool BeginRowDrag(int& Origin, int& Destination, TPoint MousePt);
  virtual bool CheckRowDrag(int& Origin, int& Destination, TPoint MousePt);
  virtual bool EndRowDrag(int& Origin, int& Destination, TPoint MousePt);
  // Whether (X, Y) is on a line that can be dragged: State becomes gsColSizing or gsRowSizing,
  // Index the cell before the line, SizingPos the line and SizingOfs its distance from X.
  virtual void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos,
                               int& SizingOfs) const;
  // Makes the editor; the grid owns it.
  virtual TInplaceEdit* CreateEditor();

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void Resize() override;
  void WidgetCreated() override;
  void ColorChanged() override;
  void FontChanged() override;

  // Called by the editor.
  friend class TInplaceEdit;
  void EditorTextChanged(const std::string& Value);

  // Layout of the scroll bars after geometry changes.
  void UpdateScrollRange();
  // A derived grid that drives a bar itself (a data grid's vertical bar follows the record set,
  // not the rows) sets its range and whether it is enabled; the grid then only places it, and its
  // commands still arrive at ScrollCommand.
  void SetScrollBarDriven(TScrollBarKind Kind, bool Value);
  bool ScrollBarDriven(TScrollBarKind Kind) const { return driven_[Kind]; }

 private:
  TGridAxis Axis(bool Horizontal, int ClientExtent) const;
  int LineWidthFor(bool Horizontal) const;
  void ClampInView(TGridCoord Cell);
  // The first scrollable cell that shows cell I whole at the far edge.
  int FirstToShow(const TGridAxis& Axis, int I) const;
  void TopLeftMoved(TGridCoord Old);
  void SelectionMoved(const TGridRect& OldSel);
  void CheckCell(int ACol, int ARow) const;
  void SetCountsChanged(int OldCols, int OldRows);
  void PlaceScrollBars();
  void PlaceEditor();
  void StartScrollTimer();
  void StopScrollTimer();
  void ScrollTimerTick();
  void DrawLines(int ACol, int ARow, const TRect& Cell, bool Fixed);
  // Where the line showing a size or move in progress goes; empty when none shows.
  TRect FeedbackRect() const;
  void InvalidateFeedback();
  void MoveTab(bool GoForward);

  std::vector<int> col_widths_;
  std::vector<int> row_heights_;
  std::vector<char> tab_stops_;
  int fixed_cols_ = 1;
  int fixed_rows_ = 1;
  int default_col_width_ = 64;
  int default_row_height_ = 24;
  int grid_line_width_ = 1;
  TGridCoord top_left_{1, 1};
  TGridCoord current_{1, 1};
  TGridCoord anchor_{1, 1};
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TScrollStyle scroll_bars_ = ssBoth;
  bool default_drawing_ = true;
  TColor fixed_color_ = clBtnFace;
  TControlScrollBar hbar_{sbHorizontal};
  TControlScrollBar vbar_{sbVertical};
  bool driven_[2] = {false, false};

  bool editor_mode_ = false;
  TInplaceEdit* editor_ = nullptr;  // owned through the owner tree

  TGridState grid_state_ = gsNormal;
  int sizing_index_ = 0;
  int sizing_pos_ = 0;
  int sizing_ofs_ = 0;
  int move_index_ = 0;
  int move_pos_ = 0;
  TPoint last_mouse_;
  TTimerService* timer_service_ = nullptr;
  TTimerService::TTimerId scroll_timer_ = 0;
};
