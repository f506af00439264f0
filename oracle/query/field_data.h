// TFieldData: one select-list column of a query — what the describe said of it, the buffer type
// and element size chosen for it, and the fetch buffers the client library fills (ReadBuffer rows
// of element-size strides, one 16-bit indicator and one 16-bit length per row), with the pieces of
// a LONG value and the per-row descriptors of LOB and timestamp columns. Owned by its query; used
// by the query's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/collection.h"
#include "ociapi/oci_types.h"

class TLOBLocator;
class TOracleSession;

// One piece of a LONG or LONG RAW value as the client delivered it.
struct TLongPiece {
  std::vector<uint8_t> Bytes;  // allocated size
  ub4 Filled = 0;              // bytes the client wrote
};

class TFieldData : public TCollectionItem {
 public:
  explicit TFieldData(TCollection* Collection);
  ~TFieldData() override;
  std::string ClassName() const override { return "TFieldData"; }

  // ---- From the describe --------------------------------------------------------------------
  int32_t DataSize = 0;
  int16_t ServerType = 0;
  std::string Name;
  int16_t Precision = 0;
  int16_t Scale = 0;
  int16_t Nullable = 0;
  ub1 CharsetForm = SQLCS_IMPLICIT;
  int16_t CharLength = 0;
  std::string TypeName;

  // ---- Decided at describe time -------------------------------------------------------------
  int16_t BufferType = 0;
  int32_t ElementSize = 0;
  int32_t Rows = 0;

  // Allocates the buffers for Rows rows (descriptors and the locator need a connected Session).
  void Allocate(TOracleSession* Session, int32_t RowCount);
  // Frees descriptors and buffers; quiet, the session may already be gone.
  void Release() noexcept;

  uint8_t* Element(int Row) { return buffer_.data() + size_t(Row) * size_t(ElementSize); }
  const uint8_t* Element(int Row) const {
    return buffer_.data() + size_t(Row) * size_t(ElementSize);
  }
  uint8_t* Buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }
  int16_t* Indicators() { return indicators_.data(); }
  ub2* Lengths() { return lengths_.data(); }
  int16_t Indicator(int Row) const { return indicators_[size_t(Row)]; }
  ub2 Length(int Row) const { return lengths_[size_t(Row)]; }

  // LONG pieces (OCI8): emptied before every batch, grown by the client's piece callback.
  std::vector<TLongPiece>& Pieces() { return pieces_; }
  TLongPiece& NextPiece();
  // Length of the whole value held in the pieces.
  size_t PiecesLength() const;
  // Copies up to Count bytes of the pieces from Offset; returns the bytes copied.
  size_t CopyFromPieces(void* Destination, size_t Count, size_t Offset) const;

  // The column's locator stream (LOB columns), pointed at the current row.
  TLOBLocator* Locator() const { return locator_.get(); }
  // The row descriptors of LOB and timestamp columns, laid out as the buffer the client fills.
  void** Descriptors() { return descriptors_.data(); }

 private:
  TOracleSession* session_ = nullptr;
  ub4 descriptor_type_ = 0;
  std::vector<uint8_t> buffer_;
  std::vector<int16_t> indicators_;
  std::vector<ub2> lengths_;
  std::vector<TLongPiece> pieces_;
  std::vector<void*> descriptors_;
  std::unique_ptr<TLOBLocator> locator_;
};
