// The data grid's layout: rows follow the record set's buffer below the titles, total rows at
// the bottom edge, default columns follow the fields, the option and line-count rules, and a
// unidirectional record set refused without harm to other links.
#include <gtest/gtest.h>

#include "framework/db/database_error.h"
#include "tests/grid/db_grid_fixture.h"

namespace {

// Adds each row's height and one grid line; equal to the client height when the rows fill it
// exactly.
int SumOfRowPitches(TQCustomDBGrid& Grid) {
  int sum = 0;
  for (int r = 0; r < Grid.RowCount(); ++r) sum += Grid.RowHeights(r) + Grid.GridLineWidth();
  return sum;
}

}  // namespace

TEST_F(DBGridTest, RowsAreTheBufferBelowTheTitleRow) {
  EXPECT_EQ(grid_->RowCount(), 2) << "no link: the title and one empty data row";
  EXPECT_EQ(grid_->ColCount(), 2) << "the indicator and one unbound column";

  Attach(3);
  EXPECT_EQ(grid_->TitleRowCount(), 1);
  EXPECT_EQ(grid_->FixedRows(), 1);
  EXPECT_EQ(grid_->RowCount(), 1 + 3);
  EXPECT_EQ(grid_->ColCount(), 1 + 2) << "indicator, ID, NAME";
  EXPECT_EQ(grid_->Columns().Items(1)->FieldName(), "NAME");
  EXPECT_EQ(grid_->DefaultRowHeight(), 18) << "line + one 13-pixel text line + 4";
  // The indicator column is 20 pixels wide with this measurer.
  EXPECT_EQ(grid_->RowHeights(0), 21) << "13-pixel title + 8";
  EXPECT_EQ(grid_->ColWidths(0), 20);
  EXPECT_EQ(grid_->Row(), 1) << "the current record's row";

  set_->Close();
  // Closing the set brings back the empty layout of one title and one data row.
  EXPECT_EQ(grid_->RowCount(), 2);
}

TEST_F(DBGridTest, ABufferOfWholeVisibleRowsAndTheActiveRecordAsTheCurrentRow) {
  Attach(100);
  // Only whole rows count: the client height less the 22-pixel title pitch, divided by the
  // 19-pixel row pitch, rounded down.
  const int visible = (grid_->ClientHeight() - kTitlePitch) / kRowPitch;
  EXPECT_EQ(grid_->VisibleDataRowCount(), visible);
  EXPECT_EQ(grid_->RowCount(), 1 + visible);
  EXPECT_EQ(grid_->DataLink().BufferCount(), visible);

  set_->MoveBy(visible + 5);
  // MoveBy from the first record, ID 1, lands on ID visible + 6.
  EXPECT_EQ(CurrentId(), visible + 6);
  // The current row follows the buffer's active record while the top row stays at 1.
  EXPECT_EQ(grid_->Row(), 1 + grid_->DataLink().ActiveRecord());
  EXPECT_EQ(grid_->TopRow(), 1) << "rows never scroll; the buffer does";

  grid_->SetBounds(0, 0, 400, 300 + 3 * kRowPitch);
  // Three more row pitches of height give exactly three more rows.
  EXPECT_EQ(grid_->RowCount(), 1 + visible + 3) << "a taller grid holds more records";
}

TEST_F(DBGridTest, AnEmptyRecordSetShowsOneEmptyRowAndNoVerticalBar) {
  Attach(0);
  EXPECT_EQ(grid_->RowCount(), 2);
  EXPECT_FALSE(grid_->ScrollBar(sbVertical).Visible());
}

