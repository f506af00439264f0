/*
 * Allocates and frees the fetch storage of one column. Allocate sizes the row buffer and the
 * indicator and length arrays. For LOB and timestamp types it also allocates one client descriptor
 * per row, and for LOBs it creates a locator stream. NextPiece, PiecesLength and CopyFromPieces
 * hold a LONG value that the client delivers in growing pieces.
 */
#include "oracle/query/field_data.h"

#include <algorithm>
#include <cstring>

#include "oracle/client/client_handle.h"
#include "oracle/client/oci_calls.h"
#include "oracle/query/lob_locator.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"

namespace {

// Piece sizes run 4096, 8192, 16384, 32768, 32768, and so on, because NextPiece doubles the last
// piece only while it is below kLargestPieceSize.
constexpr ub4 kFirstPieceSize = 4096;
constexpr ub4 kLargestPieceSize = 32768;

// 0 means the type needs no per-row descriptor, and Allocate returns early on it.
ub4 DescriptorTypeOf(int BufferType) {
  switch (BufferType) {
    case otBFile:
      return OCI_DTYPE_FILE;
    case otCLOB:
    case otBLOB:
      return OCI_DTYPE_LOB;
    case otTimestamp:
      return OCI_DTYPE_TIMESTAMP;
    case otTimestampTZ:
      return OCI_DTYPE_TIMESTAMP_TZ;
    case otTimestampLTZ:
      return OCI_DTYPE_TIMESTAMP_LTZ;
    default:
      return 0;
  }
}

}  // namespace

TFieldData::TFieldData(TCollection* Collection) : TCollectionItem(Collection) {}

TFieldData::~TFieldData() { Release(); }

void TFieldData::Allocate(TOracleSession* Session, int32_t RowCount) {
  // Releasing first means a second Allocate frees the old descriptors and locator before the
  // vectors are reused.
  Release();
  session_ = Session;
  Rows = RowCount;
  // A negative ElementSize counts as 0, which leaves the buffer empty and makes Buffer() return
  // nullptr. For example, 10 rows of 22 bytes give 220 zeroed bytes.
  buffer_.assign(size_t(RowCount) * size_t(std::max(ElementSize, 0)), 0);
  indicators_.assign(size_t(RowCount), 0);
  lengths_.assign(size_t(RowCount), 0);
  descriptor_type_ = DescriptorTypeOf(BufferType);
  if (!descriptor_type_) return;
  // One null slot per row; each slot is then filled by its own client allocation.
  descriptors_.assign(size_t(RowCount), nullptr);
  oci::TCaller caller{Session, nullptr};
  for (void*& descriptor : descriptors_)
    oci::DescriptorAlloc(Session->EnvironmentHandle(), &descriptor, descriptor_type_, caller);
  if (IsLOBType(BufferType)) {
    // A national CLOB reaches TLOBLocator as -otCLOB, which its constructor turns back into otCLOB
    // with the NCHAR charset form.
    const int type = BufferType == otCLOB && CharsetForm == SQLCS_NCHAR ? -otCLOB : BufferType;
    locator_ = std::make_unique<TLOBLocator>(Session, type);
  }
}

void TFieldData::Release() noexcept {
  // Resetting the locator first runs its destructor while the row descriptors still exist.
  locator_.reset();
  for (void*& descriptor : descriptors_) {
    // Each slot is nulled after it is freed. The buffer, indicators and lengths stay until the
    // next Allocate.
    FreeClientDescriptor(descriptor, descriptor_type_);
    descriptor = nullptr;
  }
  descriptors_.clear();
  pieces_.clear();
}

TLongPiece& TFieldData::NextPiece() {
  ub4 size = kFirstPieceSize;
  // The first piece is 4096 bytes; each later piece is twice the previous one until the cap.
  if (!pieces_.empty()) {
    size = ub4(pieces_.back().Bytes.size());
    if (size < kLargestPieceSize) size *= 2;
  }
  TLongPiece& piece = pieces_.emplace_back();
  piece.Bytes.resize(size);
  // Filled starts equal to the allocation, so a piece the client fills completely needs no further
  // change.
  piece.Filled = size;
  return piece;
}

size_t TFieldData::PiecesLength() const {
  size_t length = 0;
  // Filled is capped at the allocated size, so a Filled value larger than its piece never counts
  // bytes that are not there.
  for (const TLongPiece& piece : pieces_) length += std::min<size_t>(piece.Filled, piece.Bytes.size());
  return length;
}

// With pieces filled to 4096 and 8192, Offset 5000 and Count 100, the first piece is skipped,
// Offset drops to 904, and 100 bytes are copied from the second piece starting at 904.
size_t TFieldData::CopyFromPieces(void* Destination, size_t Count, size_t Offset) const {
  auto* out = static_cast<uint8_t*>(Destination);
  size_t copied = 0;
  for (const TLongPiece& piece : pieces_) {
    size_t filled = std::min<size_t>(piece.Filled, piece.Bytes.size());
    if (Offset >= filled) {
      Offset -= filled;
      continue;
    }
    // n is bounded both by what is left of this piece and by what is left to copy, so Destination
    // never receives more than Count bytes.
    const size_t n = std::min(filled - Offset, Count - copied);
    std::memcpy(out + copied, piece.Bytes.data() + Offset, n);
    copied += n;
    // After the first piece that is copied from, every later piece is read from its start.
    Offset = 0;
    if (copied == Count) break;
  }
  return copied;
}
