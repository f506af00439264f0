// TField: one column of a record set as seen by code and controls. It reads and writes the value of
// the record that belongs to the record set's current state through GetFieldData/SetFieldData in
// the native format of its type, and converts between that and Variant, text and the As…
// accessors. Descendants per column type live in their own files. Main thread only.
#pragma once

#include <bitset>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/component.h"
#include "framework/core/variant.h"
#include "framework/db/db_types.h"
#include "framework/db/lookup_list.h"

class TDataSet;
class TField;

using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, std::string& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const std::string& Text)>;
using TFieldChars = std::bitset<256>;

class TField : public TComponent {
 public:
  explicit TField(TComponent* AOwner);
  ~TField() override;
  std::string ClassName() const override { return "TField"; }

  TDataSet* DataSet() const { return data_set_; }
  // Moves the field to another record set (both must be closed).
  void SetDataSet(TDataSet* Value);

  const std::string& FieldName() const { return field_name_; }
  void SetFieldName(const std::string& Value);
  // DisplayLabel when set, else FieldName.
  std::string DisplayName() const { return display_label_.empty() ? field_name_ : display_label_; }
  std::string DisplayLabel() const { return DisplayName(); }
  // Object fields are not supported: the full name is the field name, there is no parent.
  const std::string& FullName() const { return field_name_; }
  TField* ParentField() const { return nullptr; }
  void SetDisplayLabel(const std::string& Value) {
    display_label_ = Value;
    PropertyChanged(true);
  }
  int FieldNo() const { return field_no_; }
  TFieldKind FieldKind() const { return field_kind_; }
  void SetFieldKind(TFieldKind Value);
  bool Calculated() const { return field_kind_ == fkCalculated; }
  bool Lookup() const { return field_kind_ == fkLookup; }
  TFieldType DataType() const { return data_type_; }
  int Size() const { return size_; }
  void SetSize(int Value);
  // Bytes of the native value in a record buffer.
  virtual int DataSize() const { return 0; }
  // Position of the value in the calculated area (calculated and lookup fields), or in the
  // descendant's record for data fields when it records one.
  int Offset() const { return offset_; }
  void SetOffset(int Value) { offset_ = Value; }
  int Index() const;
  void SetIndex(int Value);

  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool Value) {
    read_only_ = Value;
    PropertyChanged(false);
  }
  bool Required() const { return required_; }
  void SetRequired(bool Value) { required_ = Value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool Value) {
    visible_ = Value;
    PropertyChanged(true);
  }
  // Characters shown by default; 0 means "the type's default".
  int DisplayWidth() const { return display_width_ > 0 ? display_width_ : DefaultDisplayWidth(); }
  void SetDisplayWidth(int Value) {
    display_width_ = Value;
    PropertyChanged(true);
  }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value) {
    alignment_ = Value;
    PropertyChanged(false);
  }
  const std::string& DefaultExpression() const { return default_expression_; }
  void SetDefaultExpression(const std::string& Value) { default_expression_ = Value; }
  const std::string& Origin() const { return origin_; }
  void SetOrigin(const std::string& Value) { origin_ = Value; }
  TProviderFlags ProviderFlags() const { return provider_flags_; }
  void SetProviderFlags(TProviderFlags Value) { provider_flags_ = Value; }
  // Text set through SetText must fit the mask (see TEditMask); the stored text is the masked one.
  const std::string& EditMask() const { return edit_mask_; }
  void SetEditMask(const std::string& Value) { edit_mask_ = Value; }
  const TFieldChars& ValidChars() const { return valid_chars_; }
  void SetValidChars(const TFieldChars& Value) { valid_chars_ = Value; }
  bool IsValidChar(char Ch) const { return valid_chars_.test(static_cast<unsigned char>(Ch)); }
  virtual bool IsBlob() const { return false; }
  // Not read-only, of a kind that stores values, in a set that can be modified.
  bool CanModify() const;

  // --- lookup fields
  TDataSet* LookupDataSet() const { return lookup_data_set_; }
  void SetLookupDataSet(TDataSet* Value);
  const std::string& KeyFields() const { return key_fields_; }
  void SetKeyFields(const std::string& Value) { key_fields_ = Value; }
  const std::string& LookupKeyFields() const { return lookup_key_fields_; }
  void SetLookupKeyFields(const std::string& Value) { lookup_key_fields_ = Value; }
  const std::string& LookupResultField() const { return lookup_result_field_; }
  void SetLookupResultField(const std::string& Value) { lookup_result_field_ = Value; }
  // With the cache the lookup set is read once when the field binds (or on RefreshLookupList);
  // values then come from the list. Changing it needs a closed record set.
  bool LookupCache() const { return lookup_cache_; }
  void SetLookupCache(bool Value);
  // nullptr until the cache was filled.
  const TLookupList* LookupList() const { return lookup_list_.get(); }
  // Re-reads the lookup set into the cache (opening the set when closed); its position is kept.
  void RefreshLookupList();

  // --- values of the record that belongs to the record set's state
  bool IsNull() const;
  Variant Value() const { return GetAsVariant(); }
  void SetValue(const Variant& Value);
  Variant AsVariant() const { return GetAsVariant(); }
  void SetAsVariant(const Variant& Value) { SetValue(Value); }
  std::string AsString() const { return GetAsString(); }
  void SetAsString(const std::string& Value) { SetAsStringImpl(Value); }
  int AsInteger() const { return GetAsInteger(); }
  void SetAsInteger(int Value) { SetAsIntegerImpl(Value); }
  int64_t AsLargeInt() const { return GetAsLargeInt(); }
  void SetAsLargeInt(int64_t Value) { SetAsLargeIntImpl(Value); }
  double AsFloat() const { return GetAsFloat(); }
  void SetAsFloat(double Value) { SetAsFloatImpl(Value); }
  Currency AsCurrency() const { return GetAsCurrency(); }
  void SetAsCurrency(Currency Value) { SetAsCurrencyImpl(Value); }
  bool AsBoolean() const { return GetAsBoolean(); }
  void SetAsBoolean(bool Value) { SetAsBooleanImpl(Value); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  void SetAsDateTime(TDateTime Value) { SetAsDateTimeImpl(Value); }
  void Clear() { SetData(nullptr); }

  // Text for editing (EditFormat) and for display (DisplayFormat); OnGetText may replace both.
  std::string Text() const { return GetTextVia(false); }
  void SetText(const std::string& Value);
  std::string DisplayText() const { return GetTextVia(true); }

  // The value in dsOldValue / dsNewValue / dsCurValue.
  Variant OldValue() const { return ValueInState(dsOldValue); }
  Variant NewValue() const { return ValueInState(dsNewValue); }
  void SetNewValue(const Variant& Value);
  Variant CurValue() const { return ValueInState(dsCurValue); }

  // Runs OnValidate with Buffer as the field's value (reads inside OnValidate see it).
  void Validate(const void* Buffer);
  // Asks the links to focus the control that edits this field.
  void FocusControl();

  // --- native access
  bool GetData(void* Buffer) const;
  void SetData(const void* Buffer);

  TFieldNotifyEvent OnValidate;
  TFieldNotifyEvent OnChange;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

 protected:
  void SetDataType(TFieldType Value) { data_type_ = Value; }
  void SetFieldNo(int Value) { field_no_ = Value; }
  virtual int DefaultDisplayWidth() const { return 10; }
  // Class check for binding persistent fields to columns.
  virtual bool AcceptsType(TFieldType Type) const { return Type == data_type_; }

  virtual Variant GetAsVariant() const;
  virtual void SetVarValue(const Variant& Value);
  virtual std::string GetAsString() const;
  virtual void SetAsStringImpl(const std::string& Value);
  virtual int GetAsInteger() const;
  virtual void SetAsIntegerImpl(int Value);
  virtual int64_t GetAsLargeInt() const { return GetAsInteger(); }
  virtual void SetAsLargeIntImpl(int64_t Value);
  virtual double GetAsFloat() const;
  virtual void SetAsFloatImpl(double Value);
  virtual Currency GetAsCurrency() const;
  virtual void SetAsCurrencyImpl(Currency Value) { SetAsFloatImpl(Value.ToDouble()); }
  virtual bool GetAsBoolean() const;
  virtual void SetAsBooleanImpl(bool Value);
  virtual TDateTime GetAsDateTime() const;
  virtual void SetAsDateTimeImpl(TDateTime Value);
  virtual void GetText(std::string& Text, bool /*DisplayText*/) const { Text = GetAsString(); }
  virtual void SetTextImpl(const std::string& Value) { SetAsStringImpl(Value); }

  [[noreturn]] void AccessError(const char* TypeName) const;
  [[noreturn]] void InvalidValue(const std::string& Value, const char* TypeName) const;
  [[noreturn]] void RangeError(const std::string& Value, const std::string& Min,
                               const std::string& Max) const;
  void CheckInactive() const;
  void PropertyChanged(bool LayoutAffected);
  // For values written past SetData (BLOB streams): the record set's field-change handling.
  void DataWritten();
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TDataSet;
  friend class TDataSetBlobStream;  // reports writes made past SetData
  friend class TFieldDef;

  std::string GetTextVia(bool DisplayText) const;
  Variant ValueInState(TDataSetState State) const;

  TDataSet* data_set_ = nullptr;
  TDataSet* lookup_data_set_ = nullptr;
  std::string field_name_;
  std::string display_label_;
  std::string default_expression_;
  std::string origin_;
  std::string edit_mask_;
  std::string key_fields_;
  std::string lookup_key_fields_;
  std::string lookup_result_field_;
  int field_no_ = 0;
  TFieldKind field_kind_ = fkData;
  TFieldType data_type_ = ftUnknown;
  int size_ = 0;
  int offset_ = 0;
  int display_width_ = 0;
  bool read_only_ = false;
  bool required_ = false;
  bool visible_ = true;
  bool lookup_cache_ = false;
  std::unique_ptr<TLookupList> lookup_list_;
  TAlignment alignment_ = taLeftJustify;
  TProviderFlags provider_flags_{pfInUpdate, pfInWhere};
  TFieldChars valid_chars_;
  // While OnValidate runs, reads return the value about to be stored.
  const void* validating_ = nullptr;
  bool validating_null_ = false;
  bool in_validate_ = false;
};
