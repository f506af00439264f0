// Memo and BLOB fields show their contents: LONG, LONG RAW, CLOB and BLOB values are read into the
// record's BLOB list when the row is fetched and read back through the record set's streams; the
// lists stay valid for the buffers that share them whatever the cache lets go.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/db/blob_fields.h"
#include "oracle/dataset/oracle_blob.h"
#include "tests/oracle/dataset/e2e/dataset_fixture.h"

namespace {

// Sizes the string from the stream's Size and reads it in one call; a zero-size value gives an
// empty string.
std::string ReadAll(TOracleDataSet& DataSet, const std::string& Field) {
  auto stream = DataSet.CreateBlobStream(DataSet.FieldByName(Field), bmRead);
  std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
  stream->Read(bytes.data(), stream->Size());
  return bytes;
}

TEST_F(DataSetTest, LobAndLongValuesReadThroughStreams) {
  Run("create table docs (id number(9), c clob, b blob, l long)");
  Run("create table raws (id number(9), r long raw)");
  const std::string text(70000, 'x');
  // Oracle string literals cannot hold 70000 characters, so the LONG value is bound as an otLong
  // variable.
  auto insert = NewQuery("insert into docs values (1, 'short clob', hextoraw('010002'), :l)");
  insert->DeclareVariable("l", otLong);
  insert->SetVariable("l", Variant(text));
  insert->Execute();
  // Row 2 holds a null CLOB, an empty BLOB and a null LONG; all three are read as null below.
  Run("insert into docs values (2, null, empty_blob(), null)");
  Run("insert into raws values (1, hextoraw('00FF10'))");
  auto ds = NewDataSet("select * from docs order by id");
  ds->Open();
  EXPECT_EQ(ReadAll(*ds, "C"), "short clob");
  // The same value is checked through the stream and through AsString.
  EXPECT_EQ(ds->FieldByName("C")->AsString(), "short clob");
  EXPECT_EQ(ReadAll(*ds, "B"), std::string("\x01\x00\x02", 3));
  EXPECT_EQ(ReadAll(*ds, "L"), text);
  ds->Next();
  EXPECT_TRUE(ds->FieldByName("C")->IsNull());
  EXPECT_TRUE(ds->FieldByName("B")->IsNull()) << "an empty LOB reads as null";
  EXPECT_TRUE(ds->FieldByName("L")->IsNull());
  auto raws = NewDataSet("select r from raws");
  raws->Open();
  EXPECT_EQ(ReadAll(*raws, "R"), std::string("\x00\xff\x10", 3));
  // Writing needs edit or insert state.
  EXPECT_THROW(ds->CreateBlobStream(ds->FieldByName("C"), bmWrite), EDatabaseError);
}

TEST_F(DataSetTest, BFileValuesAreReadWhole) {
  // Seven bytes, including a NUL and CR LF, written in binary mode so that reading them back shows
  // the BFILE is read whole and unchanged.
  std::ofstream(dir_.File("data.bin"), std::ios::binary) << std::string("\x00file\r\n", 7);
  {
    // The admin session only exists inside this block, long enough to create the directory and
    // grant SCOTT read access to it.
    TOracleSession admin(nullptr);
    Connect(admin, "SYSTEM", "manager");
    Exec(admin, "CREATE DIRECTORY files AS '" + dir_.Path().string() + "'");
    Exec(admin, "GRANT READ ON DIRECTORY files TO scott");
  }
  auto ds = NewDataSet("select bfilename('FILES', 'data.bin') f from dual");
  ds->Open();
  EXPECT_EQ(ds->FieldByName("F")->DataType(), ftOraBlob);
  EXPECT_EQ(ReadAll(*ds, "F"), std::string("\x00file\r\n", 7));
}

TEST_F(DataSetTest, StringColumnsShownAsMemosKeepTheirText) {
  Run("create table notes (n varchar2(300))");
  Run("insert into notes values (rpad('n', 250, 'n') || '   ')");
  // A limit of 100 is below the column's 300, so the column becomes a memo; trimming removes the
  // three trailing spaces, which leaves 250 'n'.
  session_.Preferences()->SetMaxStringFieldSize(100);
  session_.Preferences()->SetTrimStringFields(true);
  auto ds = NewDataSet("select n from notes");
  ds->Open();
  EXPECT_EQ(ds->FieldByName("N")->DataType(), ftMemo);
  EXPECT_EQ(ds->FieldByName("N")->AsString(), std::string(250, 'n'));
}

TEST_F(DataSetTest, BuffersKeepTheirBlobListsWhenTheCacheLetsGo) {
  Run("create table docs (id number(9), c clob)");
  Run("insert into docs values (1, 'one')");
  Run("insert into docs values (2, 'two')");
  auto ds = NewDataSet("select * from docs order by id");
  ds->Open();
  // The stream is opened on row 1 before the refresh, so it holds the old value while the field
  // shows the new one.
  auto stream = ds->CreateBlobStream(ds->FieldByName("C"), bmRead);
  // Re-querying empties the cache under the active buffer and the open stream.
  Run("update docs set c = 'uno' where id = 1");
  ds->Refresh();
  std::string bytes(3, '\0');
  stream->Read(bytes.data(), 3);
  EXPECT_EQ(bytes, "one") << "the stream reads the value it was opened on";
  EXPECT_EQ(ds->FieldByName("C")->AsString(), "uno");
  stream.reset();
  ds->Close();
}

TEST_F(DataSetTest, EditedBlobValuesBecomeTheRecordsOnPost) {
  Run("create table docs (id number(9), c clob)");
  Run("insert into docs values (1, 'one')");
  auto ds = NewDataSet("select rowid, docs.* from docs");
  // The handler marks every change as applied, so the posts below test what the record keeps.
  ds->OnApplyRecord = [](TOracleDataSet*, char, bool& Applied, std::string&) { Applied = true; };
  ds->Open();
  ds->Edit();
  {
    auto stream = ds->CreateBlobStream(ds->FieldByName("C"), bmReadWrite);
    // Seeking to the end makes the write append: "one" plus " more".
    stream->Seek(0, soEnd);
    stream->Write(" more", 5);
  }
  EXPECT_EQ(ds->FieldByName("C")->AsString(), "one more");
  ds->Post();
  EXPECT_EQ(ds->FieldByName("C")->AsString(), "one more");
  ds->Edit();
  // The stream is destroyed at once with nothing written, which leaves the value empty, and an
  // empty value reads as null after Post.
  ds->CreateBlobStream(ds->FieldByName("C"), bmWrite);  // writes nothing: empty
  ds->Post();
  EXPECT_TRUE(ds->FieldByName("C")->IsNull());
  ds->Edit();
  static_cast<TBlobField*>(ds->FieldByName("C"))->SetAsString("again");
  // Cancel brings back the null value that was posted before the edit.
  ds->Cancel();
  EXPECT_TRUE(ds->FieldByName("C")->IsNull()) << "a cancelled edit leaves the record as it was";
}

}  // namespace
