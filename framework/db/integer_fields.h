// The integer fields: TIntegerField (32 bits), TSmallintField (16), TWordField (unsigned 16) and
// TLargeintField (64). Values outside the type, or outside MinValue..MaxValue when either is set,
// are refused with the range message. Main thread only.
#pragma once

#include <cstdint>

#include "framework/db/numeric_field.h"

// One class serves all four widths. Subclasses only choose the column type and range through the
// protected constructor.
class TIntegerField : public TNumericField {
 public:
  explicit TIntegerField(TComponent* AOwner);
  std::string ClassName() const override { return "TIntegerField"; }
  int DataSize() const override;
  int64_t MinValue() const { return min_value_; }
  // 0, the default, counts as "not set" only while MaxValue is also 0. Setting only MaxValue
  // leaves 0 as the lower bound.
  void SetMinValue(int64_t Value) { min_value_ = Value; }
  int64_t MaxValue() const { return max_value_; }
  void SetMaxValue(int64_t Value) { max_value_ = Value; }

 protected:
  // Subclasses pick the column type; the range follows it.
  TIntegerField(TComponent* AOwner, TFieldType Type, int64_t MinRange, int64_t MaxRange);
  bool AcceptsType(TFieldType Type) const override;
  Variant GetAsVariant() const override;
  // The Variant is converted to int64 before the range check.
  void SetVarValue(const Variant& Value) override { SetAsLargeIntImpl(Value.AsInt64()); }
  std::string GetAsString() const override;
  void SetAsStringImpl(const std::string& Value) override;
  int GetAsInteger() const override;
  void SetAsIntegerImpl(int Value) override { SetAsLargeIntImpl(Value); }
  int64_t GetAsLargeInt() const override;
  void SetAsLargeIntImpl(int64_t Value) override;
  // Exact only up to 2^53.
  double GetAsFloat() const override { return static_cast<double>(GetAsLargeInt()); }
  void SetAsFloatImpl(double Value) override;
  // Any non-zero value reads as true. Null reads as false, because GetAsLargeInt returns 0 for it.
  bool GetAsBoolean() const override { return GetAsLargeInt() != 0; }
  void SetAsBooleanImpl(bool Value) override { SetAsLargeIntImpl(Value ? 1 : 0); }
  void GetText(std::string& Text, bool DisplayText) const override;

 private:
  bool ReadValue(int64_t& Value) const;

  // min_range_ and max_range_ are fixed by the column type at construction. min_value_ and
  // max_value_ hold the user bounds.
  int64_t min_range_;
  int64_t max_range_;
  int64_t min_value_ = 0;
  int64_t max_value_ = 0;
};

class TSmallintField : public TIntegerField {
 public:
  explicit TSmallintField(TComponent* AOwner)
      : TIntegerField(AOwner, ftSmallint, INT16_MIN, INT16_MAX) {}
  std::string ClassName() const override { return "TSmallintField"; }
};

class TWordField : public TIntegerField {
 public:
  // TWordField has the unsigned range 0..65535.
  explicit TWordField(TComponent* AOwner) : TIntegerField(AOwner, ftWord, 0, UINT16_MAX) {}
  std::string ClassName() const override { return "TWordField"; }
};

class TLargeintField : public TIntegerField {
 public:
  // The range is the whole of int64, so only MinValue and MaxValue can reject a value.
  explicit TLargeintField(TComponent* AOwner)
      : TIntegerField(AOwner, ftLargeint, INT64_MIN, INT64_MAX) {}
  std::string ClassName() const override { return "TLargeintField"; }
};