TEST_F(DBGridTest, TotalRowsEndAtTheBottomEdge) {
  Attach(3);
  // Setting only the footer also turns on the blank row, so two total rows.
  grid_->SetOptionsEx(TQDBGridOptionsEx{dgTotalFooter});
  EXPECT_TRUE(grid_->OptionsEx().Contains(dgBlankRow)) << "a total row brings the blank row";
  EXPECT_TRUE(grid_->OptionsEx().Contains(dgTotalFooter));
  EXPECT_EQ(grid_->TotalRowCount(), 2);
  EXPECT_EQ(grid_->RowCount(), 1 + 3 + 2);
  // The row heights and lines add up to the client height, so the last total row ends at the
  // bottom edge.
  EXPECT_EQ(SumOfRowPitches(*grid_), grid_->ClientHeight());

  grid_->SetOptionsEx(TQDBGridOptionsEx{dgBlankRow, dgTotalHeader, dgTotalFooter});
  // Blank row, header and footer make three total rows.
  EXPECT_EQ(grid_->RowCount(), 1 + 3 + 3);
  EXPECT_EQ(SumOfRowPitches(*grid_), grid_->ClientHeight());
}

TEST_F(DBGridTest, OptionsMapOntoTheCellGridAndRowSelectDropsEditing) {
  EXPECT_EQ(grid_->Options(), TQDBGridOptions::FromBits(0x0A1FECFD));
  grid_->SetOptions(grid_->Options() | TQDBGridOptions{dgRowSelect, dgAlwaysShowEditor});
  // Row select takes editing and always-show-editor out of the options.
  EXPECT_FALSE(grid_->Options().Contains(dgEditing));
  EXPECT_FALSE(grid_->Options().Contains(dgAlwaysShowEditor));
  // Reads the options of the underlying cell grid, not the data grid's own.
  const TGridOptions base = grid_->TCustomGrid::Options();
  EXPECT_TRUE(base.Contains(goRowSelect));
  EXPECT_FALSE(base.Contains(goEditing));
  EXPECT_TRUE(base.Contains(goColSizing) && base.Contains(goColMoving));
  EXPECT_FALSE(base.Contains(goFixedVertLine)) << "fixed-cell lines are the grid's own frame";

  Attach(3);
  grid_->SetOptions(grid_->Options() - TQDBGridOptions{dgIndicator, dgTitles});
  EXPECT_EQ(grid_->ColCount(), 2);
  EXPECT_EQ(grid_->FixedRows(), 0);
  // Without indicator and titles there is one column per field and only data rows.
  EXPECT_EQ(grid_->RowCount(), 3);
}

TEST(DBGridLinesCount, SettersKeepTheLimitsConsistent) {
  struct Case {
    int Min, Max, Lines;
    int WantMin, WantMax, WantLines;
  };
  // The maximum is set before the minimum, then the count; -1 means no maximum.
  const Case cases[] = {
      {1, -1, 0, 1, -1, 1},   // 0 becomes 1
      {1, -1, -3, 1, -1, 1},  // negative ignored
      {1, 3, 5, 1, 3, 3},     // clamped to the maximum
      {2, -1, 1, 2, -1, 2},   // raised to the minimum
      {4, 2, 1, 2, 2, 2},     // a minimum above the maximum becomes the maximum
  };
  for (const Case& c : cases) {
    TQDBGrid grid(nullptr);
    grid.SetLinesCountMax(c.Max);
    grid.SetLinesCountMin(c.Min);
    // A count of 0 becomes 1, a negative count is ignored, and a valid count is clamped into the
    // limits.
    grid.SetLinesCount(c.Lines);
    EXPECT_EQ(grid.LinesCountMin(), c.WantMin) << c.Min << "/" << c.Max << "/" << c.Lines;
    EXPECT_EQ(grid.LinesCountMax(), c.WantMax) << c.Min << "/" << c.Max << "/" << c.Lines;
    EXPECT_EQ(grid.LinesCount(), c.WantLines) << c.Min << "/" << c.Max << "/" << c.Lines;
  }
  TQDBGrid grid(nullptr);
  grid.SetLinesCount(5);
  // Lowering the maximum below the current count lowers the count with it.
  grid.SetLinesCountMax(3);
  EXPECT_EQ(grid.LinesCount(), 3) << "a lower maximum lowers the count";
  grid.SetIndicatorWidth(4);
  EXPECT_EQ(grid.IndicatorWidth(), 11);
}

