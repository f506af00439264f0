// Cell text of a column: display, edit and report text, the get-text and set-text hooks with pick
// lists and record numbers, writing back, check boxes and image indexes.
#include <gtest/gtest.h>

#include "framework/core/string_list.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/image_list.h"
#include "tests/grid/column_host_stub.h"

namespace {

class ColumnTextTest : public ColumnFixture {
 protected:
  ColumnTextTest() {
    // CODE holds three characters; with poStoreItemIndex the cases expect '  1' stored there but
    // '2' in the integer field NUM.
    data->FieldDefs().Add("CODE", ftString, 3);
    data->FieldDefs().Add("NUM", ftInteger);
    data->FieldDefs().Add("NOTE", ftMemo);
    data->FieldDefs().Add("OK", ftBoolean);
    data->FieldDefs().Add("FLAG", ftString, 12);
  }

  // PickList holds stored values and PickText the shown texts, matched line by line by position.
  TQColumn* PickColumn(const std::string& FieldName, std::initializer_list<const char*> List,
                       std::initializer_list<const char*> Text) {
    TQColumn* column = AddColumn(FieldName);
    for (const char* line : List) column->PickList()->Add(line);
    for (const char* line : Text) column->PickText()->Add(line);
    return column;
  }

  // Each call is one Edit and Post pair, so the value is posted before the next read.
  void SetText(const std::string& FieldName, const std::string& Value) {
    data->Edit();
    data->FieldByName(FieldName)->SetAsString(Value);
    data->Post();
  }
};

const TQPickOptions kDefaults = DefaultQPickOptions;

TEST_F(ColumnTextTest, GetTextShowsPickTextForStoredValues) {
  struct Case {
    std::initializer_list<const char*> list;
    TQPickOptions options;
    const char* value;
    const char* shown;
  };
  // With the defaults a stored value found in PickList shows the PickText line at the same
  // position: '2' is the second value, so 'Two'. An unknown value shows as stored unless
  // poListItemsOnly, which shows nothing. With poStoreItemIndex the value is read as a 1-based
  // position: ' 3' shows 'Three', while 'x', '0' and the smallest int fall outside and show
  // unchanged.
  const Case cases[] = {
      {{"1", "2", "3"}, kDefaults, "2", "Two"},
      {{"1", "2", "3"}, kDefaults, "7", "7"},
      {{"1", "2", "3"}, kDefaults | poListItemsOnly, "7", ""},
      {{"1", "2"}, kDefaults, "3", "3"},  // a PickList position has a PickText line or nothing
      {{}, kDefaults, "Two", "Two"},      // no PickList: the position in PickText
      {{"1", "2", "3"}, {poSelectPickText, poStoreItemIndex}, " 3", "Three"},
      {{"1", "2", "3"}, {poSelectPickText, poStoreItemIndex}, "x", "x"},
      {{"1", "2", "3"}, {poSelectPickText, poStoreItemIndex}, "0", "0"},
      {{"1", "2", "3"}, {poSelectPickText, poStoreItemIndex}, "-2147483648", "-2147483648"},
      {{"1", "2", "3"}, {poSelectPickText, poStoreItemIndex, poListItemsOnly}, "4", ""},
      {{"1", "2", "3"}, {poAcceptPickList}, "2", "2"},  // without poSelectPickText
      {{"1", "2", "3"}, {poListItemsOnly}, "2", "2"},
      {{"1", "2", "3"}, {poListItemsOnly}, "9", ""},
  };
  // One empty record for SetText to edit in every case.
  Open({{""}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("value '") + c.value + "' options " +
                 std::to_string(c.options.Bits()));
    // Each case adds a new column; earlier ones stay in the collection, but only this one is read.
    TQColumn* column = PickColumn("FLAG", c.list, {"One", "Two", "Three"});
    column->SetPickOptions(c.options);
    SetText("FLAG", c.value);
    EXPECT_EQ(column->DisplayText(), c.shown);
  }
}

TEST_F(ColumnTextTest, SetTextStoresThePickListValueOfAChosenText) {
  struct Case {
    const char* field;
    TQPickOptions options;
    bool with_text;
    const char* typed;
    const char* stored;
  };
  // A typed PickText line is stored as the PickList value at its position, 'Two' as 'B', and a
  // typed PickList value is stored in the list's own spelling, 'b' as 'B'. With poAcceptItemIndex
  // a typed number is a 1-based position in PickList: '2' gives 'B', while '4' and '9' have no
  // line and stay as typed. poListItemsOnly turns any unknown text into an empty one.
  const Case cases[] = {
      {"CODE", kDefaults, true, "Two", "B"},
      {"CODE", kDefaults, true, "b", "B"},  // accepted through PickList, its own spelling
      {"CODE", kDefaults, true, "2", "2"},
      {"CODE", {poSelectPickText, poAcceptItemIndex}, true, "2", "B"},
      {"CODE", {poSelectPickText, poAcceptItemIndex}, true, "b", "b"},
      {"CODE", {poSelectPickText, poAcceptItemIndex}, true, "4", "4"},  // beyond PickText
      {"CODE", kDefaults | poListItemsOnly, true, "Four", ""},
      {"CODE", {poSelectPickText, poStoreItemIndex}, true, "One", "  1"},
      {"CODE", {poSelectPickText, poStoreItemIndex}, true, "Three", "  3"},
      {"NUM", {poSelectPickText, poStoreItemIndex}, true, "Two", "2"},
      {"CODE", {poListItemsOnly}, false, "c", "C"},
      {"CODE", {poListItemsOnly}, false, "x", ""},
      {"CODE", {poAcceptItemIndex}, false, "3", "C"},
      {"CODE", {poAcceptItemIndex}, false, "9", "9"},
      {"CODE", {poAcceptItemIndex}, false, "-2147483648", "-2147483648"},
  };
  // No record is needed: SetTextHook only rewrites a string.
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "' options " +
                 std::to_string(c.options.Bits()));
    TQColumn* column = c.with_text ? PickColumn(c.field, {"A", "B", "C"}, {"One", "Two", "Three"})
                                   : PickColumn(c.field, {"A", "B", "C"}, {});
    column->SetPickOptions(c.options);
    std::string text = c.typed;
    // Rewrites the text in place and leaves the field alone, so the set need not be in edit state.
    column->SetTextHook(text);
    EXPECT_EQ(text, c.stored);
  }
}

