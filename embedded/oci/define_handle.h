// DefineHandle (OCI_HTYPE_DEFINE): the client buffers of one select-list position as
// OCIDefineByPos and OCIDefineArrayOfStruct describe them, or the piece callback of a dynamic
// define. Belongs to its statement and is used under the statement's calls.
#pragma once

#include "embedded/oci/client_buffers.h"
#include "embedded/oci/handle.h"
#include "embedded/oci/piece_buffer.h"
#include "ociapi/oci_functions.h"

namespace ociembedded::oci {

class DefineHandle : public Handle, public ClientBuffers {
 public:
  static constexpr ub4 kType = OCI_HTYPE_DEFINE;
  explicit DefineHandle(Handle* statement) : Handle(kType, statement) {}

  ub4 position = 0;
  void* callback_context = nullptr;
  OCICallbackDefine callback = nullptr;
  PieceBuffer piece;  // a polled dynamic define's next buffer (OCIStmtSetPieceInfo)
  // Dynamic fetch without a callback: the client polls the pieces with OCIStmtGetPieceInfo.
  bool Polled() const { return (mode & OCI_DYNAMIC_FETCH) != 0 && callback == nullptr; }
};

}  // namespace ociembedded::oci
