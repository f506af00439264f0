// TDataSet behaviour beyond the window script: opening and closing, the data source's view of the
// state, errors of editing operations, error events, bookmarks, counting and searching.
#include <gtest/gtest.h>

#include "framework/core/component_loader.h"
#include "framework/db/database_error.h"
#include "tests/framework/db/db_fixture.h"

namespace {

// Bundles an open numbered set, a source on it and one recording link, all writing into one shared
// log, so each test can compare a single ordered list of the set's events and the link's
// callbacks.
struct Linked {
  // Declared first, so it is built before the link, which is given its address.
  EventLog log;
  std::unique_ptr<TMemoryDataSet> ds;
  TDataSource source{nullptr};
  RecordingLink link{"L", &log};

  // The set is filled before LogDataSetEvents runs, so its appends never reach the log. The clear
  // then removes the link's own activation entry, and each test starts with an empty log.
  explicit Linked(int records) : ds(MakeNumberedSet(records)) {
    source.SetDataSet(ds.get());
    link.SetDataSource(&source);
    LogDataSetEvents(*ds, log);
    log.clear();
  }
  // Detaches the link from the source in the destructor body, which runs before any member is
  // destroyed.
  ~Linked() { link.SetDataSource(nullptr); }
  TField* Id() { return ds->FieldByName("ID"); }
};

// The expected order has the link hearing of the change first, then the source's OnStateChange,
// and AfterClose or AfterOpen last. After reopening, the cursor stands on the first record: ID 1,
// with Bof true and Eof false.
TEST(DataSetOpenClose, EventsAndLinkActivation) {
  Linked t(3);
  t.source.OnStateChange = [&](TObject*) {
    t.log.push_back(std::string("State:") + DataSetStateName(t.source.State()));
  };
  t.ds->Close();
  EXPECT_EQ(t.log, (EventLog{"BeforeClose", "L:Active", "State:dsInactive", "AfterClose"}));
  EXPECT_FALSE(t.link.Active());
  EXPECT_EQ(t.ds->FieldCount(), 0) << "default fields go with the cursor";
  t.log.clear();
  t.ds->Open();
  EXPECT_EQ(t.log, (EventLog{"BeforeOpen", "L:Active", "State:dsBrowse", "AfterOpen"}));
  EXPECT_EQ(t.Id()->AsInteger(), 1);
  EXPECT_TRUE(t.ds->Bof());
  EXPECT_FALSE(t.ds->Eof());
}

// While the source is disabled, the link stays inactive and the source reports dsInactive even
// though the set is open, and scrolling fires only the set's own events. Next moves from ID 1 to
// ID 2. Re-enabling the source then activates the link, whose 5-buffer window holds all 3 records
// with the current one at index 1.
TEST(DataSetOpenClose, DisabledSourceKeepsLinksInactive) {
  Linked t(3);
  t.link.SetBufferCount(5);
  t.source.SetEnabled(false);
  EXPECT_FALSE(t.link.Active());
  EXPECT_EQ(t.source.State(), dsInactive);
  t.log.clear();
  t.ds->Next();
  EXPECT_EQ(t.log, (EventLog{"BeforeScroll", "AfterScroll"}));
  t.source.SetEnabled(true);
  EXPECT_TRUE(t.link.Active());
  EXPECT_EQ(t.link.ActiveRecord(), 1);
  EXPECT_EQ(t.link.RecordCount(), 3);
}

// Opening with a ftCursor definition throws. The test expects the set to end inactive in
// dsInactive, with no partly open state left behind.
TEST(DataSetOpenClose, FailedOpenLeavesTheSetClosed) {
  TMemoryDataSet ds(nullptr);
  ds.FieldDefs().Add("ID", ftInteger);
  ds.BeforeOpen = [](TDataSet*) {};
  ds.AfterOpen = [](TDataSet*) {};
  ds.FieldDefs().Add("BAD", ftCursor);
  EXPECT_THROW(ds.Open(), EDatabaseError);
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.State(), dsInactive);
}

// A control that cannot work with the set it is given: its link throws when it becomes active.
class RefusingLink : public RecordingLink {
 public:
  RefusingLink(std::string Name, EventLog* Log, std::string Why)
      : RecordingLink(std::move(Name), Log), why_(std::move(Why)) {}

