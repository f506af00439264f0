// The demo course database made by its scripts: what each student sees and may change through the
// views, and what nobody without the role sees.
#include "tests/oracle/e2e/demo_database_fixture.h"

namespace {

// Both halves count rows through the views as one student, then as the other after As logs the
// fixture's session off and on as that account. The numbers are the demo data each account may
// see, so a change to the demo script's rows shifts them.
TEST_F(DemoDatabaseTest, StudentsSeeTheirOwnRowsOnly) {
  As("JKOWALSKI", "student1");
  EXPECT_EQ(Int("select count(*) from przedmioty_student"), 3);
  EXPECT_EQ(Int("select count(*) from rozwiazania"), 2);
  EXPECT_EQ(Int("select count(*) from pliki_rozwiazan"), 1);
  EXPECT_EQ(Int("select count(*) from aktywne_zadania where za_id = 2"), 2);
  As("ANOWAK", "student2");
  EXPECT_EQ(Int("select count(*) from przedmioty_student"), 1);
  EXPECT_EQ(Int("select count(*) from zajecia_student"), 3);
  EXPECT_EQ(Int("select count(*) from rozwiazania"), 0);
  EXPECT_EQ(Int("select count(*) from pliki_rozwiazan"), 0);
  // Jan's solution ZAD1 does not exist for Anna: updating and deleting it touch nothing.
  auto update = NewQuery("update rozwiazania set roz_tresc = 'cudze' where roz_zadanie = 'ZAD1'");
  update->Execute();
  EXPECT_EQ(update->RowsProcessed(), 0);
  // Two tables behind the views, the task table and the teacher's schema-qualified table all fail
  // with the same server error number, so a student reaches the course data only through the
  // views.
  for (const char* table : {"rozwiazania_studentow", "pliki_rozwiazan_studentow", "zadania",
                            "kurs.rozwiazania_studentow"})
    EXPECT_EQ(ErrorOf(std::string("select * from ") + table), 942) << table;
}

TEST_F(DemoDatabaseTest, StudentsWriteTheirOwnSolutionsAndFiles) {
  As("ANOWAK", "student2");
  // ZAD1 is also the name of the first student's solution. The counts at the end show that both
  // rows exist side by side.
  Run("insert into rozwiazania (roz_zadanie, roz_tresc, roz_pr_id, roz_za_id, roz_zad_id) "
      "values ('ZAD1', 'moje', 1, 1, 1)");
  Run("insert into pliki_rozwiazan (plr_roz_zadanie, plr_nazwa_pliku, plr_tresc) "
      "values ('ZAD1', 'a.sql', 'select 1 from dual;')");
  // The rowid comes back through the view and is bound as a string, so the update finds the row by
  // rowid and not by the solution's name.
  auto q = NewQuery("select r.rowid, r.* from rozwiazania r where roz_zadanie = 'ZAD1'");
  q->Execute();
  const std::string rowid = q->FieldAsString(0);
  auto update = NewQuery("update rozwiazania set roz_tresc = 'poprawione' where rowid = :r");
  update->DeclareVariable("r", otString);
  update->SetVariable("r", rowid);
  update->Execute();
  EXPECT_EQ(update->RowsProcessed(), 1);
  // A subject Anna does not take, a meeting of another subject, another's task.
  EXPECT_EQ(ErrorOf("insert into rozwiazania (roz_zadanie, roz_pr_id, roz_za_id) "
                    "values ('X', 2, 4)"),
            1402);
  EXPECT_EQ(ErrorOf("insert into rozwiazania (roz_zadanie, roz_pr_id, roz_za_id) "
                    "values ('Y', 1, 4)"),
            20001);
  EXPECT_EQ(ErrorOf("insert into pliki_rozwiazan (plr_roz_zadanie, plr_nazwa_pliku) "
                    "values ('NIEMA', 'b.sql')"),
            2291);
  // The file rows are checked before the commit, so their removal comes from the delete and not
  // from any later step.
  Run("delete from rozwiazania where roz_zadanie = 'ZAD1'");
  EXPECT_EQ(Int("select count(*) from pliki_rozwiazan"), 0);  // the files went with it
  // The commit makes the second student's insert and delete final before the switch. The first
  // student's ZAD1 solution and its file still count one each, so the delete reached only the
  // second student's rows.
  session_.Commit();
  As("JKOWALSKI", "student1");
  EXPECT_EQ(Int("select count(*) from rozwiazania where roz_zadanie = 'ZAD1'"), 1);
  EXPECT_EQ(Int("select count(*) from pliki_rozwiazan where plr_roz_zadanie = 'ZAD1'"), 1);
}

TEST_F(DemoDatabaseTest, AnAccountWithoutTheRoleSeesNothing) {
  // The administrator runs on a separate session and logs off before As switches the fixture's
  // session to the new account, which has only the connect grant.
  TOracleSession admin(nullptr);
  Connect(admin, "SYSTEM", "manager");
  Exec(admin, "create user gosc identified by gosc");
  Exec(admin, "grant connect to gosc");
  admin.LogOff();
  As("GOSC", "gosc");
  for (const char* view : {"przedmioty_student", "zajecia_student", "wszystkie_zadania",
                           "aktywne_zadania", "rozwiazania", "pliki_rozwiazan"})
    EXPECT_EQ(ErrorOf(std::string("select * from ") + view), 942) << view;
}

}  // namespace
