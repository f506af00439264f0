// The data grid over a record set of the embedded engine: scrolling 10 000 records by keys,
// wheel and scroll bar fetches only the rows that come into view, painting fetches nothing, and
// a one-row scroll repaints only the row that came into view (and the old current row).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <set>

#include "framework/db/data_source.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/inplace_edit.h"
#include "framework/gui/text_measurer.h"
#include "framework/gui/theme_services.h"
#include "grid/db_grid.h"
#include "tests/oracle/dataset/e2e/dataset_fixture.h"

namespace {

struct LoggingGrid : TQDBGrid {
  using TQDBGrid::DoMouseWheelDown;
  using TQDBGrid::KeyDown;
  using TQDBGrid::TQDBGrid;
  std::set<std::pair<int, int>> painted;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override {
    painted.insert({ACol, ARow});
    TQDBGrid::DrawCell(ACol, ARow, ARect, AState);
  }
};

class GridOverOracle : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    MakeTable(10000);
    form_.SetBounds(0, 0, 500, 400);
    grid_ = new LoggingGrid(&form_);
    grid_->SetParent(&form_);
    grid_->SetBounds(0, 0, 480, 380);
    form_.Show();
    QCoreApplication::processEvents();
    set_ = NewDataSet("select id, name, amount from t order by id");
    set_->SetReadBuffer(25);
    source_.SetDataSet(set_.get());
    grid_->SetDataSource(&source_);
  }
  void TearDown() override {
    form_.Hide();
    // What Qt still holds for the editor (deferred deletions, posted events) goes now, not after
    // the leak check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    grid_->SetDataSource(nullptr);
    set_.reset();
    DataSetTest::TearDown();
  }
  int Id() { return set_->FieldByName("ID")->AsInteger(); }

  TScopedTextMeasurer measurer_{std::make_shared<TFixedTextMeasurer>(7, 13)};
  TScopedThemes themes_{false};
  std::unique_ptr<TOracleDataSet> set_;
  TDataSource source_{nullptr};
  TForm form_{nullptr};
  LoggingGrid* grid_ = nullptr;
};

}  // namespace

TEST_F(GridOverOracle, ScrollingFetchesOnlyWhatComesIntoView) {
  set_->Open();
  const int page = grid_->VisibleDataRowCount();
  ASSERT_GT(page, 5);
  StartCounting();
  grid_->PaintToImage();
  EXPECT_EQ(Fetches(), 0u) << "painting reads the buffer, never the server";

  TKey key = VK_NEXT;
  for (int i = 0; i < 3; ++i) {
    key = VK_NEXT;
    grid_->KeyDown(key, {});
  }
  grid_->SetWheelScrollRows(5);
  grid_->DoMouseWheelDown({}, {});
  grid_->ScrollCommand(sbVertical, scLineDown, 0);
  grid_->ScrollCommand(sbVertical, scPageDown, 0);
  const int reached = Id();
  EXPECT_GT(reached, 4 * page);
  EXPECT_LT(reached, 6 * page + 10);
  // Rows arrive 25 at a time: what was shown, plus at most one array ahead.
  EXPECT_LE(Fetches(), static_cast<unsigned long>((reached + page) / 25 + 2));
  EXPECT_FALSE(set_->Eof());
  grid_->PaintToImage();
  EXPECT_LE(Fetches(), static_cast<unsigned long>((reached + page) / 25 + 2));
}

TEST_F(GridOverOracle, AOneRowScrollRepaintsOnlyTheRowThatCameIntoView) {
  set_->Open();
  TKey key = VK_DOWN;
  grid_->KeyDown(key, {});
  key = VK_DOWN;
  while (grid_->DataLink().ActiveRecord() < grid_->DataLink().RecordCount() - 1) {
    key = VK_DOWN;
    grid_->KeyDown(key, {});
  }
  grid_->Update();
  grid_->painted.clear();
  const int last_row = grid_->Row();
  const int before = Id();

  key = VK_DOWN;
  grid_->KeyDown(key, {});
  grid_->Update();
  EXPECT_EQ(Id(), before + 1);
  EXPECT_EQ(grid_->Row(), last_row) << "the current row stays at the bottom";
  // The row that came into view, and the one above it: the old current row moved there and
  // loses its current-row look. Nothing else.
  std::set<int> rows;
  for (const auto& [col, row] : grid_->painted) rows.insert(row);
  EXPECT_EQ(rows, (std::set<int>{last_row - 1, last_row}));
  EXPECT_GT(last_row, 10);
}

TEST_F(GridOverOracle, TextTypedInACellIsPostedWhenTheRecordIsLeft) {
  set_->SQL()->SetText("select rowid, t.id, t.name from t order by id");
  set_->Open();
  grid_->SetSelectedIndex(1);
  grid_->SetFocus();
  grid_->ShowEditor();
  ASSERT_NE(grid_->InplaceEditor(), nullptr);
  grid_->InplaceEditor()->TypeText("x");
  EXPECT_EQ(set_->State(), dsEdit);
  EXPECT_EQ(Text("select name from t where id = 1"), "name 1") << "nothing sent while typing";
  TKey key = VK_DOWN;
  grid_->KeyDown(key, {});
  EXPECT_EQ(set_->State(), dsBrowse);
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(Text("select name from t where id = 1"), "x") << "posted and committed";
}