// PickList 1, 2, 3 with PickText One, Two, Three and the default options, end to end.
TEST_F(ColumnTextTest, PickTextRoundTripThroughTheField) {
  Open({{"2"}});
  TQColumn* column = PickColumn("CODE", {"1", "2", "3"}, {"One", "Two", "Three"});
  EXPECT_EQ(column->DisplayText(), "Two");
  EXPECT_EQ(column->EditText(), "Two");
  data->Edit();
  // SetEditText writes through to the field while the set is being edited; 'Three' is stored as
  // its PickList value '3'.
  column->SetEditText("Three");
  EXPECT_EQ(data->FieldByName("CODE")->AsString(), "3");
  // A typed stored value is kept as it is.
  column->SetEditText("2");
  EXPECT_EQ(data->FieldByName("CODE")->AsString(), "2");

  // With an empty PickList the stored value is the 1-based position of the chosen PickText line.
  TQColumn* index = PickColumn("CODE", {}, {"One", "Two", "Three"});
  index->SetPickOptions({poSelectPickText, poStoreItemIndex});
  index->SetEditText("One");
  EXPECT_EQ(data->FieldByName("CODE")->AsString(), "  1");
  EXPECT_EQ(index->DisplayText(), "One");
}

TEST_F(ColumnTextTest, AutoNumberShowsTheRecordNumberButNotInReports) {
  Open({{"abc"}});
  TQColumn* column = AddColumn("CODE");
  column->SetAutoNumber(true);
  // Stands for the grid's record number; display and edit text show it with a dot, and 0 shows
  // nothing.
  host.record_number = 1;
  EXPECT_EQ(column->DisplayText(), "1.");
  EXPECT_EQ(column->EditText(), "1.");
  EXPECT_EQ(column->ReportText(), "abc");
  host.record_number = 12;
  EXPECT_EQ(column->DisplayText(), "12.");
  host.record_number = 0;
  EXPECT_EQ(column->DisplayText(), "");

  // A column with no field shows the record number as well.
  TQColumn* unbound = columns.Add();
  unbound->SetAutoNumber(true);
  host.record_number = 3;
  EXPECT_EQ(unbound->DisplayText(), "3.");
}

