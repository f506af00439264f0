/*
 * Builds the data grid's cell editor, coloured by EditorColor unless clNone.
 */
#include "grid/db_grid_inplace_edit.h"

#include "grid/db_grid.h"

TQDBGridInplaceEdit::TQDBGridInplaceEdit(TQCustomDBGrid* AGrid) : TInplaceEdit(AGrid) {
  if (AGrid->EditorColor() != clNone) SetColor(AGrid->EditorColor());
}
