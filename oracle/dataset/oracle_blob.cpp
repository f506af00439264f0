/*
 * Reference-counted lists of field values kept outside the record, plus a stream over one value.
 * Release deletes a list once its count reaches zero. Copy gives a list its own byte copies of
 * another list's items. The stream keeps its own position in the value's string, grows the string
 * when it writes past the end, and reports each change through Changed.
 */
#include "oracle/dataset/oracle_blob.h"

#include <algorithm>
#include <cstring>

#include "framework/core/exceptions.h"

void TBlobList::Release() {
  // Each Retain needs one matching Release; the call that brings the count to 0 deletes the list,
  // so the pointer is dead afterwards.
  if (--references_ == 0) delete this;
}

TOracleBlob* TBlobList::Add(TField* Field) {
  items_.push_back(std::make_unique<TOracleBlob>(Field));
  return items_.back().get();
}

TOracleBlob* TBlobList::BlobByField(const TField* Field) const {
  // Linear scan; if a field was added twice, its first item is returned.
  for (const auto& item : items_)
    if (item->Field() == Field) return item.get();
  return nullptr;
}

void TBlobList::Copy(const TBlobList& Source) {
  // Self-copy must return early, because clearing items_ would destroy the source's items before
  // they are read.
  if (&Source == this) return;
  items_.clear();
  for (const auto& item : Source.items_) Add(item->Field())->Value() = item->Value();
}

TOracleBlobStream::TOracleBlobStream(TField* Field, TOracleBlob* Blob, TBlobStreamMode Mode,
                                     bool Reports)
    : TDataSetBlobStream(Field, Mode), blob_(Blob), writable_(Mode != bmRead), reports_(Reports) {
  // bmWrite starts from an empty value with its memory freed, and this counts as a change.
  if (Mode == bmWrite && blob_ != nullptr) {
    blob_->Value().clear();
    blob_->Value().shrink_to_fit();
    Changed();
  }
}

void TOracleBlobStream::CheckWritable() const {
  if (!writable_ || blob_ == nullptr) throw EWriteError("Stream write error");
}

std::int64_t TOracleBlobStream::Read(void* Buffer, std::int64_t Count) {
  // n = clamp(Size - position, 0, max(Count, 0)). For example, size 10, position 8 and Count 5
  // give 2. A position past the end, or a missing blob (Size 0), gives 0 with nothing read.
  const std::int64_t n =
      std::clamp<std::int64_t>(Size() - position_, 0, std::max<std::int64_t>(Count, 0));
  if (n > 0) std::memcpy(Buffer, blob_->Value().data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TOracleBlobStream::Write(const void* Buffer, std::int64_t Count) {
  CheckWritable();
  if (Count <= 0) return 0;
  std::string& value = blob_->Value();
  // Writing past the end grows the value, and resize zero-fills any gap. For example, size 4,
  // position 6 and Count 2 give size 8, with bytes 4..5 zero.
  if (position_ + Count > Size()) value.resize(static_cast<std::size_t>(position_ + Count));
  std::memcpy(value.data() + position_, Buffer, static_cast<std::size_t>(Count));
  position_ += Count;
  Changed();
  return Count;
}

std::int64_t TOracleBlobStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const std::int64_t base = Origin == soBeginning ? 0 : (Origin == soCurrent ? position_ : Size());
  // A negative result clamps to 0. A position past the end is allowed; reads there return 0.
  position_ = std::max<std::int64_t>(0, base + Offset);
  return position_;
}

void TOracleBlobStream::SetSize(std::int64_t NewSize) {
  CheckWritable();
  blob_->Value().resize(static_cast<std::size_t>(std::max<std::int64_t>(0, NewSize)));
  // Shrinking below the position pulls the position back to the new end.
  position_ = std::min(position_, Size());
  Changed();
}
