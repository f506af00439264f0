/*
 * Keeps the value as text in the field's raw buffer of Size + 1 bytes and converts it to and from
 * numbers, booleans, dates and variants. Typed setters format their value as text and pass it to
 * SetAsStringImpl, which truncates and zero-pads it. Typed getters read through GetAsString and
 * parse the result, so blank text gives zero.
 */
#include "framework/db/string_field.h"

#include <cstring>
#include <memory>

#include <vector>

#include "framework/core/date_format.h"
#include "framework/core/number_convert.h"
#include "framework/core/string_utils.h"

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftString);
  SetSize(20);
}

bool TStringField::AcceptsType(TFieldType Type) const {
  return Type == ftString || Type == ftFixedChar || Type == ftWideString;
}

Variant TStringField::GetAsVariant() const {
  if (IsNull()) return Null();
  return Variant(GetAsString());
}

std::string TStringField::GetAsString() const {
  // Read on every paint and every walk: short values use the stack.
  const std::size_t size = static_cast<std::size_t>(DataSize());
  char small[256];
  std::unique_ptr<char[]> large;
  char* buffer = small;
  // The 256-byte stack buffer covers DataSize up to 255; Size 255 gives DataSize 256, which
  // already takes the heap path.
  if (size >= sizeof small) {
    large = std::make_unique_for_overwrite<char[]>(size + 1);
    buffer = large.get();
  }
  if (!GetData(buffer)) return {};
  // strnlen stops at the first NUL or after size bytes, whichever comes first.
  return std::string(buffer, strnlen(buffer, size));
}

void TStringField::SetAsStringImpl(const std::string& Value) {
  std::string text = Value;
  if (static_cast<int>(text.size()) > Size()) {
    std::size_t cut = static_cast<std::size_t>(Size());
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  // The buffer is zero-filled to DataSize, so the stored text always ends in a NUL and no bytes
  // from an older, longer value remain.
  std::vector<char> buffer(static_cast<std::size_t>(DataSize()), '\0');
  std::copy(text.begin(), text.end(), buffer.begin());
  SetData(buffer.data());
}

int TStringField::GetAsInteger() const {
  const std::string s = Trim(GetAsString());
  int v = 0;
  if (s.empty()) return 0;
  if (!TryStrToInt(s, v)) InvalidValue(s, "integer");
  return v;
}

int64_t TStringField::GetAsLargeInt() const {
  const std::string s = Trim(GetAsString());
  int64_t v = 0;
  if (s.empty()) return 0;
  if (!TryStrToInt64(s, v)) InvalidValue(s, "integer");
  return v;
}

void TStringField::SetAsIntegerImpl(int Value) { SetAsStringImpl(IntToStr(Value)); }

double TStringField::GetAsFloat() const {
  const std::string s = Trim(GetAsString());
  double v = 0;
  if (s.empty()) return 0;
  if (!TryStrToFloat(s, v)) InvalidValue(s, "floating point");
  return v;
}

void TStringField::SetAsFloatImpl(double Value) { SetAsStringImpl(FloatToStr(Value)); }

bool TStringField::GetAsBoolean() const {
  const std::string s = GetAsString();
  if (s.empty()) return false;
  // Only the first character counts, and this text is not trimmed: "yes" is true, "No" is false, "
  // true" is invalid.
  switch (s[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return false;
    default:
      InvalidValue(s, "boolean");
  }
}

TDateTime TStringField::GetAsDateTime() const {
  const std::string s = Trim(GetAsString());
  TDateTime v = 0;
  if (s.empty()) return 0;
  if (!TryStrToDateTime(s, v)) InvalidValue(s, "date and time");
  return v;
}

void TStringField::SetAsDateTimeImpl(TDateTime Value) { SetAsStringImpl(DateTimeToStr(Value)); }
