#include "embedded/oci/datetime_descriptor.h"

#include <cstring>

#include "embedded/engine/ora_error.h"

namespace ociembedded::oci {
namespace {

[[noreturn]] void NoDescriptor() { throw OraError(1891, "Datetime/Interval internal error"); }

DateTimeDescriptor* At(const void* slot) {
  void* address = nullptr;
  std::memcpy(&address, slot, sizeof address);
  DateTimeDescriptor* d = DateTimeDescriptor::Find(address);
  if (d == nullptr) NoDescriptor();
  return d;
}

}  // namespace

DateTimeDescriptor* DateTimeDescriptor::Find(const void* address) {
  Handle* h = HandleRegistry::Instance().FindAny(address);
  return h != nullptr && IsDescriptorType(h->Type()) ? static_cast<DateTimeDescriptor*>(h)
                                                     : nullptr;
}

TimestampKind DateTimeDescriptor::Kind() const {
  switch (Type()) {
    case OCI_DTYPE_TIMESTAMP_TZ:
      return TimestampKind::WithZone;
    case OCI_DTYPE_TIMESTAMP_LTZ:
      return TimestampKind::LocalZone;
    default:
      return TimestampKind::Plain;
  }
}

OraTimestamp DateTimeDescriptor::Get() const {
  if (Kind() != TimestampKind::LocalZone) return value_;
  return AsKind(value_, TimestampKind::WithZone);
}

bool IsDateTimeDescriptorBuffer(ub2 dty) {
  return dty == SQLT_TIMESTAMP || dty == SQLT_TIMESTAMP_TZ || dty == SQLT_TIMESTAMP_LTZ;
}

Value DateTimeInput(const void* slot) { return Value::Timestamp(At(slot)->Get()); }

void DateTimeOutput(const void* slot, const Value& v, const ConversionContext& ctx) {
  DateTimeDescriptor* d = At(slot);
  switch (v.kind()) {
    case Value::Kind::Timestamp:
      d->Set(v.AsTimestamp());
      return;
    case Value::Kind::Date: {
      OraTimestamp ts;
      ts.date = v.AsDate();
      d->Set(ts);
      return;
    }
    case Value::Kind::Text:
      d->Set(ParseTimestamp(v.AsBytes(), ctx.timestamp_format));
      return;
    default:
      throw OraError(932, "inconsistent datatypes: expected TIMESTAMP got NUMBER");
  }
}

}  // namespace ociembedded::oci
