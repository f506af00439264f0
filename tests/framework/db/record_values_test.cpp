// Adding and filling records from value lists (InsertRecord, AppendRecord, SetFields), the cache
// of lookup fields, and key searches of the in-memory set (SetKey, EditKey, GotoKey, FindKey).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/db/database_error.h"
#include "framework/db/integer_fields.h"
#include "framework/db/string_field.h"
#include "tests/framework/db/db_fixture.h"

namespace {

// Runs f and returns the message of the Exception it throws, or "(no error)" if f returns; other
// exception types are not caught and reach the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

// Walks the set from First to Eof as "ID:NAME" rows, so a null ID gives a row like ":ins"; the
// cursor ends at Eof.
std::vector<std::string> Rows(TDataSet& ds) {
  std::vector<std::string> rows;
  for (ds.First(); !ds.Eof(); ds.Next())
    rows.push_back(ds.FieldByName("ID")->AsString() + ":" + ds.FieldByName("NAME")->AsString());
  return rows;
}

// With 1:r1..3:r3 stored, AppendRecord adds and posts in one call: the whole insert sequence is
// logged before BeforePost, and the set ends in browse on record 4.
TEST(RecordValues, InsertAndAppendPlaceAndPostTheRecord) {
  auto ds = MakeNumberedSet(3);
  EventLog log;
  LogDataSetEvents(*ds, log);
  ds->AppendRecord({9, "app"});
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->RecNo(), 4);
  EXPECT_EQ(log, (EventLog{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                           "AfterScroll", "BeforePost", "AfterPost"}));
  ds->First();
  ds->Next();
  // First then Next makes record 2 current, so the new record takes position 2 and 2:r2 moves
  // down.
  ds->InsertRecord({Variant(), "ins"});  // Unassigned leaves ID null
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_TRUE(ds->FieldByName("ID")->IsNull());
  EXPECT_EQ(Rows(*ds), (std::vector<std::string>{"1:r1", ":ins", "2:r2", "3:r3", "9:app"}));
  ds->AppendRecord({});
  EXPECT_EQ(ds->StoredRecordCount(), 6) << "an empty list adds an empty record";
}

// SetFields assigns by position, ID then NAME, into the current edit buffer; the name is set so
// whole error texts can be compared.
TEST(RecordValues, SetFieldsSkipsNullAndRefusesExtraValues) {
  auto ds = MakeNumberedSet(2);
  ds->SetName("Numbers");
  ds->Edit();
  ds->SetFields({Null(), "renamed"});
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1) << "Null keeps the field's value";
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "renamed");
  EXPECT_EQ(ErrorOf([&] { ds->SetFields({1, "a", "b"}); }), "Numbers: Field index out of range");
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "renamed") << "checked before anything changes";
  ds->Post();
  ds->Last();
  EXPECT_EQ(ErrorOf([&] { ds->SetFields({5}); }), "Numbers: Dataset not in edit or insert mode");
}

// The cases fail at different points: too many values, a string that cannot convert to the integer
// ID, and a null in the required ID. Each must leave browse state, 2 records and the starting
// record current.
TEST(RecordValues, FailedAddLeavesTheSetUnchanged) {
  auto ds = MakeNumberedSet(2);
  ds->FieldByName("ID")->SetRequired(true);
  struct Case {
    std::function<void()> act;
    const char* error;
  };
  const Case cases[] = {
      {[&] {
         ds->AppendRecord({1, "a", "extra"});
       },
       "Numbers: Field index out of range"},
      {[&] { ds->InsertRecord({"abc"}); },
       "Could not convert variant of type (String) into type (Int64)"},
      {[&] {
         ds->AppendRecord({Null(), "x"});
       },
       "Field 'ID' must have a value"},
  };
  for (const Case& c : cases) {
    ds->Last();
    const TBookmark before = ds->Bookmark();
    EXPECT_EQ(ErrorOf(c.act), c.error);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->StoredRecordCount(), 2);
    // A result of 0 means the cursor ends on the record it started from.
    EXPECT_EQ(ds->CompareBookmarks(ds->Bookmark(), before), 0) << c.error;
    ds->FreeBookmark(before);
  }
  EXPECT_EQ(Rows(*ds), (std::vector<std::string>{"1:r1", "2:r2"}));
}

