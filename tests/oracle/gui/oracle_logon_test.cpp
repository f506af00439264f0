// The logon dialog driven through the ShowModal and message-box hooks against the embedded client.
#include "oracle/gui/oracle_logon.h"

#include <gtest/gtest.h>

#include "framework/core/ini_file.h"
#include "framework/core/string_utils.h"
#include "framework/gui/message_box.h"
#include "oracle/gui/logon_form.h"
#include "oracle/gui/logon_settings.h"
#include "tests/oracle/e2e/embedded_fixture.h"

namespace {

struct TEntry {
  std::string User, Password, Database;
};

// SetUp resets the global history and logon texts so each test starts with default captions such
// as "Oracle Logon", and it replaces the Ctrl-key query with one that reads ctrl_down_.
class OracleLogonTest : public EmbeddedSessionTest {
 protected:
  void SetUp() override {
    EmbeddedSessionTest::SetUp();
    LogonHistory().Clear();
    LogonTexts() = TLogonTexts{};
    // The previous query is kept and restored in TearDown; otherwise later code would call a
    // lambda that captures a destroyed fixture.
    ctrl_ = SetCtrlKeyQuery([this] { return ctrl_down_; });
    logon_.SetSession(&session_);
  }
  void TearDown() override {
    SetCtrlKeyQuery(ctrl_);
    session_.LogOff();
    EmbeddedSessionTest::TearDown();
  }
  // A hook that types the given entries in turn (OK each time), then cancels.
  TScopedShowModalHook Typing(std::vector<TEntry> Entries) {
    // Each dialog shown records its caption, takes the next entry, types it and clicks OK on the
    // form itself, so the form's own OK handling decides the result. Once the entries run out it
    // returns mrCancel. Entries are captured by value, so the hook outlives the argument, and
    // shown_ must be reset between Execute calls.
    return TScopedShowModalHook([this, Entries](TCustomForm& F) {
      auto& form = dynamic_cast<TLogOnForm&>(F);
      captions_.push_back(form.Caption());
      if (shown_ >= Entries.size()) return mrCancel;
      const TEntry& e = Entries[shown_++];
      form.UsernameEdit->SetText(e.User);
      form.PasswordEdit->SetText(e.Password);
      // A database of "*" is replaced by the fixture's database_; an empty one leaves the field
      // empty, as in the password-change entries.
      form.SetDatabaseText(e.Database == "*" ? database_ : e.Database);
      form.OKBtn->Click();
      return mrNone;
    });
  }
  // Runs the statement in a separate SYSTEM session, so the session under test stays untouched.
  void AdminExec(const std::string& Sql) {
    TOracleSession admin(nullptr);
    Connect(admin, "SYSTEM", "manager");
    Exec(admin, Sql);
    admin.LogOff();
  }

