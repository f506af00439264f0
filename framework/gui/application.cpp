#include "framework/gui/application.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>

#include "framework/core/dispatcher.h"
#include "framework/core/module_state.h"
#include "framework/core/ui_hooks.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/hint_window.h"
#include "framework/gui/message_box.h"

namespace {

// Destroyed by ShutdownModules at the orderly end, never by exit(): a program whose X server
// died is ended by exit() from inside Qt, after Qt's own statics are gone, and its forms must not
// paint, measure or lay out on the way.
std::unique_ptr<TApplication>& Instance() {
  static auto* app = new std::unique_ptr<TApplication>;
  return *app;
}

// Work from other threads runs in the Qt event loop.
class TQtDispatcher : public TMainThreadDispatcher {
 public:
  void Post(std::function<void()> Task) override {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [Task = std::move(Task)] {
          try {
            Task();
          } catch (...) {
            HandleException(std::current_exception());
          }
        },
        Qt::QueuedConnection);
  }
};

}  // namespace

TApplication* Application() {
  auto& a = Instance();
  if (!a) {
    a = std::make_unique<TApplication>();
    // Its forms release glyphs, sessions and the like into services: it goes first.
    RegisterModuleShutdown(
        "Application", [] { Instance().reset(); }, TModuleKind::mkOwner);
  }
  return a.get();
}

TApplication* ApplicationIfExists() { return Instance().get(); }

TApplication::TApplication() : TComponent(nullptr) {
  if (QCoreApplication::instance()) title_ = QCoreApplication::applicationName().toStdString();
  SetHandleExceptionHook([this](std::exception_ptr E) { HandleException(E); });
  SetShowMessageHook([this](const std::string& Text) { MessageBox(Text, title_, MB_OK); });
  SetMainThreadID(std::this_thread::get_id());
  SetMainThreadDispatcher(std::make_shared<TQtDispatcher>());
}

TApplication::~TApplication() {
  StopHintTimer();
  DestroyComponents();
  SetHandleExceptionHook(nullptr);
  SetShowMessageHook(nullptr);
  SetMainThreadDispatcher(nullptr);
}

void TApplication::AdoptForm(TCustomForm* Form) {
  if (Form->Owner() != this) InsertComponent(Form);
  if (!main_form_) main_form_ = Form;
  Form->DoCreate();
}

void TApplication::Run() {
  // A failing show handler (a cancelled logon, say) is reported like any other event's failure;
  // the window stays and the loop runs.
  try {
    if (main_form_) main_form_->Show();
  } catch (...) {
    HandleException(std::current_exception());
  }
  while (!terminated_) HandleMessage();
}

void TApplication::ProcessMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage() {
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void TApplication::Terminate() {
  terminated_ = true;
  if (QCoreApplication::instance()) QCoreApplication::instance()->exit(0);
}

void TApplication::ReleaseForm(TCustomForm* Form) {
  releasing_.insert(Form);
  FreeNotification(Form);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, Form] {
        if (releasing_.erase(Form)) delete Form;  // still alive: nobody freed it meanwhile
      },
      Qt::QueuedConnection);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  releasing_.erase(AComponent);
  if (AComponent == main_form_) main_form_ = nullptr;
  if (AComponent == hint_window_) hint_window_ = nullptr;
}

void TApplication::FormDestroying(TCustomForm* Form) {
  if (Form == main_form_) main_form_ = nullptr;
  releasing_.erase(Form);
  if (hint_control_ && GetParentForm(hint_control_) == Form) CancelHint();
}

void TApplication::ControlDestroying(TControl* Control) {
  if (Control == hint_control_) CancelHint();
}

void TApplication::HandleException(std::exception_ptr Error) {
  try {
    try {
      std::rethrow_exception(Error);
    } catch (const EAbort&) {
      return;
    } catch (const Exception& e) {
      if (OnException)
        OnException(this, e);
      else
        ShowException(e);
    } catch (const std::exception& e) {
      const Exception wrapped(e.what());
      if (OnException)
        OnException(this, wrapped);
      else
        ShowException(wrapped);
    } catch (...) {
      ShowException(Exception("Unknown exception"));
    }
  } catch (...) {
    // A failing handler must not take the message loop down.
  }
}

void TApplication::ShowException(const Exception& E) {
  std::string text = E.Message();
  if (!text.empty() && text.back() != '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags) {
  return ShowMessageBox(MessageBoxRequest(Text, Caption, Flags));
}

void TApplication::SetShowHint(bool Value) {
  show_hint_ = Value;
  if (!Value) CancelHint();
}

void TApplication::SetHint(const std::string& Value) {
  if (Value == hint_) return;
  hint_ = Value;
  if (OnHint) OnHint(this);
}

THintWindow* TApplication::HintWindow() {
  if (!hint_window_) {
    hint_window_ = new THintWindow(this);  // owned by the application
    FreeNotification(hint_window_);
  }
  return hint_window_;
}

void TApplication::StopHintTimer() {
  if (hint_timer_) hint_service_->Stop(hint_timer_);
  hint_timer_ = 0;
}

void TApplication::StartHintTimer(int Ms, void (TApplication::*Action)()) {
  StopHintTimer();
  hint_service_ = &TimerService();
  hint_timer_ = hint_service_->Start(Ms, [this, Action] {
    StopHintTimer();
    (this->*Action)();
  });
}

void TApplication::HintMouseEnter(TControl* Control) {
  SetHint(GetLongHint(Control->Hint()));
  const bool showing = hint_window_ && hint_window_->Active();
  hint_control_ = Control;
  if (!show_hint_ || !Control->ShowHint() || GetShortHint(Control->Hint()).empty()) {
    if (showing) HideHintNow();
    StopHintTimer();
    return;
  }
  StartHintTimer(showing ? hint_short_pause_ : hint_pause_, &TApplication::ShowHintNow);
}

void TApplication::HintMouseLeave(TControl* Control) {
  if (Control != hint_control_) return;
  SetHint("");
  hint_control_ = nullptr;
  StopHintTimer();
  // A hint that is up stays until the next control's pause ends, so that moving between hinted
  // controls uses the short pause; nothing else keeps it.
  if (hint_window_ && hint_window_->Active())
    StartHintTimer(hint_short_pause_, &TApplication::HideHintNow);
}

void TApplication::HintRequested(TControl* Control, TPoint) {
  if (Control != hint_control_) HintMouseEnter(Control);
}

void TApplication::ShowHintNow() {
  if (!hint_control_) return;
  const std::string text = GetShortHint(hint_control_->HintAt({0, 0}));
  if (text.empty()) return;
  THintWindow* w = HintWindow();
  TRect r = w->CalcHintRect(300, text);
  const QPoint cursor = QCursor::pos();
  OffsetRect(r, cursor.x(), cursor.y() + 20);
  w->ActivateHint(r, text);
  StartHintTimer(hint_hide_pause_, &TApplication::HideHintNow);
}

void TApplication::HideHintNow() {
  if (hint_window_) hint_window_->ReleaseHandle();
}

void TApplication::CancelHint() {
  StopHintTimer();
  hint_control_ = nullptr;
  HideHintNow();
}