// A set whose LABEL looks up NAME in Names by KEY = ID, through the cache.
struct CachedLookup {
  std::unique_ptr<TMemoryDataSet> names = MakeNumberedSet(3, "Names");
  TComponent owner{nullptr};
  TMemoryDataSet* ds = new TMemoryDataSet(&owner);
  TIntegerField* key = new TIntegerField(&owner);
  TStringField* label = new TStringField(&owner);

  // ds stores only KEY; LABEL maps KEY to Names.ID and returns Names.NAME. LABEL is not attached
  // to ds yet, so each test can change it before SetDataSet.
  CachedLookup() {
    ds->SetName("Orders");
    ds->FieldDefs().Add("KEY", ftInteger);
    key->SetFieldName("KEY");
    key->SetDataSet(ds);
    label->SetFieldName("LABEL");
    label->SetFieldKind(fkLookup);
    label->SetLookupDataSet(names.get());
    label->SetKeyFields("KEY");
    label->SetLookupKeyFields("ID");
    label->SetLookupResultField("NAME");
    label->SetLookupCache(true);
  }
  // Each one-value list fills only KEY; First puts the cursor back on the first key.
  void AddKeys(std::initializer_list<Variant> keys) {
    for (const Variant& k : keys) ds->AppendRecord({k});
    ds->First();
  }
};

// Opening ds loads the cache from Names (3 entries) without moving Names off its last record;
// later edits to Names show only after RefreshLookupList.
TEST(LookupCache, FilledOnOpenAndOnlyChangedByRefresh) {
  CachedLookup t;
  t.label->SetDataSet(t.ds);
  t.names->Last();
  t.ds->Open();
  ASSERT_NE(t.label->LookupList(), nullptr);
  EXPECT_EQ(t.label->LookupList()->Count(), 3);
  EXPECT_EQ(t.names->FieldByName("ID")->AsInteger(), 3) << "the lookup set keeps its position";
  t.AddKeys({2, Null(), 7});
  EXPECT_EQ(t.label->AsString(), "r2");

  // ID 2 is renamed "two" and Names is closed, so only a cache reload can show the new name.
  t.names->Locate("ID", 2, {});
  t.names->Edit();
  t.names->FieldByName("NAME")->SetAsString("two");
  t.names->Post();
  t.names->Close();
  t.ds->Refresh();
  EXPECT_EQ(t.label->AsString(), "r2") << "values come from the cache, not the closed set";
  t.ds->Next();
  EXPECT_TRUE(t.label->IsNull()) << "null key";
  t.ds->Next();
  EXPECT_TRUE(t.label->IsNull()) << "key missing from the cache";

  // The reload reopens Names, and record 1 (key 2) then reads "two".
  t.label->RefreshLookupList();
  EXPECT_TRUE(t.names->Active()) << "refreshing opens the lookup set";
  t.ds->First();
  EXPECT_EQ(t.label->AsString(), "two");
  EXPECT_EQ(ErrorOf([&] { t.label->SetLookupCache(false); }),
            "Orders: Cannot perform this operation on an open dataset");
  t.ds->Close();
}

// Keys "KEY;KNAME" match "ID;NAME" field by field: (3, "r3") finds Names row 3 and returns its ID,
// while (3, "r2") matches no row and reads null.
TEST(LookupCache, SeveralKeyFieldsAndIncompleteInformation) {
  CachedLookup t;
  t.ds->FieldDefs().Add("KNAME", ftString, 10);
  auto* kname = new TStringField(&t.owner);
  kname->SetFieldName("KNAME");
  kname->SetDataSet(t.ds);
  t.label->SetDataSet(t.ds);
  t.label->SetKeyFields("KEY;KNAME");
  t.label->SetLookupKeyFields("ID;NAME");
  t.label->SetLookupResultField("ID");
  t.ds->Open();
  t.ds->AppendRecord({3, "r3"});
  t.ds->AppendRecord({3, "r2"});
  t.ds->First();
  EXPECT_EQ(t.label->AsString(), "3");
  t.ds->Next();
  EXPECT_TRUE(t.label->IsNull());
  t.ds->Close();

  // With no result field the lookup is incomplete, and RefreshLookupList reports it with the names
  // of ds and of the field.
  t.label->SetLookupResultField("");
  EXPECT_EQ(ErrorOf([&] { t.label->RefreshLookupList(); }),
            "Orders: Lookup information for field 'LABEL' is incomplete");
}

}  // namespace

