// SearchRecord, Locate and Lookup on a record set: the options, empty values, dates, rowids, and
// fetching only as far as the first match.
#include <gtest/gtest.h>

#include "framework/core/date_format.h"
#include "tests/oracle/dataset/e2e/dataset_fixture.h"

namespace {

// Five rows with names differing only in case, two times on the same day, a row whose NAME, BORN
// and AMOUNT are null, and an amount of 2 twice; ds_ is open on them in id order with the rowid
// selected.
class RecordSearchTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    Run("create table f (id number(9), name varchar2(30), born date, amount number(10,2))");
    const char* rows[] = {
        "1, 'Main.cpp', to_date('2026-01-05 10:00', 'yyyy-mm-dd hh24:mi'), 1.5",
        "2, 'main.h', to_date('2026-01-05 00:00', 'yyyy-mm-dd hh24:mi'), 2",
        "3, 'README', to_date('2026-02-01 12:30', 'yyyy-mm-dd hh24:mi'), null",
        "4, null, null, 2",
        "5, 'main.cpp.bak', to_date('2026-03-01', 'yyyy-mm-dd'), 3.25",
    };
    for (const char* row : rows) Run(std::string("insert into f values (") + row + ")");
    ds_ = NewDataSet("select rowid, f.* from f order by id");
    ds_->Open();
  }
  // The data set is released before the base fixture's own teardown runs.
  void TearDown() override {
    ds_.reset();
    DataSetTest::TearDown();
  }
  // Id of the current record, used to see where a search left the set.
  int Id() { return ds_->FieldByName("ID")->AsInteger(); }
  std::unique_ptr<TOracleDataSet> ds_;
};

TEST_F(RecordSearchTest, OptionsTable) {
  struct Case {
    const char* fields;
    Variant values;
    TSearchRecordOptions options;
    int start;  // record to stand on first
    int found;  // id, or 0 for none
  };
  // Midnight of the day, so a full comparison matches only id 2, while soDateOnly also takes id 1
  // at 10:00.
  const TDateTime jan5 = EncodeDate(2026, 1, 5);
  // Without soFromFirst or soFromLast the search starts after the current record: from id 1,
  // "*.cpp*" skips Main.cpp and finds main.cpp.bak, and soFromCurrent from id 2 finds the next
  // amount of 2 at id 4. The prefix "main" finds id 2 because matching is case-sensitive and id 1
  // is Main.cpp. Null and the empty string both match id 4's null name. soBackward from id 5
  // passes the null and README rows to reach main.h.
  const Case cases[] = {
      {"NAME", Variant("main.h"), {soFromFirst}, 5, 2},
      {"NAME", Variant("MAIN.CPP"), {soFromFirst}, 5, 0},
      {"NAME", Variant("MAIN.CPP"), {soFromFirst, soCaseInsensitive}, 5, 1},
      {"NAME", Variant("main"), {soFromFirst, soPrefixMatch}, 1, 2},
      {"NAME", Variant("main.cpp"), {soFromCurrent}, 1, 0},
      {"NAME", Variant("*.cpp*"), {soWildcards}, 1, 5},
      {"NAME", Variant("m*.?"), {soFromFirst, soWildcards, soCaseInsensitive}, 1, 2},
      {"NAME", Variant("main*"), {soFromLast, soWildcards}, 1, 5},
      {"NAME", Variant("main*"), {soBackward, soWildcards}, 5, 2},
      {"NAME", Null(), {soFromFirst}, 1, 4},
      {"NAME", Variant(""), {soFromFirst}, 1, 4},
      {"AMOUNT", Variant(2), {soFromFirst}, 1, 2},
      {"AMOUNT", Variant(2), {soFromCurrent}, 2, 4},
      {"ID;AMOUNT", VarArrayOf({Variant(4), Variant(2)}), {soFromFirst}, 1, 4},
      {"BORN", VarFromDateTime(jan5), {soFromFirst}, 1, 2},
      {"BORN", VarFromDateTime(jan5), {soFromFirst, soDateOnly}, 3, 1},
      {"BORN", Variant(FormatDateTime("ddddd", jan5)), {soFromFirst, soDateOnly}, 3, 1},
  };
  for (const Case& c : cases) {
    // Index of the case, taken from its address within the array.
    SCOPED_TRACE(std::string(c.fields) + ", case " + std::to_string(&c - cases));
    // Each case starts from its own record, so none depends on where the previous one left the
    // set.
    ASSERT_TRUE(ds_->Locate("ID", c.start, {}));
    EXPECT_EQ(ds_->SearchRecord(c.fields, c.values, c.options), c.found != 0);
    EXPECT_EQ(Id(), c.found ? c.found : c.start) << "not found: the set stays where it was";
  }
}

