// TSessionPreferences: the per-session switches that queries and record sets read (number
// mapping, string handling, LOB and null handling, OCI7 mode). Owned by its TOracleSession;
// assigning one to another copies every field. Main thread, like its session.
#pragma once

#include "framework/core/object.h"

class TOracleSession;

enum TTemporaryLOBOption { tlNone, tlCache, tlNoCache };

class TSessionPreferences : public TPersistent {
 public:
  explicit TSessionPreferences(TOracleSession* Session);
  std::string ClassName() const override { return "TSessionPreferences"; }
  void Assign(const TPersistent* Source) override;

  int FloatPrecision() const { return float_precision_; }
  void SetFloatPrecision(int Value) { float_precision_ = Value; }
  // 0 means 9 (10 on a legacy ODBC connection).
  int IntegerPrecision() const { return integer_precision_; }
  void SetIntegerPrecision(int Value) { integer_precision_ = Value; }
  int SmallIntPrecision() const { return small_int_precision_; }
  void SetSmallIntPrecision(int Value) { small_int_precision_ = Value; }
  bool UseOCI7() const { return use_oci7_; }
  // Exception "Cannot change UseOCI7 property when session is connected".
  void SetUseOCI7(bool Value);
  bool ConvertCRLF() const { return convert_crlf_; }
  void SetConvertCRLF(bool Value) { convert_crlf_ = Value; }
  bool TrimStringFields() const { return trim_string_fields_; }
  void SetTrimStringFields(bool Value) { trim_string_fields_ = Value; }
  int MaxStringFieldSize() const { return max_string_field_size_; }
  void SetMaxStringFieldSize(int Value) { max_string_field_size_ = Value; }
  bool ZeroDateIsNull() const { return zero_date_is_null_; }
  void SetZeroDateIsNull(bool Value) { zero_date_is_null_ = Value; }
  bool NullLOBIsEmpty() const { return null_lob_is_empty_; }
  void SetNullLOBIsEmpty(bool Value) { null_lob_is_empty_ = Value; }
  bool NullObjectIsEmpty() const { return null_object_is_empty_; }
  void SetNullObjectIsEmpty(bool Value) { null_object_is_empty_ = Value; }
  TTemporaryLOBOption TemporaryLOB() const { return temporary_lob_; }
  void SetTemporaryLOB(TTemporaryLOBOption Value) { temporary_lob_ = Value; }
  bool TimestampAsString() const { return timestamp_as_string_; }
  void SetTimestampAsString(bool Value) { timestamp_as_string_ = Value; }

 private:
  TOracleSession* session_;
  int float_precision_ = 0;
  int integer_precision_ = 0;
  int small_int_precision_ = -1;
  bool use_oci7_ = false;
  bool convert_crlf_ = true;
  bool trim_string_fields_ = true;
  int max_string_field_size_ = 0;
  bool zero_date_is_null_ = true;
  bool null_lob_is_empty_ = false;
  bool null_object_is_empty_ = false;
  TTemporaryLOBOption temporary_lob_ = tlCache;
  bool timestamp_as_string_ = false;
};
