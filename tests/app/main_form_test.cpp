// The program's main window over the demo database, offscreen, with hooks answering the logon
// dialog, the open dialog and the message boxes: the show handler, the task commands, loading
// files, the two closing buttons, and what closing does with work not yet posted.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>
#include <string>
#include <vector>

#include "app/rozwiazania_dm_form.h"
#include "app/rozwiazania_form.h"
#include "framework/core/exceptions.h"
#include "framework/gui/application.h"
#include "framework/gui/message_box.h"
#include "tests/oracle/e2e/demo_database_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Fixture for the main window tests: each test gets a fresh data module and a form bound to it,
// and every exception that reaches the application handler is recorded as text in errors_, so
// tests assert on how many errors arose and what they say.
class MainWindowTest : public DemoDatabaseTest {
 protected:
  // The base set up runs first so the demo database exists before the module and form are made,
  // and the form is bound to module_ before any test shows it.
  void SetUp() override {
    DemoDatabaseTest::SetUp();
    module_ = new TRozwiazaniaDMForm(nullptr);
    form_ = new TRozwiazaniaForm(nullptr);
    form_->Bind(module_);
    // The lambda captures this, so it must be cleared in TearDown before the fixture is destroyed;
    // each handled exception adds exactly one entry, in the order raised.
    Application()->OnException = [this](TObject*, const Exception& E) {
      errors_.push_back(E.what());
    };
  }
  // Hooks that capture fixture state are cleared before anything is deleted, and the form is
  // hidden and deleted before the module it is bound to; the base tears the database down last.
  void TearDown() override {
    Application()->OnException = nullptr;
    SetOpenDialogHook(nullptr);
    form_->Hide();
    delete form_;
    delete module_;
    DemoDatabaseTest::TearDown();
  }
  // Logs on as a student and shows the window (its show handler opens the record sets).
  void ShowAs(const std::string& User, const std::string& Password) {
    // Connecting before Show matters: without a logged-on session the show handler asks for a
    // logon, as the cancelled logon test shows; processEvents then runs pending events before the
    // test looks at the window.
    Connect(*module_->OracleSession, User, Password);
    form_->Show();
    QCoreApplication::processEvents();
  }
  // Runs a handler the way a click does: its error goes to the application's handler.
  void Click(TKmBitBtn* Button) {
    // Every error thrown by the handler goes through HandleException and so lands in errors_; a
    // click that fails adds one entry and never ends the test.
    try {
      Button->Click();
    } catch (...) {
      Application()->HandleException(std::current_exception());
    }
  }
  // Binary mode writes Text byte for byte with no newline translation; the returned full path is
  // what ChooseFiles hands to the open dialog.
  std::string WriteFile(const std::string& Name, const std::string& Text) {
    const std::string path = (dir_.Path() / Name).string();
    std::ofstream(path, std::ios::binary) << Text;
    return path;
  }
  // The hook makes the next open dialog report Paths as the chosen files and return true, as if
  // confirmed; Paths is captured by copy, so the hook stays valid after the call returns.
  void ChooseFiles(std::vector<std::string> Paths) {
    SetOpenDialogHook([Paths](TOpenDialog& Dialog) {
      Dialog.Files()->Clear();
      for (const std::string& p : Paths) Dialog.Files()->Add(p);
      return true;
    });
  }
  // The solution of Jan's first meeting, ZAD1, with its one file.
  void GoToZad1() {
    // The three locates narrow from subject to meeting to solution in this order, and each ASSERT
    // ends the test at once if its row is missing.
    TOracleDataSet& subjects = *module_->PrzedmiotyStudentODS;
    ASSERT_TRUE(subjects.Locate("PR_ID", Variant(1), {}));
    ASSERT_TRUE(module_->ZajeciaStudentODS->Locate("ZA_ID", Variant(1), {}));
    ASSERT_TRUE(module_->RozwiazaniaODS->Locate("ROZ_ZADANIE", Variant("ZAD1"), {}));
  }
  std::string Scalar(const std::string& Sql) {
    As("KURS", "kurs");
    auto query = NewQuery(Sql);
    query->Execute();
    return query->Eof() ? std::string("<none>") : query->FieldAsString(0);
  }

  TRozwiazaniaDMForm* module_ = nullptr;
  TRozwiazaniaForm* form_ = nullptr;
  // Texts of the exceptions handled so far, oldest first; tests clear it when only later failures
  // should be counted.
  std::vector<std::string> errors_;
  // Temporary directory for the files written by WriteFile; as a member it lives as long as the
  // test.
  testing_support::TempDir dir_;
};

