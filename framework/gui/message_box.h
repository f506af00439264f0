// Message boxes: MessageDlg and the platform-style MessageBox flags, both shown through one hook
// so that tests answer them and read their texts (TMessageBoxRecorder); without a hook a
// QMessageBox is shown. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/flag_set.h"
#include "framework/gui/modal_result.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
using TMsgDlgButtons = TFlagSet<TMsgDlgBtn>;

// MessageBox flags.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100;

struct TMessageBoxRequest {
  std::string Caption;
  std::string Text;
  TMsgDlgType Type = mtInformation;
  TMsgDlgButtons Buttons{mbOK};
};

// The answer of a message box: the mr* value of the pressed button.
using TMessageBoxHook = std::function<TModalResult(const TMessageBoxRequest& Request)>;
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook Hook);
TModalResult ShowMessageBox(const TMessageBoxRequest& Request);

// The framework's message dialog; the caption follows the type ("Warning", "Error",
// "Information", "Confirm", the application title for mtCustom).
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx = 0);
// MB_* flags to the request's type and buttons.
TMessageBoxRequest MessageBoxRequest(const std::string& Text, const std::string& Caption,
                                     unsigned Flags);
TModalResult ModalResultOf(TMsgDlgBtn Button);

// Test helper: installed for its lifetime, it records every message box and answers with the
// queued answers in turn (then with the first button offered, mbOK before others).
class TMessageBoxRecorder {
 public:
  TMessageBoxRecorder();
  ~TMessageBoxRecorder();
  TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
  TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;

  void Answer(TModalResult Result) { answers_.push_back(Result); }
  const std::vector<TMessageBoxRequest>& Requests() const { return requests_; }
  // Texts of the boxes shown so far.
  std::vector<std::string> Texts() const;

 private:
  TModalResult Respond(const TMessageBoxRequest& Request);
  std::vector<TMessageBoxRequest> requests_;
  std::deque<TModalResult> answers_;
  TMessageBoxHook previous_;
};
