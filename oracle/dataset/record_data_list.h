// TRecordDataList: the Oracle record set's record cache. Records live in large zero-filled blocks
// (each at least ReadBuffer + 1 records, growing to half the records cached, so allocations stay
// logarithmic in the row count); the cache keeps every record in order and, while a filter is in
// effect, the ordered list of those that pass it. In unidirectional mode only the current block is
// kept: when a new block is needed the old records go, and logical indexes keep counting from the
// first row fetched. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class TRecordDataList {
 public:
  TRecordDataList(std::size_t RecordSize, std::size_t DataSize, bool Unidirectional);
  ~TRecordDataList();
  TRecordDataList(const TRecordDataList&) = delete;
  TRecordDataList& operator=(const TRecordDataList&) = delete;

  std::size_t RecordSize() const { return record_size_; }
  bool Unidirectional() const { return unidirectional_; }

  // A new zero-filled record (header DataSize set) appended to the list of all records; in
  // unidirectional mode the previous block's records may have been discarded first.
  char* Append(int ReadBuffer);
  // A new record placed at logical Index of the list in use (filtered or all): in the filtered list
  // it also goes before the next record of the full list.
  char* Insert(int Index, int ReadBuffer);
  // Removes the record at logical Index of the list in use (its references are released).
  void Remove(int Index);
  // Takes back the record Append returned last (a row that could not be stored).
  void RemoveLast();
  // Releases every record; the discarded counts start again.
  void Clear();

  // The filtered list is in use while this is on.
  bool Filtering() const { return filtering_; }
  void SetFiltering(bool Value) { filtering_ = Value; }
  // Adds a record of the full list to the end of the filtered list.
  void Accept(char* Record) { filtered_.push_back(Record); }
  // Rebuilds the filtered list from every kept record.
  void Refilter(const std::function<bool(char*)>& Passes);

  // Logical count (discarded records included) and access to the list in use; At returns
  // nullptr for an index before the first kept record or past the end.
  int Count() const;
  char* At(int Index) const;
  // The logical index of the first record still kept.
  int FirstKept() const { return filtering_ ? discarded_filtered_ : discarded_; }
  // Every kept record, in order (all records, whatever the filter).
  const std::vector<char*>& AllRecords() const { return all_; }
  // The logical index of Record in the list in use, or -1.
  int IndexOf(const char* Record, int Hint) const;

  // Gives back what the last block and the lists hold beyond the records kept (all rows have
  // arrived); the records keep their contents, their addresses may change.
  void Trim();

  // Bytes allocated for records and their lists, for measurements.
  std::size_t AllocatedBytes() const;

 private:
  struct Block;
  char* NewSlot(int ReadBuffer);
  void DiscardAll();
  const std::vector<char*>& InUse() const { return filtering_ ? filtered_ : all_; }

  std::size_t record_size_;
  std::size_t data_size_;
  bool unidirectional_;
  bool filtering_ = false;
  std::vector<std::unique_ptr<Block>> blocks_;
  std::vector<char*> all_;
  std::vector<char*> filtered_;
  int discarded_ = 0;
  int discarded_filtered_ = 0;
};
