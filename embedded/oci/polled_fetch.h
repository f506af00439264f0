// PolledFetch: a LONG or LONG RAW value handed to a dynamic define without a callback. The fetch
// stops with OCI_NEED_DATA; the client names a buffer with OCIStmtSetPieceInfo and fetches again,
// receiving the value piece by piece until the last one. Owned by its statement handle; used
// under the statement's calls.
#pragma once

#include <functional>
#include <string>

#include "embedded/engine/value.h"
#include "embedded/oci/define_handle.h"
#include "embedded/oci/external_value.h"

namespace ociembedded::oci {

class PolledFetch {
 public:
  // Starts handing out `v` for `define` at row `row` of the batch; nothing is written yet.
  void Start(DefineHandle& define, const Value& v, ub4 row, const ConversionContext& ctx);
  bool Active() const { return define_ != nullptr; }
  // Writes the next piece into the buffer the client set; true once the whole value is out.
  bool Deliver();
  void Clear() { define_ = nullptr; }

  DefineHandle* Define() const { return define_; }
  ub4 Row() const { return row_; }
  ub1 Piece() const { return offset_ == 0 ? OCI_FIRST_PIECE : OCI_NEXT_PIECE; }

 private:
  DefineHandle* define_ = nullptr;
  std::string bytes_;
  bool null_ = false;
  size_t offset_ = 0;
  ub4 row_ = 0;
};

// The bytes a LONG define of `dty` receives for `v`: binary types get raw bytes, others text.
std::string PieceBytes(const Value& v, ub2 dty, const ConversionContext& ctx);

// One call of a client's piece callback (define or out-bind): it is told the piece and fills in
// where the next bytes go; returns the callback's status.
using PieceCallback =
    std::function<sb4(ub1* piece, void** buf, ub4** alen, void** ind, ub2** rcode)>;
// Hands `v` to `ask` piece by piece until all its bytes are delivered (ORA-24343 when the callback
// does not answer OCI_CONTINUE); a callback that offers no room ends the delivery.
void DeliverPieces(const Value& v, ub2 dty, const ConversionContext& ctx, const PieceCallback& ask);

}  // namespace ociembedded::oci
