/*
 * Stores and reads a boolean column as a 16-bit value: zero is false and any other value is true.
 * It also maps that value to and from the two DisplayValues texts.
 */
#include "framework/db/boolean_field.h"

#include <algorithm>

#include "framework/core/string_utils.h"

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBoolean); }

void TBooleanField::SetDisplayValues(const std::string& Value) {
  display_values_ = Value;
  // Example: "Yes;No" gives true "Yes" and false "No"; "On" has no separator, so the false text is
  // empty.
  const std::size_t sep = Value.find(';');
  true_text_ = Value.substr(0, sep);
  false_text_ = sep == std::string::npos ? std::string() : Value.substr(sep + 1);
  PropertyChanged(true);
}

int TBooleanField::DefaultDisplayWidth() const {
  // Uses the longer of the two texts; with the defaults this is 5, from "False".
  return static_cast<int>(std::max(true_text_.size(), false_text_.size()));
}

bool TBooleanField::GetAsBoolean() const {
  int16_t v = 0;
  // A null value reads as false here, but GetAsVariant returns Null and GetAsString returns empty
  // text.
  return GetData(&v) && v != 0;
}

Variant TBooleanField::GetAsVariant() const {
  int16_t v = 0;
  if (!GetData(&v)) return Null();
  return Variant(v != 0);
}

std::string TBooleanField::GetAsString() const {
  int16_t v = 0;
  if (!GetData(&v)) return {};
  return v != 0 ? true_text_ : false_text_;
}

void TBooleanField::SetAsBooleanImpl(bool Value) {
  int16_t v = Value ? 1 : 0;
  SetData(&v);
}

void TBooleanField::SetAsStringImpl(const std::string& Value) {
  // Empty text makes the field null instead of false.
  if (Value.empty()) {
    Clear();
    return;
  }
  auto prefix_of = [&](const std::string& text) {
    // Value must be a case-insensitive prefix of a non-empty text; "fa" or "F" match "False",
    // while "Falsely" is longer than the text and never matches.
    return !text.empty() && AnsiSameText(Value, std::string_view(text).substr(0, Value.size()));
  };
  // The false text is tested first, so text that is a prefix of both texts sets false.
  if (prefix_of(false_text_))
    SetAsBooleanImpl(false);
  else if (prefix_of(true_text_))
    SetAsBooleanImpl(true);
  else
    InvalidValue(Value, "boolean");
}
