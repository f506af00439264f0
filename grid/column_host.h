// TQColumnHost: what a column of the data grid asks of the grid that owns its collection — the
// data link and record set, the defaults a column falls back on, the text hooks, the layout
// brackets and the stretch state. TQCustomDBGrid implements it; tests of the column model use a
// small stand-in. Main thread only.
#pragma once

#include <string>

#include "framework/gui/color.h"
#include "grid/db_grid_options.h"

class TComponent;
class TDataLink;
class TDataSet;
class TFont;
class TQColumn;

class TQColumnHost {
 public:
  virtual ~TQColumnHost() = default;

  // The component that mapped fields notify when they are destroyed (the grid itself).
  virtual TComponent* HostComponent() = 0;
  // The grid's data link (Active, DataSet, ActiveRecord, RecordCount); never null.
  virtual TDataLink& HostDataLink() = 0;
  virtual bool HostLoading() const = 0;

  // Defaults of the column and title properties that were not assigned.
  virtual TColor HostColor() const = 0;             // the grid's Color
  virtual const TFont& HostFont() const = 0;        // the grid's Font
  virtual const TFont& HostTitleFont() const = 0;   // the grid's TitleFont
  virtual TColor HostFixedColor() const = 0;        // the grid's FixedColor
  virtual bool HostReadOnly() const = 0;            // the grid's ReadOnly
  virtual TQDBGridOptions HostOptions() const = 0;  // the grid's Options
  virtual int HostDefaultColWidth() const = 0;      // the cell grid's DefaultColWidth
  // Width of the editor's button when the editor shows one on this column, else 0.
  virtual int HostEditorButtonWidth(const TQColumn* Column) const = 0;

  // The get-text and set-text events (OnColGetText, OnColSetText).
  virtual void HostColGetText(TQColumn* Column, std::string& Text, TTextKind Kind) = 0;
  virtual void HostColSetText(TQColumn* Column, std::string& Text) = 0;
  // The number AutoNumber shows for the current record (sequence or RecNo; <= 0 for none).
  virtual int HostRecordNumber() = 0;
  // The selection of the current record (an unbound check-box column shows and toggles it).
  virtual bool HostCurrentRowSelected() = 0;
  virtual void HostSetCurrentRowSelected(bool Value) = 0;

  // Layout brackets: the outermost EndLayout rebuilds the grid's layout.
  virtual void HostBeginLayout() = 0;
  virtual void HostEndLayout() = 0;
  // One column changed (repaint it, set its grid width) or, with nullptr, the whole collection.
  virtual void HostColumnChanged(TQColumn* Column) = 0;
  // A group head's Expanded changed at run time: the grid moves the current cell off hidden
  // columns, rebuilds, stretches and raises OnColExpand.
  virtual void HostColumnExpandedChanged(TQColumn* Column, bool Expanding) = 0;

  // Stretching (StretchMode with an active link).
  virtual bool HostStretchActive() const = 0;
  // True while the stretch pass itself sets widths (a width set then keeps its base).
  virtual bool HostStretching() const = 0;
  virtual void HostStretchPass() = 0;
  // Leftover width and base of the last stretch pass (for rescaling a base from a width).
  virtual int HostStretchLeftWidth() const = 0;
  virtual int HostStretchLeftBase() const = 0;

  // True while the layout rebuilds the field map and matches the default columns to it: a default
  // column then keeps a width it is given, and moving it leaves the record set's fields alone.
  virtual bool HostUpdatingFields() const = 0;
  // The grid's StretchMode (a collection copy switches it off meanwhile).
  virtual bool HostStretchMode() const = 0;
  virtual void HostSetStretchMode(bool Value) = 0;
};
