// Fetching into the record cache and moving through it: fetch calls against the engine's counters,
// bookmarks, record numbers, counting, unidirectional mode, filtering, AfterFetchRecord and
// refresh.
#include <gtest/gtest.h>

#include "framework/core/date_format.h"
#include "framework/core/ui_hooks.h"
#include "framework/db/data_link.h"
#include "framework/db/data_source.h"
#include "tests/oracle/dataset/e2e/dataset_fixture.h"

namespace {

// Opens record sets on the fixture's table t and checks what fetching into the cache costs and how
// navigation behaves on top of it. StartCounting resets the fixture's execute and fetch counters
// and StartLog its statement log, so each count covers only calls made after the reset. The
// expected counts follow rows arriving in arrays of 25, plus one empty fetch whenever the last
// array came back full. Bookmarks, record numbers, counting, unidirectional mode, filters and the
// AfterFetchRecord handler are each checked against the rows MakeTable created.
TEST_F(DataSetTest, OpeningFetchesOneArrayAndLastTheRest) {
  MakeTable(100);
  auto ds = NewDataSet("select * from t order by id");
  // Without QueryAllRecords the open stops after the first array, so the counts below show
  // fetching on demand.
  ds->SetQueryAllRecords(false);
  StartCounting();
  ds->Open();
  EXPECT_EQ(Executes(), 1u);
  EXPECT_EQ(Fetches(), 1u) << "one execute and one fetch";
  EXPECT_EQ(ds->CachedRecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
  ds->Last();
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 100);
  EXPECT_EQ(Fetches(), 5u) << "arrays 26-50, 51-75, 76-100 and the empty end";
  EXPECT_EQ(ds->RecordCount(), 100);
  // Re-execution gets its first array from the execute call; the refresh fetches back to the
  // record it stood on.
  StartCounting();
  ds->Refresh();
  EXPECT_EQ(Executes(), 1u);
  // Three fetches, 26-50, 51-75 and 76-100; since record 100 is reached, no empty fetch follows.
  EXPECT_EQ(Fetches(), 3u);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 100);
}

TEST_F(DataSetTest, QueryAllRecordsFetchesAtOpen) {
  MakeTable(60);
  auto ds = NewDataSet("select * from t");
  StartCounting();
  ds->Open();
  EXPECT_EQ(ds->CachedRecordCount(), 60);
  // Sixty rows need three arrays, 1-25, 26-50 and 51-60; the short last one ends the fetching
  // without an empty call.
  EXPECT_EQ(Fetches(), 3u);
  EXPECT_EQ(Column(*ds, "ID").size(), 60u);
  EXPECT_EQ(Fetches(), 3u);
}

TEST_F(DataSetTest, ValuesArriveInTheirNativeForms) {
  MakeTable(2);
  auto ds = NewDataSet("select id, name, amount, born from t order by id");
  ds->Open();
  ds->Next();
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "name 2");
  EXPECT_DOUBLE_EQ(ds->FieldByName("AMOUNT")->AsFloat(), 3.0);
  // Only the date part is formatted, so the time of day cannot affect the comparison.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", ds->FieldByName("BORN")->AsDateTime()), "2020-01-03");
}

TEST_F(DataSetTest, BookmarksSurviveRefreshAndAreNeverReused) {
  MakeTable(5);
  auto ds = NewDataSet("select rowid, t.* from t order by id");
  ds->Open();
  ds->MoveBy(2);
  const TBookmark third = ds->Bookmark();
  ds->Refresh();
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 3) << "refresh keeps the position";
  EXPECT_FALSE(ds->BookmarkValid(third)) << "a bookmark never names a record of a later query";
  const TBookmark after = ds->Bookmark();
  EXPECT_NE(after, third);
  ds->First();
  ds->GotoBookmark(after);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 3);
  try {
    ds->GotoBookmark(third);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Bookmark not found (3)"), std::string::npos) << e.what();
  }
  // An empty bookmark equals another empty one and sorts after any real bookmark; since bookmarks
  // are never reused, one taken before the refresh sorts before one taken after it.
  EXPECT_EQ(ds->CompareBookmarks("", ""), 0);
  EXPECT_EQ(ds->CompareBookmarks(after, ""), -1);
  EXPECT_EQ(ds->CompareBookmarks("", after), 1);
  EXPECT_EQ(ds->CompareBookmarks(third, after), -1);
}