 protected:
  // Logs first, so a refusing link still leaves its Active entry. It throws only when becoming
  // active, so the later notice that it is inactive again passes without error.
  void ActiveChanged() override {
    RecordingLink::ActiveChanged();
    if (Active()) DatabaseError(why_);
  }

 private:
  std::string why_;
};

// Two refusing links and one plain link share the first source, and a fourth link sits on a second
// source over the same set. The expected log shows every link told despite the errors and
// AfterOpen still fired. Only the first error message reaches the caller.
TEST(DataSetOpenClose, LinkErrorWhileOpeningIsRaisedAfterEveryLinkWasTold) {
  Linked t(3);
  RefusingLink grid("Grid", &t.log, "grid refuses");
  RefusingLink edit("Edit", &t.log, "edit refuses");
  RecordingLink after("After", &t.log);
  TDataSource second(nullptr);
  RecordingLink other("Other", &t.log);
  second.SetDataSet(t.ds.get());
  // Attaching the links while the set is closed means each of them first becomes active during the
  // Open below.
  t.ds->Close();
  grid.SetDataSource(&t.source);
  edit.SetDataSource(&t.source);
  after.SetDataSource(&t.source);
  other.SetDataSource(&second);
  grid.SetBufferCount(5);
  t.source.OnStateChange = [&](TObject*) { t.log.push_back("State"); };
  t.log.clear();

  try {
    t.ds->Open();
    FAIL() << "the link's error was swallowed";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "grid refuses") << "the first error";
  }
  // A refusing link is told twice: active, then (after it threw) inactive again.
  EXPECT_EQ(t.log, (EventLog{"BeforeOpen", "L:Active", "Grid:Active", "Grid:Active", "Edit:Active",
                             "Edit:Active", "After:Active", "State", "Other:Active", "AfterOpen"}));
  EXPECT_TRUE(t.ds->Active()) << "the set stays open";
  EXPECT_EQ(t.ds->State(), dsBrowse);
  EXPECT_EQ(t.source.State(), dsBrowse);
  // The links that accepted stay active, including the one on the second source, while the
  // refusing grid is left inactive.
  EXPECT_TRUE(t.link.Active() && after.Active() && other.Active());
  EXPECT_FALSE(grid.Active());
  EXPECT_TRUE(grid.Refused() && edit.Refused());
  EXPECT_EQ(t.ds->BufferCount(), 5) << "the window still serves every attached link";

  t.log.clear();
  t.ds->Edit();  // a refused link is not asked again at every state change
  EXPECT_TRUE(t.link.Editing());
  EXPECT_FALSE(grid.Editing());
  t.ds->Cancel();

  // Closing clears the refusals, so reopening makes grid refuse again and Open throws. The
  // remaining links are then detached by hand before these locals are destroyed.
  t.ds->Close();
  EXPECT_FALSE(grid.Refused()) << "closing forgets the refusal";
  EXPECT_THROW(t.ds->Open(), EDatabaseError) << "and the next open asks again";
  edit.SetDataSource(nullptr);
  grid.SetDataSource(nullptr);
  after.SetDataSource(nullptr);
  other.SetDataSource(nullptr);
}

// Each case builds a fresh set and, when link_buffers > 0, a link. Append always leaves Eof true,
// and Bof is true only for an empty set. Insert on 3 records leaves both false.
TEST(DataSetOpenClose, BofAndEofTogetherOnlyForAnEmptySet) {
  struct Case {
    int records;
    int link_buffers;  // 0: no link
    bool append;       // else Insert
    bool bof, eof;
  };
  // Reading one case: {3, 5, true, false, true} means 3 records, a link with 5 buffers and Append,
  // expecting Bof false and Eof true.
  const Case cases[] = {
      {3, 0, true, false, true},   {3, 1, true, false, true}, {3, 5, true, false, true},
      {1, 1, true, false, true},   {0, 1, true, true, true},  {0, 5, true, true, true},
      {3, 1, false, false, false}, {0, 1, false, true, true},
  };
  for (const Case& c : cases) {
    auto ds = MakeNumberedSet(c.records);
    TDataSource source(nullptr);
    EventLog log;
    RecordingLink link("L", &log);
    source.SetDataSet(ds.get());
    if (c.link_buffers > 0) {
      link.SetBufferCount(c.link_buffers);
      link.SetDataSource(&source);
    }
    if (c.append)
      ds->Append();
    else
      ds->Insert();
    EXPECT_EQ(ds->Bof(), c.bof) << c.records << " records, " << c.link_buffers << " buffers";
    EXPECT_EQ(ds->Eof(), c.eof) << c.records << " records, " << c.link_buffers << " buffers";
    // With no link attached, the link's Bof is expected false whatever the set reports.
    EXPECT_EQ(link.Bof(), c.link_buffers > 0 && c.bof);
    link.SetDataSource(nullptr);
  }
}

