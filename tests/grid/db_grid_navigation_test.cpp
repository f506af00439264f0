// Driving the data grid: the key table, appending on Down and Tab only when allowed, cancelling
// an untouched insert, deleting with confirmation, the wheel, and the vertical scroll bar's
// commands.
#include <gtest/gtest.h>

#include "framework/gui/inplace_edit.h"
#include "framework/gui/message_box.h"
#include "grid/vert_scroll_model.h"
#include "tests/grid/db_grid_fixture.h"

// Each step starts where the previous one left off, beginning on record 1 in column 1. A step
// presses one key and checks the record, the column, and that the grid row follows the buffer.
TEST_F(DBGridTest, KeysMoveThroughRecordsAndColumns) {
  Attach(100);
  const int page = grid_->VisibleDataRowCount();
  struct Step {
    TKey Key;
    TShiftState Shift;
    int WantId;
    int WantCol;
  };
  // page is the number of data rows on screen. Page Down from record 2 lands on 2 + page, and
  // Ctrl+Up from record 100 lands on 100 - page + 1, the top of the last screenful.
  const Step steps[] = {
      {VK_DOWN, {}, 2, 1},
      {VK_RIGHT, {}, 2, 2},
      {VK_RIGHT, {}, 2, 2},  // no column further right
      {VK_NEXT, {}, 2 + page, 2},
      {VK_PRIOR, {}, 2, 2},
      {VK_HOME, {}, 2, 1},
      {VK_END, {}, 2, 2},
      {VK_END, {ssCtrl}, 100, 2},
      {VK_UP, {ssCtrl}, 100 - page + 1, 2},  // first visible row
      {VK_DOWN, {ssCtrl}, 100, 2},           // last visible row
      {VK_HOME, {ssCtrl}, 1, 2},
      {VK_LEFT, {ssCtrl}, 1, 1},
      {VK_TAB, {}, 1, 2},
      {VK_TAB, {}, 2, 1},  // past the last column: the next record's first column
      {VK_TAB, {ssShift}, 1, 2},
  };
  for (const Step& s : steps) {
    // KeyDown needs a modifiable key, which the const table entry is not, so each step passes a
    // copy.
    TKey key = s.Key;
    grid_->KeyDown(key, s.Shift);
    EXPECT_EQ(CurrentId(), s.WantId) << "key " << s.Key;
    EXPECT_EQ(grid_->Col(), s.WantCol) << "key " << s.Key;
    // Row 0 holds the titles, so the grid row is one more than the active record in the buffer.
    EXPECT_EQ(grid_->Row(), 1 + grid_->DataLink().ActiveRecord()) << "key " << s.Key;
  }
}

TEST_F(DBGridTest, DownOnTheLastRecordAppendsOnlyWhenEverythingAllowsIt) {
  struct Case {
    const char* Name;
    bool Editing, InsertOff, GridReadOnly, SetReadOnly;
    bool Appends;
  };
  // Each case after the first turns off exactly one of the four conditions. Only the first case,
  // which allows everything, appends.
  const Case cases[] = {
      {"allowed", true, false, false, false, true},
      {"no dgEditing", false, false, false, false, false},
      {"dgAllowInsertOff", true, true, false, false, false},
      {"read-only grid", true, false, true, false, false},
      {"read-only record set", true, false, false, true, false},
  };
  for (const Case& c : cases) {
    TMemoryDataSet& set = Attach(3);
    TQDBGridOptions o = grid_->Options();
    // Every case sets both options explicitly, so a value from an earlier case cannot decide a
    // later one.
    c.Editing ? o.Include(dgEditing) : o.Exclude(dgEditing);
    c.InsertOff ? o.Include(dgAllowInsertOff) : o.Exclude(dgAllowInsertOff);
    grid_->SetOptions(o);
    grid_->SetReadOnly(c.GridReadOnly);
    set.SetReadOnly(c.SetReadOnly);
    set.Last();
    Key(VK_DOWN);
    EXPECT_EQ(set.State() == dsInsert, c.Appends) << c.Name;
    if (set.State() == dsInsert) {
      EXPECT_EQ(grid_->Row(), 1 + grid_->DataLink().ActiveRecord()) << c.Name;
      // A second Down on the untouched new row neither appends again nor posts it. The Up that
      // follows cancels it and leaves three records.
      Key(VK_DOWN);
      EXPECT_EQ(set.State(), dsInsert) << c.Name << ": at the end an untouched insert stays";
      Key(VK_UP);
      EXPECT_EQ(set.State(), dsBrowse) << c.Name << ": Up cancels it";
      EXPECT_EQ(set.RecordCount(), 3) << c.Name;
    }
    // The read-only flag is set on the same grid in every case, so it is cleared before the next
    // case.
    grid_->SetReadOnly(false);
  }
}

