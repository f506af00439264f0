// The process-wide texts and settings of the logon dialog. The dialog takes them at every showing,
// so a program may translate the texts once at start-up. Main thread only.
#pragma once

#include <string>

#include "framework/gui/font.h"

struct TLogonTexts {
  std::string Caption = "Oracle Logon";
  std::string Username = "Username";
  std::string Password = "Password";
  std::string Database = "Database";
  std::string ConnectAs = "Connect as";
  std::string OK = "OK";
  std::string Cancel = "Cancel";
  std::string HistoryHint = "Logon history";
  std::string NewPassword = "New password";
  std::string Verification = "Verification";
  std::string VerificationFailed = "Verification failed";
  std::string ChangePasswordQuestion = "Do you wish to change your password now?";
  std::string PasswordExpired = "Your password has expired";
  std::string Confirm = "Confirm";
};

struct TLogonSettings {
  std::string FontName;  // "" keeps the form's own font
  int FontSize = 0;
  TFontStyles FontStyle;
  int MonitorIndex = -1;  // -1: centre on the whole screen
  bool UseUserIdArgument = true;
  int FailedLogons = 0;  // reset when a dialog starts
};

TLogonTexts& LogonTexts();
TLogonSettings& LogonSettings();