// Post outside an edit, and a field write in browse state, both throw. The read-only message
// carries the set's name "Numbers" from MakeNumberedSet. Two deletes empty the 2-record set, so a
// third reports the empty set. Moving a closed set throws.
TEST(DataSetEditing, ErrorsOfMisuse) {
  Linked t(2);
  EXPECT_THROW(t.ds->Post(), EDatabaseError) << "not editing";
  EXPECT_THROW(t.Id()->SetAsInteger(5), EDatabaseError) << "writes need edit state";
  t.ds->SetReadOnly(true);
  try {
    t.ds->Edit();
    FAIL() << "read-only set accepted Edit";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Numbers: Cannot modify a read-only dataset");
  }
  t.ds->SetReadOnly(false);
  t.ds->Delete();
  t.ds->Delete();
  try {
    t.ds->Delete();
    FAIL() << "Delete on an empty set";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Numbers: Cannot perform this operation on an empty dataset");
  }
  t.ds->Close();
  EXPECT_THROW(t.ds->Next(), EDatabaseError);
}

// A null required field makes Post throw, and the set stays in dsInsert so the value can still be
// filled in and posted, giving 2 records.
TEST(DataSetEditing, RequiredFieldBlocksPostAndKeepsInsertState) {
  Linked t(1);
  t.Id()->SetRequired(true);
  t.ds->Append();
  try {
    t.ds->Post();
    FAIL() << "null required field posted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'ID' must have a value");
  }
  EXPECT_EQ(t.ds->State(), dsInsert);
  t.Id()->SetAsInteger(2);
  t.ds->Post();
  EXPECT_EQ(t.ds->RecordCount(), 2);
}

// Moving off an edited record posts it, so First reads back ID 10. Moving off an Insert with no
// field written drops it, and the count stays 3.
TEST(DataSetEditing, CheckBrowseModePostsModifiedAndCancelsUntouched) {
  Linked t(3);
  t.ds->Edit();
  t.Id()->SetAsInteger(10);
  t.ds->Next();  // posts
  t.ds->First();
  EXPECT_EQ(t.Id()->AsInteger(), 10);
  t.ds->Insert();
  t.ds->Next();  // an untouched insert is cancelled
  EXPECT_EQ(t.ds->RecordCount(), 3);
}

// OnValidate sees the new value before OnChange. The link's RecordChanged for ID comes after both.
// A throwing OnValidate leaves the stored 42 in place.
TEST(DataSetEditing, FieldChangeReachesLinksBetweenValidateAndChange) {
  Linked t(2);
  TField* id = t.Id();
  id->OnValidate = [&](TField* f) { t.log.push_back("Validate:" + f->AsString()); };
  id->OnChange = [&](TField* f) { t.log.push_back("Change:" + f->AsString()); };
  t.ds->Edit();
  t.log.clear();
  id->SetAsInteger(42);
  EXPECT_EQ(t.log, (EventLog{"Validate:42", "Change:42", "L:Record(ID)"}));
  EXPECT_TRUE(t.ds->Modified());
  id->OnValidate = [](TField*) { throw EDatabaseError("no"); };
  EXPECT_THROW(id->SetAsInteger(7), EDatabaseError);
  EXPECT_EQ(id->AsInteger(), 42) << "a refused value is not stored";
}

// A set whose store refuses the first Failures posts, as a busy database would.
class FlakySet : public TMemoryDataSet {
 public:
  explicit FlakySet(int Failures) : TMemoryDataSet(nullptr), failures_(Failures) {
    FieldDefs().Add("ID", ftInteger);
  }
  ~FlakySet() override { Close(); }