TEST_F(RecordSearchTest, StayLookupLocateAndRowIds) {
  // soStay reports the match but leaves the set on id 1, where Open put it.
  ASSERT_TRUE(ds_->SearchRecord("NAME", Variant("README"), {soFromFirst, soStay}));
  EXPECT_EQ(Id(), 1) << "soStay";
  EXPECT_EQ(ds_->Lookup("NAME", Variant("README"), "ID").AsInteger(), 3);
  // Several result fields come back as an array whose elements follow the order of the field list.
  const Variant both = ds_->Lookup("ID", 5, "NAME;AMOUNT");
  EXPECT_EQ(both.GetElement(0).AsString(), "main.cpp.bak");
  EXPECT_DOUBLE_EQ(both.GetElement(1).AsDouble(), 3.25);
  EXPECT_TRUE(ds_->Lookup("ID", 42, "NAME").IsNull());
  EXPECT_EQ(Id(), 1) << "Lookup never moves";
  EXPECT_TRUE(ds_->Locate("NAME", Variant("main.CPP"), {loCaseInsensitive}));
  EXPECT_EQ(Id(), 1);
  EXPECT_TRUE(ds_->Locate("NAME", Variant("READ"), {loPartialKey}));
  EXPECT_EQ(Id(), 3);
  EXPECT_FALSE(ds_->Locate("NAME", Variant("nothing"), {}));
  EXPECT_EQ(Id(), 3);
  // The rowid is read by a separate query and searched for as text in the data set's rowid column.
  const std::string rowid = Text("select rowid from f where id = 4");
  EXPECT_TRUE(ds_->SearchRecord("rowid", Variant(rowid), {soFromFirst}));
  EXPECT_EQ(Id(), 4);
}

// Messages start with the data set's name, which is why it is given one first.
TEST_F(RecordSearchTest, ErrorsSayWhatIsWrong) {
  ds_->SetName("Files");
  // Runs Action and returns the text of the exception it throws, or "no error".
  auto message = [&](auto Action) {
    try {
      Action();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] {
              ds_->SearchRecord("ID", 1, {soFromFirst, soFromLast});
            }),
            "Files.SearchRecord options invalid");
  EXPECT_EQ(message([&] { ds_->SearchRecord("ID;NAME", 1, {}); }),
            "Files.SearchRecord: number of fields and values do not match");
  // An unknown field's name appears in the message.
  EXPECT_NE(message([&] { ds_->SearchRecord("NOPE", 1, {}); }).find("NOPE"), std::string::npos);
  // This set has no rowid in its select list.
  auto plain = NewDataSet("select id from f");
  plain->Open();
  EXPECT_EQ(message([&] { plain->SearchRecord("ROWID", Variant("x"), {}); }),
            "You cannot search a rowid if it is not included in the select list");
}

// With QueryAllRecords off, Open fetches only the first batch; the counter then shows Locate
// fetching more batches only until id 60 appears, two batches of 25 after the first.
TEST_F(RecordSearchTest, LocateFetchesOnlyUpToTheMatch) {
  MakeTable(1000);
  auto big = NewDataSet("select * from t order by id");
  big->SetQueryAllRecords(false);
  big->Open();
  StartCounting();
  EXPECT_TRUE(big->Locate("ID", 60, {}));
  EXPECT_EQ(big->FieldByName("ID")->AsInteger(), 60);
  EXPECT_EQ(Fetches(), 2u) << "rows 26-50 and 51-75";
  // The cache holds exactly the 60 records up to the match.
  EXPECT_EQ(big->CachedRecordCount(), 60);
  StartCounting();
  // A miss reads to the end of the result and leaves the set on the record it was on.
  EXPECT_FALSE(big->Locate("ID", 5000, {}));
  EXPECT_EQ(big->FieldByName("ID")->AsInteger(), 60);
  EXPECT_EQ(big->CachedRecordCount(), 1000) << "a miss reads to the end";
}

}  // namespace