// The ShowModal hook answers mrCancel to the logon dialog; exactly one "Not logged on" is
// expected, every grid keeps only its title row and one empty row (RowCount 2), and the first page
// stays active.
TEST_F(MainWindowTest, ACancelledLogonLeavesTheGridsEmptyAndSaysNotLoggedOnOnce) {
  TScopedShowModalHook cancel([](TCustomForm&) { return mrCancel; });
  try {  // as the application's loop does with the main form
    form_->Show();
  } catch (...) {
    Application()->HandleException(std::current_exception());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(errors_, std::vector<std::string>{"Not logged on"});
  for (TQDBGrid* grid : {form_->PrzedmiotyStudentQDBG, form_->QDBGrid1, form_->QDBGrid2,
                         form_->QDBGrid3, form_->QDBGrid4})
    EXPECT_EQ(grid->RowCount(), 2) << grid->Name() << ": the title and one empty row";
  EXPECT_EQ(form_->PageControl1->ActivePage(), form_->TabSheet1);
}

// The subject grid's 1 + 3 is the title row plus three subjects, and the active-task set must
// already be open after Show.
TEST_F(MainWindowTest, TheShowHandlerOpensTheRecordSetsOnTheFirstPage) {
  ShowAs("JKOWALSKI", "student1");
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(form_->PageControl1->ActivePage(), form_->TabSheet1);
  EXPECT_EQ(form_->PrzedmiotyStudentQDBG->RowCount(), 1 + 3);
  EXPECT_TRUE(module_->AktywneZadaniaODS->Active());
}

// "SCHEMAT.SQL" matches the stored "schemat.sql" ignoring case, so its content is replaced and the
// stored name kept; "dane.xml" is new, so ZAD1 ends with its one stored file plus one, a count of
// "2".
TEST_F(MainWindowTest, LoadingAFileNamedLikeAStoredOneInOtherLettersReplacesItsContent) {
  ShowAs("JKOWALSKI", "student1");
  GoToZad1();
  ChooseFiles({WriteFile("SCHEMAT.SQL", "nowa tresc"), WriteFile("dane.xml", "<a/>")});
  Click(form_->ZaczytajPlikiKmBB);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(Scalar("select count(*) from pliki_rozwiazan_studentow where plr_roz_zadanie = 'ZAD1'"),
            "2");
  EXPECT_EQ(Scalar("select plr_tresc from pliki_rozwiazan_studentow "
                   "where plr_nazwa_pliku = 'schemat.sql'"),
            "nowa tresc")
      << "the stored name stays";
  EXPECT_EQ(Scalar("select plr_tresc from pliki_rozwiazan_studentow "
                   "where plr_nazwa_pliku = 'dane.xml'"),
            "<a/>");
}

// The middle path is never written: a.txt posts, the missing file raises the single error, and
// b.txt is never reached, so each file posted before the failure stays in the database.
TEST_F(MainWindowTest, FilesPostedBeforeAnErrorStayPosted) {
  ShowAs("JKOWALSKI", "student1");
  GoToZad1();
  ChooseFiles(
      {WriteFile("a.txt", "A"), (dir_.Path() / "missing.txt").string(), WriteFile("b.txt", "B")});
  Click(form_->ZaczytajPlikiKmBB);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(
      Scalar("select plr_tresc from pliki_rozwiazan_studentow where plr_nazwa_pliku = 'a.txt'"),
      "A");
  EXPECT_EQ(
      Scalar("select count(*) from pliki_rozwiazan_studentow where plr_nazwa_pliku = 'b.txt'"), "0")
      << "the loop stops at the file that failed";
}

// The new solution ZAD9 is still unposted when the files are loaded; the test expects the load to
// post it, so the file row names ZAD9 and exactly one ZAD9 solution exists.
TEST_F(MainWindowTest, FilesLoadedIntoASolutionNotYetPostedGoToThePostedSolution) {
  ShowAs("JKOWALSKI", "student1");
  GoToZad1();
  module_->RozwiazaniaODS->Insert();
  module_->RozwiazaniaODSROZ_ZADANIE->SetAsString("ZAD9");
  ChooseFiles({WriteFile("nowy.txt", "N")});
  Click(form_->ZaczytajPlikiKmBB);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(Scalar("select plr_roz_zadanie from pliki_rozwiazan_studentow "
                   "where plr_nazwa_pliku = 'nowy.txt'"),
            "ZAD9");
  EXPECT_EQ(Scalar("select count(*) from rozwiazania_studentow where roz_zadanie = 'ZAD9'"), "1");
}

// KmBitBtn2 clears ROZ_ZAD_ID in both the record and the database while the current solution stays
// ZAD1; KmBitBtn1 then sets it to the current active task's ZAD_ID and refreshes the record,
// bringing that task's title.
TEST_F(MainWindowTest, AssigningAndClearingATaskKeepsTheSolutionCurrent) {
  ShowAs("JKOWALSKI", "student1");
  GoToZad1();
  Click(form_->KmBitBtn2);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_TRUE(module_->RozwiazaniaODSROZ_ZAD_ID->IsNull());
  EXPECT_EQ(module_->RozwiazaniaODSROZ_ZADANIE->AsString(), "ZAD1");
  // nvl over to_char turns a NULL id into the text "null", so it reads back distinct from any
  // number.
  EXPECT_EQ(Scalar("select nvl(to_char(roz_zad_id), 'null') from rozwiazania_studentow "
                   "where roz_zadanie = 'ZAD1'"),
            "null");
  Click(form_->KmBitBtn1);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(module_->RozwiazaniaODSROZ_ZAD_ID->AsInteger(),
            module_->AktywneZadaniaODS->FieldByName("ZAD_ID")->AsInteger());
  EXPECT_EQ(module_->RozwiazaniaODSROZ_ZADANIE->AsString(), "ZAD1");
  EXPECT_EQ(module_->RozwiazaniaODSZAD_TYTUL->AsString(),
            module_->AktywneZadaniaODS->FieldByName("ZAD_TYTUL")->AsString())
      << "the refresh brings the task's title";
}

// With their tasks removed and committed under KURS, ANOWAK sees no solutions; KmBitBtn1 then
// inserts a record whose ROZ_ZAD_ID is 0, and its post fails with one error naming ROZ_ZADANIE
// while the record stays in dsInsert.
TEST_F(MainWindowTest, AnEmptyTaskListStoresZeroAndNoSolutionFailsOnTheSymbol) {
  As("KURS", "kurs");
  Run("delete from zadania_zajec where zz_za_id in (1, 2, 3)");  // Anna's meetings lose their tasks
  Run("commit");
  ShowAs("ANOWAK", "student2");
  ASSERT_EQ(module_->RozwiazaniaODS->RecordCount(), 0);
  Click(form_->KmBitBtn1);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("ROZ_ZADANIE"), std::string::npos) << errors_[0];
  EXPECT_EQ(module_->RozwiazaniaODS->State(), dsInsert) << "the failed post keeps the record";
  ASSERT_TRUE(module_->AktywneZadaniaODS->IsEmpty());
  EXPECT_EQ(module_->RozwiazaniaODSROZ_ZAD_ID->AsInteger(), 0) << "an empty task list gives 0";
}

