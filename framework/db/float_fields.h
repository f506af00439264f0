// The floating-point and fixed-point fields: TFloatField (a double), TCurrencyField (a double shown
// as money) and TBCDField (a Currency value: 4 decimals, exact). MinValue..MaxValue is checked when
// either bound is set. Main thread only.
#pragma once

#include "framework/db/numeric_field.h"

class TFloatField : public TNumericField {
 public:
  explicit TFloatField(TComponent* AOwner);
  std::string ClassName() const override { return "TFloatField"; }
  int DataSize() const override { return sizeof(double); }
  bool Currency() const { return currency_; }
  void SetCurrency(bool Value) {
    currency_ = Value;
    // Unlike the other setters in this file, SetCurrency also reports the change through
    // PropertyChanged(false).
    PropertyChanged(false);
  }
  int Precision() const { return precision_; }
  // Clamps into 2..15, so 1 becomes 2 and 20 becomes 15. The default is 15.
  void SetPrecision(int Value) { precision_ = Value < 2 ? 2 : (Value > 15 ? 15 : Value); }
  double MinValue() const { return min_value_; }
  // Stores the bound without comparing it to MaxValue, so the two bounds can be set in either
  // order.
  void SetMinValue(double Value) { min_value_ = Value; }
  double MaxValue() const { return max_value_; }
  void SetMaxValue(double Value) { max_value_ = Value; }

 protected:
  bool AcceptsType(TFieldType Type) const override;
  Variant GetAsVariant() const override;
  // Converts the Variant to a double and funnels into SetAsFloatImpl, like the integer setters
  // below.
  void SetVarValue(const Variant& Value) override { SetAsFloatImpl(Value.AsDouble()); }
  std::string GetAsString() const override;
  void SetAsStringImpl(const std::string& Value) override;
  int GetAsInteger() const override;
  void SetAsIntegerImpl(int Value) override { SetAsFloatImpl(Value); }
  int64_t GetAsLargeInt() const override;
  // The conversion to double is exact only up to 2^53. For example, 2^53 + 1 is stored as 2^53.
  void SetAsLargeIntImpl(int64_t Value) override { SetAsFloatImpl(static_cast<double>(Value)); }
  double GetAsFloat() const override;
  void SetAsFloatImpl(double Value) override;
  void GetText(std::string& Text, bool DisplayText) const override;

 private:
  bool currency_ = false;
  int precision_ = 15;
  double min_value_ = 0;
  double max_value_ = 0;
};

class TCurrencyField : public TFloatField {
 public:
  explicit TCurrencyField(TComponent* AOwner);
  std::string ClassName() const override { return "TCurrencyField"; }
};

class TBCDField : public TNumericField {
 public:
  explicit TBCDField(TComponent* AOwner);
  std::string ClassName() const override { return "TBCDField"; }
  // The buffer slot is sizeof(int64_t) bytes, which is 8.
  int DataSize() const override { return sizeof(int64_t); }
  int Precision() const { return precision_; }
  // No clamping here, unlike TFloatField::SetPrecision.
  void SetPrecision(int Value) { precision_ = Value; }
  bool Currency() const { return currency_; }
  void SetCurrency(bool Value) { currency_ = Value; }
  ::Currency MinValue() const { return min_value_; }
  void SetMinValue(::Currency Value) { min_value_ = Value; }
  ::Currency MaxValue() const { return max_value_; }
  void SetMaxValue(::Currency Value) { max_value_ = Value; }

 protected:
  // Binds to both ftBCD and ftFMTBcd columns.
  bool AcceptsType(TFieldType Type) const override { return Type == ftBCD || Type == ftFMTBcd; }
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override { SetAsCurrencyImpl(Value.AsCurrency()); }
  std::string GetAsString() const override;
  void SetAsStringImpl(const std::string& Value) override;
  int GetAsInteger() const override;
  // Every write from an int goes through SetAsCurrencyImpl as a Currency.
  void SetAsIntegerImpl(int Value) override { SetAsCurrencyImpl(::Currency(Value)); }
  double GetAsFloat() const override { return GetAsCurrency().ToDouble(); }
  void SetAsFloatImpl(double Value) override;
  ::Currency GetAsCurrency() const override;
  void SetAsCurrencyImpl(::Currency Value) override;
  void GetText(std::string& Text, bool DisplayText) const override;

 private:
  bool ReadValue(::Currency& Value) const;

  int precision_ = 0;
  bool currency_ = false;
  ::Currency min_value_;
  ::Currency max_value_;
};
