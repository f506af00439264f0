// The colours of a data cell of the data grid: stripes, highlight, the selection colours and the
// selections the cell carries. A pure function of the cell's state; TQCustomDBGrid calls it
// while painting a data cell (main thread) and sets its canvas's brush and font from the result.
#pragma once

#include "framework/gui/color.h"
#include "grid/grid_look_types.h"

struct TCellColorInput {
  TColor ColumnColor = clWindow;          // the column's Color
  TColor ColumnFontColor = clWindowText;  // the column's Font colour
  TColor GridColor = clWindow;            // the grid's Color (even rows of a striped grid)
  TColor StripeColor = clNone;
  TColor SelectionColor = clDefault;
  TColor SelectRowColor = clDefault;
  TColor SelectCellColor = clDefault;
  int ScreenRow = 0;      // data row on the screen, 0-based (not the record number)
  bool Fixed = false;     // a cell of a fixed data column
  bool Selected = false;  // the cell grid says the cell is selected
  bool Focused = false;   // the grid has the focus
  bool AlwaysShowSelection = false;
  bool RowSelect = false;
  bool UpdateLocked = false;
  bool MultiSelect = false;     // dgMultiSelect or dgInternalSelect
  bool RecordSelected = false;  // the row's record is in the selected-records list
  bool CurrentRow = false;      // the row of the current record
  bool Enabled = true;          // the grid is enabled
};

struct TCellColors {
  TColor Brush = clWindow;
  TColor Font = clWindowText;
  bool Highlight = false;
  TSelections Selections;
};

// The stripe colour clDefault stands for: clBtnHighlight, or cl3DLight when clBtnHighlight
// looks like clWindow.
TColor DefaultStripeColor();

TCellColors CellColors(const TCellColorInput& In);
