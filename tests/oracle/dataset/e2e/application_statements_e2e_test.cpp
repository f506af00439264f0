// The program's five record sets on the demo course database, as a student sees them: their
// statements, variables, fields and the master-detail chain subjects -> meetings -> solutions ->
// files, meetings -> active tasks.
#include <gtest/gtest.h>

#include "tests/oracle/dataset/e2e/dataset_fixture.h"
#include "tests/oracle/e2e/demo_database_fixture.h"

namespace {

// For each test, builds the five record sets logged in as JKOWALSKI and linked into one chain; the
// tests only open, walk and post them.
class ApplicationStatementsTest : public DemoDatabaseTest {
 protected:
  // Adds the lines to the SQL in order without opening the set, so variables and links can still
  // be set before OpenAll.
  std::unique_ptr<TOracleDataSet> Make(const std::vector<std::string>& Lines) {
    auto ds = std::make_unique<TOracleDataSet>(nullptr);
    ds->SetSession(&session_);
    for (const std::string& line : Lines) ds->SQL()->Add(line);
    return ds;
  }
  // The semicolon-separated MasterFields are paired by position with DetailFields: for solutions,
  // PK_PR_ID feeds ROZ_PR_ID and ZA_ID feeds ROZ_ZA_ID.
  void Link(TOracleDataSet& Detail, TOracleDataSet& Master, const std::string& MasterFields,
            const std::string& DetailFields) {
    Detail.SetMaster(&Master);
    Detail.SetMasterFields(MasterFields);
    Detail.SetDetailFields(DetailFields);
  }
  // Renders each field as NAME:Class, with (Size) only for ftString, and a space after each one,
  // so every expected shape ends in a space, as in "PR_NAZWA:TStringField(100) ".
  static std::string Shape(TOracleDataSet& DataSet) {
    std::string shape;
    for (TField* field : DataSet.Fields())
      shape += field->FieldName() + ":" + field->ClassName() +
               (field->DataType() == ftString ? "(" + std::to_string(field->Size()) + ")" : "") +
               " ";
    return shape;
  }

  void SetUp() override {
    DemoDatabaseTest::SetUp();
    As("JKOWALSKI", "student1");
    subjects_ = Make({"select * from przedmioty_student", "order by PR_ROK desc"});
    meetings_ = Make({"select * from zajecia_student", "where pk_pr_id = :pr_id",
                      "order by ZA_DATA desc, za_od_godz desc"});
    // The starting value 7 does not last once the set is linked: the master's PR_ID takes its
    // place, which TheChainFollowsTheSubject checks.
    meetings_->DeclareVariable(":PR_ID", otInteger);
    meetings_->SetVariable(":PR_ID", 7);
    Link(*meetings_, *subjects_, "PR_ID", "PR_ID");
    solutions_ =
        Make({"select r.rowid, r.*, ZAD_TYTUL",
              "from rozwiazania r left outer join wszystkie_zadania ", "on (ROZ_ZAD_ID = ZAD_ID)",
              "where ROZ_PR_ID = :ROZ_PR_ID ", "and ROZ_ZA_ID = :ROZ_ZA_ID", ""});
    solutions_->DeclareVariable(":ROZ_PR_ID", otInteger);
    solutions_->DeclareVariable(":ROZ_ZA_ID", otInteger);
    Link(*solutions_, *meetings_, "PK_PR_ID; ZA_ID", "ROZ_PR_ID; ROZ_ZA_ID");
    files_ = Make({"select plr.rowid, plr.* ", "from pliki_rozwiazan plr",
                   "where plr.PLR_ROZ_ZADANIE = :PLR_ROZ_ZADANIE", "order by PLR_NAZWA_PLIKU"});
    files_->DeclareVariable(":PLR_ROZ_ZADANIE", otString);
    // Like :PR_ID, this starting value gives way to the current solution's ROZ_ZADANIE once the
    // chain is open.
    files_->SetVariable(":PLR_ROZ_ZADANIE", Variant("ZAD3"));
    Link(*files_, *solutions_, "ROZ_ZADANIE", "PLR_ROZ_ZADANIE");
    tasks_ = Make({"select az.* ", "from aktywne_zadania az", "where za_id = :za_id"});
    tasks_->DeclareVariable(":ZA_ID", otInteger);
    Link(*tasks_, *meetings_, "ZA_ID", "ZA_ID");
  }
  void TearDown() override {
    // Reset in the reverse order of the chain, so each detail goes before the master it is linked
    // to.
    for (auto* ds : {&tasks_, &files_, &solutions_, &meetings_, &subjects_}) ds->reset();
    DemoDatabaseTest::TearDown();
  }
  void OpenAll() {
    for (auto* ds : {&subjects_, &solutions_, &meetings_, &files_, &tasks_}) (*ds)->Open();
  }

