// TOracleLogon: asks for user name, password, database and privilege, logs its session on with
// retries, offers a password change when the server asks for one, and keeps the logon history.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/core/component.h"
#include "framework/core/flag_set.h"
#include "framework/gui/bitmap.h"

class TOracleSession;
class TLogOnForm;

// Flags that a TLogonOptions set combines; options_ starts as ldAuto plus ldDatabase.
enum TLogonOption {
  ldAuto,
  ldDatabase,
  ldDatabaseList,
  ldLogonHistory,
  ldConnectAs,
  ldPasswordOnly
};
using TLogonOptions = TFlagSet<TLogonOption>;

class TOracleLogon : public TComponent {
 public:
  explicit TOracleLogon(TComponent* AOwner);
  ~TOracleLogon() override;
  std::string ClassName() const override { return "TOracleLogon"; }

  TOracleSession* Session() const { return session_; }
  void SetSession(TOracleSession* Value);
  int Retries() const { return retries_; }
  // Negative counts are clamped, so SetRetries(-3) stores 0; retries_ starts at 2.
  void SetRetries(int Value) { retries_ = Value < 0 ? 0 : Value; }
  TLogonOptions Options() const { return options_; }
  void SetOptions(TLogonOptions Value) { options_ = Value; }
  int AliasDropDownCount() const { return alias_drop_down_count_; }
  void SetAliasDropDownCount(int Value) { alias_drop_down_count_ = Value; }
  const std::string& HistoryRegSection() const { return history_reg_section_; }
  void SetHistoryRegSection(const std::string& Value) { history_reg_section_ = Value; }
  const std::string& HistoryIniFile() const { return history_ini_file_; }
  void SetHistoryIniFile(const std::string& Value) { history_ini_file_ = Value; }
  int HistorySize() const { return history_size_; }
  // Clamped like the retry count: SetHistorySize(-1) stores 0, while the starting size is 6
  // entries.
  void SetHistorySize(int Value) { history_size_ = Value < 0 ? 0 : Value; }
  bool HistoryWithPassword() const { return history_with_password_; }
  void SetHistoryWithPassword(bool Value) { history_with_password_ = Value; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value) { caption_ = Value; }
  TBitmap* Picture() { return &picture_; }
  // The component keeps its own bitmap member and copies Value into it with Assign, so the
  // caller's pointer is not held; Picture hands out the address of that member, valid while the
  // component lives.
  void SetPicture(const TBitmap* Value) { picture_.Assign(Value); }

  // Runs the logon; true when the session ends up connected. False without a session.
  bool Execute();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void RunDialog();
  std::unique_ptr<TLogOnForm> CreateDialog();
  bool AutomaticAttempt(TLogOnForm& Form);
  void Attempt(TLogOnForm& Form, bool CtrlHeld);
  void CopyToSession(TLogOnForm& Form);
  void AfterLogOn(bool CtrlHeld);
  void ChangePassword(TLogOnForm& Form);
  void ShowError(const std::string& Message);

  // Execute returns false while this is null.
  TOracleSession* session_ = nullptr;
  int retries_ = 2;
  TLogonOptions options_{ldAuto, ldDatabase};
  // Stored as given, without the clamping applied to the retry count and history size.
  int alias_drop_down_count_ = 8;
  std::string history_reg_section_;
  std::string history_ini_file_;
  int history_size_ = 6;
  bool history_with_password_ = false;
  std::string caption_;
  TBitmap picture_;
};
