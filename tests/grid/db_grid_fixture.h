// A data grid on a shown form over an in-memory record set of numbered records, with a fixed
// text measurer (7 x 13 pixels per character) and themes off, so rows and columns have exact
// sizes: data rows 18 + 1 line, the title row 21 + 1 line.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "framework/db/data_source.h"
#include "framework/db/memory_dataset.h"
#include "framework/gui/application.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/text_measurer.h"
#include "framework/gui/theme_services.h"
#include "grid/column.h"
#include "grid/db_grid.h"
#include "grid/db_grid_columns.h"
#include "tests/framework/db/db_fixture.h"

// Exposes what the tests drive directly.
struct TestDBGrid : TQDBGrid {
  using TQDBGrid::DoMouseWheelDown;
  using TQDBGrid::DoMouseWheelUp;
  using TQDBGrid::KeyDown;
  using TQDBGrid::KeyPress;
  using TQDBGrid::MouseDown;
  using TQDBGrid::MouseMove;
  using TQDBGrid::MouseUp;
  using TQDBGrid::TQDBGrid;
  int fetches_while_painting = 0;
};

class DBGridTest : public testing::Test {
 protected:
  static constexpr int kRowPitch = 19;
  static constexpr int kTitlePitch = 22;

  void SetUp() override {
    form_.SetBounds(0, 0, 500, 400);
    grid_ = new TestDBGrid(&form_);
    grid_->SetParent(&form_);
    grid_->SetBounds(0, 0, 400, 300);
    form_.Show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    Application()->OnException = nullptr;
    form_.Hide();
  }
  // Count numbered records behind the grid.
  TMemoryDataSet& Attach(int Count) {
    set_ = MakeNumberedSet(Count);
    source_.SetDataSet(set_.get());
    grid_->SetDataSource(&source_);
    return *set_;
  }
  void Key(TKey K, TShiftState Shift = {}) { grid_->KeyDown(K, Shift); }
  int CurrentId() { return set_->FieldByName("ID")->AsInteger(); }

  TScopedTextMeasurer measurer_{std::make_shared<TFixedTextMeasurer>(7, 13)};
  TScopedThemes themes_{false};
  std::unique_ptr<TMemoryDataSet> set_;
  TDataSource source_{nullptr};
  TForm form_{nullptr};
  TestDBGrid* grid_ = nullptr;
};
