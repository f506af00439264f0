/*
 * Provides the record cache's storage: NewSlot carves fixed-size records out of zero-filled blocks
 * held in blocks_, and all_ and filtered_ hold ordered pointers into those blocks. Logical indexes
 * are offset by FirstKept, so At, Insert, Remove and IndexOf subtract it before touching the list
 * in use. Each path that drops records from the lists (Remove, RemoveLast, Clear, DiscardAll)
 * calls ReleaseRecordReferences on them, so header references are given back. Block bytes are
 * freed only when blocks_ is cleared or Trim replaces the last block.
 */
#include "oracle/dataset/record_data_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "oracle/dataset/record_layout.h"

namespace {
// Lets unique_ptr free calloc'd block bytes with free, matching how they were allocated.
struct FreeBytes {
  void operator()(char* Bytes) const { std::free(Bytes); }
};
}  // namespace

// Zero-filled by calloc: a large block arrives as fresh zero pages, without a pass of its own.
struct TRecordDataList::Block {
  // The max with 1 keeps the request nonzero when Capacity or RecordSize is 0, so a null result
  // means a real failure and becomes bad_alloc.
  Block(std::size_t Capacity, std::size_t RecordSize)
      : capacity(Capacity),
        bytes(static_cast<char*>(std::calloc(std::max<std::size_t>(Capacity * RecordSize, 1), 1))) {
    if (!bytes) throw std::bad_alloc();
  }
  std::size_t capacity;
  // Slots handed out so far; slot k starts k record sizes into bytes. It only grows, so every new
  // slot is still zero.
  std::size_t used = 0;
  std::unique_ptr<char, FreeBytes> bytes;
};

TRecordDataList::TRecordDataList(std::size_t RecordSize, std::size_t DataSize, bool Unidirectional)
    : record_size_(RecordSize), data_size_(DataSize), unidirectional_(Unidirectional) {}

TRecordDataList::~TRecordDataList() { Clear(); }

char* TRecordDataList::NewSlot(int ReadBuffer) {
  if (blocks_.empty() || blocks_.back()->used == blocks_.back()->capacity) {
    // At least ReadBuffer + 1 records (a ReadBuffer below 1 counts as 1), or half the records kept
    // if that is more: with 1000 kept and ReadBuffer 25, capacity is max(500, 26) = 500.
    std::size_t capacity =
        std::max<std::size_t>(all_.size() / 2, std::size_t(std::max(ReadBuffer, 1)) + 1);
    // Only one block is kept here, so its capacity is read before DiscardAll empties blocks_, and
    // the new block takes the same size.
    if (unidirectional_ && !blocks_.empty()) {
      capacity = blocks_.front()->capacity;
      DiscardAll();
    }
    blocks_.push_back(std::make_unique<Block>(capacity, record_size_));
  }
  Block& block = *blocks_.back();
  // The post-increment takes the slot at the old used count; calloc already zeroed it, so only
  // DataSize needs setting.
  char* record = block.bytes.get() + block.used++ * record_size_;
  HeaderOf(record)->DataSize = static_cast<std::uint32_t>(data_size_);
  return record;
}

// Adding the dropped counts to the discarded totals keeps logical indexes counting from the first
// row fetched.
void TRecordDataList::DiscardAll() {
  for (char* record : all_) ReleaseRecordReferences(record);
  discarded_ += static_cast<int>(all_.size());
  discarded_filtered_ += static_cast<int>(filtered_.size());
  all_.clear();
  filtered_.clear();
  blocks_.clear();
}

char* TRecordDataList::Append(int ReadBuffer) {
  char* record = NewSlot(ReadBuffer);
  all_.push_back(record);
  return record;
}