 protected:
  // failures_-- is a post-decrement. With Failures 2, the first call sees 2 and the second sees 1,
  // so both throw "busy". The third call sees 0 and reaches the base post. Every later post passes
  // as well.
  void InternalPost() override {
    if (failures_-- > 0) DatabaseError("busy");
    TMemoryDataSet::InternalPost();
  }

 private:
  int failures_;
};

// answers lists, in order, the OnPostError reply for each failure, and asked must end equal to its
// size. daRetry posts again, daFail lets EDatabaseError out, and daAbort turns it into EAbort.
// With zero failures, the handler is never asked.
TEST(DataSetEditing, PostErrorEventDecidesBetweenRetryFailAndAbort) {
  struct Case {
    int failures;
    std::vector<TDataAction> answers;
    const char* outcome;  // "posted", "EDatabaseError", "EAbort"
  };
  const Case cases[] = {
      {2, {daRetry, daRetry}, "posted"},
      {1, {daFail}, "EDatabaseError"},
      {1, {daAbort}, "EAbort"},
      {0, {}, "posted"},
  };
  for (const Case& c : cases) {
    FlakySet ds(c.failures);
    ds.Open();
    std::size_t asked = 0;
    ds.OnPostError = [&](TDataSet*, EDatabaseError& e, TDataAction& action) {
      EXPECT_EQ(e.Message(), "busy");
      action = c.answers.at(asked++);
    };
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(1);
    std::string outcome = "posted";
    try {
      ds.Post();
    } catch (const EAbort&) {
      outcome = "EAbort";
    } catch (const EDatabaseError&) {
      outcome = "EDatabaseError";
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(asked, c.answers.size());
    // Either kind of failure leaves the record in dsInsert with nothing stored, so the count is 0.
    EXPECT_EQ(ds.State(), outcome == "posted" ? dsBrowse : dsInsert)
        << "a failed post keeps the edit";
    EXPECT_EQ(ds.RecordCount(), outcome == "posted" ? 1 : 0);
  }
}

// The NAME default expression and OnNewRecord's ID 99 fill the appended record without setting
// Modified. When OnNewRecord throws, Insert is undone: the set returns to browse with 2 records,
// on the record the insert stood before.
TEST(DataSetEditing, OnNewRecordDefaultsAndFailure) {
  Linked t(2);
  t.ds->FieldByName("NAME")->SetDefaultExpression("'new'");
  t.ds->OnNewRecord = [&](TDataSet* ds) { ds->FieldByName("ID")->SetAsInteger(99); };
  t.ds->Append();
  EXPECT_EQ(t.ds->FieldByName("NAME")->AsString(), "new");
  EXPECT_EQ(t.Id()->AsInteger(), 99);
  EXPECT_FALSE(t.ds->Modified()) << "defaults do not count as changes";
  t.ds->Cancel();
  t.ds->OnNewRecord = [](TDataSet*) { throw EDatabaseError("refused"); };
  t.log.clear();
  EXPECT_THROW(t.ds->Insert(), EDatabaseError);
  EXPECT_EQ(t.ds->State(), dsBrowse);
  EXPECT_EQ(t.ds->RecordCount(), 2);
  EXPECT_EQ(t.Id()->AsInteger(), 2) << "back on the record the insert stood before";
}

// MoveBy(2) from the first record lands on ID 3. Bookmarks compare by position as -1, 0 or 1, and
// an empty bookmark orders after any real one. Once ID 3 is deleted, its bookmark is invalid. The
// failed jump leaves the cursor on ID 4, the record that followed the deleted one.
TEST(DataSetBookmarks, ValidityComparisonAndMissingRecords) {
  Linked t(5);
  t.ds->MoveBy(2);
  const TBookmark third = t.ds->Bookmark();
  t.ds->Next();
  const TBookmark fourth = t.ds->Bookmark();
  EXPECT_TRUE(t.ds->BookmarkValid(third));
  EXPECT_EQ(t.ds->CompareBookmarks(third, fourth), -1);
  EXPECT_EQ(t.ds->CompareBookmarks(fourth, third), 1);
  EXPECT_EQ(t.ds->CompareBookmarks(third, third), 0);
  EXPECT_EQ(t.ds->CompareBookmarks(TBookmark(), third), 1);
  EXPECT_EQ(t.ds->CompareBookmarks(third, TBookmark()), -1);
  EXPECT_EQ(t.ds->CompareBookmarks(TBookmark(), TBookmark()), 0);
  t.ds->GotoBookmark(third);
  EXPECT_EQ(t.Id()->AsInteger(), 3);
  t.ds->Delete();
  EXPECT_FALSE(t.ds->BookmarkValid(third));
  EXPECT_THROW(t.ds->GotoBookmark(third), EDatabaseError);
  EXPECT_EQ(t.Id()->AsInteger(), 4) << "a failed jump leaves the position";
  t.ds->Insert();
  EXPECT_TRUE(t.ds->Bookmark().empty()) << "a new record has no bookmark yet";
}

// SetRecNo counts from 1, so 7 gives ID 7. With the filter ID > 8, only IDs 9 and 10 count, and
// RecNo becomes 1. The appended ID 1 fails the filter yet still counts, making 3. Unfiltered, the
// total is 10 + 1 = 11.
TEST(DataSetCounting, RecNoAndRecordCountFollowFilter) {
  Linked t(10);
  t.ds->SetRecNo(7);
  EXPECT_EQ(t.Id()->AsInteger(), 7);
  EXPECT_EQ(t.ds->RecNo(), 7);
  t.ds->SetOnFilterRecord(
      [](TDataSet* ds, bool& ok) { ok = ds->FieldByName("ID")->AsInteger() > 8; });
  t.ds->SetFiltered(true);
  EXPECT_EQ(t.ds->RecordCount(), 2);
  EXPECT_EQ(t.ds->RecNo(), 1);
  t.ds->Append();
  t.Id()->SetAsInteger(1);
  t.ds->Post();
  EXPECT_EQ(t.ds->RecordCount(), 3) << "an inserted record shows without evaluation";
  t.ds->SetFiltered(false);
  EXPECT_EQ(t.ds->RecordCount(), 11);
}

// Each case searches from First. Several fields are joined with ';' and matched against a variant
// array in the same order. Matching is case-sensitive unless loCaseInsensitive is given. "r1" with
// loPartialKey matches both r1 and r10, and finds ID 1 because it comes first. A Null value finds
// nothing.
TEST(DataSetSearch, LocateAndLookup) {
  Linked t(10);
  struct Case {
    const char* fields;
    Variant values;
    TLocateOptions options;
    int found;  // ID, 0 = not found
  };
  const Case cases[] = {
      {"ID", 7, {}, 7},
      {"NAME", "r5", {}, 5},
      {"NAME", "R5", {}, 0},
      {"NAME", "R5", {loCaseInsensitive}, 5},
      {"NAME", "r1", {loPartialKey}, 1},
      {"ID;NAME", VarArrayOf({4, "r4"}), {}, 4},
      {"ID;NAME", VarArrayOf({4, "r5"}), {}, 0},
      {"ID", Null(), {}, 0},
  };
  for (const Case& c : cases) {
    t.ds->First();
    const bool found = t.ds->Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.found != 0) << c.fields << " " << VarToStr(c.values);
    if (c.found) {
      EXPECT_EQ(t.Id()->AsInteger(), c.found) << c.fields;
    }
  }
  t.ds->First();
  // Lookup returns the NAME of the matching record, or Null when nothing matches.
  EXPECT_EQ(t.ds->Lookup("ID", 3, "NAME").AsString(), "r3");
  EXPECT_TRUE(t.ds->Lookup("ID", 33, "NAME").IsNull());
  EXPECT_EQ(t.Id()->AsInteger(), 1) << "Lookup does not move";
  // An unknown field name throws rather than returning false.
  EXPECT_THROW(t.ds->Locate("NOPE", 1, {}), EDatabaseError);
}

