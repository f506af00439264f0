// TOracleTimestamp: one TIMESTAMP value (plain, with time zone, or with local time zone) held in a
// client date-time descriptor, read and written as the framework's date-time or by components.
// It either owns its descriptor or is attached to one owned elsewhere (a fetch buffer's row). It
// lives on one connected session and lets go of its client resources when that session logs off;
// using it afterwards raises instead of touching freed handles. Used by the session's thread.
#pragma once

#include <cstdint>

#include "framework/core/datetime.h"
#include "framework/core/object.h"
#include "ociapi/oci_types.h"
#include "oracle/client/client_handle.h"
#include "oracle/session/session_dependent.h"

class TOracleSession;

class TOracleTimestamp : public TObject, private TOracleSessionDependent {
 public:
  // DataType is otTimestamp, otTimestampTZ or otTimestampLTZ. Raises "Can only create
  // TOracleTimestamp instance if Session is connected".
  TOracleTimestamp(TOracleSession* Session, int DataType);
  ~TOracleTimestamp() override;
  std::string ClassName() const override { return "TOracleTimestamp"; }

  TOracleSession* Session() const { return session_; }
  int DataType() const { return data_type_; }
  OCIDateTime* Descriptor() const { return descriptor_; }
  OCIDateTime** DescriptorAddress() { return &descriptor_; }

  bool IsNull() const { return null_; }
  void SetNull();
  // The server filled the descriptor (an output bind).
  void MarkNotNull() { SetNullFlag(false); }
  // An external indicator that mirrors the null state (-1 null, 0 not null), or nullptr.
  void SetIndicator(int16_t* Indicator);

  // Fraction in nanoseconds. "TOracleTimestamp: Invalid handle" for a descriptor the client does
  // not know; other client errors raise EOracleError.
  void SetComponents(int Year, int Month, int Day, int Hour, int Minute, int Second,
                     uint32_t Fraction);
  // 0 when null; milliseconds from the nanoseconds, rounded and at most 999.
  TDateTime AsDateTime() const;
  // 0 is null while the session's ZeroDateIsNull preference is on.
  void SetAsDateTime(TDateTime Value);

  // Takes a descriptor owned elsewhere (Owns false) or given over (Owns true).
  void Attach(OCIDateTime* Descriptor, bool Owns, int DataType, bool IsNull);

 private:
  void SessionDisconnecting(TOracleSession* Session) override;
  void SessionDestroying(TOracleSession* Session) override;
  void FreeOwnedDescriptor() noexcept;
  void ReleaseClientResources() noexcept;
  void RequireDescriptor() const;
  void SetNullFlag(bool Value);

  TOracleSession* session_;
  int data_type_;
  OCIDateTime* descriptor_ = nullptr;
  bool owns_descriptor_ = false;
  bool null_ = true;
  int16_t* indicator_ = nullptr;
  TClientHandle<OCIError, OCI_HTYPE_ERROR> error_;
};