// mrCancel shows exactly the one question and keeps both the window and the edited record in
// dsEdit; mrOk hides the window, and the database still holds the original ROZ_TRESC, so the edit
// was discarded rather than posted.
TEST_F(MainWindowTest, AnulujAnsweredCancelChangesNothing) {
  ShowAs("JKOWALSKI", "student1");
  GoToZad1();
  module_->RozwiazaniaODS->Edit();
  module_->RozwiazaniaODSROZ_TRESC->SetAsString("zmienione");
  TMessageBoxRecorder boxes;
  boxes.Answer(mrCancel);
  Click(form_->AnulujKmBB);
  EXPECT_EQ(boxes.Texts(),
            std::vector<std::string>{
                "Czy na pewno chcesz wycofać wprowadzone i niezatwierdzone zmiany?"});
  EXPECT_TRUE(form_->Visible());
  EXPECT_EQ(module_->RozwiazaniaODS->State(), dsEdit);
  EXPECT_EQ(module_->RozwiazaniaODSROZ_TRESC->AsString(), "zmienione");

  boxes.Answer(mrOk);
  Click(form_->AnulujKmBB);
  EXPECT_FALSE(form_->Visible());
  EXPECT_EQ(Scalar("select roz_tresc from rozwiazania_studentow where roz_zadanie = 'ZAD1'"),
            "Schemat biblioteki")
      << "OK drops what was not posted";
}

// Close posts a record left in edit and hides the window; after reshowing, an inserted record with
// no symbol makes the post fail, Close's error is handled once, and the window stays visible with
// the record still in dsInsert.
TEST_F(MainWindowTest, TheCloseBoxPostsWhatWasTypedAndStaysOpenWhenThatFails) {
  ShowAs("JKOWALSKI", "student1");
  GoToZad1();
  module_->RozwiazaniaODS->Edit();
  module_->RozwiazaniaODSROZ_TRESC->SetAsString("dopisane");
  form_->Close();
  EXPECT_FALSE(form_->Visible());
  EXPECT_EQ(Scalar("select roz_tresc from rozwiazania_studentow where roz_zadanie = 'ZAD1'"),
            "dopisane");

  form_->Show();
  QCoreApplication::processEvents();
  module_->RozwiazaniaODS->Insert();  // no symbol: the post must fail
  errors_.clear();
  try {
    form_->Close();
  } catch (...) {
    Application()->HandleException(std::current_exception());
  }
  EXPECT_TRUE(form_->Visible()) << "the window stays with the error shown";
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(module_->RozwiazaniaODS->State(), dsInsert);
}

}  // namespace

namespace {

// The session is ended through a diagnostic entry point looked up by name, so the commit made by
// ZatwierdzKmBB fails with one ORA- error and the window stays visible.
TEST_F(MainWindowTest, ACommitThatFailsAtCloseKeepsTheWindowAndRollsNothingBack) {
  ShowAs("JKOWALSKI", "student1");
  GoToZad1();
  // The server ends the session: the commit of "Zamknij" fails.
  Diagnostic<sword (*)(OCISvcCtx*)>("ociembedded_kill_session")(
      module_->OracleSession->ServiceContextHandle());
  Click(form_->ZatwierdzKmBB);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("ORA-"), std::string::npos) << errors_[0];
  EXPECT_TRUE(form_->Visible()) << "the window stays with the error shown";
}

}  // namespace
