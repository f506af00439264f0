// TStringField: a text column of at most Size bytes, stored NUL-terminated in Size + 1 bytes.
// Main thread only.
#pragma once

#include "framework/db/field.h"

class TStringField : public TField {
 public:
  explicit TStringField(TComponent* AOwner);
  std::string ClassName() const override { return "TStringField"; }
  int DataSize() const override { return Size() + 1; }
  bool FixedChar() const { return DataType() == ftFixedChar; }
  void SetFixedChar(bool Value) { SetDataType(Value ? ftFixedChar : ftString); }

 protected:
  int DefaultDisplayWidth() const override { return Size(); }
  bool AcceptsType(TFieldType Type) const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override { SetAsStringImpl(Value.AsString()); }
  std::string GetAsString() const override;
  // Longer text is cut to Size bytes (never inside a UTF-8 sequence).
  void SetAsStringImpl(const std::string& Value) override;
  int GetAsInteger() const override;
  void SetAsIntegerImpl(int Value) override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  void SetAsFloatImpl(double Value) override;
  bool GetAsBoolean() const override;
  void SetAsBooleanImpl(bool Value) override { SetAsStringImpl(Value ? "True" : "False"); }
  TDateTime GetAsDateTime() const override;
  void SetAsDateTimeImpl(TDateTime Value) override;
};