// The seen log shows the order of calls: DisplayText asks with kind 1 and ReportText with kind 2,
// then SetEditText first reads the current text with kind 0 before the set-text handler runs. The
// get-text handler already gets the pick text 'Two', not the stored '2'.
TEST_F(ColumnTextTest, GridHandlersSeeTheTextAtTheirTurn) {
  Open({{"2"}});
  TQColumn* column = PickColumn("CODE", {"1", "2"}, {"One", "Two"});
  std::vector<std::string> seen;
  host.OnColGetText = [&](TQColumn* Column, std::string& Text, TTextKind Kind) {
    EXPECT_EQ(Column, column);
    seen.push_back(Text + "/" + std::to_string(Kind));
    // What the handler leaves in Text is what the column returns.
    Text = "<" + Text + ">";
  };
  host.OnColSetText = [&](TQColumn*, std::string& Text) {
    seen.push_back("set " + Text);
    // The handler turns 'first' into 'One', which the pick translation then stores as '1'.
    if (Text == "first") Text = "One";
  };
  EXPECT_EQ(column->DisplayText(), "<Two>");
  EXPECT_EQ(column->ReportText(), "<Two>");
  data->Edit();
  column->SetEditText("first");  // the handler runs before the pick text translation
  EXPECT_EQ(data->FieldByName("CODE")->AsString(), "1");
  EXPECT_EQ(seen, (std::vector<std::string>{"Two/1", "Two/2", "Two/0", "set first"}));
}

TEST_F(ColumnTextTest, UnchangedTextWritesNothing) {
  Open({{"2"}});
  TQColumn* column = AddColumn("CODE");
  int writes = 0;
  host.OnColSetText = [&](TQColumn*, std::string&) { ++writes; };
  data->Edit();
  // The typed text equals the current one, so the set-text handler is not called and the record
  // stays unmodified.
  column->SetEditText("2");
  EXPECT_EQ(writes, 0);
  EXPECT_FALSE(data->Modified());
  column->SetEditText("5");
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(data->FieldByName("CODE")->AsString(), "5");
}

TEST_F(ColumnTextTest, MemoTextIsTheWholeValueWhenTheColumnAsksForIt) {
  Open();
  data->Append();
  data->FieldByName("NOTE")->SetAsString("line 1\r\nline 2");
  data->Post();
  TQColumn* column = AddColumn("NOTE");
  EXPECT_EQ(column->DisplayText(), "line 1\r\nline 2");
  // Turning the whole memo off shows '(MEMO)' in both display and edit text.
  column->SetShowBlob(false);
  EXPECT_EQ(column->DisplayText(), "(MEMO)");
  EXPECT_EQ(column->EditText(), "(MEMO)");

  // Edit memo brings back the whole value for editing only.
  column->SetEditMemo(true);
  EXPECT_EQ(column->EditText(), "line 1\r\nline 2");
  data->Edit();
  column->SetEditText("new\r\ntext");
  EXPECT_EQ(data->FieldByName("NOTE")->AsString(), "new\r\ntext");

  // A field's own get-text handler decides the edit text of a memo column too.
  data->FieldByName("NOTE")->OnGetText = [](TField*, std::string& Text, bool) { Text = "own"; };
  EXPECT_EQ(column->EditText(), "own");
}

TEST_F(ColumnTextTest, CheckBoxStateFromTheValues) {
  struct Case {
    const char* values;
    const char* value;
    TQCheckBoxState state;
  };
  // The values are the checked and unchecked texts, compared without regard to case, and any other
  // value is grayed. With one value, as 'ON', only that value is checked and everything else,
  // empty included, is grayed. 'Y;' makes an empty value the unchecked one.
  const Case cases[] = {
      {"Y;N", "y", cbsChecked},
      {"Y;N", "N", cbsUnchecked},
      {"Y;N", "X", cbsGrayed},
      {"Y;N", "", cbsGrayed},
      {"ON", "on", cbsChecked},
      {"ON", "OFF", cbsGrayed},
      {"ON", "", cbsGrayed},
      {"Y;", "", cbsUnchecked},
      {"True;False", "true", cbsChecked},
      {"True;False", "FALSE", cbsUnchecked},
  };
  Open({{""}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.values) + " '" + c.value + "'");
    TQColumn* column = AddColumn("FLAG");
    column->SetCheckBox(true);
    column->SetCheckBoxValues(c.values);
    SetText("FLAG", c.value);
    EXPECT_EQ(column->CheckBoxState(), c.state);
  }
}

