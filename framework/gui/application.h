// TApplication: the program's application object: the message loop (Run, ProcessMessages,
// HandleMessage, Terminate), the main form, the default exception handler (OnException, or a
// message box with the exception's text; EAbort stays silent), message boxes, and the hint
// manager (HintPause before a hint shows, HintShortPause when moving between hinted controls,
// HintHidePause before it hides; OnHint with the long hint of the control under the mouse).
// One process-wide instance, Application(), made on first use after the QApplication; it replaces
// the non-visual layers' show-message and exception hooks. Main thread only.
#pragma once

#include <exception>
#include <functional>
#include <set>
#include <string>

#include "framework/core/component.h"
#include "framework/core/exceptions.h"
#include "framework/gui/control_types.h"
#include "framework/gui/rect.h"
#include "framework/gui/timer_service.h"

class TControl;
class TCustomForm;
class THintWindow;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;
  std::string ClassName() const override { return "TApplication"; }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& Value) { title_ = Value; }
  TCustomForm* MainForm() const { return main_form_; }

  // Makes a form owned by the application; the first one becomes the main form. OnCreate fires.
  template <class T>
  T* CreateForm() {
    auto* form = new T(this);  // owned by the application
    AdoptForm(form);
    return form;
  }
  void AdoptForm(TCustomForm* Form);
  // Shows the main form and runs the message loop until Terminate.
  void Run();
  void ProcessMessages();
  // Waits for and handles at least one event.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Deletes Form from the event loop (after the current handler returns).
  void ReleaseForm(TCustomForm* Form);

  // The default exception handler: OnException when set, else ShowException. Never throws.
  void HandleException(std::exception_ptr Error);
  void ShowException(const Exception& E);
  std::function<void(TObject* Sender, const Exception& E)> OnException;

  // A platform-style message box through the message-box hook; returns the ID* answer.
  int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags = 0);

  bool ShowHint() const { return show_hint_; }
  void SetShowHint(bool Value);
  int HintPause() const { return hint_pause_; }
  void SetHintPause(int Value) { hint_pause_ = Value; }
  int HintShortPause() const { return hint_short_pause_; }
  void SetHintShortPause(int Value) { hint_short_pause_ = Value; }
  int HintHidePause() const { return hint_hide_pause_; }
  void SetHintHidePause(int Value) { hint_hide_pause_ = Value; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& Value);
  std::function<void(TObject* Sender)> OnHint;
  THintWindow* HintWindow();
  void CancelHint();

  // Hint manager entry points (from the controls and their widgets).
  void HintMouseEnter(TControl* Control);
  void HintMouseLeave(TControl* Control);
  void HintRequested(TControl* Control, TPoint P);
  void FormDestroying(TCustomForm* Form);
  void ControlDestroying(TControl* Control);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void StartHintTimer(int Ms, void (TApplication::*Action)());
  void StopHintTimer();
  void ShowHintNow();
  void HideHintNow();
  TControl* HintControl() const { return hint_control_; }

  std::string title_;
  TCustomForm* main_form_ = nullptr;
  bool terminated_ = false;
  std::set<TComponent*> releasing_;
  bool show_hint_ = true;
  int hint_pause_ = 500;
  int hint_short_pause_ = 50;
  int hint_hide_pause_ = 2500;
  std::string hint_;
  TControl* hint_control_ = nullptr;
  THintWindow* hint_window_ = nullptr;
  TTimerService* hint_service_ = nullptr;
  TTimerService::TTimerId hint_timer_ = 0;
};

// The process-wide instance (needs a QApplication). Released by ShutdownModules().
TApplication* Application();
// The instance when it exists, without making it.
TApplication* ApplicationIfExists();
