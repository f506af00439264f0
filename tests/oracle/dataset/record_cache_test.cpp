// The record cache and the record layout's counted references: block growth, unidirectional
// discarding with logical indexes, the filtered list, and that no record or buffer ever holds a
// BLOB list or rowid copy that was freed.
#include <gtest/gtest.h>

#include <cstring>

#include "oracle/dataset/oracle_blob.h"
#include "oracle/dataset/record_data_list.h"
#include "oracle/dataset/record_layout.h"

namespace {

constexpr std::size_t kData = 8;
const std::size_t kRecord = RecordBytes(kData, 0);

int& Id(char* Record) { return *reinterpret_cast<int*>(DataOf(Record)); }

TEST(RecordCacheTest, BlocksGrowWithTheCacheAndRecordsStayZeroFilled) {
  TRecordDataList cache(kRecord, kData, false);
  for (int i = 0; i < 1000; ++i) {
    char* record = cache.Append(25);
    EXPECT_EQ(Id(record), 0);
    EXPECT_EQ(HeaderOf(record)->DataSize, kData);
    Id(record) = i;
  }
  EXPECT_EQ(cache.Count(), 1000);
  EXPECT_EQ(Id(cache.At(999)), 999);
  EXPECT_EQ(cache.At(1000), nullptr);
  // Blocks of 26, 26, 26, 39, 58, 87, 130, 195, 292, 438: at most half again the records kept.
  EXPECT_LE(cache.AllocatedBytes(), 1000 * (kRecord + 2 * sizeof(char*)) * 3 / 2);
  EXPECT_EQ(kRecord % alignof(TRecordHeader), 0u);
  // Once every row is in, the reserve goes back and the records keep their values.
  cache.Trim();
  EXPECT_EQ(cache.AllocatedBytes(), 1000 * (kRecord + sizeof(char*)));
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Id(cache.At(i)), i);
  Id(cache.Append(25)) = 1000;
  EXPECT_EQ(Id(cache.At(1000)), 1000);
}

TEST(RecordCacheTest, UnidirectionalKeepsCountingFromTheFirstRow) {
  TRecordDataList cache(kRecord, kData, true);
  for (int i = 0; i < 27; ++i) Id(cache.Append(25)) = i;
  EXPECT_EQ(cache.Count(), 27);
  EXPECT_EQ(cache.FirstKept(), 26);
  EXPECT_EQ(cache.At(0), nullptr);
  EXPECT_EQ(Id(cache.At(26)), 26);
  EXPECT_LT(cache.AllocatedBytes(), 2 * 26 * kRecord) << "one block kept";
}

TEST(RecordCacheTest, FilteredInsertsGoBeforeTheRecordTheyDisplace) {
  TRecordDataList cache(kRecord, kData, false);
  for (int i = 0; i < 6; ++i) Id(cache.Append(5)) = i;
  cache.SetFiltering(true);
  cache.Refilter([](char* Record) { return Id(Record) % 2 == 1; });  // 1, 3, 5
  EXPECT_EQ(cache.Count(), 3);
  Id(cache.Insert(1, 5)) = 100;  // before 3
  EXPECT_EQ(Id(cache.At(1)), 100);
  cache.SetFiltering(false);
  std::vector<int> all;
  for (int i = 0; i < cache.Count(); ++i) all.push_back(Id(cache.At(i)));
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 100, 3, 4, 5}));
  cache.Remove(3);
  EXPECT_EQ(Id(cache.At(3)), 3);
}

TEST(RecordLayoutTest, BuffersHoldTheirReferencesPastTheCache) {
  const int rowids = RowIdAllocations();
  auto buffer = std::make_unique<char[]>(kRecord);
  std::memset(buffer.get(), 0, kRecord);
  {
    TRecordDataList cache(kRecord, kData, false);
    char* record = cache.Append(5);
    SetRecordRowId(record, "AAAAAAAAAAAAAAAAAAAAAAAA.0001");  // out of line
    auto* blobs = new TBlobList;
    blobs->Add(nullptr)->Value() = "kept";
    SetRecordBlobs(record, blobs);
    blobs->Release();
    CopyRecord(buffer.get(), record, kRecord);
    EXPECT_EQ(RowIdAllocations(), rowids + 1);
  }  // the cache lets its records go
  EXPECT_EQ(RecordRowId(buffer.get()), "AAAAAAAAAAAAAAAAAAAAAAAA.0001");
  EXPECT_EQ(HeaderOf(buffer.get())->Blobs->Items(0)->Value(), "kept");
  ReleaseRecordReferences(buffer.get());
  EXPECT_EQ(RowIdAllocations(), rowids);
  EXPECT_NO_THROW(CheckRowIdAllocations());
  // Short rowids stay inline.
  SetRecordRowId(buffer.get(), "AAABBBCCC");
  EXPECT_EQ(RowIdAllocations(), rowids);
  EXPECT_EQ(RecordRowId(buffer.get()), "AAABBBCCC");
}

}  // namespace
