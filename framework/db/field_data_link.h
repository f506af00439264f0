// TFieldDataLink: the link of a data-aware control that shows and edits one field. It resolves
// FieldName when the set opens or its layout changes, reports data and editing changes through
// events, and hands the control's pending text back (OnUpdateData) when the set asks for it.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/db/data_link.h"

class TComponent;
class TField;

class TFieldDataLink : public TDataLink {
 public:
  std::string ClassName() const override { return "TFieldDataLink"; }

  const std::string& FieldName() const { return field_name_; }
  void SetFieldName(const std::string& Value);
  TField* Field() const { return field_; }
  TComponent* Control() const { return control_; }
  void SetControl(TComponent* Value) { control_ = Value; }
  // The link is active, not read-only and its field can be modified.
  bool CanModify() const;
  // Editing of this control: the set is editing and the field can be modified.
  bool FieldEditing() const { return field_editing_; }
  // Enters edit state when possible; true when the control may now change the field.
  bool Edit();
  // The control's text changed and must be written back on UpdateData.
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  // Re-shows the field's value, dropping the control's pending change.
  void Reset() { RecordChanged(nullptr); }

  std::function<void(TObject* Sender)> OnDataChange;
  std::function<void(TObject* Sender)> OnEditingChange;
  std::function<void(TObject* Sender)> OnUpdateData;
  std::function<void(TObject* Sender)> OnActiveChange;
  // Asked to focus Control for a field (the record set wants a value entered there).
  std::function<void(TObject* Sender)> OnFocusRequest;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField** Field) override;
  void LayoutChanged() override { UpdateField(); }
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  void UpdateField();
  void SetField(TField* Value);
  void SetFieldEditing(bool Value);

  std::string field_name_;
  TField* field_ = nullptr;
  TComponent* control_ = nullptr;
  bool field_editing_ = false;
  bool modified_ = false;
};
