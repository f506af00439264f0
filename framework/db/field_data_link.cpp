/*
 * Binds one control to one named field of the linked record set. SetFieldName, ActiveChanged and
 * LayoutChanged resolve the name through UpdateField, and SetField then recomputes the editing
 * flag and fires a data refresh. modified_ marks pending control text: UpdateData hands it to
 * OnUpdateData, while RecordChanged and SetFieldEditing drop it.
 */
#include "framework/db/field_data_link.h"

#include "framework/db/dataset.h"
#include "framework/db/field.h"

void TFieldDataLink::SetFieldName(const std::string& Value) {
  // An unchanged name returns early, so the field is not resolved again and no events fire.
  if (Value == field_name_) return;
  field_name_ = Value;
  if (Refused())
    RetryActivation();  // the missing field that made it refuse may be named right now
  else
    UpdateField();
}

bool TFieldDataLink::CanModify() const {
  return Active() && !ReadOnly() && field_ != nullptr && field_->CanModify();
}

bool TFieldDataLink::Edit() {
  // Returns the link's editing flag rather than anything from the base call, so an unmodifiable
  // field yields false.
  if (CanModify()) TDataLink::Edit();
  return field_editing_;
}

void TFieldDataLink::UpdateField() {
  if (Active() && !field_name_.empty())
    SetField(DataSet()->FieldByName(field_name_));
  else
    SetField(nullptr);
}

void TFieldDataLink::SetField(TField* Value) {
  if (Value == field_) return;
  // The field is stored before EditingChanged so CanModify judges the new field.
  // RecordChanged(nullptr) passes its own filter, fires OnDataChange and clears modified_.
  field_ = Value;
  EditingChanged();
  RecordChanged(nullptr);
}

void TFieldDataLink::SetFieldEditing(bool Value) {
  if (Value == field_editing_) return;
  field_editing_ = Value;
  // Entering or leaving edit state discards any pending change flag.
  modified_ = false;
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() { SetFieldEditing(Editing() && CanModify()); }

void TFieldDataLink::FocusControl(TField** Field) {
  if (Field == nullptr || *Field == nullptr || *Field != field_ || control_ == nullptr) return;
  *Field = nullptr;
  if (OnFocusRequest) OnFocusRequest(this);
}

void TFieldDataLink::RecordChanged(TField* Field) {
  // nullptr means the whole record changed. A different field's change is ignored.
  if (Field != nullptr && Field != field_) return;
  if (OnDataChange) OnDataChange(this);
  modified_ = false;
}

void TFieldDataLink::UpdateData() {
  // Without a pending change, OnUpdateData is not fired. With one, the flag is cleared even when
  // there is no field or handler.
  if (!modified_) return;
  if (field_ != nullptr && OnUpdateData) OnUpdateData(this);
  modified_ = false;
}
