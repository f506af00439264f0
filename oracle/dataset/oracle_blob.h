// TOracleBlob and TBlobList: the values of a record's LONG, LONG RAW, CLOB, BLOB and BFILE fields
// (and of string columns shown as memos), kept out of the fixed-size record. A cached record owns
// one list; the record buffers copied from it share that list by reference count, so a buffer
// never points at a list that the cache has already let go. TOracleBlobStream reads and writes one
// value. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/db/blob_stream.h"

class TField;

class TOracleBlob {
 public:
  explicit TOracleBlob(TField* Field) : field_(Field) {}
  TField* Field() const { return field_; }
  // The value's bytes; empty reads as null.
  std::string& Value() { return value_; }
  const std::string& Value() const { return value_; }
  std::int64_t Length() const { return static_cast<std::int64_t>(value_.size()); }

 private:
  TField* field_;
  std::string value_;
};

class TBlobList {
 public:
  // A new list holds one reference, its creator's.
  TBlobList() = default;
  TBlobList(const TBlobList&) = delete;
  TBlobList& operator=(const TBlobList&) = delete;

  void Retain() { ++references_; }
  // Deletes the list with its last reference.
  void Release();

  TOracleBlob* Add(TField* Field);
  int Count() const { return static_cast<int>(items_.size()); }
  TOracleBlob* Items(int Index) const { return items_[static_cast<std::size_t>(Index)].get(); }
  // The item of Field, or nullptr.
  TOracleBlob* BlobByField(const TField* Field) const;
  // Replaces the contents by copies of Source's items (bytes copied, fields kept).
  void Copy(const TBlobList& Source);

 private:
  ~TBlobList() = default;
  int references_ = 1;
  std::vector<std::unique_ptr<TOracleBlob>> items_;
};

// A stream over one TOracleBlob. Writing is allowed unless the mode is bmRead; the set hears of
// writes through TDataSetBlobStream. Without a value (a record without BLOB list) it reads as
// empty and refuses writes.
class TOracleBlobStream : public TDataSetBlobStream {
 public:
  TOracleBlobStream(TField* Field, TOracleBlob* Blob, TBlobStreamMode Mode, bool Reports);
  std::string ClassName() const override { return "TOracleBlobStream"; }

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() const override { return blob_ ? blob_->Length() : 0; }
  void SetSize(std::int64_t NewSize) override;

 private:
  void CheckWritable() const;
  void Changed() {
    if (reports_) ValueChanged();
  }

  TOracleBlob* blob_;
  bool writable_;
  bool reports_;
  std::int64_t position_ = 0;
};
