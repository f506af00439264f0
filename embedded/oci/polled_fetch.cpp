/*
 * Turns a fetched value into the bytes a LONG-style define receives, then hands those bytes out in
 * pieces. PolledFetch holds one pending value. Start converts it and records the define and row.
 * Each Deliver, after the client has named a buffer, copies the next run of bytes and advances
 * offset_ until all are out. DeliverPieces does the same for callbacks, asking for a buffer for
 * each piece inside one loop.
 */
#include "embedded/oci/polled_fetch.h"

#include <algorithm>
#include <cstring>

#include "embedded/engine/ora_error.h"

namespace ociembedded::oci {

std::string PieceBytes(const Value& v, ub2 dty, const ConversionContext& ctx) {
  // NULL yields no bytes; the indicator carries the null.
  if (v.IsNull()) return std::string();
  bool binary = dty == SQLT_LBI || dty == SQLT_BIN || dty == SQLT_LVB || dty == SQLT_VBI;
  // A binary dty receives stored Raw or Text bytes unchanged; every other combination goes through
  // text conversion.
  if (binary && v.kind() == Value::Kind::Raw) return v.AsBytes();
  if (binary && v.kind() == Value::Kind::Text) return v.AsBytes();
  return ValueToText(v, ctx);
}

void PolledFetch::Start(DefineHandle& define, const Value& v, ub4 row,
                        const ConversionContext& ctx) {
  define_ = &define;
  bytes_ = PieceBytes(v, define.dty, ctx);
  null_ = v.IsNull();
  offset_ = 0;
  row_ = row;
  // A piece set before Start is not used for this value.
  define.piece.given = false;
}

bool PolledFetch::Deliver() {
  // The define is looked up again each time because the client may free it between fetch calls.
  if (HandleRegistry::Instance().Find<DefineHandle>(define_) == nullptr) {
    define_ = nullptr;  // the client freed the define in the middle of its value
    throw OraError(1002, "fetch out of sequence");
  }
  PieceBuffer& p = define_->piece;
  // Returning false leaves the offset unchanged, so the same piece is asked for again.
  if (!p.given) return false;
  p.given = false;
  size_t room = p.alen != nullptr ? *p.alen : 0;
  // Example: 10 bytes with room 4 come out as pieces of 4, 4 and 2, and the third reports done.
  size_t n = std::min(room, bytes_.size() - offset_);
  if (n > 0 && p.buf != nullptr)
    std::memcpy(const_cast<void*>(p.buf), bytes_.data() + offset_, n);
  else
    n = 0;
  offset_ += n;
  if (p.alen != nullptr) *p.alen = static_cast<ub4>(n);
  if (p.ind != nullptr) *static_cast<sb2*>(const_cast<void*>(p.ind)) = null_ ? -1 : 0;
  if (p.rcode != nullptr) *p.rcode = 0;
  // An empty or NULL value completes as soon as the first buffer is given.
  bool done = offset_ >= bytes_.size();
  if (done) {
    // The define's own arrays tell the whole value's state, as for any other define.
    if (sb2* ind = define_->IndicatorAt(row_)) *ind = null_ ? -1 : 0;
    if (ub2* len = define_->LengthAt(row_))
      *len = static_cast<ub2>(std::min<size_t>(bytes_.size(), 65535));
  }
  return done;
}

void DeliverPieces(const Value& v, ub2 dty, const ConversionContext& ctx,
                   const PieceCallback& ask) {
  std::string bytes = PieceBytes(v, dty, ctx);
  size_t done = 0;
  ub1 piece = OCI_FIRST_PIECE;
  do {
    void* buf = nullptr;
    ub4* alen = nullptr;
    void* ind = nullptr;
    ub2* rcode = nullptr;
    if (ask(&piece, &buf, &alen, &ind, &rcode) != OCI_CONTINUE)
      throw OraError(24343, "user defined callback error");
    size_t room = alen != nullptr ? *alen : 0;
    // Example: 5 bytes with alen room 3 give pieces of 3 and then 2.
    size_t n = buf != nullptr ? std::min(room, bytes.size() - done) : 0;
    if (n > 0) std::memcpy(buf, bytes.data() + done, n);
    done += n;
    if (alen != nullptr) *alen = static_cast<ub4>(n);
    if (ind != nullptr) *static_cast<sb2*>(ind) = v.IsNull() ? -1 : 0;
    if (rcode != nullptr) *rcode = 0;
    piece = OCI_NEXT_PIECE;
    // A zero-byte value also ends here, after exactly one call.
    if (n == 0) break;  // no room offered: stop rather than ask forever
  } while (done < bytes.size());
}

}  // namespace ociembedded::oci