TEST_F(DBGridTest, MoreLinesMakeTallerRowsAndFewerOfThem) {
  Attach(100);
  const int before = grid_->RowCount();
  grid_->SetLinesCount(2);
  // Two text lines give 1 + 2 * 13 + 4 = 31 pixels per row, so fewer whole rows fit.
  EXPECT_EQ(grid_->DefaultRowHeight(), 1 + 2 * 13 + 4);
  EXPECT_LT(grid_->RowCount(), before);
  // The buffer holds one record per data row, the title row excluded.
  EXPECT_EQ(grid_->DataLink().BufferCount(), grid_->RowCount() - 1);
}

TEST_F(DBGridTest, DefaultColumnsFollowTheFieldsAndPersistentOnesKeepTheirs) {
  TMemoryDataSet& set = Attach(3);
  // While the columns are default, hiding a field removes its column.
  set.FieldByName("ID")->SetVisible(false);
  ASSERT_EQ(grid_->Columns().Count(), 1);
  EXPECT_EQ(grid_->Columns().Items(0)->Field(), set.FieldByName("NAME"));
  set.FieldByName("ID")->SetVisible(true);
  ASSERT_EQ(grid_->Columns().Count(), 2);

  // Once customized, added columns persist and no longer follow field visibility.
  grid_->Columns().SetState(csCustomized);
  TQColumn* missing = grid_->Columns().Add();
  missing->SetFieldName("NOSUCH");
  ASSERT_EQ(grid_->Columns().Count(), 3);
  EXPECT_EQ(missing->Field(), nullptr);
  // A column whose field cannot be found maps to -1, which makes the field map sparse.
  EXPECT_EQ(grid_->DataLink().MappedIndex(2), -1);
  EXPECT_TRUE(grid_->DataLink().SparseMap());
  // Grid column 3 is collection item 2, past the indicator column.
  EXPECT_FALSE(grid_->TabStops(3)) << "a column without a field takes no tab stop";
  EXPECT_TRUE(grid_->TabStops(2));
  set.FieldByName("ID")->SetVisible(false);
  EXPECT_EQ(grid_->Columns().Count(), 3) << "persistent columns stay";
}

TEST_F(DBGridTest, AUnidirectionalSetIsRefusedWithoutHarmingIt) {
  struct OneWaySet : TMemoryDataSet {
    explicit OneWaySet(TComponent* Owner) : TMemoryDataSet(Owner) { SetUnidirectional(true); }
  } one_way(nullptr);
  one_way.FieldDefs().Add("ID", ftInteger);
  one_way.Open();
  EventLog log;
  RecordingLink other("other", &log);
  TDataSource source(nullptr);
  source.SetDataSet(&one_way);
  other.SetDataSource(&source);
  try {
    // The grid refuses the unidirectional set with a database error while it takes the source.
    grid_->SetDataSource(&source);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Operation not allowed on a unidirectional dataset");
  }
  // After the refusal the grid's link is inactive, the set stays open, the other link stays active
  // and the grid keeps its empty layout.
  EXPECT_FALSE(grid_->DataLink().Active());
  EXPECT_TRUE(one_way.Active());
  EXPECT_TRUE(other.Active());
  EXPECT_EQ(grid_->RowCount(), 2);
  // Detaches the grid from the local source, which is destroyed at the end of this test while the
  // grid lives on in the fixture.
  grid_->SetDataSource(nullptr);
}

// Without the fixture, this test installs its own measurer and assigns the source before the form
// is shown.
TEST(DBGridWindow, ASetOpenedBeforeTheGridIsShownGetsItsRowsWhenShown) {
  TScopedTextMeasurer measurer{std::make_shared<TFixedTextMeasurer>(7, 13)};
  auto set = MakeNumberedSet(50);
  TDataSource source(nullptr);
  source.SetDataSet(set.get());
  TForm form(nullptr);
  form.SetBounds(0, 0, 500, 400);
  auto* grid = new TQDBGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 400, 300);
  grid->SetDataSource(&source);
  form.Show();
  // Rows are laid out once the shown form's events are handled.
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->RowCount(), 1 + grid->VisibleDataRowCount());
  EXPECT_GT(grid->VisibleDataRowCount(), 10);
  EXPECT_EQ(grid->DataLink().BufferCount(), grid->VisibleDataRowCount());
  form.Hide();
}
