// PieceBuffer: the buffer a client gave with OCIStmtSetPieceInfo for the next piece of a
// data-at-exec bind or a polled LONG define. Plain data held by its bind or define handle.
#pragma once

#include "ociapi/oci_types.h"

namespace ociembedded::oci {

struct PieceBuffer {
  const void* buf = nullptr;
  ub4* alen = nullptr;  // bytes in `buf` (binds) or its room, then the bytes written (defines)
  ub1 piece = OCI_ONE_PIECE;
  const void* ind = nullptr;
  ub2* rcode = nullptr;
  bool given = false;  // set by OCIStmtSetPieceInfo, taken by the next execute or fetch
};

}  // namespace ociembedded::oci
