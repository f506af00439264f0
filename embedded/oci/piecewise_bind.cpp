/*
 * Collects the values of data-at-exec binds for one execute and hands RETURNING values to out-bind
 * callbacks. Gather runs a small state machine. Its first call (Start) pulls every
 * callback-supplied value at once and queues the remaining (bind, element) pairs. Each later call
 * takes the piece the client set on the queued bind's PieceBuffer and appends it to partial_ until
 * a last or only piece completes the value; Ask then names the next wanted piece in request_.
 * Finished values go to values_, keyed by bind index and absolute element, where Find reads them.
 */
#include "embedded/oci/piecewise_bind.h"

#include <algorithm>
#include <cstring>

#include "embedded/engine/ora_error.h"
#include "embedded/oci/polled_fetch.h"

namespace ociembedded::oci {
namespace {

bool IsDataAtExec(const BindHandle& b) { return (b.mode & OCI_DATA_AT_EXEC) != 0; }

bool IsNullIndicator(const void* ind) {
  // Only an indicator of exactly -1 means NULL; no indicator at all means not null.
  return ind != nullptr && *static_cast<const sb2*>(ind) == -1;
}

// Calls the in-bind callback until it hands over its last (or only) piece.
Value FromCallback(BindHandle& b, ub4 iteration, const ConversionContext& ctx) {
  std::string bytes;
  bool null = false;
  // The first call is told OCI_FIRST_PIECE, and the callback may overwrite it, for example with
  // OCI_ONE_PIECE to hand over the whole value in one call.
  ub1 piece = OCI_FIRST_PIECE;
  for (;;) {
    void* buf = nullptr;
    ub4 alen = 0;
    void* ind = nullptr;
    sb4 rc = b.in_callback(b.in_context, reinterpret_cast<OCIBind*>(&b), iteration, 0, &buf, &alen,
                           &piece, &ind);
    if (rc != OCI_CONTINUE) throw OraError(24343, "user defined callback error");
    if (piece > OCI_LAST_PIECE) throw OraError(24323, "value not allowed");
    // Each call overwrites `null`, so only the indicator given with the final piece counts.
    null = IsNullIndicator(ind);
    if (buf != nullptr && alen > 0) bytes.append(static_cast<const char*>(buf), alen);
    if (piece == OCI_ONE_PIECE || piece == OCI_LAST_PIECE) break;
    // Later calls are always told OCI_NEXT_PIECE, whatever piece the callback reported before.
    piece = OCI_NEXT_PIECE;
  }
  return ValueOfPieces(b.dty, bytes, null, ctx);
}

void DeliverRow(BindHandle& b, ub4 iteration, ub4 index, const Value& v,
                const ConversionContext& ctx) {
  DeliverPieces(v, b.dty, ctx, [&](ub1* piece, void** buf, ub4** alen, void** ind, ub2** rcode) {
    return b.out_callback(b.out_context, reinterpret_cast<OCIBind*>(&b), iteration, index, buf,
                          alen, piece, ind, rcode);
  });
}

}  // namespace

void DeliverToOutCallback(BindHandle& b, ub4 iteration, const std::vector<Value>& rows,
                          const ConversionContext& ctx) {
  // The callback's index is the row's position among this iteration's returned rows, starting at
  // 0.
  for (size_t j = 0; j < rows.size(); ++j)
    DeliverRow(b, iteration, static_cast<ub4>(j), rows[j], ctx);
}

// For example, SQLT_CHR pieces "ab" and "cd" arrive concatenated and yield Text "abcd". A
// non-character type is decoded only once, from all its bytes together.
Value ValueOfPieces(ub2 dty, const std::string& bytes, bool null, const ConversionContext& ctx) {
  if (null) return Value::Null();
  switch (dty) {
    case SQLT_CHR:
    case SQLT_LNG:
    case SQLT_AFC:
    case SQLT_LVC:
      return Value::Text(bytes);
    case SQLT_BIN:
    case SQLT_LBI:
    case SQLT_LVB:
      return Value::Raw(bytes);
    default:
      return ValueFromExternal(dty, bytes.data(), static_cast<uint32_t>(bytes.size()), ctx);
  }
}

bool PiecewiseBinds::Needed(const std::vector<BindHandle*>& binds) {
  for (const BindHandle* b : binds)
    if (IsDataAtExec(*b)) return true;
  return false;
}

void PiecewiseBinds::Clear() {
  values_.clear();
  queue_.clear();
  next_ = 0;
  partial_.clear();
  partial_null_ = false;
  active_ = false;
}

void PiecewiseBinds::Start(const std::vector<BindHandle*>& binds,
                           const std::vector<Placeholder>& wanted, ub4 iters, ub4 rowoff,
                           const ConversionContext& ctx) {
  Clear();
  rowoff_ = rowoff;
  for (ub4 i = 0; i < iters; ++i) {
    for (size_t k = 0; k < binds.size(); ++k) {
      BindHandle& b = *binds[k];
      // A bind with no matching placeholder entry counts as input. The callback gets the relative
      // iteration `i`, but values are keyed by the absolute element rowoff + i.
      if (!IsDataAtExec(b) || (k < wanted.size() && wanted[k].output)) continue;
      // Callback binds are resolved here at once. The rest are queued iteration by iteration, and
      // in bind order within each iteration, which is the order the client is asked in.
      if (b.in_callback != nullptr)
        values_[{k, rowoff + i}] = FromCallback(b, i, ctx);
      else
        queue_.emplace_back(k, rowoff + i);
    }
  }
}

void PiecewiseBinds::Ask(const std::vector<BindHandle*>& binds) {
  // Gather calls this only while next_ < queue_.size().
  auto [k, element] = queue_[next_];
  request_.bind = binds[k];
  request_.iteration = element - rowoff_;
  // Nothing gathered yet for this value means OCI_FIRST_PIECE. An earlier piece that marked NULL
  // also counts as started.
  request_.piece = partial_.empty() && !partial_null_ ? OCI_FIRST_PIECE : OCI_NEXT_PIECE;
  // A piece set before this request is not taken for it.
  binds[k]->piece.given = false;
}

bool PiecewiseBinds::TakePiece(const std::vector<BindHandle*>& binds,
                               const ConversionContext& ctx) {
  auto [k, element] = queue_[next_];
  BindHandle& b = *binds[k];
  if (!b.piece.given) return false;  // asked again: the client has not set the piece yet
  PieceBuffer& p = b.piece;
  p.given = false;
  ub4 n = p.alen != nullptr ? *p.alen : 0;
  if (p.buf != nullptr && n > 0) partial_.append(static_cast<const char*>(p.buf), n);
  // The indicator of the latest piece wins.
  partial_null_ = IsNullIndicator(p.ind);
  if (p.rcode != nullptr) *p.rcode = 0;
  // A first or next piece keeps the same queue entry, so Gather asks for it again with
  // OCI_NEXT_PIECE.
  if (p.piece != OCI_LAST_PIECE && p.piece != OCI_ONE_PIECE) return false;
  values_[{k, element}] = ValueOfPieces(b.dty, partial_, partial_null_, ctx);
  partial_.clear();
  partial_null_ = false;
  ++next_;
  return true;
}

bool PiecewiseBinds::Gather(const std::vector<BindHandle*>& binds,
                            const std::vector<Placeholder>& wanted, ub4 iters, ub4 rowoff,
                            const ConversionContext& ctx) {
  // Example with two queued one-piece binds. Call 1 starts and asks for entry 0, returning false.
  // Call 2 takes it and asks for entry 1. Call 3 takes that, next_ becomes 2, and it returns true.
  if (!active_) {
    Start(binds, wanted, iters, rowoff, ctx);
  } else if (request_.bind != nullptr) {
    TakePiece(binds, ctx);
  }
  // When every value came from a callback, queue_ is empty and the first call already returns
  // true.
  active_ = next_ < queue_.size();
  if (active_) Ask(binds);
  return !active_;
}

const Value* PiecewiseBinds::Find(size_t index, ub4 element) const {
  auto it = values_.find({index, element});
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace ociembedded::oci
