// The data grid under the mouse: clicks move record and column, title and filler buttons act on
// release over the same cell, check boxes toggle, column drags can be refused, collapsing a group
// moves the current cell off hidden columns, and stretched columns share the width exactly.
#include <gtest/gtest.h>

#include "tests/grid/db_grid_fixture.h"

namespace {

// Integer midpoint of a cell rectangle, truncated: Left 21 and Right 120 give X 70. The point lies
// well inside any cell wider than a couple of pixels.
TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

}  // namespace

class DBGridMouseTest : public DBGridTest {
 protected:
  // Press and release at the same point, so the grid sees a complete click that starts and ends
  // over one cell. The left button is used unless another is given.
  void Click(int Col, int Row, TMouseButton Button = mbLeft) {
    const TPoint p = Centre(grid_->CellRect(Col, Row));
    grid_->MouseDown(Button, {}, p.X, p.Y);
    grid_->MouseUp(Button, {}, p.X, p.Y);
  }
  // Persistent columns bound to the given fields.
  void Persistent(std::initializer_list<const char*> Fields) {
    // Columns are added in the order given, and a field may repeat: {"ID", "NAME", "ID"} gives
    // three columns, with the first and last bound to the same field.
    for (const char* f : Fields) grid_->Columns().Add()->SetFieldName(f);
  }
};

TEST_F(DBGridMouseTest, AClickMovesRecordAndColumnAndReportsTheColumn) {
  Attach(20);
  std::vector<std::string> clicked;
  grid_->OnCellClick = [&](TQColumn* Column) { clicked.push_back(Column->FieldName()); };
  // Column 0 is the indicator and row 0 holds the titles, so cell (2, 4) is the NAME column of the
  // fourth record while the first record is at the top.
  Click(2, 4);
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_EQ(grid_->Col(), 2);
  EXPECT_EQ(grid_->Row(), 4);
  EXPECT_EQ(clicked, std::vector<std::string>{"NAME"});
  EXPECT_FALSE(grid_->EditorMode());
  // A second click on the same cell. The first click only moved there, which is why the editor was
  // still closed.
  Click(2, 4);
  EXPECT_TRUE(grid_->EditorMode()) << "a click on the current cell opens the editor";
}

TEST_F(DBGridMouseTest, TitleAndFillerButtonsActOnReleaseOverTheSameCell) {
  Attach(5);
  std::vector<std::string> log;
  grid_->OnTitleClick = [&](TQColumn* Column) { log.push_back("title " + Column->FieldName()); };
  grid_->OnFillerClick = [&](TObject*) { log.push_back("filler"); };
  grid_->OnIndicatorClick = [&](TObject*) { log.push_back("indicator"); };
  const TPoint id = Centre(grid_->CellRect(1, 0));
  const TPoint name = Centre(grid_->CellRect(2, 0));
  grid_->MouseDown(mbLeft, {}, id.X, id.Y);
  grid_->MouseUp(mbLeft, {}, name.X, name.Y);
  EXPECT_TRUE(log.empty()) << "released over another title";
  // The top-left cell (0, 0) is the filler and (0, 3) is an indicator cell. Each event fires once,
  // in click order.
  Click(1, 0);
  Click(0, 0);
  Click(0, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"title ID", "filler", "indicator"}));
  EXPECT_EQ(CurrentId(), 1) << "title and indicator clicks leave the record alone";
}

TEST_F(DBGridMouseTest, CheckBoxCellsToggleByClickAndSpace) {
  TMemoryDataSet& set = Attach(3);
  Persistent({"ID", "NAME"});
  TQColumn* box = grid_->Columns().Items(1);
  box->SetCheckBox(true);
  box->SetCheckBoxValues("r1;no");
  // Cell (2, 1) is the NAME check box of record 1, whose value is r1. A click switches it to the
  // other value of the pair and opens the record for editing.
  Click(2, 1);
  EXPECT_EQ(set.FieldByName("NAME")->AsString(), "no");
  EXPECT_EQ(set.State(), dsEdit);
  char space = ' ';
  grid_->KeyPress(space);
  EXPECT_EQ(space, 0) << "the key is used up";
  EXPECT_EQ(set.FieldByName("NAME")->AsString(), "r1");
  set.Post();

  // After Post the set is back in browse, so an unchanged state below shows that the click started
  // no edit.
  grid_->SetReadOnly(true);
  Click(2, 1);
  EXPECT_EQ(set.FieldByName("NAME")->AsString(), "r1") << "a read-only grid does not toggle";
  EXPECT_EQ(set.State(), dsBrowse);
}

