/*
 * Keeps a field's settings, its binding to a record set and its lookup cache. Every value read and
 * write goes through the record set's GetFieldData and SetFieldData. The base class's typed
 * accessors raise a conversion error, and descendants override the ones their type supports.
 * Settings that change the layout need a closed record set, checked through CheckInactive. Visible
 * changes reach the links as data events through PropertyChanged.
 */
#include "framework/db/field.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "framework/db/database_error.h"
#include "framework/db/dataset.h"
#include "framework/db/edit_mask.h"

// All 256 characters start out valid.
TField::TField(TComponent* AOwner) : TComponent(AOwner) { valid_chars_.set(); }

TField::~TField() {
  // Unbinds so the record set's field list does not keep a pointer to this field.
  if (data_set_ != nullptr) data_set_->RemoveField(this);
  data_set_ = nullptr;
}

void TField::CheckInactive() const {
  if (data_set_ != nullptr) data_set_->CheckInactive();
}

void TField::SetDataSet(TDataSet* Value) {
  if (Value == data_set_) return;
  // Both the record set being left and the one being joined must be closed.
  CheckInactive();
  if (Value != nullptr) {
    Value->CheckInactive();
    // A field with an empty name joins without the duplicate check.
    if (!field_name_.empty() && Value->FindField(field_name_) != nullptr)
      DatabaseError(FormatDbMessage(dbmsg::DuplicateFieldName, {field_name_}), Value);
  }
  // The field leaves the old list before joining the new one, so it belongs to one set at a time.
  if (data_set_ != nullptr) data_set_->RemoveField(this);
  data_set_ = Value;
  if (data_set_ != nullptr) data_set_->AddField(this);
}

void TField::SetFieldName(const std::string& Value) {
  if (Value == field_name_) return;
  CheckInactive();
  // Only the field's own record set is checked for a duplicate; an unbound field can take any
  // name.
  if (data_set_ != nullptr && data_set_->FindField(Value) != nullptr)
    DatabaseError(FormatDbMessage(dbmsg::DuplicateFieldName, {Value}), data_set_);
  field_name_ = Value;
  PropertyChanged(true);
}

void TField::SetFieldKind(TFieldKind Value) {
  if (Value == field_kind_) return;
  CheckInactive();
  field_kind_ = Value;
}

void TField::SetSize(int Value) {
  CheckInactive();
  size_ = Value;
}

// -1 for an unbound field.
int TField::Index() const { return data_set_ != nullptr ? data_set_->Fields().IndexOf(this) : -1; }

void TField::SetIndex(int Value) {
  // An unbound field has no position, so the call is ignored.
  if (data_set_ == nullptr) return;
  data_set_->Fields().SetFieldIndex(this, Value);
  PropertyChanged(true);
}

void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == lookup_data_set_) return;
  CheckInactive();
  if (lookup_data_set_ != nullptr) RemoveFreeNotification(lookup_data_set_);
  lookup_data_set_ = Value;
  // Registers for free notification so that Notification clears the pointer when the lookup set is
  // destroyed.
  if (lookup_data_set_ != nullptr) FreeNotification(lookup_data_set_);
}

void TField::SetLookupCache(bool Value) {
  if (Value == lookup_cache_) return;
  CheckInactive();
  lookup_cache_ = Value;
  // Turning the cache off frees the list, so LookupList returns nullptr until the cache is filled
  // again.
  if (!Value) lookup_list_.reset();
}

void TField::RefreshLookupList() {
  // All four lookup settings are required; otherwise DatabaseError is called.
  if (lookup_data_set_ == nullptr || key_fields_.empty() || lookup_key_fields_.empty() ||
      lookup_result_field_.empty())
    DatabaseError(FormatDbMessage(dbmsg::LookupInfoError, {DisplayName()}), data_set_);
  TDataSet* source = lookup_data_set_;
  source->Open();
  if (!lookup_list_) lookup_list_ = std::make_unique<TLookupList>();
  lookup_list_->Clear();
  source->DisableControls();
  // The bookmark taken before the scan lets the set return to its record afterwards; an empty
  // bookmark skips the return.
  const TBookmark position = source->Bookmark();
  try {
    for (source->First(); !source->Eof(); source->Next())
      lookup_list_->Add(source->FieldValues(lookup_key_fields_),
                        source->FieldValues(lookup_result_field_));
    if (!position.empty()) source->GotoBookmark(position);
  } catch (...) {
    source->EnableControls();
    throw;
  }
  source->EnableControls();
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == lookup_data_set_) {
    lookup_data_set_ = nullptr;
    // The cached list is emptied along with the pointer, since its values came from the removed
    // set.
    if (lookup_list_) lookup_list_->Clear();
  }
}