TEST_F(DBGridTest, TabOnTheLastCellAppendsAndWrapsToTheFirstColumn) {
  TMemoryDataSet& set = Attach(2);
  set.Last();
  // Index 1 is NAME, the last of the two columns. Tab has no column further right, so it wraps to
  // index 0 on a new row.
  grid_->SetSelectedIndex(1);
  Key(VK_TAB);
  EXPECT_EQ(set.State(), dsInsert);
  EXPECT_EQ(grid_->SelectedIndex(), 0);
  Key(VK_UP);
  EXPECT_EQ(set.State(), dsBrowse) << "Up from an untouched insert at the end cancels it";
  EXPECT_EQ(set.RecordCount(), 2);
}

TEST_F(DBGridTest, CtrlDeleteAsksFirstAndDeletesTheSelection) {
  TMemoryDataSet& set = Attach(5);
  TMessageBoxRecorder boxes;
  // The recorder answers every box with the result it was given and keeps the texts shown. The
  // first Ctrl+Delete is therefore refused and the second accepted.
  boxes.Answer(mrCancel);
  Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Delete record?"});
  EXPECT_EQ(set.RecordCount(), 5) << "Cancel deletes nothing";

  boxes.Answer(mrOk);
  Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(set.RecordCount(), 4);

  grid_->SetOptions(grid_->Options() | TQDBGridOptions{dgMultiSelect});
  for (int i = 0; i < 3; ++i) {
    // Three consecutive records are marked, starting at the current one.
    grid_->SelectedRows().SetCurrentRowSelected(true);
    set.Next();
  }
  boxes.Answer(mrOk);
  Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(boxes.Texts().back(), "Delete all selected records?");
  // Three of the four remaining records go with one confirmation, and the list of marked rows is
  // emptied afterwards.
  EXPECT_EQ(set.RecordCount(), 1);
  EXPECT_EQ(grid_->SelectedRows().Count(), 0);

  grid_->SetOptions(grid_->Options() | TQDBGridOptions{dgAllowDeleteOff});
  // dgAllowDeleteOff blocks Ctrl+Delete even though the recorder would still answer Ok.
  Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(set.RecordCount(), 1);
}

TEST_F(DBGridTest, EscapeDropsTheEditorTextBeforeItCancelsTheRecord) {
  TMemoryDataSet& set = Attach(3);
  grid_->SetSelectedIndex(1);
  grid_->SetFocus();
  grid_->ShowEditor();
  ASSERT_NE(grid_->InplaceEditor(), nullptr);
  // One typed character puts the set into edit and marks the link modified. The two Escapes then
  // undo this in two stages.
  grid_->InplaceEditor()->TypeText("x");
  EXPECT_EQ(set.State(), dsEdit);
  EXPECT_TRUE(grid_->DataLink().Modified());
  Key(VK_ESCAPE);
  EXPECT_FALSE(grid_->DataLink().Modified());
  EXPECT_EQ(set.State(), dsEdit) << "the first Escape only drops the text";
  Key(VK_ESCAPE);
  EXPECT_EQ(set.State(), dsBrowse);
  EXPECT_EQ(set.FieldByName("NAME")->AsString(), "r1");
}

TEST_F(DBGridTest, TypedTextReachesTheFieldWhenTheRecordIsLeft) {
  TMemoryDataSet& set = Attach(3);
  grid_->SetSelectedIndex(1);
  grid_->SetFocus();
  grid_->ShowEditor();
  grid_->InplaceEditor()->TypeText("new");
  EXPECT_EQ(set.FieldByName("NAME")->AsString(), "r1") << "not on every keystroke";
  // Leaving the record with Down writes the text and posts it. First then returns to record 1 to
  // read the value back.
  Key(VK_DOWN);
  EXPECT_EQ(CurrentId(), 2);
  set.First();
  EXPECT_EQ(set.FieldByName("NAME")->AsString(), "new");
}

TEST_F(DBGridTest, TheWheelMovesByItsStep) {
  Attach(100);
  grid_->SetWheelScrollRows(-5);
  EXPECT_EQ(grid_->WheelScrollRows(), -1) << "anything below -1 means a page";
  grid_->SetWheelScrollRows(2);
  // From record 1, a step of 2 reaches record 3.
  grid_->DoMouseWheelDown({}, {});
  EXPECT_EQ(CurrentId(), 3);
  grid_->SetWheelScrollRows(-1);
  grid_->DoMouseWheelDown({}, {});
  // A page step here moves by the link's buffer count, so the record is 3 + BufferCount.
  EXPECT_EQ(CurrentId(), 3 + grid_->DataLink().BufferCount());
  grid_->SetWheelScrollRows(0);
  const int before = CurrentId();
  // Step 0 falls back to the system setting, which the check expects to be 3.
  grid_->DoMouseWheelUp({}, {});
  EXPECT_EQ(CurrentId(), before - 3) << "the system's lines per notch";

  bool handled_by_event = false;
  grid_->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    handled_by_event = Handled = true;
  };
  // The handler sets Handled, and the grid then leaves the record where it was.
  grid_->DoMouseWheelDown({}, {});
  EXPECT_TRUE(handled_by_event);
  EXPECT_EQ(CurrentId(), before - 3);
}

