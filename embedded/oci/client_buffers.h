// ClientBuffers: where a bind or define finds its client arrays — value, indicator, actual-length
// and return-code elements with their strides, as OCIBind…/OCIDefine… and their …ArrayOfStruct
// calls describe them. Plain data owned by its bind or define handle.
#pragma once

#include <cstddef>

#include "ociapi/oci_types.h"

namespace ociembedded::oci {

struct ClientBuffers {
  void* value = nullptr;
  sb4 value_size = 0;
  ub2 dty = 0;
  void* indicators = nullptr;
  ub2* lengths = nullptr;
  ub2* rcodes = nullptr;
  ub4 value_skip = 0, indicator_skip = sizeof(sb2), length_skip = sizeof(ub2),
      rcode_skip = sizeof(ub2);
  ub1 charset_form = SQLCS_IMPLICIT;
  ub4 mode = 0;

  char* ValueAt(ub4 i) const {
    return value ? static_cast<char*>(value) + static_cast<size_t>(i) * Stride() : nullptr;
  }
  sb2* IndicatorAt(ub4 i) const { return Element<sb2>(indicators, indicator_skip, i); }
  ub2* LengthAt(ub4 i) const { return Element<ub2>(lengths, length_skip, i); }
  ub2* RcodeAt(ub4 i) const { return Element<ub2>(rcodes, rcode_skip, i); }

 private:
  // An unset skip means the elements are packed, as the published interface defines it.
  size_t Stride() const { return value_skip ? value_skip : static_cast<size_t>(value_size); }
  template <typename T>
  static T* Element(void* base, ub4 skip, ub4 i) {
    return base ? reinterpret_cast<T*>(static_cast<char*>(base) + static_cast<size_t>(i) * skip)
                : nullptr;
  }
};

}  // namespace ociembedded::oci