char* TRecordDataList::Insert(int Index, int ReadBuffer) {
  char* record = NewSlot(ReadBuffer);
  // Index is logical. Clamping sends an index before the first kept record to the front and one
  // past the end to the back: with 100 discarded and 10 kept, Index 105 lands at position 5.
  const int kept = std::clamp(Index - FirstKept(), 0, static_cast<int>(InUse().size()));
  if (!filtering_) {
    all_.insert(all_.begin() + kept, record);
    return record;
  }
  // The record goes before the filtered record that it displaces, in both lists.
  auto next = kept < static_cast<int>(filtered_.size())
                  ? std::find(all_.begin(), all_.end(), filtered_[std::size_t(kept)])
                  : all_.end();
  all_.insert(next, record);
  filtered_.insert(filtered_.begin() + kept, record);
  return record;
}

void TRecordDataList::Remove(int Index) {
  const int kept = Index - FirstKept();
  // An index outside the kept records does nothing.
  if (kept < 0 || kept >= static_cast<int>(InUse().size())) return;
  char* record = InUse()[std::size_t(kept)];
  all_.erase(std::find(all_.begin(), all_.end(), record));
  auto f = std::find(filtered_.begin(), filtered_.end(), record);
  if (f != filtered_.end()) filtered_.erase(f);
  ReleaseRecordReferences(record);
}

void TRecordDataList::RemoveLast() {
  if (all_.empty()) return;
  char* record = all_.back();
  all_.pop_back();
  // The filtered list's last entry is popped only if it is this record, that is, only if Accept
  // added it.
  if (!filtered_.empty() && filtered_.back() == record) filtered_.pop_back();
  ReleaseRecordReferences(record);
}

void TRecordDataList::Clear() {
  for (char* record : all_) ReleaseRecordReferences(record);
  all_.clear();
  filtered_.clear();
  blocks_.clear();
  // Unlike DiscardAll, the counts are reset, so logical indexes start again at 0.
  discarded_ = 0;
  discarded_filtered_ = 0;
}

void TRecordDataList::Refilter(const std::function<bool(char*)>& Passes) {
  filtered_.clear();
  // Discarded records can no longer be tested, so the filtered list's logical indexes start where
  // the full list's do.
  discarded_filtered_ = discarded_;
  for (char* record : all_)
    if (Passes(record)) filtered_.push_back(record);
}

int TRecordDataList::Count() const { return FirstKept() + static_cast<int>(InUse().size()); }

char* TRecordDataList::At(int Index) const {
  const int kept = Index - FirstKept();
  if (kept < 0 || kept >= static_cast<int>(InUse().size())) return nullptr;
  return InUse()[std::size_t(kept)];
}

int TRecordDataList::IndexOf(const char* Record, int Hint) const {
  const std::vector<char*>& list = InUse();
  const int kept = Hint - FirstKept();
  // A Hint that still points at Record answers without a search; otherwise the list in use is
  // scanned.
  if (kept >= 0 && kept < static_cast<int>(list.size()) && list[std::size_t(kept)] == Record)
    return Hint;
  auto it = std::find(list.begin(), list.end(), Record);
  return it == list.end() ? -1 : FirstKept() + static_cast<int>(it - list.begin());
}

void TRecordDataList::Trim() {
  all_.shrink_to_fit();
  filtered_.shrink_to_fit();
  // A full last block has no spare slots, so there is nothing to give back.
  if (blocks_.empty() || blocks_.back()->used == blocks_.back()->capacity) return;
  Block& last = *blocks_.back();
  auto trimmed = std::make_unique<Block>(last.used, record_size_);
  trimmed->used = last.used;
  std::memcpy(trimmed->bytes.get(), last.bytes.get(), last.used * record_size_);
  const char* begin = last.bytes.get();
  const char* end = begin + last.used * record_size_;
  // Pointers inside the old block's used range are moved by their offset into the new block, in
  // both lists.
  for (std::vector<char*>* list : {&all_, &filtered_})
    for (char*& record : *list)
      if (record >= begin && record < end) record = trimmed->bytes.get() + (record - begin);
  blocks_.back() = std::move(trimmed);
}

std::size_t TRecordDataList::AllocatedBytes() const {
  // Capacities, not sizes: this counts what is reserved, including unused list slots and block
  // slots.
  std::size_t bytes = (all_.capacity() + filtered_.capacity()) * sizeof(char*);
  for (const auto& block : blocks_) bytes += block->capacity * record_size_;
  return bytes;
}