  TOracleSession session_{nullptr};
  TOracleLogon logon_{nullptr};
  // Collects the message boxes raised during the test, and Answer sets the result they return.
  TMessageBoxRecorder boxes_;
  std::size_t shown_ = 0;
  std::vector<std::string> captions_;
  bool ctrl_down_ = false;
  TCtrlKeyQuery ctrl_;
};

TEST_F(OracleLogonTest, ThreeWrongPasswordsGiveThreeErrorBoxesAndNoConnection) {
  auto hook = Typing({{"scott", "wrong", "*"},
                      {"scott", "bad", "*"},
                      {"scott", "nope", "*"},
                      {"scott", "tiger", "*"}});
  // Every attempt fails with ORA-01017, so each gives one error box, and the failure counter in
  // LogonSettings counts all three.
  EXPECT_FALSE(logon_.Execute());
  EXPECT_FALSE(session_.Connected());
  EXPECT_EQ(shown_, 3u);  // Retries = 2: three attempts, the fourth entry is never asked for
  ASSERT_EQ(boxes_.Texts().size(), 3u);
  for (const std::string& text : boxes_.Texts())
    EXPECT_NE(text.find("ORA-01017"), std::string::npos);
  EXPECT_EQ(LogonSettings().FailedLogons, 3);
  EXPECT_EQ(captions_.front(), "Oracle Logon");
}

TEST_F(OracleLogonTest, RetryAfterAFailureConnectsAndCancelEndsWithoutConnection) {
  {
    // One wrong password and then the right one: a single error box and a connected session.
    auto hook = Typing({{"scott", "wrong", "*"}, {"scott", "tiger", "*"}});
    EXPECT_TRUE(logon_.Execute());
    EXPECT_TRUE(session_.Connected());
    EXPECT_EQ(boxes_.Texts().size(), 1u);
  }
  session_.LogOff();
  shown_ = 0;
  auto hook = Typing({});
  EXPECT_FALSE(logon_.Execute());
  EXPECT_EQ(shown_, 0u);
  // Two captions come from the first Execute and one from the cancelled dialog, because captions_
  // is never reset.
  EXPECT_EQ(captions_.size(), 3u);
}

TEST_F(OracleLogonTest, AutoWithGoodValuesConnectsWithoutTheDialogOnce) {
  // With logon values already on the session, the first Execute tries them before any dialog is
  // shown.
  session_.SetLogonUsername("scott");
  session_.SetLogonPassword("tiger");
  session_.SetLogonDatabase(database_);
  auto hook = Typing({});
  EXPECT_TRUE(logon_.Execute());
  EXPECT_TRUE(session_.Connected());
  EXPECT_TRUE(captions_.empty());
  // The automatic attempt clears ldAuto from the options, so it happens only once.
  EXPECT_FALSE(logon_.Options().Contains(ldAuto));
  // ldAuto is spent: the next Execute shows the dialog.
  session_.LogOff();
  // The dialog now appears, and the empty hook cancels it.
  EXPECT_FALSE(logon_.Execute());
  EXPECT_EQ(captions_.size(), 1u);
}

TEST_F(OracleLogonTest, AutoAttemptThatFailsShowsTheDialogForTheRemainingAttempts) {
  session_.SetLogonUsername("scott");
  session_.SetLogonPassword("wrong");
  session_.SetLogonDatabase(database_);
  // The preset wrong password costs one attempt and one error box, then the dialog succeeds with
  // the typed values.
  auto hook = Typing({{"scott", "tiger", "*"}});
  EXPECT_TRUE(logon_.Execute());
  EXPECT_EQ(captions_.size(), 1u);
  EXPECT_EQ(boxes_.Texts().size(), 1u);
}

TEST_F(OracleLogonTest, UserIdArgumentLogsOnWithoutTheDialog) {
  // The USERID argument wins over the stale password already on the session.
  SetCmdLineArgs(std::vector<std::string>{"tests", "USERID=scott/tiger@" + database_});
  session_.SetLogonPassword("stale");
  auto hook = Typing({});
  EXPECT_TRUE(logon_.Execute());
  EXPECT_TRUE(session_.Connected());
  EXPECT_TRUE(captions_.empty());
  // The user name is compared ignoring case.
  EXPECT_TRUE(SameText(session_.LogonUsername(), "scott"));
}

TEST_F(OracleLogonTest, ExpiredPasswordIsChangedAndTheSessionConnectsWithTheNewOne) {
  AdminExec("ALTER USER scott PASSWORD EXPIRE");
  // Verification compares exactly: "Lion" does not confirm "lion".
  auto hook = Typing({{"scott", "tiger", "*"}, {"lion", "Lion", ""}, {"lion", "lion", ""}});
  EXPECT_TRUE(logon_.Execute());
  EXPECT_TRUE(session_.Connected());
  EXPECT_EQ(session_.LogonPassword(), "lion");
  EXPECT_EQ(captions_, (std::vector<std::string>{"Oracle Logon", "Your password has expired",
                                                 "Your password has expired"}));
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"Verification failed"}));
  // A fresh session proves that the database password really changed.
  TOracleSession again(nullptr);
  Connect(again, "scott", "lion");
  EXPECT_TRUE(again.Connected());
  again.LogOff();
}

TEST_F(OracleLogonTest, GraceWarningAsksWhetherToChangeThePassword) {
  // Sets a grace period for SCOTT in the embedded client, so the logon succeeds but carries the
  // ORA-28002 warning.
  ASSERT_EQ(Diagnostic<int (*)(const char*, const char*, int, int)>(
                "ociembedded_set_password_lifetime")(database_.c_str(), "SCOTT", 5, 1),
            0);
  // Answering No declines the change.
  boxes_.Answer(mrNo);
  auto hook = Typing({{"scott", "tiger", "*"}});
  EXPECT_TRUE(logon_.Execute());
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  const TMessageBoxRequest& box = boxes_.Requests()[0];
  EXPECT_EQ(box.Caption, "Confirm");
  // The box shows the session's logon warning followed by the question.
  EXPECT_EQ(box.Text, session_.LogonWarning() + "\r\nDo you wish to change your password now?");
  EXPECT_NE(box.Text.find("ORA-28002"), std::string::npos);
  EXPECT_TRUE(box.Buttons.Contains(mbYes) && box.Buttons.Contains(mbNo));
  EXPECT_EQ(captions_.size(), 1u);  // No: no password change dialog
}

