/*
 * Runs the logon for one session and defines the process-wide texts and settings. Execute loads
 * the shared history when the history option is set, runs the dialog loop and saves the history
 * again. RunDialog builds one form and repeats attempts, either an automatic first one or one
 * accepted by the user, until the session connects, the user cancels or the retries run out. Each
 * attempt copies the form into the session and logs on. An expired password, or a warning the user
 * chooses to act on, opens a second form rebuilt for the password change, and a successful logon
 * is recorded unless Ctrl was held.
 */
#include "oracle/gui/oracle_logon.h"

#include "framework/core/process.h"
#include "framework/gui/message_box.h"
#include "oracle/client/client_library.h"
#include "oracle/client/net_service_names.h"
#include "oracle/client/oracle_error.h"
#include "oracle/gui/logon_form.h"
#include "oracle/gui/logon_settings.h"
#include "oracle/session/session.h"
#include "oracle/session/session_list.h"

TLogonTexts& LogonTexts() {
  static TLogonTexts texts;
  return texts;
}

TLogonSettings& LogonSettings() {
  static TLogonSettings settings;
  return settings;
}

namespace {

// caNormal, and any value not listed, gives the empty role used by THistoryItem.
const char* RoleText(TConnectAsOption Option) {
  switch (Option) {
    case caSYSDBA:
      return "SYSDBA";
    case caSYSOPER:
      return "SYSOPER";
    default:
      return "";
  }
}

bool OtherSessionConnected(const TOracleSession* Self) {
  for (TOracleSession* s : Sessions())
    if (s != Self && s->Connected()) return true;
  return false;
}

// Applied at every CreateDialog, so changes to LogonTexts reach the next dialog. ChangePassword
// overwrites some of these captions.
void ApplyTexts(TLogOnForm& Form) {
  const TLogonTexts& t = LogonTexts();
  Form.SetCaption(t.Caption);
  Form.Label1->SetCaption(t.Username);
  Form.Label2->SetCaption(t.Password);
  Form.Label3->SetCaption(t.Database);
  Form.Label4->SetCaption(t.ConnectAs);
  Form.OKBtn->SetCaption(t.OK);
  Form.CancelBtn->SetCaption(t.Cancel);
  Form.HistoryBtn->SetHint(t.HistoryHint);
  Form.HistoryBtn->SetShowHint(true);
}

void ApplyFont(TLogOnForm& Form) {
  TLogonSettings& s = LogonSettings();
  if (!s.FontName.empty()) {
    try {
      // The size is applied only together with a font name.
      Form.Font()->SetName(s.FontName);
      if (s.FontSize > 0) Form.Font()->SetSize(s.FontSize);
    } catch (const std::exception&) {
      // This clears the shared setting, so later dialogs skip that font as well. The style is
      // still applied.
      s.FontName.clear();  // a font that cannot be used is not tried again
    }
  }
  Form.Font()->SetStyle(s.FontStyle);
}

}  // namespace

TOracleLogon::TOracleLogon(TComponent* AOwner) : TComponent(AOwner) {}

TOracleLogon::~TOracleLogon() = default;

void TOracleLogon::SetSession(TOracleSession* Value) {
  if (session_ == Value) return;
  // The free notification lets Notification clear session_ when the session is destroyed.
  if (session_) RemoveFreeNotification(session_);
  session_ = Value;
  if (session_) FreeNotification(session_);
}

void TOracleLogon::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == session_) session_ = nullptr;
}

bool TOracleLogon::Execute() {
  // With no session there is no dialog and the result is false.
  if (session_ == nullptr) return false;
  const bool history = options_.Contains(ldLogonHistory);
  THistoryItems& items = LogonHistory();
  if (history) {
    // These limits are set before loading so the load already trims to them. When both a registry
    // key and an ini file are given, the registry is used.
    items.SetHistoryWithPassword(history_with_password_);
    items.SetHistorySize(history_size_);
    if (!history_reg_section_.empty())
      items.LoadFromRegistry(history_reg_section_);
    else if (!history_ini_file_.empty())
      items.LoadFromIniFile(history_ini_file_);
  }
  // This changes the shared caption, so it also stays in effect for later dialogs.
  if (!caption_.empty()) LogonTexts().Caption = caption_;
  RunDialog();
  // The history is saved even after a cancel, which writes back what was loaded.
  if (history) {
    if (!history_reg_section_.empty())
      items.SaveToRegistry(history_reg_section_);
    else if (!history_ini_file_.empty())
      items.SaveToIniFile(history_ini_file_);
  }
  // session_ may have been cleared by Notification while the dialog ran.
  return session_ != nullptr && session_->Connected();
}

