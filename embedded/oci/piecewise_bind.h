// PiecewiseBinds: the values of a statement's data-at-exec binds for one execute, gathered before
// the engine runs — from OCIBindDynamic in-bind callbacks, called piece by piece, or from the
// pieces the client supplies while OCIStmtExecute answers OCI_NEED_DATA (OCIStmtGetPieceInfo /
// OCIStmtSetPieceInfo). Owned by its statement handle; used under the statement's calls.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "embedded/engine/statement.h"
#include "embedded/oci/bind_handle.h"
#include "embedded/oci/external_value.h"

namespace ociembedded::oci {

class PiecewiseBinds {
 public:
  // The piece OCIStmtGetPieceInfo reports.
  struct Request {
    BindHandle* bind = nullptr;
    ub4 iteration = 0;
    ub1 piece = OCI_FIRST_PIECE;
  };

  // Whether `binds` need this machinery at all.
  static bool Needed(const std::vector<BindHandle*>& binds);

  // Called at each OCIStmtExecute: takes the piece the client set since the last call, then
  // returns true when every data-at-exec value of elements [rowoff, rowoff + iters) is known;
  // false means OCI_NEED_DATA, with the wanted piece in Pending().
  bool Gather(const std::vector<BindHandle*>& binds, const std::vector<Placeholder>& wanted,
              ub4 iters, ub4 rowoff, const ConversionContext& ctx);
  const Request* Pending() const { return active_ ? &request_ : nullptr; }
  // The gathered value of bind `index` for `element`, or nullptr for a bind that is not
  // data-at-exec.
  const Value* Find(size_t index, ub4 element) const;
  void Clear();

 private:
  void Start(const std::vector<BindHandle*>& binds, const std::vector<Placeholder>& wanted,
             ub4 iters, ub4 rowoff, const ConversionContext& ctx);
  bool TakePiece(const std::vector<BindHandle*>& binds, const ConversionContext& ctx);
  void Ask(const std::vector<BindHandle*>& binds);

  std::map<std::pair<size_t, ub4>, Value> values_;
  std::vector<std::pair<size_t, ub4>> queue_;  // (bind index, element) still to be polled
  size_t next_ = 0;
  ub4 rowoff_ = 0;
  std::string partial_;
  bool partial_null_ = false;
  bool active_ = false;
  Request request_;
};

// Hands the RETURNING values of one iteration to an out-bind callback, piece by piece: for each
// returned row the callback is asked for buffers (OCI_FIRST_PIECE, then OCI_NEXT_PIECE) until the
// value is out. ORA-24343 when the callback does not answer OCI_CONTINUE.
void DeliverToOutCallback(BindHandle& b, ub4 iteration, const std::vector<Value>& rows,
                          const ConversionContext& ctx);

// The value of `bytes` bound as `dty`: character and binary types as they are, others converted.
Value ValueOfPieces(ub2 dty, const std::string& bytes, bool null, const ConversionContext& ctx);

}  // namespace ociembedded::oci