TEST_F(OracleLogonTest, HistoryInAnIniFileKeepsSixOfSevenLogonsAndSkipsCtrlAtOK) {
  for (int i = 1; i <= 7; ++i) {
    // Seven users who can connect, one per logon below.
    AdminExec("CREATE USER u" + std::to_string(i) + " IDENTIFIED BY pw");
    AdminExec("GRANT CONNECT TO u" + std::to_string(i));
  }
  const std::string ini = dir_.File("logon.ini");
  // With ldLogonHistory and an INI file set, each successful logon is written to that file.
  logon_.SetOptions({ldDatabase, ldLogonHistory});
  logon_.SetHistoryIniFile(ini);
  for (int i = 1; i <= 7; ++i) {
    shown_ = 0;
    auto hook = Typing({{"u" + std::to_string(i), "pw", "*"}});
    // The index in the failure message shows which logon failed.
    ASSERT_TRUE(logon_.Execute()) << i;
    session_.LogOff();
  }
  ctrl_down_ = true;  // held at OK: not remembered
  {
    shown_ = 0;
    auto hook = Typing({{"scott", "tiger", "*"}});
    ASSERT_TRUE(logon_.Execute());
  }
  // The global history is cleared so the checks below see only what the file holds.
  LogonHistory().Clear();
  THistoryItems loaded;
  loaded.LoadFromIniFile(ini);
  // The default limit keeps six, so u1 is gone and the Ctrl-held scott logon never entered the
  // list.
  ASSERT_EQ(loaded.Count(), 6);
  EXPECT_TRUE(SameText(loaded.Item(0).Username, "u7"));
  EXPECT_TRUE(SameText(loaded.Item(5).Username, "u2"));
  EXPECT_EQ(loaded.Item(0).Database, database_);
  EXPECT_EQ(loaded.Item(0).Password, "");
  TIniFile file(ini);
  const std::string stored = file.ReadString("Logon", "0", "");
  // The stored value follows the scramble layout: a four-character salt plus four characters per
  // byte.
  EXPECT_EQ(stored.size(), 4 + 4 * loaded.Item(0).StoredText().size());
  EXPECT_EQ(stored.find(loaded.Item(0).Username), std::string::npos);  // scrambled
}

TEST_F(OracleLogonTest, ConnectAsListChoosesThePrivilege) {
  logon_.SetOptions({ldDatabase, ldConnectAs});
  // The hook returns mrOk without clicking OK, so Execute itself reads the fields from the form.
  auto hook = TScopedShowModalHook([this](TCustomForm& F) {
    auto& form = dynamic_cast<TLogOnForm&>(F);
    EXPECT_TRUE(form.CAPanel->Visible());
    form.UsernameEdit->SetText("SYSTEM");
    form.PasswordEdit->SetText("manager");
    form.DatabaseEdit->SetText(database_);
    // Index 1 of the list selects SYSDBA.
    form.ConnectAsList->SetItemIndex(1);
    return mrOk;
  });
  EXPECT_TRUE(logon_.Execute());
  EXPECT_EQ(session_.ConnectAs(), caSYSDBA);
}

}  // namespace

