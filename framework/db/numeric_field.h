// TNumericField: the common base of number fields: right alignment and the display and edit
// formats, FormatFloat patterns such as "#,##0.00" or "##:##" (1015 shows as 10:15). Editing text
// uses EditFormat, or DisplayFormat when EditFormat is empty. Main thread only.
#pragma once

#include "framework/db/field.h"

class TNumericField : public TField {
 public:
  explicit TNumericField(TComponent* AOwner);
  std::string ClassName() const override { return "TNumericField"; }
  const std::string& DisplayFormat() const { return display_format_; }
  void SetDisplayFormat(const std::string& Value);
  const std::string& EditFormat() const { return edit_format_; }
  void SetEditFormat(const std::string& Value);

 protected:
  // The pattern for DisplayText / Text, possibly empty.
  const std::string& TextFormat(bool DisplayText) const {
    return DisplayText || edit_format_.empty() ? display_format_ : edit_format_;
  }

 private:
  std::string display_format_;
  std::string edit_format_;
};
