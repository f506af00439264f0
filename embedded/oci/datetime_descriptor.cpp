/*
 * Moves TIMESTAMP values between the engine and the client's timestamp descriptors. Binds and
 * defines hold a pointer to the client's descriptor pointer. At copies that pointer out and looks
 * it up in the handle registry, so a slot that holds anything but a live timestamp descriptor
 * raises ORA-01891. DateTimeOutput turns the engine value into a timestamp, applies the session
 * zone where the descriptor's kind needs it and stores the result with Set.
 */
#include "embedded/oci/datetime_descriptor.h"

#include <cstring>

#include "embedded/engine/ora_error.h"
#include "embedded/engine/time_zone.h"

namespace ociembedded::oci {
namespace {

// What the session zone decides before a value takes a descriptor's kind: the zone of a zoneless
// value bound for a zoned descriptor, the wall-clock time of a zoned one for a local descriptor.
OraTimestamp InSessionZone(const OraTimestamp& ts, TimestampKind kind, const TimeZone& session) {
  // A plain descriptor, or a value that is zoned exactly when the descriptor is, passes through
  // unchanged. Only a zoneless value headed for a TZ descriptor, or a zoned value headed for an
  // LTZ descriptor, is converted.
  if (kind == TimestampKind::Plain || ts.has_zone == (kind == TimestampKind::WithZone)) return ts;
  DateTime v{ts.date, ts.nanos, ts.has_zone, ts.zone_minutes, {}};
  v = kind == TimestampKind::WithZone ? WithZone(v, session) : AtZone(v, session, session);
  OraTimestamp out;
  out.date = v.date;
  out.nanos = v.nanos;
  out.has_zone = kind == TimestampKind::WithZone;
  // The offset is kept only for a TZ descriptor; an LTZ result leaves without one.
  out.zone_minutes = static_cast<int16_t>(out.has_zone ? v.zone_minutes : 0);
  return out;
}

[[noreturn]] void NoDescriptor() { throw OraError(1891, "Datetime/Interval internal error"); }

DateTimeDescriptor* At(const void* slot) {
  void* address = nullptr;
  // memcpy reads the pointer whatever the slot's alignment.
  std::memcpy(&address, slot, sizeof address);
  DateTimeDescriptor* d = DateTimeDescriptor::Find(address);
  if (d == nullptr) NoDescriptor();
  return d;
}

}  // namespace

DateTimeDescriptor* DateTimeDescriptor::Find(const void* address) {
  Handle* h = HandleRegistry::Instance().FindAny(address);
  // Any other kind of handle registered at the address also gives nullptr.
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
  // Plain and TZ values are returned exactly as stored.
  if (Kind() != TimestampKind::LocalZone) return value_;
  return AsKind(value_, TimestampKind::WithZone);
}

bool IsDateTimeDescriptorBuffer(ub2 dty) {
  return dty == SQLT_TIMESTAMP || dty == SQLT_TIMESTAMP_TZ || dty == SQLT_TIMESTAMP_LTZ;
}

// A local-zone descriptor goes in without a zone: the engine places it in the session zone.
Value DateTimeInput(const void* slot) {
  const DateTimeDescriptor* d = At(slot);
  return Value::Timestamp(d->Kind() == TimestampKind::LocalZone ? d->Raw() : d->Get());
}

void DateTimeOutput(const void* slot, const Value& v, const ConversionContext& ctx) {
  DateTimeDescriptor* d = At(slot);
  switch (v.kind()) {
    case Value::Kind::Timestamp:
      d->Set(InSessionZone(v.AsTimestamp(), d->Kind(), ctx.time_zone));
      return;
    case Value::Kind::Date: {
      OraTimestamp ts;
      ts.date = v.AsDate();
      d->Set(InSessionZone(ts, d->Kind(), ctx.time_zone));
      return;
    }
    case Value::Kind::Text:
      // Text is read with the session's timestamp format before the zone step.
      d->Set(InSessionZone(ParseTimestamp(v.AsBytes(), ctx.timestamp_format), d->Kind(),
                           ctx.time_zone));
      return;
    default:
      // Every other value kind is rejected with ORA-00932.
      throw OraError(932, "inconsistent datatypes: expected TIMESTAMP got NUMBER");
  }
}

}  // namespace ociembedded::oci
