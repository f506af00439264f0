// The date and time fields: TDateTimeField (milliseconds since 0001-01-01 as a double),
// TDateField (day number, 32 bits) and TTimeField (milliseconds of the day, 32 bits). DisplayFormat
// is a FormatDateTime pattern; without one the short date and long time formats are used.
// Main thread only.
#pragma once

#include "framework/db/field.h"

// The native time-stamp form of a TDateTime: milliseconds counted from 0001-01-01.
double DateTimeToMSecs(TDateTime Value);
TDateTime MSecsToDateTime(double MSecs);

class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(TComponent* AOwner);
  std::string ClassName() const override { return "TDateTimeField"; }
  int DataSize() const override;
  const std::string& DisplayFormat() const { return display_format_; }
  void SetDisplayFormat(const std::string& Value) {
    display_format_ = Value;
    PropertyChanged(false);
  }

 protected:
  TDateTimeField(TComponent* AOwner, TFieldType Type);
  int DefaultDisplayWidth() const override { return 18; }
  bool AcceptsType(TFieldType Type) const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& Value) override { SetAsDateTimeImpl(VarToDateTime(Value)); }
  std::string GetAsString() const override {
    std::string t;
    GetText(t, false);
    return t;
  }
  void SetAsStringImpl(const std::string& Value) override;
  double GetAsFloat() const override { return GetAsDateTime(); }
  void SetAsFloatImpl(double Value) override { SetAsDateTimeImpl(Value); }
  TDateTime GetAsDateTime() const override;
  void SetAsDateTimeImpl(TDateTime Value) override;
  void GetText(std::string& Text, bool DisplayText) const override;

 private:
  bool ReadValue(TDateTime& Value) const;
  std::string display_format_;
};

class TDateField : public TDateTimeField {
 public:
  explicit TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}
  std::string ClassName() const override { return "TDateField"; }

 protected:
  int DefaultDisplayWidth() const override { return 10; }
};

class TTimeField : public TDateTimeField {
 public:
  explicit TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}
  std::string ClassName() const override { return "TTimeField"; }

 protected:
  int DefaultDisplayWidth() const override { return 8; }
};
