// Locking, comparing and re-reading a record against its row: RefreshRecord, the lock and the
// comparison with another session's changes, and the messages they end in.
#include <gtest/gtest.h>

#include "oracle/session/session.h"
#include "tests/oracle/dataset/e2e/dataset_fixture.h"

namespace {

class LockCheckRefreshTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    MakeTable(3);
    session_.Commit();
    Connect(other_, "SCOTT", "tiger");
    ds_ = NewDataSet("select rowid, t.* from t order by id");
    ds_->Open();
  }
  void TearDown() override {
    ds_.reset();
    other_.LogOff();
    DataSetTest::TearDown();
  }
  TOracleSession other_{nullptr};
  std::unique_ptr<TOracleDataSet> ds_;
};

TEST_F(LockCheckRefreshTest, RefreshRecordShowsTheRowAsItIsNow) {
  Exec(other_, "update t set name = 'changed', amount = null where id = 1");
  other_.Commit();
  int after = 0;
  ds_->AfterRefreshRecord = [&](TOracleDataSet*) { ++after; };
  EXPECT_EQ(ds_->FieldByName("NAME")->AsString(), "name 1");
  ds_->RefreshRecord();
  EXPECT_EQ(ds_->FieldByName("NAME")->AsString(), "changed");
  EXPECT_TRUE(ds_->FieldByName("AMOUNT")->IsNull());
  EXPECT_EQ(after, 1);
  // With roAllFields the set's own query re-reads joined and computed columns too.
  auto joined = NewDataSet("select t.rowid, t.id, upper(t.name) big from t where id > :low");
  joined->DeclareVariable("low", otInteger);
  joined->SetVariable("low", 0);
  joined->SetRefreshOptions({roAllFields});
  joined->Open();
  Exec(other_, "update t set name = 'again' where id = 1");
  other_.Commit();
  joined->RefreshRecord();
  EXPECT_EQ(joined->FieldByName("BIG")->AsString(), "AGAIN");
}

TEST_F(LockCheckRefreshTest, LockAndCheckEndInTheirMessages) {
  const int current = ds_->CurrentIndex() < 0 ? 0 : ds_->CurrentIndex();
  // Unchanged and unlocked: the lock is taken and the values compare equal.
  EXPECT_FALSE(ds_->LockCheckRefresh(true, true, current, false, false));
  session_.Rollback();
  // Changed by another session after the fetch.
  Exec(other_, "update t set amount = 99 where id = 1");
  other_.Commit();
  EXPECT_EQ(ErrorOf([&] { ds_->LockCheckRefresh(false, true, current, false, false); }),
            "Record has been changed by another user");
  // Locked by another session.
  Exec(other_, "update t set amount = 1.5 where id = 1");
  EXPECT_EQ(ErrorOf([&] { ds_->LockCheckRefresh(true, false, current, false, false); }),
            "Record is locked by another user");
  other_.Rollback();
  // Deleted by another session.
  Exec(other_, "delete from t where id = 1");
  other_.Commit();
  EXPECT_EQ(ErrorOf([&] { ds_->LockCheckRefresh(true, true, current, false, false); }),
            "Record has been deleted by another user");
  // OnApplyRecord can take the actions over.
  std::string actions;
  ds_->OnApplyRecord = [&](TOracleDataSet*, char Action, bool& Applied, std::string&) {
    actions += Action;
    Applied = true;
  };
  EXPECT_FALSE(ds_->LockCheckRefresh(true, true, current, false, false));
  EXPECT_EQ(actions, "L");
  // Without a rowid nothing can be located.
  ds_->OnApplyRecord = nullptr;
  auto plain = NewDataSet("select id from t");
  plain->Open();
  EXPECT_EQ(ErrorOf([&] { plain->LockCheckRefresh(false, true, 0, false, false); }),
            "A lock, refresh or check cannot be performed without a rowid.\r\nProvide a rowid in "
            "the query or handle this action in the OnApplyRecord event");
}

}  // namespace
