// BindHandle (OCI_HTYPE_BIND): one placeholder's client buffers as OCIBindByName/ByPos and
// OCIBindArrayOfStruct describe them — value, indicator, actual-length and return-code arrays with
// their strides. Belongs to its statement and is used under the statement's calls.
#pragma once

#include <string>

#include "embedded/oci/client_buffers.h"
#include "embedded/oci/handle.h"
#include "embedded/oci/piece_buffer.h"
#include "ociapi/oci_functions.h"

namespace ociembedded::oci {

class BindHandle : public Handle, public ClientBuffers {
 public:
  static constexpr ub4 kType = OCI_HTYPE_BIND;
  explicit BindHandle(Handle* statement) : Handle(kType, statement) {}

  std::string name;  // normalized, or empty for a positional bind
  ub4 position = 0;  // 1-based occurrence for a positional bind
  ub4 max_elements = 0;
  ub4* current_elements = nullptr;
  // OCIBindDynamic callbacks, and the piece of a data-at-exec bind given by OCIStmtSetPieceInfo.
  void* in_context = nullptr;
  OCICallbackInBind in_callback = nullptr;
  void* out_context = nullptr;
  OCICallbackOutBind out_callback = nullptr;
  PieceBuffer piece;
  ub2 charset_id = 0;     // 0: the one of charset_form
  sb4 maxdata_size = 0;   // 0: no limit beyond the buffer
};

}  // namespace ociembedded::oci