// GetFieldList trims the spaces around each name, skips the empty part between ";;", and matches
// "id" to ID ignoring case, keeping the given order. FieldValues with several names yields an
// array by position, and SetFieldValues writes one in that same order.
TEST(DataSetFields, FieldListAndValues) {
  Linked t(3);
  std::vector<TField*> list;
  t.ds->GetFieldList(list, " NAME ;; id ");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->FieldName(), "NAME");
  EXPECT_EQ(list[1]->FieldName(), "ID");
  try {
    t.ds->FieldByName("MISSING");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Numbers: Field 'MISSING' not found");
  }
  const Variant both = t.ds->FieldValues("ID;NAME");
  EXPECT_EQ(both.GetElement(0).AsInteger(), 1);
  EXPECT_EQ(both.GetElement(1).AsString(), "r1");
  t.ds->Edit();
  t.ds->SetFieldValues("ID;NAME", VarArrayOf({8, "eight"}));
  t.ds->Post();
  EXPECT_EQ(t.ds->FieldValues("NAME").AsString(), "eight");
}

// During an edit, OldValue gives the stored 1, while NewValue and CurValue give 50. Reading them
// switches the set to a temporary state and back, so it is dsEdit afterwards. A fresh insert has a
// Null OldValue.
TEST(DataSetTempState, FieldReadsFollowTheTemporaryState) {
  Linked t(3);
  t.ds->Edit();
  t.Id()->SetAsInteger(50);
  EXPECT_EQ(t.Id()->OldValue().AsInteger(), 1);
  EXPECT_EQ(t.Id()->NewValue().AsInteger(), 50);
  EXPECT_EQ(t.Id()->CurValue().AsInteger(), 50);
  EXPECT_EQ(t.ds->State(), dsEdit) << "temporary state restored";
  t.ds->Cancel();
  EXPECT_EQ(t.Id()->AsInteger(), 1);
  t.ds->Insert();
  EXPECT_TRUE(t.Id()->OldValue().IsNull());
}