TEST_F(DBGridMouseTest, AColumnDragCanBeRefused) {
  Attach(3);
  Persistent({"ID", "NAME"});
  // Title buttons are switched off here; this is the setting under which the press and move below
  // drag the column.
  grid_->SetOptions(grid_->Options() - TQDBGridOptions{dgTitleButtons});
  bool accept = false;
  std::vector<std::pair<int, int>> moved;
  // The moving handler copies the captured flag into Accept, so one drag routine serves both the
  // refused run and the accepted run.
  grid_->OnColumnMoving = [&](TObject*, int, int, bool& Accept) { Accept = accept; };
  grid_->OnColumnMoved = [&](TObject*, int From, int To) { moved.push_back({From, To}); };
  auto drag = [&] {
    const TPoint from = Centre(grid_->CellRect(1, 0));
    const TPoint to = Centre(grid_->CellRect(2, 0));
    grid_->MouseDown(mbLeft, {}, from.X, from.Y);
    grid_->MouseMove({ssLeft}, to.X, to.Y);
    grid_->MouseUp(mbLeft, {}, to.X, to.Y);
  };
  drag();
  EXPECT_EQ(grid_->Columns().Items(0)->FieldName(), "ID");
  EXPECT_TRUE(moved.empty());
  accept = true;
  drag();
  EXPECT_EQ(grid_->Columns().Items(0)->FieldName(), "NAME");
  // OnColumnMoved reports positions in Columns(), here 0 to 1. Grid columns are one higher because
  // of the indicator.
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST_F(DBGridMouseTest, CollapsingAGroupMovesTheCurrentCellToTheLeft) {
  Attach(3);
  Persistent({"ID", "NAME", "ID"});
  TQColumn* head = grid_->Columns().Items(0);
  // One member column follows the head. Expanding hides the head itself and shows the member, as
  // the assertion checks.
  head->SetExpandCols(1);
  head->SetExpanded(true);
  ASSERT_FALSE(head->Showing());
  grid_->SetSelectedIndex(1);
  ASSERT_EQ(grid_->SelectedIndex(), 1);
  std::vector<TQColumn*> expanded;
  grid_->OnColExpand = [&](TQColumn* Column) { expanded.push_back(Column); };
  head->SetExpanded(false);
  EXPECT_EQ(grid_->SelectedIndex(), 0) << "the collapsed head, left of the hidden member";
  EXPECT_LE(grid_->ColWidths(2), 0) << "the member takes no room";
  EXPECT_EQ(expanded, std::vector<TQColumn*>{head});
}

TEST_F(DBGridMouseTest, StretchedColumnsShareTheWidthExactly) {
  Attach(3);
  Persistent({"ID", "NAME", "ID"});
  for (int i = 0; i < 3; ++i) grid_->Columns().Items(i)->SetWidth(100);
  // The bar's width is part of the bounds below, so the arithmetic holds only while the vertical
  // bar is shown.
  ASSERT_TRUE(grid_->ScrollBar(sbVertical).Visible());
  // 302 for the columns after the indicator (20 + 1) and three lines.
  grid_->SetBounds(0, 0, 302 + 21 + 3 + TControlScrollBar::Size(), 300);
  grid_->SetStretchMode(true);
  // The two spare pixels go one each to the last two columns, which leaves the first at its base
  // width.
  EXPECT_EQ(grid_->ColWidths(1), 100);
  EXPECT_EQ(grid_->ColWidths(2), 101);
  EXPECT_EQ(grid_->ColWidths(3), 101);
  grid_->SetBounds(0, 0, 302 + 21 + 3 + TControlScrollBar::Size() + 30, 300);
  EXPECT_EQ(grid_->ColWidths(1) + grid_->ColWidths(2) + grid_->ColWidths(3), 332);
  grid_->SetStretchMode(false);
  EXPECT_EQ(grid_->ColWidths(1), 100) << "the base widths come back";
}
