/*
 * Keeps the master field list in step with FieldNames and the master's open state, and turns
 * master activity into the two detail callbacks.
 */
#include "framework/db/master_data_link.h"

#include <algorithm>

#include "framework/db/data_source.h"
#include "framework/db/dataset.h"

void TMasterDataLink::SetFieldNames(const std::string& Value) {
  if (Value == field_names_) return;
  field_names_ = Value;
  ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  fields_.clear();
  if (Active()) {
    try {
      DataSet()->GetFieldList(fields_, field_names_);
    } catch (...) {
      fields_.clear();
      // The list is emptied before rethrowing, so no partial list survives a bad field name.
      throw;
    }
  }
  if (detail_->Active() && !detail_->ComponentState().Contains(csDestroying)) {
    if (Active() && !fields_.empty())
      DoMasterChange();
    else
      DoMasterDisable();
  }
}

void TMasterDataLink::CheckBrowseMode() {
  if (detail_->Active()) detail_->CheckBrowseMode();
}

void TMasterDataLink::RecordChanged(TField* Field) {
  // Changes during key entry, changes while the detail is closed, and changes when no linked
  // fields exist are all ignored.
  if (DataSource()->State() == dsSetKey || !detail_->Active() || fields_.empty()) return;
  // A null Field, a change to the whole record, triggers OnMasterChange, as does a change to any
  // linked field.
  if (Field == nullptr || std::find(fields_.begin(), fields_.end(), Field) != fields_.end())
    DoMasterChange();
}

void TMasterDataLink::DoMasterChange() {
  if (OnMasterChange) OnMasterChange(this);
}

void TMasterDataLink::DoMasterDisable() {
  if (OnMasterDisable) OnMasterDisable(this);
}