std::unique_ptr<TLogOnForm> TOracleLogon::CreateDialog() {
  auto form = std::make_unique<TLogOnForm>(nullptr);
  // Runs FormCreate, placing the form before the font, picture and panel changes alter its size.
  form->DoCreate();
  ApplyFont(*form);
  form->ShowPicture(&picture_);
  ApplyTexts(*form);
  form->UsernameEdit->SetText(session_->LogonUsername());
  form->PasswordEdit->SetText(session_->LogonPassword());
  if (options_.Contains(ldDatabaseList)) {
    form->AliasList->SetBounds(form->DatabaseEdit->Left(), form->AliasList->Top(),
                               form->DatabaseEdit->Width(), form->AliasList->Height());
    form->AliasList->SetDropDownCount(alias_drop_down_count_);
    try {
      for (const std::string& alias : ::AliasList()) form->AliasList->Items()->Add(alias);
    } catch (const std::exception&) {
      // Without a client library or a names file the drop-down stays empty.
    }
    form->AliasList->SetVisible(true);
    form->DatabaseEdit->SetVisible(false);
  }
  form->SetDatabaseText(session_->LogonDatabase());
  // The enum value is used as the list index, so its order must be Normal, SYSDBA, SYSOPER.
  form->ConnectAsList->SetItemIndex(static_cast<int>(session_->ConnectAs()));
  if (options_.Contains(ldLogonHistory)) {
    form->HistoryBtn->SetVisible(true);
    form->HistoryBtn->SetEnabled(LogonHistory().Count() > 0);
  }
  // DBPanel is collapsed before CAPanel, so CollapsePanel can still move CAPanel up into its row.
  if (!options_.Contains(ldDatabase)) form->CollapsePanel(form->DBPanel);
  bool oci8 = false;
  // Any failure here leaves oci8 false, so the role row is hidden.
  try {
    LoadClientLibrary();
    oci8 = OCI8Available();
  } catch (const std::exception&) {
    // The logon itself reports a missing client library.
  }
  if (!options_.Contains(ldConnectAs) || !oci8 || session_->Preferences()->UseOCI7())
    form->CollapsePanel(form->CAPanel);
  if (options_.Contains(ldPasswordOnly)) {
    form->HistoryBtn->SetEnabled(false);
    // The user name stays editable only when the session supplied none.
    const bool user = form->UsernameEdit->Text().empty();
    form->UsernameEdit->SetEnabled(user);
    form->Label1->SetEnabled(user);
    for (TControl* c : std::initializer_list<TControl*>{
             form->DatabaseEdit, form->Label3, form->AliasList, form->ConnectAsList, form->Label4})
      c->SetEnabled(false);
  }
  return form;
}

bool TOracleLogon::AutomaticAttempt(TLogOnForm& Form) {
  // Clearing ldAuto limits the automatic attempt to the first Execute.
  options_.Exclude(ldAuto);
  if (LogonSettings().UseUserIdArgument) {
    // A UserId argument replaces the user name and clears the password and database.
    if (auto user = FindCmdLineArg("UserId")) {
      Form.UsernameEdit->SetText(*user);
      Form.PasswordEdit->SetText("");
      Form.SetDatabaseText("");
      return true;
    }
  }
  return !session_->LogonUsername().empty() && !session_->LogonPassword().empty();
}

void TOracleLogon::RunDialog() {
  LogonSettings().FailedLogons = 0;
  std::unique_ptr<TLogOnForm> form = CreateDialog();
  // With retries_ at 2 the loop tries three times and stops after the third failure.
  for (int attempt = 1;; ++attempt) {
    bool ctrl = false;
    const bool automatic = attempt == 1 && options_.Contains(ldAuto) && AutomaticAttempt(*form);
    if (!automatic) {
      if (form->ShowModal() != mrOk) break;
      // Read right after the dialog closes, so Ctrl+Enter or a Ctrl-held OK keeps this logon out
      // of the history.
      ctrl = CtrlKeyDown();
    }
    Attempt(*form, ctrl);
    if (session_ == nullptr) break;
    // The form is refilled from the session so a retry shows the values the session kept.
    form->UsernameEdit->SetText(session_->LogonUsername());
    form->PasswordEdit->SetText(session_->LogonPassword());
    form->SetDatabaseText(session_->LogonDatabase());
    if (session_->Connected()) break;
    ++LogonSettings().FailedLogons;
    if (attempt > retries_) break;
  }
}