TEST_F(ColumnTextTest, ToggleWritesTheOtherText) {
  Open({{"X"}});
  TQColumn* column = AddColumn("CODE");
  column->SetCheckBox(true);
  column->SetCheckBoxValues("Y;N");
  // From the grayed 'X' the first toggle writes the checked text, then toggles alternate.
  ASSERT_EQ(column->CheckBoxState(), cbsGrayed);
  EXPECT_TRUE(column->ToggleCheckBox());
  EXPECT_EQ(data->FieldByName("CODE")->AsString(), "Y");
  EXPECT_TRUE(column->ToggleCheckBox());
  EXPECT_EQ(data->FieldByName("CODE")->AsString(), "N");
  EXPECT_TRUE(column->ToggleCheckBox());
  EXPECT_EQ(data->FieldByName("CODE")->AsString(), "Y");
  // Posting here makes 'Y' the value the later Cancel returns to.
  data->Post();

  // The written text passes the set-text hook too.
  column->PickList()->Add("Y");
  column->PickList()->Add("N");
  column->PickText()->Add("Yes");
  column->PickText()->Add("No");
  // The values are now spelled as PickText: the stored 'Y' shows as 'Yes', so checked, and the
  // toggle writes 'No', which the set-text hook stores as 'N'.
  column->SetCheckBoxValues("Yes;No");
  EXPECT_EQ(column->CheckBoxState(), cbsChecked);
  EXPECT_TRUE(column->ToggleCheckBox());
  EXPECT_EQ(data->FieldByName("CODE")->AsString(), "N");
  data->Cancel();

  // A read-only column or a read-only set makes ToggleCheckBox return false and write nothing.
  column->SetReadOnly(true);
  EXPECT_FALSE(column->ToggleCheckBox());
  column->SetReadOnly(false);
  data->SetReadOnly(true);
  EXPECT_FALSE(column->ToggleCheckBox());
  EXPECT_EQ(data->FieldByName("CODE")->AsString(), "Y");
}

// A check box without a field reads and writes the host's row selection.
TEST_F(ColumnTextTest, UnboundCheckBoxFollowsTheRowSelection) {
  Open({{""}});
  TQColumn* column = columns.Add();
  column->SetCheckBox(true);
  EXPECT_EQ(column->CheckBoxState(), cbsUnchecked);
  EXPECT_TRUE(column->ToggleCheckBox());
  EXPECT_TRUE(host.selected);
  EXPECT_EQ(column->CheckBoxState(), cbsChecked);
}

TEST_F(ColumnTextTest, ImageIndexOfTheRecord) {
  Open();
  data->Append();
  data->FieldByName("CODE")->SetAsString("Y");
  data->FieldByName("NUM")->SetAsString("5");
  data->FieldByName("OK")->SetAsBoolean(true);
  data->Post();

  TQColumn* check = AddColumn("CODE");
  check->SetCheckBox(true);
  check->SetCheckBoxValues("Y;N");
  check->SetCheckBoxKind(ckCross);
  // The numbers are the ones this test expects from ImageIndex for the record's values.
  EXPECT_EQ(check->ImageIndex(), 4);  // ticked cross
  TImageList images(nullptr);
  for (int i = 0; i < 3; ++i) images.Add(TBitmap(16, 16), nullptr);
  check->SetImages(&images);
  EXPECT_EQ(check->ImageIndex(), 1);  // the list is too short for crosses
  check->SetImages(nullptr);

  // An integer field gives its value, a true boolean 1, and a memo or an unknown field -1.
  EXPECT_EQ(AddColumn("NUM")->ImageIndex(), 5);
  EXPECT_EQ(AddColumn("OK")->ImageIndex(), 1);
  EXPECT_EQ(AddColumn("NOTE")->ImageIndex(), -1);
  EXPECT_EQ(AddColumn("MISSING")->ImageIndex(), -1);
}

}  // namespace