TEST_F(DBGridTest, ScrollBarCommandsMoveTheRecordSet) {
  TMemoryDataSet& set = Attach(100);
  const int page = grid_->VisibleDataRowCount();
  const TScrollInfo& bar = grid_->ScrollBar(sbVertical).Info();
  // Record numbers start at 1. Max adds page - 1, so with Page equal to page the thumb's last
  // position is Pos 100.
  EXPECT_EQ(bar.Min, 1);
  EXPECT_EQ(bar.Max, 100 + page - 1);
  EXPECT_EQ(bar.Page, page);
  EXPECT_EQ(bar.Pos, 1);
  // Line commands step past the visible rows rather than by one record: from record 1, line down
  // lands on page + 1.
  grid_->ScrollCommand(sbVertical, scLineDown, 0);
  EXPECT_EQ(CurrentId(), page + 1) << "just below the last visible row";
  grid_->ScrollCommand(sbVertical, scLineUp, 0);
  EXPECT_EQ(CurrentId(), 1) << "just above the first visible row";
  grid_->ScrollCommand(sbVertical, scBottom, 0);
  EXPECT_EQ(CurrentId(), 100);
  EXPECT_EQ(grid_->ScrollBar(sbVertical).Info().Pos, 100) << "the thumb at the end";
  grid_->ScrollCommand(sbVertical, scPosition, 40);
  EXPECT_EQ(set.RecNo(), 40);
  // Tracking is off unless enabled, so only scPosition moved the set, and RecNo stays 40.
  grid_->ScrollCommand(sbVertical, scTrack, 60);
  EXPECT_EQ(set.RecNo(), 40) << "no thumb tracking by default";
  grid_->ScrollCommand(sbVertical, scTop, 0);
  EXPECT_EQ(CurrentId(), 1);
}

// Sequenced sets map record numbers onto the bar. Other sets get five positions, 0 to 4, for top,
// middle and bottom.
TEST(DBGridVertScrollModel, BarsOverRecordNumbersOrFivePositions) {
  struct Case {
    const char* Name;
    TVertScrollInput In;
    TScrollInfo Want;
  };
  auto seq = [](int Count, int RecNo, bool Prop) {
    TVertScrollInput in;
    in.Sequenced = true;
    in.RecordCount = Count;
    in.RecNo = RecNo;
    in.VisibleRows = 10;
    in.Proportional = Prop;
    // With ten visible rows, up to ten records fit, which is what lets the auto-hidden case drop
    // the bar.
    in.AllFit = Count <= 10;
    return in;
  };
  auto other = [](bool Bof, bool Eof, bool Prop) {
    TVertScrollInput in;
    in.Bof = Bof;
    in.Eof = Eof;
    in.Proportional = Prop;
    return in;
  };
  TVertScrollInput hidden = seq(5, 1, true);
  hidden.AutoHidden = true;
  TVertScrollInput none = seq(5, 1, true);
  none.Shown = false;
  // Proportional with 100 records and 10 rows gives Max 100 + 10 - 1 = 109 and Page 10. The plain
  // bar has Max 100 and Page 0, and a single record still gets Max 2.
  const Case cases[] = {
      {"proportional", seq(100, 40, true), {1, 109, 10, 40}},
      {"plain", seq(100, 40, false), {1, 100, 0, 40}},
      {"one record keeps a bar", seq(1, 1, false), {1, 2, 0, 1}},
      {"auto-hidden when all fit", hidden, {}},
      {"not shown", none, {}},
      {"five positions at the top", other(true, false, false), {0, 4, 0, 0}},
      {"five positions in the middle", other(false, false, false), {0, 4, 0, 2}},
      {"five positions at the bottom", other(false, true, false), {0, 4, 0, 4}},
      {"proportional five at the bottom", other(false, true, true), {0, 5, 2, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(VertScrollInfo(c.In), c.Want) << c.Name;

  // The state is given positionally, and the checks rely only on the results. Position 1 gives a
  // move by -5, position 2 no move, and position 4 a jump to the last record.
  TVertScrollState s{false, 0, 2, 5, 5};
  EXPECT_EQ(VertScrollMove(s, scPosition, 1).Kind, TVertScrollMove::MoveBy);
  EXPECT_EQ(VertScrollMove(s, scPosition, 1).Value, -5) << "the second position pages up";
  EXPECT_EQ(VertScrollMove(s, scPosition, 2).Kind, TVertScrollMove::None);
  EXPECT_EQ(VertScrollMove(s, scPosition, 4).Kind, TVertScrollMove::Last);
  EXPECT_EQ(VertScrollMove(s, scLineDown, 0).Value, 3) << "just below the buffer";
  EXPECT_EQ(VertScrollMove(s, scLineUp, 0).Value, -3) << "just above the buffer";
  // With this state, tracking to 1 gives First, tracking to 50 gives Last, and tracking to 30
  // gives a plain record-number move.
  TVertScrollState q{true, 50, 0, 5, 5};
  EXPECT_EQ(VertScrollMove(q, scTrack, 1).Kind, TVertScrollMove::First);
  EXPECT_EQ(VertScrollMove(q, scTrack, 30).Kind, TVertScrollMove::SetRecNo);
  EXPECT_EQ(VertScrollMove(q, scTrack, 50).Kind, TVertScrollMove::Last);
}
