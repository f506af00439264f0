/*
 * Makes number fields right-aligned and limits typed characters to '+', '-' and digits; either
 * format setter stores the pattern and reports a property change.
 */
#include "framework/db/numeric_field.h"

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) {
  SetAlignment(taRightJustify);
  TFieldChars chars;
  for (char c : std::string("+-0123456789")) chars.set(static_cast<unsigned char>(c));
  SetValidChars(chars);
}

void TNumericField::SetDisplayFormat(const std::string& Value) {
  display_format_ = Value;
  PropertyChanged(false);
}

void TNumericField::SetEditFormat(const std::string& Value) {
  edit_format_ = Value;
  PropertyChanged(false);
}
