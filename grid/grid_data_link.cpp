/*
 * Bridges the record set's link events to TQCustomDBGrid and keeps the per-column field map. The
 * grid clears the map and appends one entry per column, and Fields turns a column back into a
 * field of the current record set. Modified marks editor text not yet written, and InUpdateData is
 * set only while the grid writes it.
 */
#include "grid/grid_data_link.h"

#include "framework/db/dataset.h"
#include "framework/db/field.h"
#include "grid/db_grid.h"

TQGridDataLink::TQGridDataLink(TQCustomDBGrid* Grid) : grid_(Grid) {
  SetVisualControl(true);
  map_.reserve(8);
}

void TQGridDataLink::ClearMapping() { map_.clear(); }

void TQGridDataLink::AddMapping(TField* Field) {
  if (map_.size() >= static_cast<std::size_t>(kMaxMappedFields))
    throw EQDBGridError("Grid requested to display more than 256 columns");
  // Doubling from 8 keeps a layout of many columns linear.
  if (map_.size() == map_.capacity()) map_.reserve(map_.capacity() * 2);
  // A null field is stored as -1, so MappedIndex and Fields report that column as missing.
  map_.push_back(Field ? Field->Index() : -1);
  if (Field) Field->FreeNotification(grid_);
}

int TQGridDataLink::MappedIndex(int Column) const {
  if (Column < 0 || Column >= MappedCount()) return -1;
  return map_[Column];
}

TField* TQGridDataLink::Fields(int Column) const {
  const int index = MappedIndex(Column);
  TDataSet* set = DataSet();
  // An index stored earlier can exceed the record set's current field count; such a column yields
  // null rather than reading past Fields().
  if (index < 0 || !set || index >= set->FieldCount()) return nullptr;
  return set->Fields()[index];
}

bool TQGridDataLink::DefaultFields() const {
  TDataSet* set = DataSet();
  if (!set || !set->DefaultFields()) return false;
  // Holes in the map only count against default fields when the map is sparse.
  if (sparse_)
    for (int index : map_)
      if (index < 0) return false;
  return true;
}

void TQGridDataLink::Reset() {
  // The grid hears of the dropped edit only when there was one; RecordChanged also clears
  // modified_.
  if (modified_) RecordChanged(nullptr);
  modified_ = false;
}

void TQGridDataLink::ActiveChanged() { grid_->LinkActive(Active()); }
void TQGridDataLink::DataSetChanged() { grid_->DataChanged(); }
void TQGridDataLink::DataSetScrolled(int Distance) { grid_->Scroll(Distance); }
void TQGridDataLink::EditingChanged() { grid_->EditingChanged(); }
void TQGridDataLink::LayoutChanged() {
  grid_->LayoutChanged();
  TDataLink::LayoutChanged();
}

void TQGridDataLink::FocusControl(TField** Field) {
  // The pointer is cleared only when the grid's FocusField succeeds; otherwise it is left for the
  // caller.
  if (Field && *Field && grid_->FocusField(*Field)) *Field = nullptr;
}

void TQGridDataLink::RecordChanged(TField* Field) {
  grid_->RecordChanged(Field);
  modified_ = false;
}

void TQGridDataLink::UpdateData() {
  in_update_data_ = true;
  try {
    grid_->UpdateData();
  } catch (...) {
    // Cleared before rethrowing, so a failed write never leaves InUpdateData stuck true.
    in_update_data_ = false;
    throw;
  }
  in_update_data_ = false;
}
