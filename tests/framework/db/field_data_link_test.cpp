// TFieldDataLink, as a data-aware edit box uses it: the field is resolved when the set opens,
// data and editing changes arrive as events, and a pending text is written on UpdateData only.
#include <gtest/gtest.h>

#include "framework/db/database_error.h"
#include "framework/db/field_data_link.h"
#include "tests/framework/db/db_fixture.h"

namespace {

// EditBox stands in for a data-aware edit box: the link's data event copies the NAME field into
// text, and its update event writes text back, so text plays the part of the control's contents.
struct EditBox {
  std::unique_ptr<TMemoryDataSet> ds = MakeNumberedSet(3);
  TDataSource source{nullptr};
  TComponent control{nullptr};
  TFieldDataLink link;
  EventLog log;
  std::string text;  // what the control shows / holds

  // The handlers are installed before the field name and the data source are set, so the data
  // event raised when the link attaches to the already open set is caught, and text starts as
  // "r1".
  EditBox() {
    source.SetDataSet(ds.get());
    link.SetControl(&control);
    link.OnDataChange = [this](TObject*) {
      log.push_back("data");
      // Field() is null while the set is closed or the name was refused, and the control then
      // shows an empty string instead of dereferencing it.
      text = link.Field() ? link.Field()->AsString() : "";
    };
    link.OnEditingChange = [this](TObject*) {
      log.push_back(link.FieldEditing() ? "editing" : "browsing");
    };
    link.OnUpdateData = [this](TObject*) {
      log.push_back("update");
      // Runs only when the link asks for the pending text, which happens during Post; until then a
      // typed text lives only in text.
      link.Field()->SetAsString(text);
    };
    link.OnFocusRequest = [this](TObject*) { log.push_back("focus"); };
    link.SetFieldName("NAME");
    link.SetDataSource(&source);
  }
  // Detaches the link explicitly before any member is destroyed, so the source stops sending
  // events to handlers that capture this box.
  ~EditBox() { link.SetDataSource(nullptr); }
};

TEST(FieldDataLink, ShowsEditsAndWritesBackThePendingText) {
  EditBox box;
  EXPECT_EQ(box.link.Field(), box.ds->FieldByName("NAME"));
  EXPECT_EQ(box.text, "r1");
  box.ds->Next();
  EXPECT_EQ(box.text, "r2");
  box.log.clear();
  ASSERT_TRUE(box.link.Edit());
  // Entering edit state reports the editing change first and then a data event that re-reads the
  // field.
  EXPECT_EQ(box.log, (EventLog{"editing", "data"}));
  box.text = "typed";
  // Marks text as pending, so the link reports IsModified and hands text over through OnUpdateData
  // when the record is posted.
  box.link.Modified();
  box.log.clear();
  // A change to ID must not raise a data event for this link, or the pending "typed" would be
  // overwritten with the stored NAME.
  box.ds->FieldByName("ID")->SetAsInteger(5);
  EXPECT_TRUE(box.log.empty()) << "another field's change does not reset the control";
  EXPECT_TRUE(box.link.IsModified());
  box.ds->Post();
  EXPECT_EQ(box.ds->FieldByName("NAME")->AsString(), "typed");
  // The update request is the first event of the post, so the pending text is stored before the
  // record is written.
  EXPECT_EQ(box.log.front(), "update");
}

TEST(FieldDataLink, ReadOnlyFieldNeverEditsAndMissingFieldRaises) {
  EditBox box;
  box.ds->FieldByName("NAME")->SetReadOnly(true);
  // A read-only field makes CanModify false, and Edit then returns false without taking the set
  // out of browse state.
  EXPECT_FALSE(box.link.CanModify());
  EXPECT_FALSE(box.link.Edit());
  EXPECT_EQ(box.ds->State(), dsBrowse);
  EXPECT_THROW(box.link.SetFieldName("NOPE"), EDatabaseError);
}

TEST(FieldDataLink, MissingFieldWhileOpeningLeavesTheControlEmptyUntilRenamed) {
  EditBox box;
  box.ds->Close();
  // The set is closed here, so the unknown name is accepted for now; it is only checked when Open
  // resolves the field.
  box.link.SetFieldName("NOPE");
  box.log.clear();
  try {
    box.ds->Open();
    FAIL() << "a missing field was accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Numbers: Field 'NOPE' not found");
  }
  // Open raises, but the set stays active; only the link is refused and has no field.
  EXPECT_TRUE(box.ds->Active());
  EXPECT_TRUE(box.link.Refused());
  EXPECT_EQ(box.link.Field(), nullptr);
  box.ds->Edit();
  EXPECT_FALSE(box.link.Editing()) << "a refused link takes no part";
  box.ds->Cancel();
  // Renaming to a valid column while the set is open resolves the field and raises a data event,
  // which refills text with the current row.
  box.link.SetFieldName("NAME");
  EXPECT_FALSE(box.link.Refused());
  EXPECT_EQ(box.link.Field(), box.ds->FieldByName("NAME"));
  EXPECT_EQ(box.text, "r1");
}

TEST(FieldDataLink, RequiredFieldFocusesItsControl) {
  EditBox box;
  box.ds->FieldByName("NAME")->SetRequired(true);
  box.ds->Append();
  box.log.clear();
  // Posting an appended record whose required NAME is empty raises, and just before that the link
  // receives exactly one focus request.
  EXPECT_THROW(box.ds->Post(), EDatabaseError);
  EXPECT_EQ(box.log, (EventLog{"focus"}));
}

TEST(FieldDataLink, ClosingTheSetDropsTheField) {
  EditBox box;
  box.ds->Close();
  // Closing drops the field and raises a data event that empties text; reopening resolves NAME
  // again and shows the first row.
  EXPECT_EQ(box.link.Field(), nullptr);
  EXPECT_EQ(box.text, "");
  box.ds->Open();
  EXPECT_EQ(box.text, "r1");
}

}  // namespace
