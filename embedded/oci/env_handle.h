// EnvHandle (OCI_HTYPE_ENV): the root of every handle a client allocates; freeing it frees them
// all. Keeps the creation mode and the errors of calls made without an error handle.
// An environment may be shared by threads; its error records belong to the last failing call.
#pragma once

#include "embedded/oci/error_handle.h"
#include "embedded/oci/handle.h"

namespace ociembedded::oci {

class EnvHandle : public Handle {
 public:
  static constexpr ub4 kType = OCI_HTYPE_ENV;
  explicit EnvHandle(ub4 mode) : Handle(kType, nullptr), mode_(mode) {}
  ub4 Mode() const { return mode_; }
  ErrorStack& Errors() { return errors_; }

 private:
  ub4 mode_;
  ErrorStack errors_;
};

// Handles the library knows by type but gives no behaviour yet (describe, transaction, pools,
// LOB and date-time descriptors…): allocation and freeing work, their calls report ORA-03001.
class PlainHandle : public Handle {
 public:
  PlainHandle(ub4 type, Handle* parent) : Handle(type, parent) {}
};

}  // namespace ociembedded::oci
