// Master/detail on the in-memory set through TMasterDataLink: the detail shows the rows of the
// master's current record, follows every move and field change, posts its pending edit before
// the master moves, and empties when the master has no usable record.
#include <gtest/gtest.h>

#include "tests/framework/db/db_fixture.h"

namespace {

// The detail rows are keyed by MID: master 1 has "ab", master 2 has "c" and master 3 has "def".
struct MasterDetail {
  std::unique_ptr<TMemoryDataSet> master = MakeNumberedSet(3, "Masters");
  TDataSource master_source{nullptr};
  TMemoryDataSet detail{nullptr};

  MasterDetail() {
    master_source.SetDataSet(master.get());
    detail.SetName("Details");
    detail.FieldDefs().Add("MID", ftInteger);
    detail.FieldDefs().Add("TXT", ftString, 10);
    detail.Open();
    for (auto [mid, txt] : std::initializer_list<std::pair<int, const char*>>{
             {1, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {3, "e"}, {3, "f"}}) {
      detail.Append();
      detail.FieldByName("MID")->SetAsInteger(mid);
      detail.FieldByName("TXT")->SetAsString(txt);
      detail.Post();
    }
    // The rows are appended before the master link is set, so all six are stored whatever the
    // master's position (StoredRecordCount counts them).
    detail.SetMasterSource(&master_source);
    detail.SetMasterFields("ID");
    detail.SetDetailFields("MID");
  }
  // Detaches the detail from the master source before the members are destroyed.
  ~MasterDetail() { detail.SetMasterSource(nullptr); }

  // Concatenates the TXT of every visible detail row. Controls are disabled during the walk, and
  // the bookmark restores the position; an empty bookmark means there was no current row, so
  // nothing is restored.
  std::string Rows() {
    std::string out;
    TBookmark mark = detail.Bookmark();
    detail.DisableControls();
    for (detail.First(); !detail.Eof(); detail.Next()) out += detail.FieldByName("TXT")->AsString();
    if (!mark.empty()) detail.GotoBookmark(mark);
    detail.EnableControls();
    return out;
  }
};

TEST(MasterDetail, DetailFollowsTheMastersCurrentRecord) {
  MasterDetail t;
  EXPECT_EQ(t.Rows(), "ab");
  t.master->Next();
  EXPECT_EQ(t.Rows(), "c");
  t.master->Last();
  EXPECT_EQ(t.Rows(), "def");
  EXPECT_EQ(t.detail.RecordCount(), 3);
  t.master->Edit();
  // Setting the master's ID to 1 re-reads the detail under master 1; Cancel brings back ID 3, and
  // with it "def".
  t.master->FieldByName("ID")->SetAsInteger(1);
  EXPECT_EQ(t.Rows(), "ab") << "a change of a master field re-reads the detail";
  t.master->Cancel();
  EXPECT_EQ(t.Rows(), "def");
  t.master->Insert();
  EXPECT_EQ(t.Rows(), "") << "a new master record has no details";
  EXPECT_TRUE(t.detail.Bof() && t.detail.Eof());
  t.master->Cancel();
  EXPECT_EQ(t.Rows(), "def");
}

TEST(MasterDetail, PendingDetailEditIsPostedBeforeTheMasterMoves) {
  MasterDetail t;
  t.detail.Edit();
  t.detail.FieldByName("TXT")->SetAsString("z");
  // Moving the master posts the detail's pending "z" first; returning to master 1 shows it stored.
  t.master->Next();
  EXPECT_EQ(t.detail.State(), dsBrowse);
  t.master->Prior();
  EXPECT_EQ(t.Rows(), "zb");
}

TEST(MasterDetail, DisabledMasterDelaysTheDetailUntilEnabled) {
  MasterDetail t;
  // While the master's controls are disabled, the detail ignores its moves; EnableControls catches
  // up straight to master 3.
  t.master->DisableControls();
  t.master->Next();
  t.master->Next();
  EXPECT_EQ(t.Rows(), "ab");
  t.master->EnableControls();
  EXPECT_EQ(t.Rows(), "def");
}

TEST(MasterDetail, MasterMovedAndEditedWhileDisabledReReadsTheDetail) {
  MasterDetail t;
  t.master->DisableControls();
  t.master->Next();
  t.master->Edit();
  t.master->EnableControls();
  EXPECT_EQ(t.master->State(), dsEdit);
  EXPECT_EQ(t.Rows(), "c") << "the detail follows the master it is edited on";
  t.master->Cancel();
  EXPECT_EQ(t.Rows(), "c");
}

TEST(MasterDetail, ClosedMasterEmptiesTheDetail) {
  MasterDetail t;
  // Closing the master empties the detail but leaves it open; reopening the master shows master
  // 1's rows again.
  t.master->Close();
  EXPECT_TRUE(t.detail.Active());
  EXPECT_EQ(t.detail.RecordCount(), 0);
  t.master->Open();
  EXPECT_EQ(t.Rows(), "ab");
  EXPECT_EQ(t.detail.MasterLink().Fields().size(), 1u);
}

TEST(MasterDetail, NewDetailRowShowsUnderItsMaster) {
  MasterDetail t;
  t.master->Next();
  t.detail.Append();
  t.detail.FieldByName("MID")->SetAsInteger(2);
  t.detail.FieldByName("TXT")->SetAsString("n");
  t.detail.Post();
  EXPECT_EQ(t.Rows(), "cn");
  // Seven rows are stored, although only master 2's rows are visible.
  EXPECT_EQ(t.detail.StoredRecordCount(), 7);
}

}  // namespace