void TOracleLogon::CopyToSession(TLogOnForm& Form) {
  session_->SetLogonUsername(Form.UsernameEdit->Text());
  session_->SetLogonPassword(Form.PasswordEdit->Text());
  session_->SetLogonDatabase(Form.DatabaseText());
  // The values just typed decide whether this is a legacy ODBC logon.
  if (session_->IsODBC() && options_.Contains(ldDatabaseList)) {
    session_->LogOff();
    // Unloading under another connected session would pull its library away.
    if (!OtherSessionConnected(session_)) UnloadClientLibrary();
  }
  TConnectAsOption as = caNormal;
  if (options_.Contains(ldConnectAs) && Form.CAPanel->Visible())
    as = static_cast<TConnectAsOption>(std::max(0, Form.ConnectAsList->ItemIndex()));
  session_->SetConnectAs(as);
}

void TOracleLogon::Attempt(TLogOnForm& Form, bool CtrlHeld) {
  try {
    // Logs off first so the new values are used for a fresh logon.
    if (session_->Connected()) session_->LogOff();
    CopyToSession(Form);
    session_->LogOn();
    AfterLogOn(CtrlHeld);
  } catch (const EOracleError& E) {
    // Error 28001 with OCI8 opens a separate form for the password change. This path skips
    // AfterLogOn, so that logon is not added to the history.
    if (E.ErrorCode() == 28001 && OCI8Available()) {
      std::unique_ptr<TLogOnForm> form = CreateDialog();
      ChangePassword(*form);
    } else
      ShowError(E.Message());
  } catch (const Exception& E) {
    ShowError(E.Message());
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
}

void TOracleLogon::AfterLogOn(bool CtrlHeld) {
  const std::string warning = session_->LogonWarning();
  if (!warning.empty()) {
    TMessageBoxRequest request;
    request.Caption = LogonTexts().Confirm;
    request.Text = warning + "\r\n" + LogonTexts().ChangePasswordQuestion;
    request.Type = mtConfirmation;
    request.Buttons = TMsgDlgButtons{mbYes, mbNo};
    // The password change happens while the session stays connected.
    if (ShowMessageBox(request) == mrYes) {
      std::unique_ptr<TLogOnForm> form = CreateDialog();
      ChangePassword(*form);
    }
  }
  // MoveToTop puts the new logon first and, through AddItem, replaces any earlier duplicate.
  if (options_.Contains(ldLogonHistory) && !CtrlHeld && session_->Connected())
    LogonHistory().Add(session_->LogonUsername(), session_->LogonPassword(),
                       session_->LogonDatabase(), RoleText(session_->ConnectAs()), true, false);
}

void TOracleLogon::ChangePassword(TLogOnForm& Form) {
  const TLogonTexts& t = LogonTexts();
  Form.SetCaption(t.PasswordExpired);
  Form.Label1->SetCaption(t.NewPassword);
  Form.Label2->SetCaption(t.Verification);
  // The user name field becomes the masked new-password field and the password field becomes the
  // verification field.
  Form.UsernameEdit->SetPasswordChar('*');
  Form.UsernameEdit->SetEnabled(true);
  Form.HistoryBtn->SetVisible(false);
  Form.CollapsePanel(Form.DBPanel);
  Form.CollapsePanel(Form.CAPanel);
  Form.UsernameEdit->SetText("");
  Form.PasswordEdit->SetText("");
  // The form reopens with the typed values after a mismatch or a failed change, and cancelling
  // leaves the password unchanged.
  while (Form.ShowModal() == mrOk) {
    // Passwords are case-sensitive: the two entries must match exactly.
    if (Form.UsernameEdit->Text() != Form.PasswordEdit->Text()) {
      ShowError(t.VerificationFailed);
      continue;
    }
    try {
      session_->ChangePassword(Form.PasswordEdit->Text());
      // Logs on afterwards if the change left the session disconnected, as on the expired-password
      // path.
      if (!session_->Connected()) session_->LogOn();
      return;
    } catch (const Exception& E) {
      ShowError(E.Message());
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  }
}

void TOracleLogon::ShowError(const std::string& Message) {
  MessageDlg(Message, mtError, TMsgDlgButtons{mbOK});
}