namespace {

TEST_F(OracleLogonTest, AnsweringYesToTheGraceWarningChangesThePassword) {
  // Same grace-period setup as the No case above.
  ASSERT_EQ(Diagnostic<int (*)(const char*, const char*, int, int)>(
                "ociembedded_set_password_lifetime")(database_.c_str(), "SCOTT", 5, 1),
            0);
  boxes_.Answer(mrYes);
  // Yes opens the password-change dialog, which receives the new password and its matching
  // confirmation.
  auto hook = Typing({{"scott", "tiger", "*"}, {"lion", "lion", ""}});
  EXPECT_TRUE(logon_.Execute());
  EXPECT_EQ(captions_.back(), "Your password has expired");
  EXPECT_EQ(session_.LogonPassword(), "lion");
  session_.LogOff();
  TOracleSession again(nullptr);
  Connect(again, "scott", "lion");
  EXPECT_TRUE(again.Connected());
  again.LogOff();
}

TEST_F(OracleLogonTest, OptionsShapeTheDialog) {
  struct Case {
    TLogonOptions options;
    bool alias_list, db_panel, ca_panel, user_enabled, db_enabled;
  };
  // Each row gives the options and the expected visibility and enabled state of the alias list,
  // the database panel and the connect-as panel.
  const Case cases[] = {
      {{ldDatabase}, false, true, false, true, true},
      {{ldDatabase, ldDatabaseList}, true, true, false, true, true},
      {{ldConnectAs}, false, false, true, true, true},
      {{ldDatabase, ldPasswordOnly}, false, true, false, false, false},
  };
  // With ldPasswordOnly the user field is disabled, so the user comes from the session.
  session_.SetLogonUsername("scott");
  for (const Case& c : cases) {
    logon_.SetOptions(c.options);
    auto hook = TScopedShowModalHook([&](TCustomForm& F) {
      auto& form = dynamic_cast<TLogOnForm&>(F);
      EXPECT_EQ(form.AliasList->Visible(), c.alias_list);
      EXPECT_EQ(form.DatabaseEdit->Visible(), !c.alias_list);
      EXPECT_EQ(form.DBPanel->Visible(), c.db_panel);
      EXPECT_EQ(form.CAPanel->Visible(), c.ca_panel);
      EXPECT_EQ(form.UsernameEdit->Enabled(), c.user_enabled);
      EXPECT_EQ(form.DatabaseEdit->Enabled(), c.db_enabled);
      if (c.alias_list) {
        EXPECT_EQ(form.AliasList->Left(), form.DatabaseEdit->Left());
        EXPECT_EQ(form.AliasList->Width(), form.DatabaseEdit->Width());
      }
      form.PasswordEdit->SetText("tiger");
      form.SetDatabaseText(database_);  // the alias list's text when it is shown
      return mrOk;
    });
    EXPECT_TRUE(logon_.Execute());
    session_.LogOff();
  }
}

}  // namespace

namespace {

// BeforeLogOn throws a standard exception first and then a framework Exception; both messages
// appear as boxes, and the third dialog is cancelled because the entries run out.
TEST_F(OracleLogonTest, ExceptionsDuringAnAttemptAreShownNotEscaped) {
  int calls = 0;
  session_.BeforeLogOn = [&](TOracleSession*) {
    if (++calls == 1) throw std::runtime_error("not now");
    throw Exception("still not");
  };
  auto hook = Typing({{"scott", "tiger", "*"}, {"scott", "tiger", "*"}});
  EXPECT_FALSE(logon_.Execute());
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"not now", "still not"}));
}

TEST_F(OracleLogonTest, LegacyAliasRetryKeepsTheLibraryWhileAnotherSessionIsConnected) {
  TOracleSession other(nullptr);
  Connect(other, "SYSTEM", "manager");
  // The session starts with a user name beginning with "ODBC:", while another session is already
  // connected.
  session_.SetLogonUsername("ODBC:legacy");
  logon_.SetOptions({ldDatabase, ldDatabaseList});
  bool loaded_at_logon = false;
  session_.BeforeLogOn = [&](TOracleSession*) { loaded_at_logon = ClientLibraryLoaded(); };
  auto hook = Typing({{"scott", "tiger", "*"}});
  EXPECT_TRUE(logon_.Execute());
  EXPECT_TRUE(loaded_at_logon);
  // The other session can still query after the logon.
  EXPECT_EQ(QueryInt(other, "SELECT 1 FROM DUAL"), 1);  // its library was never pulled away
  other.LogOff();
}

// The values just typed, not the session's previous ones, make it a legacy logon.
TEST_F(OracleLogonTest, TypedODBCDatabaseUnloadsTheLibraryBeforeTheLegacyLogon) {
  logon_.SetOptions({ldDatabase, ldDatabaseList});
  // Starts as true, so the check fails if BeforeLogOn never runs.
  bool loaded_at_logon = true;
  session_.BeforeLogOn = [&](TOracleSession*) { loaded_at_logon = ClientLibraryLoaded(); };
  auto hook = Typing({{"scott", "tiger", "ODBC:legacy"}});
  // The logon result is ignored; only the library state at logon time is checked.
  logon_.Execute();
  EXPECT_FALSE(loaded_at_logon);
}

TEST(OracleLogonNoSessionTest, WithoutASessionExecuteIsFalse) {
  TOracleLogon logon(nullptr);
  // With no session attached, Execute returns false.
  EXPECT_FALSE(logon.Execute());
  {
    TOracleSession session(nullptr);
    // The session ends with this block while the logon still refers to it.
    logon.SetSession(&session);
  }
  EXPECT_EQ(logon.Session(), nullptr);  // told of the session's end
  EXPECT_FALSE(logon.Execute());
}

}  // namespace