namespace {

// Numbers 1..5 with NAME r1..r5, keyed by NAME;ID, with a link logging what it sees.
struct Keyed {
  EventLog log;
  std::unique_ptr<TMemoryDataSet> ds = MakeNumberedSet(5);
  TDataSource source{nullptr};
  RecordingLink link{"L", &log};

  Keyed() {
    // Key values are given in index order: NAME first, then ID.
    ds->SetIndexFieldNames("NAME;ID");
    source.SetDataSet(ds.get());
    link.SetDataSource(&source);
    LogDataSetEvents(*ds, log);
    log.clear();
  }
  // The body runs before members are destroyed, so the link detaches while source and ds still
  // exist.
  ~Keyed() { link.SetDataSource(nullptr); }
  int Id() { return ds->FieldByName("ID")->AsInteger(); }
};

// In dsSetKey, field reads and writes go to a key buffer, not a record; GotoKey searches with it,
// returns to browse and moves only on a match.
TEST(KeySearch, SetKeyFillsTheKeyAndGotoKeyMoves) {
  Keyed t;
  t.ds->SetKey();
  EXPECT_EQ(t.ds->State(), dsSetKey);
  EXPECT_TRUE(t.ds->FieldByName("NAME")->IsNull()) << "reads show the empty key";
  t.ds->FieldByName("NAME")->SetAsString("r4");
  t.ds->FieldByName("ID")->SetAsInteger(4);
  EXPECT_TRUE(t.ds->GotoKey());
  EXPECT_EQ(t.ds->State(), dsBrowse);
  EXPECT_EQ(t.Id(), 4);
  EXPECT_EQ(t.ds->StoredRecordCount(), 5) << "the key never becomes a record";
  // Key assignments reach the link as Record(field); GotoKey asks for UpdateData and reports the
  // return to browse as Editing before scrolling.
  EXPECT_EQ(t.log, (EventLog{"L:CheckBrowse", "L:Editing", "L:Record(NAME)", "L:Record(ID)",
                             "L:CheckBrowse", "L:UpdateData", "L:Editing", "BeforeScroll",
                             "L:Changed", "AfterScroll"}));

  // EditKey re-enters key state with the last key, unlike SetKey, which starts empty; Cancel
  // undoes only the edits made since then.
  t.ds->EditKey();
  EXPECT_EQ(t.ds->FieldByName("NAME")->AsString(), "r4") << "EditKey keeps the last key";
  t.ds->FieldByName("ID")->SetAsInteger(5);
  t.ds->Cancel();
  t.ds->EditKey();
  EXPECT_EQ(t.ds->FieldByName("ID")->AsInteger(), 4) << "Cancel restores the previous key";
  t.ds->FieldByName("ID")->SetAsInteger(2);
  t.ds->First();  // leaving the key state by moving keeps the edited key
  EXPECT_FALSE(t.ds->GotoKey()) << "r4 with ID 2 does not exist";
  EXPECT_EQ(t.Id(), 1) << "a failed search does not move";
}

// The cases share one cursor, so each miss leaves it where the last hit put it, on ID 5.
TEST(KeySearch, FindKeyWithPartialAndMissingKeys) {
  Keyed t;
  struct Case {
    std::vector<Variant> key;
    bool found;
    int id;  // where the cursor is afterwards
  };
  const Case cases[] = {
      {{"r3"}, true, 3},      // first key field only
      {{"r5", 5}, true, 5},   // full key
      {{"r5", 4}, false, 5},  // no such row: no move
      {{"R2"}, false, 5},     // exact comparison
      {{Null()}, false, 5},   // a null key matches only null values
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.ds->FindKey(c.key), c.found);
    EXPECT_EQ(t.ds->State(), dsBrowse);
    EXPECT_EQ(t.Id(), c.id);
  }
  EXPECT_EQ(t.ds->KeyFieldCount(), 1);
  EXPECT_EQ(ErrorOf([&] { t.ds->FindKey({"r1", 1, 0}); }), "Numbers: Field index out of range");
  t.ds->SetIndexFieldNames("");
  EXPECT_EQ(ErrorOf([&] { t.ds->SetKey(); }), "Numbers: No index currently active");
  EXPECT_EQ(t.ds->State(), dsBrowse);
  // SetIndexFieldNames accepts the unknown name; the error comes only at FindKey.
  t.ds->SetIndexFieldNames("nope");
  EXPECT_EQ(ErrorOf([&] { t.ds->FindKey({1}); }), "Numbers: Field 'nope' not found");
}

}  // namespace
