// TQDBGridInplaceEdit: the data grid's editor over the current cell. This is its plain edit
// kind; the grid creates it and places it (the base grid's editor hosting). Main thread only.
#pragma once

#include "framework/gui/inplace_edit.h"

class TQCustomDBGrid;

class TQDBGridInplaceEdit : public TInplaceEdit {
 public:
  explicit TQDBGridInplaceEdit(TQCustomDBGrid* AGrid);
  std::string ClassName() const override { return "TQDBGridInplaceEdit"; }
};
