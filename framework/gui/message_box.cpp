/*
 * Routes every message box through one replaceable hook. With none installed, a modal QMessageBox
 * is built from the request and its pressed button is mapped back to an mr* value. MessageDlg and
 * MessageBoxRequest turn two calling styles into a TMessageBoxRequest. TMessageBoxRecorder
 * installs itself as the hook for its lifetime, keeps the hook it replaced and puts it back in its
 * destructor, so recorders can nest.
 */
#include "framework/gui/message_box.h"

#include <QMessageBox>
#include <array>
#include <utility>

#include "framework/gui/application.h"

namespace {

// Function-local static, created on first use and empty until a hook is set.
TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

constexpr std::array<std::pair<TMsgDlgBtn, QMessageBox::StandardButton>, 11> kButtons = {{
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
    {mbAll, QMessageBox::YesToAll},
    {mbNoToAll, QMessageBox::NoToAll},
    {mbHelp, QMessageBox::Help},
    {mbClose, QMessageBox::Close},
}};

TModalResult ShowQtMessageBox(const TMessageBoxRequest& R) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (R.Type) {
    case mtWarning:
      icon = QMessageBox::Warning;
      break;
    case mtError:
      icon = QMessageBox::Critical;
      break;
    case mtInformation:
      icon = QMessageBox::Information;
      break;
    case mtConfirmation:
      icon = QMessageBox::Question;
      break;
    default:
      break;
  }
  QMessageBox box(icon, QString::fromStdString(R.Caption), QString::fromStdString(R.Text));
  // Buttons are added in table order, not in the order the request lists them.
  for (const auto& [b, q] : kButtons)
    if (R.Buttons.Contains(b)) box.addButton(q);
  const int pressed = box.exec();
  for (const auto& [b, q] : kButtons)
    if (q == pressed) return ModalResultOf(b);
  // Reached when the value returned by exec matches no table entry.
  return mrCancel;
}

}  // namespace

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook NewHook) {
  // Returns the old hook so the caller can restore it later, as the recorder does.
  TMessageBoxHook previous = std::move(Hook());
  Hook() = std::move(NewHook);
  return previous;
}

TModalResult ShowMessageBox(const TMessageBoxRequest& Request) {
  if (Hook()) return Hook()(Request);
  return ShowQtMessageBox(Request);
}

TModalResult ModalResultOf(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
    case mbAbort:
      return mrAbort;
    case mbRetry:
      return mrRetry;
    case mbIgnore:
      return mrIgnore;
    case mbAll:
      return mrAll;
    case mbNoToAll:
      return mrNoToAll;
    case mbYesToAll:
      return mrYesToAll;
    case mbClose:
      return mrClose;
    default:
      return mrNone;
  }
}

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  static const char* const kCaptions[] = {"Warning", "Error", "Information", "Confirm"};
  TMessageBoxRequest r;
  // kCaptions follows the enum order, mtWarning to mtConfirmation (0 to 3), while mtCustom takes
  // the application title instead. The last parameter is unnamed and not read.
  r.Caption = DlgType == mtCustom ? Application()->Title() : kCaptions[DlgType];
  r.Text = Msg;
  r.Type = DlgType;
  r.Buttons = Buttons;
  return ShowMessageBox(r);
}

TMessageBoxRequest MessageBoxRequest(const std::string& Text, const std::string& Caption,
                                     unsigned Flags) {
  TMessageBoxRequest r;
  r.Caption = Caption;
  r.Text = Text;
  // The low four bits pick the buttons and the next four the icon; higher bits such as
  // MB_DEFBUTTON2 are not read. For MB_YESNO | MB_ICONQUESTION (0x24), 0x4 gives Yes and No and
  // 0x20 gives mtConfirmation.
  switch (Flags & 0xF) {
    case MB_OKCANCEL:
      r.Buttons = {mbOK, mbCancel};
      break;
    case MB_ABORTRETRYIGNORE:
      r.Buttons = {mbAbort, mbRetry, mbIgnore};
      break;
    case MB_YESNOCANCEL:
      r.Buttons = {mbYes, mbNo, mbCancel};
      break;
    case MB_YESNO:
      r.Buttons = {mbYes, mbNo};
      break;
    case MB_RETRYCANCEL:
      r.Buttons = {mbRetry, mbCancel};
      break;
    default:
      r.Buttons = {mbOK};
      break;
  }
  switch (Flags & 0xF0) {
    case MB_ICONERROR:
      r.Type = mtError;
      break;
    case MB_ICONQUESTION:
      r.Type = mtConfirmation;
      break;
    case MB_ICONWARNING:
      r.Type = mtWarning;
      break;
    case MB_ICONINFORMATION:
      r.Type = mtInformation;
      break;
    default:
      // With no icon flag the type is mtCustom, but the caption stays the one passed in.
      r.Type = mtCustom;
      break;
  }
  return r;
}

TMessageBoxRecorder::TMessageBoxRecorder()
    : previous_(SetMessageBoxHook([this](const TMessageBoxRequest& R) { return Respond(R); })) {}

TMessageBoxRecorder::~TMessageBoxRecorder() { SetMessageBoxHook(previous_); }

TModalResult TMessageBoxRecorder::Respond(const TMessageBoxRequest& Request) {
  requests_.push_back(Request);
  if (!answers_.empty()) {
    const TModalResult r = answers_.front();
    answers_.pop_front();
    return r;
  }
  // With no queued answer OK wins, otherwise the lowest button in enum order, so {mbYes, mbNo,
  // mbCancel} yields mrYes. An empty button set gives mrCancel.
  if (Request.Buttons.Contains(mbOK)) return mrOk;
  for (int b = mbYes; b <= mbClose; ++b)
    if (Request.Buttons.Contains(static_cast<TMsgDlgBtn>(b)))
      return ModalResultOf(static_cast<TMsgDlgBtn>(b));
  return mrCancel;
}

std::vector<std::string> TMessageBoxRecorder::Texts() const {
  std::vector<std::string> out;
  for (const auto& r : requests_) out.push_back(r.Text);
  return out;
}