TEST_F(DataSetTest, RecNoReachesRecordsNotFetchedYet) {
  MakeTable(60);
  auto ds = NewDataSet("select * from t order by id");
  ds->SetQueryAllRecords(false);
  ds->Open();
  EXPECT_EQ(ds->RecNo(), 1);
  // Record 60 is not cached yet, so setting RecNo fetches forward until it is.
  ds->SetRecNo(60);
  EXPECT_EQ(ds->RecNo(), 60);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 60);
  ds->SetRecNo(10);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 10);
  ds->SetRecNo(61);  // past the end: nothing happens
  EXPECT_EQ(ds->RecNo(), 10);
}

TEST_F(DataSetTest, CountAllRecordsAsksTheServerOnce) {
  MakeTable(40);
  auto ds = NewDataSet("select * from t /* all */ where id > :low order by id");
  ds->DeclareVariable("low", otInteger);
  ds->SetVariable("low", 4);
  ds->SetQueryAllRecords(false);
  ds->SetCountAllRecords(true);
  ds->Open();
  StartLog();
  // The count comes from a wrapped count query, and the second call uses the stored result instead
  // of asking again.
  EXPECT_EQ(ds->RecordCount(), 36);
  EXPECT_EQ(ds->RecordCount(), 36);
  EXPECT_EQ(Logged("select count(*) from ("), 1);
  EXPECT_EQ(Logged("order by"), 0) << "the tail is dropped";
  EXPECT_EQ(ds->CachedRecordCount(), 1) << "the count fetched no rows";
  // A filter counts what passes, not the server's rows.
  ds->SetOnFilterRecord([](TDataSet*, bool& Accept) { Accept = false; });
  ds->SetFiltered(true);
  EXPECT_EQ(ds->RecordCount(), 0);
  // Rows from a cursor variable cannot be counted.
  auto cursor = NewDataSet("begin open :c for select * from t; end;");
  cursor->DeclareVariable("c", otCursor);
  cursor->SetCountAllRecords(true);
  cursor->Open();
  EXPECT_EQ(cursor->FieldCount(), 4);
  EXPECT_THROW(cursor->RecordCount(), EDatabaseError);
}

TEST_F(DataSetTest, CursorVariableSupplyTheRows) {
  MakeTable(30);
  auto ds = NewDataSet("begin open :c for select id, name from t where id <= :n order by id; end;");
  ds->DeclareVariable("c", otCursor);
  ds->DeclareVariable("n", otInteger);
  ds->SetVariable("n", 27);
  ds->Open();
  EXPECT_EQ(ds->RecordCount(), 27);
  ds->Last();
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "name 27");
  ds->SetVariable("n", 3);
  // Refresh re-opens the cursor with n = 3, replacing all 27 cached rows.
  ds->Refresh();
  EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_F(DataSetTest, UnidirectionalKeepsOnlyTheCurrentBlock) {
  MakeTable(60);
  auto ds = NewDataSet("select * from t order by id");
  ds->SetUnidirectional(true);
  std::string shown;
  SetShowMessageHook([&](const std::string& Text) { shown = Text; });
  ds->SetName("Rows");
  ds->Open();
  // 27 moves from ID 1 reach ID 28, which lies in the second array, so the first array's records
  // are no longer cached.
  for (int i = 0; i < 27; ++i) ds->Next();
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 28);
  try {
    // Going back to the start is refused, and the error reaches both the thrown exception and the
    // show-message hook.
    ds->SetRecNo(1);
    ds->First();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Rows: Record 0 not accessible in Unidirectional mode");
  }
  EXPECT_EQ(shown, "Rows: Record 0 not accessible in Unidirectional mode");
  SetShowMessageHook(nullptr);
  // After the move, the cache holds at most two blocks of 26 records.
  EXPECT_LE(ds->CacheBytes(), 2 * 26 * ds->RecordBytesInCache());
  EXPECT_THROW(ds->SetUnidirectional(false), EDatabaseError) << "only while closed";
}