// link.Edit puts the set into edit through the source while AutoEdit is on. With AutoEdit off it
// returns false and the set stays in browse. A read-only link refuses Edit, and its Editing stays
// false even when the set is edited directly.
TEST(DataLinkBehaviour, EditThroughSourceAndReadOnlyLink) {
  Linked t(3);
  EXPECT_TRUE(t.link.Edit());
  EXPECT_EQ(t.ds->State(), dsEdit);
  t.ds->Cancel();
  t.source.SetAutoEdit(false);
  EXPECT_FALSE(t.link.Edit());
  EXPECT_EQ(t.ds->State(), dsBrowse);
  t.source.SetAutoEdit(true);
  t.link.SetReadOnly(true);
  EXPECT_FALSE(t.link.Edit());
  t.ds->Edit();
  EXPECT_FALSE(t.link.Editing()) << "a read-only link never edits";
}

// Destroying the source at the end of the block clears the link's DataSource, and the link is told
// Active one last time.
TEST(DataLinkBehaviour, SourceDetachesLinksWhenDestroyed) {
  auto ds = MakeNumberedSet(2);
  EventLog log;
  RecordingLink link("L", &log);
  {
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    link.SetDataSource(&source);
    EXPECT_TRUE(link.Active());
  }
  EXPECT_EQ(link.DataSource(), nullptr);
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(log.back(), "L:Active");
}

// Destroying the set clears the source's DataSet and deactivates the link, while the source itself
// lives on.
TEST(DataLinkBehaviour, DestroyingTheSetDeactivatesItsSources) {
  auto ds = MakeNumberedSet(2);
  TDataSource source(nullptr);
  EventLog log;
  RecordingLink link("L", &log);
  source.SetDataSet(ds.get());
  link.SetDataSource(&source);
  ds.reset();
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
  link.SetDataSource(nullptr);
}

// b already takes a's source as its master, so making a take b's source would close a loop, and
// the call throws. b's master is cleared before the sets are destroyed.
TEST(DataLinkBehaviour, CircularMasterLinkIsRefused) {
  auto a = MakeNumberedSet(1, "A");
  auto b = MakeNumberedSet(1, "B");
  TDataSource sa(nullptr), sb(nullptr);
  sa.SetDataSet(a.get());
  sb.SetDataSet(b.get());
  b->SetMasterSource(&sa);
  EXPECT_THROW(a->SetMasterSource(&sb), EDatabaseError);
  b->SetMasterSource(nullptr);
}

}  // namespace

