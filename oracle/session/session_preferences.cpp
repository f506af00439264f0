/*
 * Holds a session's data-handling preferences and the session they belong to, so that UseOCI7
 * cannot change while that session is connected; without a session the change always goes through.
 * Assign copies the fields from another preferences object and leaves other sources to the base
 * class.
 */
#include "oracle/session/session_preferences.h"

#include "framework/core/exceptions.h"
#include "oracle/session/session.h"

TSessionPreferences::TSessionPreferences(TOracleSession* Session) : session_(Session) {}

void TSessionPreferences::SetUseOCI7(bool Value) {
  if (Value == use_oci7_) return;
  if (session_ && session_->Connected())
    throw Exception("Cannot change UseOCI7 property when session is connected");
  use_oci7_ = Value;
}

void TSessionPreferences::Assign(const TPersistent* Source) {
  const auto* other = dynamic_cast<const TSessionPreferences*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  float_precision_ = other->float_precision_;
  integer_precision_ = other->integer_precision_;
  small_int_precision_ = other->small_int_precision_;
  // Goes through the setter, so a differing UseOCI7 on a connected session throws after the three
  // precision fields are already copied.
  SetUseOCI7(other->use_oci7_);
  convert_crlf_ = other->convert_crlf_;
  trim_string_fields_ = other->trim_string_fields_;
  max_string_field_size_ = other->max_string_field_size_;
  zero_date_is_null_ = other->zero_date_is_null_;
  null_lob_is_empty_ = other->null_lob_is_empty_;
  null_object_is_empty_ = other->null_object_is_empty_;
  temporary_lob_ = other->temporary_lob_;
  timestamp_as_string_ = other->timestamp_as_string_;
}
