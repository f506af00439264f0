/*
 * Wraps one client date-time descriptor as a timestamp tied to a session. The constructor
 * allocates an error handle and an owned descriptor and registers with the session. The session's
 * disconnect and destroy callbacks free them, after which RequireDescriptor makes each later
 * client call raise. Attach swaps in a descriptor that may be owned elsewhere, and SetNullFlag
 * keeps the null flag in step with an optional external indicator.
 */
#include "oracle/query/timestamp.h"

#include <algorithm>
#include <cmath>

#include "oracle/client/oci_calls.h"
#include "oracle/query/complex_objects.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"

namespace {

// Any other code, otTimestamp included, gets a plain timestamp descriptor. Freeing uses the same
// mapping, so data_type_ must match the descriptor that is held.
ub4 DescriptorType(int DataType) {
  switch (DataType) {
    case otTimestampTZ:
      return OCI_DTYPE_TIMESTAMP_TZ;
    case otTimestampLTZ:
      return OCI_DTYPE_TIMESTAMP_LTZ;
    default:
      return OCI_DTYPE_TIMESTAMP;
  }
}

[[noreturn]] void InvalidHandle() { throw Exception("TOracleTimestamp: Invalid handle"); }

}  // namespace

TOracleTimestamp::TOracleTimestamp(TOracleSession* Session, int DataType)
    : session_(Session), data_type_(DataType) {
  if (!Session || !Session->Connected())
    throw Exception("Can only create TOracleTimestamp instance if Session is connected");
  oci::TCaller caller{Session, this};
  error_.Allocate(Session->EnvironmentHandle(), caller);
  oci::DescriptorAlloc(Session->EnvironmentHandle(), reinterpret_cast<void**>(&descriptor_),
                       DescriptorType(DataType), caller);
  owns_descriptor_ = true;
  // Registration lets the session call SessionDisconnecting and SessionDestroying on this object
  // later.
  Session->RegisterDependent(sdOther, this);
  RegisterComplexObject(this, ckTimestamp);
}

TOracleTimestamp::~TOracleTimestamp() {
  // Unregisters before freeing, so the session cannot call back during destruction. session_ is
  // null if the session was destroyed first.
  UnregisterComplexObject(this);
  if (session_) session_->UnregisterDependent(this);
  ReleaseClientResources();
}

void TOracleTimestamp::FreeOwnedDescriptor() noexcept {
  // An attached descriptor owned elsewhere is only forgotten, never freed. descriptor_ is cleared
  // either way, so RequireDescriptor fails afterwards.
  if (owns_descriptor_) FreeClientDescriptor(descriptor_, DescriptorType(data_type_));
  descriptor_ = nullptr;
  owns_descriptor_ = false;
}

void TOracleTimestamp::ReleaseClientResources() noexcept {
  FreeOwnedDescriptor();
  error_.Free();
}

// The handles are freed but session_ is kept, so the destructor still unregisters.
void TOracleTimestamp::SessionDisconnecting(TOracleSession*) { ReleaseClientResources(); }

void TOracleTimestamp::SessionDestroying(TOracleSession*) {
  ReleaseClientResources();
  // The session is gone, so the destructor must not unregister from it.
  session_ = nullptr;
}

void TOracleTimestamp::RequireDescriptor() const {
  if (!descriptor_ || !error_ || !session_ || !session_->Connected()) InvalidHandle();
}

void TOracleTimestamp::SetNullFlag(bool Value) {
  null_ = Value;
  // Writes -1 for null and 0 for not null.
  if (indicator_) *indicator_ = Value ? -1 : 0;
}

void TOracleTimestamp::SetNull() { SetNullFlag(true); }

void TOracleTimestamp::SetIndicator(int16_t* Indicator) {
  indicator_ = Indicator;
  // Copies the current null state into the new indicator at once.
  SetNullFlag(null_);
}

void TOracleTimestamp::SetComponents(int Year, int Month, int Day, int Hour, int Minute, int Second,
                                     uint32_t Fraction) {
  RequireDescriptor();
  sword status = oci::DateTimeConstruct(
      session_->EnvironmentHandle(), error_.Get(), descriptor_, static_cast<sb2>(Year),
      static_cast<ub1>(Month), static_cast<ub1>(Day), static_cast<ub1>(Hour),
      static_cast<ub1>(Minute), static_cast<ub1>(Second), Fraction);
  // Checked before CheckStatus, so a descriptor the client does not know raises the same message
  // as a freed one.
  if (status == OCI_INVALID_HANDLE) InvalidHandle();
  oci::CheckStatus(status, session_, TOracleErrorSource::FromHandle(error_.Get()), this);
  // The value becomes not null only after the client accepted the components; a failure above
  // keeps the previous flag.
  SetNullFlag(false);
}

TDateTime TOracleTimestamp::AsDateTime() const {
  // A null value returns before any handle is checked, so it still works after the handles were
  // freed.
  if (null_) return 0;
  RequireDescriptor();
  oci::TCaller caller{session_, const_cast<TOracleTimestamp*>(this)};
  sb2 year = 0;
  ub1 month = 0, day = 0, hour = 0, minute = 0, second = 0;
  ub4 fraction = 0;
  oci::DateTimeGetDate(session_->EnvironmentHandle(), error_.Get(), descriptor_, year, month, day,
                       caller);
  oci::DateTimeGetTime(session_->EnvironmentHandle(), error_.Get(), descriptor_, hour, minute,
                       second, fraction, caller);
  // For example, 999,600,000 ns rounds to 1000 ms and is held at 999, so the second never rolls
  // over.
  int msec = std::min(999, static_cast<int>(std::lround(fraction / 1e6)));
  TDateTime value = 0;
  if (!TryEncodeDateTime(year, month, day, hour, minute, second, msec, value))
    throw EConvertError("Invalid argument to date encode");
  return value;
}

void TOracleTimestamp::SetAsDateTime(TDateTime Value) {
  // Without a session, 0 is always null. With a session, 0 is null only while ZeroDateIsNull is
  // on.
  if (Value == 0 && (!session_ || session_->Preferences()->ZeroDateIsNull())) {
    SetNull();
    return;
  }
  int year, month, day, hour, minute, second, msec;
  DecodeDateTime(Value, year, month, day, hour, minute, second, msec);
  // Milliseconds go back to nanoseconds: 250 ms becomes 250,000,000.
  SetComponents(year, month, day, hour, minute, second, uint32_t(msec) * 1000000u);
}

void TOracleTimestamp::Attach(OCIDateTime* Descriptor, bool Owns, int DataType, bool IsNull) {
  // Frees the current descriptor only if it is owned, then takes the new one with its ownership
  // and type, and updates the indicator from IsNull.
  FreeOwnedDescriptor();
  descriptor_ = Descriptor;
  owns_descriptor_ = Owns;
  data_type_ = DataType;
  SetNullFlag(IsNull);
}