namespace {

// Gives access to SetUnidirectional, so the test can fill the set normally first and only then
// switch it to moving forward only.
class ForwardOnlySet : public TMemoryDataSet {
 public:
  ForwardOnlySet() : TMemoryDataSet(nullptr) { SetName("Fwd"); }
  ~ForwardOnlySet() override { Close(); }
  void MakeForwardOnly() { SetUnidirectional(true); }
};

// After the switch, First and Next still work, while Prior and Last throw. Editing and posting ID
// 2 works and its new value reads back. From the second of three records, only one record remains
// ahead, so MoveBy(5) returns 1 and Eof becomes true.
TEST(DataSetModes, UnidirectionalSetOnlyMovesForward) {
  ForwardOnlySet ds;
  ds.FieldDefs().Add("ID", ftInteger);
  ds.Open();
  for (int i = 1; i <= 3; ++i) {
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(i);
    ds.Post();
  }
  ds.MakeForwardOnly();
  ds.First();
  ds.Next();
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);
  EXPECT_THROW(ds.Prior(), EDatabaseError);
  EXPECT_THROW(ds.Last(), EDatabaseError);
  ds.Edit();
  ds.FieldByName("ID")->SetAsInteger(20);
  ds.Post();
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 20) << "a re-read after post needs no prior record";
  EXPECT_EQ(ds.MoveBy(5), 1);
  EXPECT_TRUE(ds.Eof());
}

// A block read size above 0 enters dsBlockRead. The two Next calls then fire only the set's scroll
// events, with nothing sent to the link. Setting the size to 0 returns to dsBrowse and sends the
// link a single DataSetChanged. Two moves from ID 1 end on ID 3.
TEST(DataSetModes, BlockReadSilencesLinksUntilItEnds) {
  Linked t(5);
  t.ds->SetBlockReadSize(10);
  EXPECT_EQ(t.ds->State(), dsBlockRead);
  t.log.clear();
  t.ds->Next();
  t.ds->Next();
  EXPECT_EQ(t.log, (EventLog{"BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll"}));
  t.log.clear();
  t.ds->SetBlockReadSize(0);
  EXPECT_EQ(t.ds->State(), dsBrowse);
  EXPECT_EQ(t.log, (EventLog{"L:Changed"}));
  EXPECT_EQ(t.Id()->AsInteger(), 3);
}

}  // namespace

namespace {

// With a 10-buffer window on 50 records, starting at rows 1–10: MoveBy(9) reaches row 10 inside
// the window. Next brings row 11 in, making the window 2–11 with one read. MoveBy(5) reaches 16,
// window 7–16, five reads. MoveBy(-9) returns to 7 with none. Prior to 6 shifts to 6–15 with one.
// Cancel re-reads all ten.
TEST(DataSetFetching, MovesFetchOnlyTheRecordsThatEnterTheWindow) {
  Linked t(50);
  t.link.SetBufferCount(10);
  t.ds->First();
  struct Step {
    std::function<void()> act;
    int fetches;
  };
  const Step steps[] = {
      {[&] { t.ds->MoveBy(9); }, 0},  // inside the window
      {[&] { t.ds->Next(); }, 1},  // one record scrolls in
      {[&] { t.ds->MoveBy(5); }, 5},
      {[&] { t.ds->MoveBy(-9); }, 0},  // back to the window's first row
      {[&] { t.ds->Prior(); }, 1},
      {[&] { t.ds->Edit(); }, 0},
      {[&] { t.ds->Cancel(); }, 10},  // the window is re-read around the record
  };
  for (const Step& s : steps) {
    const int before = t.ds->GetRecordCalls();
    s.act();
    EXPECT_EQ(t.ds->GetRecordCalls() - before, s.fetches);
  }
}

}  // namespace

namespace {

// The loader sets Active before it reads FieldDefs. The set is expected to be inactive while its
// definitions are read, and open with its one field only once Load completes.
TEST(DataSetLoading, StoredActiveOpensOnlyWhenLoadingCompletes) {
  TComponent form(nullptr);
  auto* ds = new TMemoryDataSet(&form);
  ds->SetName("Stored");
  bool active_while_reading = true;
  TComponentLoader loader(&form);
  loader.Property(ds, "Active", [&] { ds->SetActive(true); }).Property(ds, "FieldDefs", [&] {
    active_while_reading = ds->Active();
    ds->FieldDefs().Add("ID", ftInteger);
  });
  loader.Load();
  EXPECT_FALSE(active_while_reading) << "Active waits for Loaded";
  EXPECT_TRUE(ds->Active());
  EXPECT_EQ(ds->FieldCount(), 1);
}

}  // namespace
