// DateTimeDescriptor (OCI_DTYPE_TIMESTAMP, _TZ, _LTZ): one TIMESTAMP value the client allocates
// with OCIDescriptorAlloc and reads or fills with the OCIDateTime* calls, and that binds and
// defines of SQLT_TIMESTAMP, _TZ and _LTZ exchange through pointers to descriptor pointers.
// Used by one thread at a time.
#pragma once

#include "embedded/engine/value.h"
#include "embedded/oci/external_value.h"
#include "embedded/oci/handle.h"
#include "embedded/oci/timestamp_text.h"

namespace ociembedded::oci {

class DateTimeDescriptor : public Handle {
 public:
  DateTimeDescriptor(ub4 type, Handle* env) : Handle(type, env) {}

  static bool IsDescriptorType(ub4 type) {
    return type == OCI_DTYPE_TIMESTAMP || type == OCI_DTYPE_TIMESTAMP_TZ ||
           type == OCI_DTYPE_TIMESTAMP_LTZ;
  }
  // The live descriptor at `address`, or nullptr.
  static DateTimeDescriptor* Find(const void* address);

  TimestampKind Kind() const;
  // Stores `ts` converted to this descriptor's kind.
  void Set(const OraTimestamp& ts) { value_ = AsKind(ts, Kind()); }
  // The value; a local-zone value carries the local offset so that zoned targets keep the instant.
  OraTimestamp Get() const;
  const OraTimestamp& Raw() const { return value_; }

 private:
  OraTimestamp value_;
};

// Whether a bind or define of `dty` exchanges descriptor pointers.
bool IsDateTimeDescriptorBuffer(ub2 dty);
// The value of the descriptor whose pointer is at `slot`; ORA-01891 for a slot that holds none.
Value DateTimeInput(const void* slot);
// Stores a non-null value (timestamp, date or text in the session's timestamp format) into the
// descriptor whose pointer is at `slot`.
void DateTimeOutput(const void* slot, const Value& v, const ConversionContext& ctx);

}  // namespace ociembedded::oci