TEST_F(DataSetTest, OnFilterRecordSelectsCachedRecords) {
  MakeTable(10);
  auto ds = NewDataSet("select * from t order by id");
  ds->SetOnFilterRecord(
      [](TDataSet* Set, bool& Accept) { Accept = Set->FieldByName("ID")->AsInteger() % 3 == 0; });
  ds->SetFiltered(true);
  ds->Open();
  // Only IDs divisible by 3 pass, so the walk visits 3, 6 and 9.
  EXPECT_EQ(Column(*ds, "ID"), (std::vector<std::string>{"3", "6", "9"}));
  EXPECT_EQ(ds->RecordCount(), 3);
  ds->SetFiltered(false);
  EXPECT_EQ(ds->RecordCount(), 10);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
}

TEST_F(DataSetTest, AfterFetchRecordStopsPausesAndCancels) {
  MakeTable(30);
  struct Case {
    TAfterFetchRecordAction action;
    bool raise;
    int expected;
  };
  const Case cases[] = {
      {afStop, false, 10}, {afCancel, false, 0}, {afCancel, true, 0}, {afPause, false, 30}};
  for (const Case& c : cases) {
    // The trace value, action times 10 plus the raise flag, tells the two afCancel cases apart.
    SCOPED_TRACE(static_cast<int>(c.action) * 10 + c.raise);
    auto ds = NewDataSet("select * from t order by id");
    std::string shown;
    SetShowMessageHook([&](const std::string& Text) { shown = Text; });
    int calls = 0;
    ds->AfterFetchRecord = [&](TOracleDataSet* Sender, bool, TAfterFetchRecordAction& Action) {
      ++calls;
      // The handler runs once per fetched record, with CurrentIndex on that record's zero-based
      // position.
      EXPECT_EQ(Sender->CurrentIndex(), calls - 1);
      if (calls != 10) return;
      if (c.raise) throw Exception("fetch refused");
      Action = c.action;
    };
    ds->Open();
    if (c.action == afPause) {
      EXPECT_EQ(ds->CachedRecordCount(), 10) << "paused: the rest waits for navigation";
      ds->Last();
    }
    EXPECT_EQ(ds->RecordCount(), c.expected);
    // An exception from the handler is shown through the message hook rather than thrown out of
    // Open.
    EXPECT_EQ(shown, c.raise ? "fetch refused" : "");
    SetShowMessageHook(nullptr);
  }
}

// A link with 20 buffers, like a grid showing 20 rows.
class WindowLink : public TDataLink {
 public:
  WindowLink() { SetBufferCount(20); }
};

TEST_F(DataSetTest, ScrollingAGridWindowFetchesEachArrayOnce) {
  MakeTable(10000);
  auto ds = NewDataSet("select * from t order by id");
  ds->SetQueryAllRecords(false);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  WindowLink link;
  link.SetDataSource(&source);
  StartCounting();
  ds->Open();
  while (!ds->Eof()) ds->MoveBy(20);
  while (!ds->Bof()) ds->MoveBy(-20);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
  // 10000 rows in arrays of 25 make 400 arrays plus the empty end, 401 fetches; scrolling back up
  // adds none.
  EXPECT_EQ(Fetches(), 10000u / 25 + 1) << "every array and the empty end, once";
  EXPECT_EQ(ds->RecordCount(), 10000);
  link.SetDataSource(nullptr);
}

}  // namespace
