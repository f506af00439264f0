// The logon dialog's alias drop-down, filled from the client's names file; a chosen alias is the
// database the session logs on to (the embedded server finds a database by name in its data
// folder, so an alias named like the test database reaches it).
#include <gtest/gtest.h>

#include <fstream>

#include "framework/gui/message_box.h"
#include "oracle/gui/logon_form.h"
#include "oracle/gui/oracle_logon.h"
#include "tests/oracle/e2e/embedded_fixture.h"

namespace {

// Copies the combo box's items in their list order.
std::vector<std::string> Items(TComboBox& Combo) {
  std::vector<std::string> items;
  for (int i = 0; i < Combo.Items()->Count(); ++i) items.push_back(Combo.Items()->Strings(i));
  return items;
}

class LogonAliasListTest : public EmbeddedSessionTest {
 protected:
  void SetUp() override {
    EmbeddedSessionTest::SetUp();
    const auto admin = dir_.Path() / "admin";
    std::filesystem::create_directories(admin);
    // The names file holds a commented-out alias, which must not be listed, a multi-line entry, a
    // one-line entry and an IFILE include. The included file names two aliases on one line. With
    // the sqlnet.ora default domain WORLD, the expected list shows the names without their domain
    // and ordered regardless of case.
    std::ofstream(admin / "tnsnames.ora")
        << "# old = (DESCRIPTION = (SID = old))\n"
           "prod.world =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = db)(PORT = "
           "1521))\n"
           "    (CONNECT_DATA = (SERVICE_NAME = prod)))\n"
           "TEST.WORLD = (DESCRIPTION = (ADDRESS = (HOST = localhost)))\n"
           "IFILE = "
        << (admin / "more.ora").string() << "\n";
    std::ofstream(admin / "more.ora") << "backup, archive = (DESCRIPTION = (SID = b))\n";
    std::ofstream(admin / "sqlnet.ora") << "NAMES.DEFAULT_DOMAIN = WORLD\n";
    logon_.SetSession(&session_);
    logon_.SetOptions({ldDatabase, ldDatabaseList});
    // Three is fewer than the four aliases, so the hook can check that the dialog takes the
    // logon's drop-down count.
    logon_.SetAliasDropDownCount(3);
  }
  void TearDown() override {
    // The tests leave the session connected, so it is logged off before the base teardown runs.
    session_.LogOff();
    EmbeddedSessionTest::TearDown();
  }

  // Points the client at the admin folder for the whole test. The files there are written in
  // SetUp, before any dialog reads them.
  testing_support::ScopedEnv tns_admin_{"TNS_ADMIN", dir_.File("admin")};
  TOracleSession session_{nullptr};
  TOracleLogon logon_{nullptr};
  TMessageBoxRecorder boxes_;
};

TEST_F(LogonAliasListTest, DropDownListsTheAliasesAndTheChosenOneIsTheDatabase) {
  session_.SetLogonUsername("scott");
  // The wrong password and the database "prod" are what the dialog first shows. The hook then
  // picks another alias and types the right password.
  session_.SetLogonPassword("wrong");
  session_.SetLogonDatabase("prod");
  logon_.SetOptions({ldDatabase, ldDatabaseList});  // no ldAuto: the dialog shows at once
  std::vector<std::string> shown;
  auto hook = TScopedShowModalHook([&](TCustomForm& F) {
    auto& form = dynamic_cast<TLogOnForm&>(F);
    shown = Items(*form.AliasList);
    EXPECT_EQ(form.AliasList->DropDownCount(), 3);
    EXPECT_EQ(form.DatabaseText(), "prod");
    // Index 3 of the sorted list is "TEST", which becomes the session's logon database.
    form.AliasList->UserSelected(3);
    form.PasswordEdit->SetText("tiger");
    return mrOk;
  });
  EXPECT_TRUE(logon_.Execute());
  EXPECT_EQ(shown, (std::vector<std::string>{"archive", "backup", "prod", "TEST"}));
  // If the logon failed, the first message box text explains why.
  EXPECT_TRUE(session_.Connected()) << (boxes_.Texts().empty() ? "" : boxes_.Texts()[0]);
  EXPECT_EQ(session_.LogonDatabase(), "TEST");
}

TEST_F(LogonAliasListTest, WithoutANamesFileTheDropDownIsEmptyAndTakesAPath) {
  // Overrides the fixture's TNS_ADMIN with a folder that does not exist. The sentinel item in
  // shown proves the hook really ran when the list comes back empty.
  testing_support::ScopedEnv tns("TNS_ADMIN", dir_.File("nowhere"));
  std::vector<std::string> shown = {"(not shown)"};
  auto hook = TScopedShowModalHook([&](TCustomForm& F) {
    auto& form = dynamic_cast<TLogOnForm&>(F);
    shown = Items(*form.AliasList);
    form.UsernameEdit->SetText("scott");
    form.PasswordEdit->SetText("tiger");
    // With no aliases, the database is typed straight into the drop-down.
    form.SetDatabaseText(database_);
    return mrOk;
  });
  EXPECT_TRUE(logon_.Execute());
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(session_.Connected());
}

}  // namespace
