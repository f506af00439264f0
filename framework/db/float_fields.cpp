/*
 * Implements float, currency and BCD fields. TFloatField keeps a double and TBCDField keeps a
 * scaled int64 Currency. Getters give 0, an empty string or Null when GetData reports no value.
 * String setters trim the input, clear on empty, parse, then share the range-checked path to
 * SetData. GetText picks the text format from the field's settings.
 */
#include "framework/db/float_fields.h"

#include <cmath>
#include <cstring>

#include "framework/core/format_settings.h"
#include "framework/core/number_convert.h"
#include "framework/core/string_utils.h"

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftFloat);
  TFieldChars chars = ValidChars();
  // Adds the exponent letters and the current decimal separator to the characters the numeric base
  // accepts.
  for (char c : std::string("Ee")) chars.set(static_cast<unsigned char>(c));
  chars.set(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
  SetValidChars(chars);
}

bool TFloatField::AcceptsType(TFieldType Type) const {
  return Type == ftFloat || Type == ftCurrency;
}

double TFloatField::GetAsFloat() const {
  double v = 0;
  return GetData(&v) ? v : 0.0;
}

Variant TFloatField::GetAsVariant() const {
  double v = 0;
  if (!GetData(&v)) return Null();
  return Variant(v);
}

std::string TFloatField::GetAsString() const {
  double v = 0;
  return GetData(&v) ? FloatToStr(v) : std::string();
}

int TFloatField::GetAsInteger() const {
  // nearbyint follows the current rounding mode, which by default rounds 2.5 to 2. Out-of-range
  // results raise.
  const double v = std::nearbyint(GetAsFloat());
  if (v < INT32_MIN || v > INT32_MAX) AccessError("Integer");
  return static_cast<int>(v);
}

int64_t TFloatField::GetAsLargeInt() const {
  const double v = std::nearbyint(GetAsFloat());
  // These bounds lie just inside the int64 range. The negated form also rejects NaN, which fails
  // both comparisons.
  if (!(v >= -9.2e18 && v <= 9.2e18)) AccessError("LargeInt");
  return static_cast<int64_t>(v);
}

void TFloatField::SetAsFloatImpl(double Value) {
  // A minimum and maximum of both 0 mean no range. With 1..10, setting 11 raises.
  if ((min_value_ != 0 || max_value_ != 0) && (Value < min_value_ || Value > max_value_))
    RangeError(FloatToStr(Value), FloatToStr(min_value_), FloatToStr(max_value_));
  SetData(&Value);
}

void TFloatField::SetAsStringImpl(const std::string& Value) {
  const std::string s = Trim(Value);
  if (s.empty()) {
    Clear();
    return;
  }
  double v = 0;
  if (!TryStrToFloat(s, v)) InvalidValue(Value, "floating point");
  SetAsFloatImpl(v);
}

void TFloatField::GetText(std::string& Text, bool DisplayText) const {
  double v = 0;
  if (!GetData(&v)) {
    Text.clear();
    return;
  }
  const std::string& fmt = TextFormat(DisplayText);
  // An explicit format wins. Next, currency style is used for display text and fixed style for
  // edit text. Otherwise general format with precision_ is used.
  if (!fmt.empty()) {
    Text = FormatFloat(fmt, v);
  } else if (currency_) {
    Text = DisplayText ? FloatToStrF(v, ffCurrency, precision_, FormatSettings().CurrencyDecimals)
                       : FloatToStrF(v, ffFixed, precision_, FormatSettings().CurrencyDecimals);
  } else {
    Text = FloatToStrF(v, ffGeneral, precision_, 0);
  }
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  SetDataType(ftCurrency);
  SetCurrency(true);
}

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftBCD);
  SetSize(4);
}

bool TBCDField::ReadValue(::Currency& Value) const {
  int64_t scaled = 0;
  if (!GetData(&scaled)) return false;
  // The stored integer is the Currency value in its scaled form.
  Value = ::Currency::FromScaled(scaled);
  return true;
}

::Currency TBCDField::GetAsCurrency() const {
  ::Currency v;
  ReadValue(v);
  return v;
}

Variant TBCDField::GetAsVariant() const {
  ::Currency v;
  if (!ReadValue(v)) return Null();
  return Variant(v);
}

std::string TBCDField::GetAsString() const {
  ::Currency v;
  return ReadValue(v) ? CurrToStr(v) : std::string();
}

int TBCDField::GetAsInteger() const {
  // Rounds through double, then checks that the result fits int32.
  const double v = std::nearbyint(GetAsCurrency().ToDouble());
  if (v < INT32_MIN || v > INT32_MAX) AccessError("Integer");
  return static_cast<int>(v);
}

void TBCDField::SetAsFloatImpl(double Value) {
  ::Currency c;
  // The double is first converted to Currency, raising on failure, then takes the same range check
  // as a direct currency set.
  if (!TryFloatToCurr(Value, c)) InvalidValue(FloatToStr(Value), "BCD");
  SetAsCurrencyImpl(c);
}

void TBCDField::SetAsCurrencyImpl(::Currency Value) {
  // A default Currency stands for zero here, so 0..0 means no range.
  if ((min_value_ != ::Currency() || max_value_ != ::Currency()) &&
      (Value < min_value_ || Value > max_value_))
    RangeError(CurrToStr(Value), CurrToStr(min_value_), CurrToStr(max_value_));
  int64_t scaled = Value.Scaled();
  SetData(&scaled);
}

void TBCDField::SetAsStringImpl(const std::string& Value) {
  const std::string s = Trim(Value);
  if (s.empty()) {
    Clear();
    return;
  }
  ::Currency v;
  if (!TryStrToCurr(s, v)) InvalidValue(Value, "BCD");
  SetAsCurrencyImpl(v);
}

void TBCDField::GetText(std::string& Text, bool DisplayText) const {
  ::Currency v;
  if (!ReadValue(v)) {
    Text.clear();
    return;
  }
  const std::string& fmt = TextFormat(DisplayText);
  if (!fmt.empty())
    Text = FormatCurr(fmt, v);
  else if (currency_ && DisplayText)
    Text = CurrToStrF(v, ffCurrency, FormatSettings().CurrencyDecimals);
  else
    Text = CurrToStr(v);
}
