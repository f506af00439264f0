// The navigator bar over a TOracleDataSet of the embedded client: the buttons that depend on the
// Oracle record set (refresh, refresh-record, the query buttons) and re-reading a record.
#include <gtest/gtest.h>

#include "framework/db/data_source.h"
#include "oracle/gui/oracle_navigator.h"
#include "tests/oracle/dataset/e2e/dataset_fixture.h"

namespace {

// One letter per enabled button in index order, '-' for a disabled one.
std::string EnabledButtons(const TOracleNavigator& Nav) {
  static const char letters[] = "FPNLIDESCQXRr";
  std::string s;
  for (int i = 0; i < OracleNavButtonCount; ++i)
    s += Nav.Buttons(static_cast<TOracleNavigateBtn>(i))->Enabled() ? letters[i] : '-';
  return s;
}

class NavigatorDataSetTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    MakeTable(3);
    // The query selects rowid along with the table's columns.
    ds_ = NewDataSet("select t.*, t.rowid from t order by id");
    source_.SetDataSet(ds_.get());
    TOracleButtonSet all;
    // All buttons are made visible, because a new navigator hides the refresh-record button.
    for (int i = 0; i < OracleNavButtonCount; ++i) all.Include(static_cast<TOracleNavigateBtn>(i));
    nav_.SetVisibleButtons(all);
    nav_.SetDataSource(&source_);
  }
  void TearDown() override {
    // The links are removed in order, navigator first, before the set they point to is destroyed.
    nav_.SetDataSource(nullptr);
    source_.SetDataSet(nullptr);
    ds_.reset();
    DataSetTest::TearDown();
  }

  std::unique_ptr<TOracleDataSet> ds_;
  TDataSource source_{nullptr};
  TOracleNavigator nav_{nullptr};
};

TEST_F(NavigatorDataSetTest, OracleRecordSetEnablesRefreshRecordButNeverTheQueryButtons) {
  // Before Open the set is inactive, so every button is disabled.
  EXPECT_EQ(EnabledButtons(nav_), "-------------");
  ds_->Open();
  // On a TOracleDataSet both refresh buttons are enabled, while the two query buttons stay off in
  // every state.
  EXPECT_EQ(EnabledButtons(nav_), "--NLIDE----Rr");
  nav_.Buttons(nbNext)->Click();
  EXPECT_EQ(EnabledButtons(nav_), "FPNLIDE----Rr");
  nav_.Buttons(nbEdit)->Click();
  EXPECT_EQ(EnabledButtons(nav_), "FPNLID-SC--Rr");
  nav_.Buttons(nbCancel)->Click();
  nav_.Buttons(nbInsert)->Click();
  EXPECT_EQ(ds_->State(), dsInsert);
  EXPECT_EQ(EnabledButtons(nav_), "FPNLID-SC--R-");  // no row to re-read yet
  nav_.Buttons(nbCancel)->Click();
  EXPECT_EQ(EnabledButtons(nav_), "FPNLIDE----Rr");
}

TEST_F(NavigatorDataSetTest, ReadOnlySetKeepsMovingAndRefreshing) {
  ds_->SetReadOnly(true);
  ds_->Open();
  EXPECT_EQ(EnabledButtons(nav_), "--NL-------Rr");
}

TEST_F(NavigatorDataSetTest, DetachedSetCanOnlyMove) {
  ds_->SetDetachable(true);
  ds_->Open();
  ds_->Next();
  // Logging off detaches the set, which is allowed to detach.
  session_.LogOff();
  ASSERT_TRUE(ds_->Detached());
  ds_->Next();  // the next data event brings the buttons up to date
  EXPECT_EQ(EnabledButtons(nav_), "FPNL---------");
}

TEST_F(NavigatorDataSetTest, RefreshRecordReReadsTheCurrentRow) {
  ds_->Open();
  nav_.Buttons(nbNext)->Click();
  // The update runs through the session, and the open set keeps the old value until its row is
  // read again.
  Run("update t set name = 'renamed' where id = 2");
  EXPECT_EQ(ds_->FieldByName("NAME")->AsString(), "name 2");
  nav_.Buttons(nbRefreshRecord)->Click();
  EXPECT_EQ(ds_->FieldByName("NAME")->AsString(), "renamed");
  EXPECT_EQ(ds_->FieldByName("ID")->AsInteger(), 2);
}

TEST_F(NavigatorDataSetTest, RefreshReQueriesTheSet) {
  ds_->Open();
  Run("insert into t (id, name) values (4, 'four')");
  nav_.Buttons(nbRefresh)->Click();
  // Refresh runs the query again, so the new row appears last under "order by id".
  EXPECT_EQ(Column(*ds_, "NAME"), (std::vector<std::string>{"name 1", "name 2", "name 3", "four"}));
}

}  // namespace