  std::unique_ptr<TOracleDataSet> subjects_, meetings_, solutions_, files_, tasks_;
};

TEST_F(ApplicationStatementsTest, FiveStatementsOpenWithTheirFields) {
  OpenAll();
  EXPECT_EQ(Shape(*subjects_),
            "PR_ID:TFloatField PR_NAZWA:TStringField(100) PR_SYMBOL:TStringField(20) "
            "PR_ROK:TIntegerField PR_SEMESTR:TStringField(10) ");
  EXPECT_EQ(Shape(*meetings_),
            "PK_PR_ID:TFloatField ZA_ID:TFloatField ZA_DATA:TDateTimeField "
            "ZA_OD_GODZ:TIntegerField ZA_DO_GODZ:TIntegerField ");
  EXPECT_EQ(Shape(*solutions_),
            "ROZ_ZADANIE:TStringField(15) ROZ_TRESC:TStringField(250) ROZ_WYNIK:TMemoField "
            "ROZ_PR_ID:TFloatField ROZ_ZA_ID:TFloatField ROZ_ZAD_ID:TFloatField "
            "ZAD_TYTUL:TStringField(200) ");
  EXPECT_EQ(Shape(*files_),
            "PLR_ROZ_ZADANIE:TStringField(15) PLR_NAZWA_PLIKU:TStringField(100) "
            "PLR_TRESC:TMemoField PLR_UWAGI:TStringField(200) ");
  EXPECT_EQ(Shape(*tasks_),
            "ZAD_ID:TFloatField ZAD_TYTUL:TStringField(200) ZAD_TRESC:TMemoField "
            "ZA_ID:TFloatField ");
  // Both statements select rowid explicitly, so each set has a rowid column; subjects selects
  // none.
  EXPECT_GE(solutions_->RowIdColumn(), 0);
  EXPECT_GE(files_->RowIdColumn(), 0);
  EXPECT_TRUE(solutions_->CanModify());
  EXPECT_FALSE(subjects_->CanModify()) << "no rowid and no OnApplyRecord";
}

TEST_F(ApplicationStatementsTest, TheChainFollowsTheSubject) {
  OpenAll();
  // The demo data gives this student three subjects; the set starts on the newest year because of
  // the order by PR_ROK desc.
  EXPECT_EQ(subjects_->RecordCount(), 3);
  // Each level is bound from the one above it.
  EXPECT_EQ(meetings_->GetVariable(":PR_ID").AsInteger(),
            subjects_->FieldByName("PR_ID")->AsInteger());
  // Meetings may be empty for the first subject; the ZA_ID bindings can only be compared when
  // there is a current meeting.
  if (!meetings_->IsEmpty()) {
    EXPECT_EQ(solutions_->GetVariable(":ROZ_ZA_ID").AsInteger(),
              meetings_->FieldByName("ZA_ID")->AsInteger());
    EXPECT_EQ(tasks_->GetVariable(":ZA_ID").AsInteger(),
              meetings_->FieldByName("ZA_ID")->AsInteger());
  }
  StartLog();
  // Moving to another subject re-opens the meetings exactly once, and the new subject's PR_ID is
  // bound first.
  subjects_->Next();
  EXPECT_EQ(Logged("from zajecia_student"), 1);
  EXPECT_EQ(meetings_->GetVariable(":PR_ID").AsInteger(),
            subjects_->FieldByName("PR_ID")->AsInteger());
  // Re-selecting the same subject re-queries nothing.
  StartLog();
  subjects_->Resync({});
  EXPECT_EQ(Logged("from zajecia_student"), 0);
  EXPECT_EQ(Logged("from rozwiazania"), 0);
  // Walking every subject and meeting finds Jan's two solutions and their one file.
  int solutions = 0, files = 0;
  // Each Next on a master rebinds and re-opens its details, so the inner loops see only the rows
  // under the current subject and meeting.
  for (subjects_->First(); !subjects_->Eof(); subjects_->Next())
    for (meetings_->First(); !meetings_->Eof(); meetings_->Next())
      for (solutions_->First(); !solutions_->Eof(); solutions_->Next()) {
        ++solutions;
        files += files_->RecordCount();
        EXPECT_EQ(files_->GetVariable(":PLR_ROZ_ZADANIE").AsString(),
                  solutions_->FieldByName("ROZ_ZADANIE")->AsString());
      }
  EXPECT_EQ(solutions, 2);
  EXPECT_EQ(files, 1);
}

// The program knows solutions by ROZ_ZADANIE: a new one's rowid comes from the key query on the
// student's view, and the record can be edited by it at once.
TEST_F(ApplicationStatementsTest, ANewSolutionIsFoundByItsTask) {
  // With ROZ_ZADANIE as the key, Post finds the new row's rowid by that column's value, which is
  // the statement checked below.
  solutions_->SetUniqueFields("ROZ_ZADANIE");
  OpenAll();
  // Positions the chain on subject 1 and meeting 1 before the append, so the new solution belongs
  // under them.
  ASSERT_TRUE(subjects_->Locate("PR_ID", 1, {}));
  ASSERT_TRUE(meetings_->Locate("ZA_ID", 1, {}));
  solutions_->Append();
  solutions_->FieldByName("ROZ_ZADANIE")->SetAsString("ZAD9");
  solutions_->FieldByName("ROZ_TRESC")->SetAsString("Nowe");
  solutions_->FieldByName("ROZ_ZAD_ID")->SetAsInteger(1);
  StartLog();
  solutions_->Post();
  // The expected text includes the line break that the set puts into its key query.
  EXPECT_EQ(Logged("select rowid from ROZWIAZANIA where\nROZ_ZADANIE = :ROZ_ZADANIE"), 1)
      << StatementLog();
  EXPECT_FALSE(solutions_->RowId().empty());
  solutions_->Edit();
  solutions_->FieldByName("ROZ_TRESC")->SetAsString("Poprawione");
  solutions_->Post();
  // After the refresh the record is found again by its key, because its position in the set may
  // change.
  solutions_->Refresh();
  ASSERT_TRUE(solutions_->Locate("ROZ_ZADANIE", Variant("ZAD9"), {}));
  EXPECT_EQ(solutions_->FieldByName("ROZ_TRESC")->AsString(), "Poprawione");
}

}  // namespace