void TField::PropertyChanged(bool LayoutAffected) {
  // A closed or unbound set gets no event; LayoutAffected picks deLayoutChange over
  // deDataSetChange.
  if (data_set_ != nullptr && data_set_->Active())
    data_set_->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

// Expects a bound field, since data_set_ is not checked here.
void TField::DataWritten() { data_set_->EndFieldWrite(this); }

bool TField::CanModify() const {
  if (read_only_ || data_set_ == nullptr) return false;
  // Calculated, lookup and aggregate fields have no stored value to change.
  if (field_kind_ != fkData && field_kind_ != fkInternalCalc) return false;
  return data_set_->CanModify();
}

// ---------------------------------------------------------------- native access

bool TField::GetData(void* Buffer) const {
  if (data_set_ == nullptr)
    DatabaseError(FormatDbMessage("Field '%s' has no dataset", {DisplayName()}));
  // Inside Validate the pending buffer is read instead of the record, copying DataSize bytes; a
  // null pending value reads as null.
  if (in_validate_) {
    if (validating_null_) return false;
    std::memcpy(Buffer, validating_, static_cast<std::size_t>(DataSize()));
    return true;
  }
  // A set that is opening may read field data before it is active; in any other inactive state
  // CheckActive is called.
  if (!data_set_->Active() && data_set_->State() != dsOpening) data_set_->CheckActive();
  return data_set_->GetFieldData(const_cast<TField*>(this), Buffer);
}

void TField::SetData(const void* Buffer) {
  if (data_set_ == nullptr)
    DatabaseError(FormatDbMessage("Field '%s' has no dataset", {DisplayName()}));
  data_set_->SetFieldData(this, Buffer);
}

bool TField::IsNull() const {
  if (in_validate_) return validating_null_;
  if (data_set_ == nullptr || !data_set_->Active()) return true;
  // Passing nullptr asks the record set only whether the value is present, without copying it.
  return !data_set_->GetFieldData(const_cast<TField*>(this), nullptr);
}

void TField::Validate(const void* Buffer) {
  if (!OnValidate) return;
  // Reads inside the handler see the value about to be stored.
  const bool was = in_validate_;
  const void* saved = validating_;
  const bool saved_null = validating_null_;
  in_validate_ = true;
  validating_ = Buffer;
  // A nullptr buffer means the value about to be stored is null.
  validating_null_ = Buffer == nullptr;
  try {
    OnValidate(this);
  } catch (...) {
    in_validate_ = was;
    validating_ = saved;
    validating_null_ = saved_null;
    throw;
  }
  in_validate_ = was;
  validating_ = saved;
  validating_null_ = saved_null;
}

void TField::FocusControl() {
  if (data_set_ == nullptr || !data_set_->Active()) return;
  TField* field = this;
  // The info argument carries the address of a local pointer, so it is valid only during the
  // DataEvent call.
  data_set_->DataEvent(deFocusControl, reinterpret_cast<std::intptr_t>(&field));
}

// ---------------------------------------------------------------- conversions

void TField::AccessError(const char* TypeName) const {
  DatabaseError(FormatDbMessage(dbmsg::NotConvertible, {DisplayName(), TypeName}));
}

void TField::InvalidValue(const std::string& Value, const char* TypeName) const {
  DatabaseError(FormatDbMessage(dbmsg::InvalidValue, {Value, TypeName, DisplayName()}));
}

void TField::RangeError(const std::string& Value, const std::string& Min,
                        const std::string& Max) const {
  DatabaseError(FormatDbMessage(dbmsg::RangeError, {Value, DisplayName(), Min, Max}));
}

Variant TField::GetAsVariant() const { AccessError("Variant"); }
void TField::SetVarValue(const Variant&) { AccessError("Variant"); }
std::string TField::GetAsString() const { AccessError("String"); }
void TField::SetAsStringImpl(const std::string&) { AccessError("String"); }
int TField::GetAsInteger() const { AccessError("Integer"); }
void TField::SetAsIntegerImpl(int) { AccessError("Integer"); }
void TField::SetAsLargeIntImpl(int64_t Value) {
  // Values outside the 32-bit range raise a conversion error rather than being narrowed.
  if (Value < INT32_MIN || Value > INT32_MAX) AccessError("LargeInt");
  SetAsIntegerImpl(static_cast<int>(Value));
}
double TField::GetAsFloat() const { AccessError("Float"); }
void TField::SetAsFloatImpl(double) { AccessError("Float"); }
Currency TField::GetAsCurrency() const {
  // After scaling by kScale, the cast truncates toward zero.
  return Currency::FromScaled(static_cast<int64_t>(GetAsFloat() * Currency::kScale));
}
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBooleanImpl(bool) { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTimeImpl(TDateTime) { AccessError("DateTime"); }

void TField::SetValue(const Variant& Value) {
  // Null or empty variants clear the field rather than going to SetVarValue.
  if (Value.IsNull() || Value.IsEmpty()) {
    Clear();
    return;
  }
  SetVarValue(Value);
}

std::string TField::GetTextVia(bool DisplayText) const {
  std::string text;
  if (OnGetText) {
    OnGetText(const_cast<TField*>(this), text, DisplayText);
  } else if (IsBlob() || !IsNull()) {
    GetText(text, DisplayText);
  }
  return text;
}

void TField::SetText(const std::string& Value) {
  if (OnSetText) {
    OnSetText(this, Value);
    return;
  }
  // Empty text clears the field; whether a value is needed is the required check's business.
  if (edit_mask_.empty() || Value.empty()) {
    SetTextImpl(Value);
    return;
  }
  // The mask is parsed from the stored string on every call.
  const std::optional<std::string> masked = TEditMask(edit_mask_).Apply(Value);
  if (!masked) DatabaseError(FormatDbMessage(dbmsg::MaskError, {Value, DisplayName()}), data_set_);
  SetTextImpl(*masked);
}

Variant TField::ValueInState(TDataSetState State) const {
  // An unbound field reads as Null.
  if (data_set_ == nullptr) return Null();
  // The state is restored on both paths, so a failing read does not leave the set in the temporary
  // state.
  const TDataSetState saved = data_set_->SetTempState(State);
  Variant result;
  try {
    result = GetAsVariant();
  } catch (...) {
    data_set_->RestoreState(saved);
    throw;
  }
  data_set_->RestoreState(saved);
  return result;
}

void TField::SetNewValue(const Variant& Value) {
  // Expects a bound field; unlike ValueInState, this does not check data_set_.
  const TDataSetState saved = data_set_->SetTempState(dsNewValue);
  try {
    SetValue(Value);
  } catch (...) {
    data_set_->RestoreState(saved);
    throw;
  }
  data_set_->RestoreState(saved);
}
