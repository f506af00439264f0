// TBooleanField: a logical column stored as a 16-bit value. DisplayValues ("True;False" by
// default) gives the texts for true and false; setting text accepts either (or a prefix of one),
// ignoring case. Main thread only.
#pragma once

#include "framework/db/field.h"

class TBooleanField : public TField {
 public:
  explicit TBooleanField(TComponent* AOwner);
  std::string ClassName() const override { return "TBooleanField"; }
  int DataSize() const override { return sizeof(int16_t); }
  const std::string& DisplayValues() const { return display_values_; }
  void SetDisplayValues(const std::string& Value);

 protected:
  int DefaultDisplayWidth() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override { SetAsBooleanImpl(Value.AsBoolean()); }
  std::string GetAsString() const override;
  void SetAsStringImpl(const std::string& Value) override;
  bool GetAsBoolean() const override;
  void SetAsBooleanImpl(bool Value) override;
  int GetAsInteger() const override { return GetAsBoolean() ? 1 : 0; }
  void SetAsIntegerImpl(int Value) override { SetAsBooleanImpl(Value != 0); }

 private:
  std::string display_values_ = "True;False";
  std::string true_text_ = "True";
  std::string false_text_ = "False";
};
