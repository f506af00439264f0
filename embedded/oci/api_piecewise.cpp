// Piecewise transfer: dynamic bind callbacks, and the piece information of executes and fetches
// that answered OCI_NEED_DATA.
#include "embedded/oci/api_support.h"
#include "embedded/oci/statement_handle.h"

using namespace ociembedded;
using namespace ociembedded::oci;

extern "C" {

// Stores the in and out callbacks and their contexts on the bind; nothing here invokes them. The
// refusal of a bind whose mode lacks OCI_DATA_AT_EXEC runs inside Guarded, so the caller gets
// OCI_ERROR with ORA-24333 recorded in the error handle.
OCIAPI_EXPORT sword OCIBindDynamic(OCIBind* bind, OCIError* err, void* in_ctx,
                                   OCICallbackInBind in_cb, void* out_ctx,
                                   OCICallbackOutBind out_cb) {
  OCIEMBEDDED_COUNT_CALL("OCIBindDynamic");
  auto* b = Lookup<BindHandle>(bind);
  ErrorStack* errors = ErrorsOf(err);
  // Both handles are checked before Guarded, because without a valid error handle there is nowhere
  // to record a failure.
  if (b == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    // Callbacks serve only binds made for execute-time data, as the published interface requires.
    if ((b->mode & OCI_DATA_AT_EXEC) == 0) throw OraError(24333, "zero iteration count");
    b->in_context = in_ctx;
    b->in_callback = in_cb;
    b->out_context = out_ctx;
    b->out_callback = out_cb;
    return OCI_SUCCESS;
  });
}

// Tells the client which bind or define the statement is waiting on, and in which direction,
// iteration and piece. All six output pointers must be non-null, or the call fails with ORA-21560.
// When PendingPiece finds nothing waiting, the call fails with ORA-01002. The index output is
// always written as 0.
OCIAPI_EXPORT sword OCIStmtGetPieceInfo(OCIStmt* stmt, OCIError* err, void** hndl, ub4* htype,
                                        ub1* in_out, ub4* iter, ub4* index, ub1* piece) {
  OCIEMBEDDED_COUNT_CALL("OCIStmtGetPieceInfo");
  auto* statement = Lookup<StmtHandle>(stmt);
  ErrorStack* errors = ErrorsOf(err);
  if (statement == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    if (hndl == nullptr || htype == nullptr || in_out == nullptr || iter == nullptr ||
        index == nullptr || piece == nullptr)
      throw OraError(21560, "argument is null, invalid, or out of range");
    StmtHandle::PieceRequest request;
    if (!statement->PendingPiece(request)) throw OraError(1002, "fetch out of sequence");
    *hndl = ClientPointer(request.handle);
    *htype = request.htype;
    *in_out = request.in_out;
    *iter = request.iteration;
    *index = 0;
    *piece = request.piece;
    return OCI_SUCCESS;
  });
}

// The target is found before the error handle is looked up. Any htype other than bind or define,
// or a handle the registry does not know, returns OCI_INVALID_HANDLE. Pieces above OCI_LAST_PIECE
// fail with ORA-24323. A buffer given without alen fails with ORA-21560. On success the whole
// PieceBuffer of the handle is overwritten.
OCIAPI_EXPORT sword OCIStmtSetPieceInfo(void* hndl, ub4 htype, OCIError* err, const void* buf,
                                        ub4* alen, ub1 piece, const void* ind, ub2* rcode) {
  OCIEMBEDDED_COUNT_CALL("OCIStmtSetPieceInfo");
  PieceBuffer* target = nullptr;
  if (htype == OCI_HTYPE_BIND) {
    if (auto* b = Lookup<BindHandle>(hndl)) target = &b->piece;
  } else if (htype == OCI_HTYPE_DEFINE) {
    if (auto* d = Lookup<DefineHandle>(hndl)) target = &d->piece;
  }
  ErrorStack* errors = ErrorsOf(err);
  if (target == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    if (piece > OCI_LAST_PIECE) throw OraError(24323, "value not allowed");
    if (buf != nullptr && alen == nullptr)
      throw OraError(21560, "argument 5 is null, invalid, or out of range");
    *target = PieceBuffer{buf, alen, piece, ind, rcode, true};
    return OCI_SUCCESS;
  });
}

}  // extern "C"
