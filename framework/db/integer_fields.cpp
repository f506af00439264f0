/*
 * Implements the integer fields over a single buffer slot whose width follows DataType: 2 bytes
 * for ftSmallint and ftWord, 8 for ftLargeint, and 4 otherwise. Every read goes through ReadValue,
 * which widens the slot to int64. Non-empty writes from a string, a float, an int, a boolean or a
 * Variant all end in SetAsLargeIntImpl. That method range-checks the value, narrows it to the slot
 * width and hands it to SetData. A blank string clears the field instead.
 */
#include "framework/db/integer_fields.h"

#include <cmath>
#include <cstring>

#include "framework/core/number_convert.h"
#include "framework/core/string_utils.h"

TIntegerField::TIntegerField(TComponent* AOwner)
    : TIntegerField(AOwner, ftInteger, INT32_MIN, INT32_MAX) {}

TIntegerField::TIntegerField(TComponent* AOwner, TFieldType Type, int64_t MinRange,
                             int64_t MaxRange)
    : TNumericField(AOwner), min_range_(MinRange), max_range_(MaxRange) {
  SetDataType(Type);
}

int TIntegerField::DataSize() const {
  switch (DataType()) {
    case ftSmallint:
    case ftWord:
      return 2;
    case ftLargeint:
      return 8;
    default:
      return 4;
  }
}

bool TIntegerField::AcceptsType(TFieldType Type) const {
  // An ftInteger field also binds to ftAutoInc columns. Every other type must match exactly.
  return Type == DataType() || (DataType() == ftInteger && Type == ftAutoInc);
}

bool TIntegerField::ReadValue(int64_t& Value) const {
  // Zeroed and sized for the widest slot, so any width fits.
  unsigned char raw[8] = {};
  // When GetData reports no value, Value keeps whatever the caller put in it.
  if (!GetData(raw)) return false;
  switch (DataType()) {
    case ftSmallint: {
      int16_t v;
      std::memcpy(&v, raw, 2);
      Value = v;
      break;
    }
    case ftWord: {
      uint16_t v;
      std::memcpy(&v, raw, 2);
      // Read unsigned, so the bytes of -1 come back as 65535.
      Value = v;
      break;
    }
    case ftLargeint: {
      int64_t v;
      std::memcpy(&v, raw, 8);
      Value = v;
      break;
    }
    default: {
      int32_t v;
      std::memcpy(&v, raw, 4);
      Value = v;
      break;
    }
  }
  return true;
}

Variant TIntegerField::GetAsVariant() const {
  int64_t v = 0;
  if (!ReadValue(v)) return Null();
  // Only ftLargeint gives a 64-bit Variant. The narrower types always fit an int.
  if (DataType() == ftLargeint) return Variant(static_cast<long long>(v));
  return Variant(static_cast<int>(v));
}

std::string TIntegerField::GetAsString() const {
  int64_t v = 0;
  return ReadValue(v) ? IntToStr(v) : std::string();
}

int TIntegerField::GetAsInteger() const {
  const int64_t v = GetAsLargeInt();
  // A Largeint holding 3000000000 fails here. A null value reads as 0 and passes.
  if (v < INT32_MIN || v > INT32_MAX) AccessError("Integer");
  return static_cast<int>(v);
}

int64_t TIntegerField::GetAsLargeInt() const {
  int64_t v = 0;
  // The result of ReadValue is ignored, so a null value reads as 0.
  ReadValue(v);
  return v;
}

void TIntegerField::SetAsLargeIntImpl(int64_t Value) {
  // Both bounds at 0 means "use the type's range". For a Smallint with MinValue 0 and MaxValue 0
  // the limits are -32768..32767. Setting only MaxValue 100 gives 0..100, because MinValue stays
  // 0.
  const bool limited = min_value_ != 0 || max_value_ != 0;
  const int64_t lo = limited ? min_value_ : min_range_;
  const int64_t hi = limited ? max_value_ : max_range_;
  if (Value < lo || Value > hi) RangeError(IntToStr(Value), IntToStr(lo), IntToStr(hi));
  unsigned char raw[8] = {};
  switch (DataType()) {
    case ftSmallint: {
      int16_t v = static_cast<int16_t>(Value);
      std::memcpy(raw, &v, 2);
      break;
    }
    case ftWord: {
      uint16_t v = static_cast<uint16_t>(Value);
      std::memcpy(raw, &v, 2);
      break;
    }
    case ftLargeint:
      std::memcpy(raw, &Value, 8);
      break;
    default: {
      int32_t v = static_cast<int32_t>(Value);
      std::memcpy(raw, &v, 4);
      break;
    }
  }
  // Passes the whole 8-byte buffer. Only the first DataSize bytes belong to the value.
  SetData(raw);
}

void TIntegerField::SetAsFloatImpl(double Value) {
  // ±9.2e18 lies just inside the int64 range of about ±9.22e18, so the cast below cannot overflow.
  // NaN and infinities are refused as well.
  if (!std::isfinite(Value) || Value < -9.2e18 || Value > 9.2e18)
    InvalidValue(FloatToStr(Value), "integer");
  // nearbyint uses the current rounding mode, which by default rounds halves to even: 2.5 gives 2
  // and 3.5 gives 4.
  SetAsLargeIntImpl(static_cast<int64_t>(std::nearbyint(Value)));
}

void TIntegerField::SetAsStringImpl(const std::string& Value) {
  const std::string s = Trim(Value);
  // Blank or whitespace-only text sets the field to null instead of raising an error.
  if (s.empty()) {
    Clear();
    return;
  }
  int64_t v = 0;
  if (!TryStrToInt64(s, v)) InvalidValue(Value, "integer");
  SetAsLargeIntImpl(v);
}

void TIntegerField::GetText(std::string& Text, bool DisplayText) const {
  int64_t v = 0;
  if (!ReadValue(v)) {
    Text.clear();
    return;
  }
  const std::string& fmt = TextFormat(DisplayText);
  // With a display or edit format the value is formatted as a double, which is exact only up to
  // 2^53.
  Text = fmt.empty() ? IntToStr(v) : FormatFloat(fmt, static_cast<double>(v));
}
