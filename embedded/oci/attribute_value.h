// Reading and writing the value of an OCIAttrGet/OCIAttrSet call in the attribute's published
// width: one place for the null-pointer rule. Used by the attribute entry points on the calling
// thread.
#pragma once

#include <cstring>

#include "embedded/engine/ora_error.h"
#include "ociapi/oci_types.h"

namespace ociembedded::oci {

template <typename T>
void PutAttribute(void* value, ub4* size, T v) {
  if (value == nullptr) throw OraError(1009, "missing mandatory parameter");
  std::memcpy(value, &v, sizeof v);
  if (size != nullptr) *size = sizeof v;
}

template <typename T>
T TakeAttribute(const void* value) {
  if (value == nullptr) throw OraError(1009, "missing mandatory parameter");
  T v;
  std::memcpy(&v, value, sizeof v);
  return v;
}

}  // namespace ociembedded::oci
