// Oci7ArgumentArrays: the caller's parallel arrays of an odessp call, and the describe that fills
// them from the engine's description of a stored procedure or function. Calling thread only; the
// logon's connection is locked for the engine call.
#pragma once

#include <string>

#include "embedded/oci/oci7_logon.h"

namespace ociembedded::oci {

// Any array may be null (not wanted). Names go into `kNameSlot`-byte slots of `argnm`
// (`text argnm[n][30]`), cut to the slot and not terminated; `arnlen` gives their lengths.
struct Oci7ArgumentArrays {
  static constexpr size_t kNameSlot = 30;
  ub2* ovrld = nullptr;
  ub2* pos = nullptr;
  ub2* level = nullptr;
  OraText** argnm = nullptr;
  ub2* arnlen = nullptr;
  ub2* dtype = nullptr;
  ub1* defsup = nullptr;
  ub1* mode = nullptr;
  ub4* dtsiz = nullptr;
  sb2* prec = nullptr;
  sb2* scale = nullptr;
  ub1* radix = nullptr;
  ub4* spare = nullptr;
};

// Fills at most `*arrsiz` entries and sets `*arrsiz` to the number of arguments; ORA-06513 when
// they do not fit (the first `*arrsiz` are filled), ORA-04043 (and no entries) for an unknown name.
Oci7Outcome DescribeOci7Procedure(Oci7Logon& logon, const std::string& name,
                                  const Oci7ArgumentArrays& out, ub4* arrsiz);

}  // namespace ociembedded::oci
