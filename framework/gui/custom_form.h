// TCustomForm and TForm: a top-level window holding controls. The form keeps the active control
// (the one that has the focus in the framework's sense; DoExit/DoEnter fire only when it changes),
// routes keys (KeyPreview, Tab, the default button on Enter and the cancel button on Escape when
// the focused control does not use the key), runs the close protocol (OnCloseQuery, OnClose with
// a close action) and shows modally through ShowModal, which a test hook can answer.
// Main thread only.
#pragma once

#include <functional>

#include "framework/gui/modal_result.h"
#include "framework/gui/win_control.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  std::string ClassName() const override { return "TCustomForm"; }

  TWinControl* ActiveControl() const { return active_control_; }
  // Moves the focus: the old control's DoExit, then the new one's DoEnter. Raises
  // EInvalidOperation "Cannot focus a disabled or invisible window" for a control that cannot
  // take it; nullptr clears it.
  void SetActiveControl(TWinControl* Control);
  // Focus moves to the next (or previous) tab stop after Current.
  void SelectNext(TWinControl* Current, bool Forward);

  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool Value) { key_preview_ = Value; }
  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult Value) { modal_result_ = Value; }
  bool Modal() const { return modal_; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition Value) { position_ = Value; }
  TFormBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TFormBorderStyle Value);

  // Makes the window, places it by Position, shows it and fires OnShow.
  void Show();
  void Hide();
  // Shows the form modally and returns its modal result; a ShowModal hook answers instead when
  // one is installed. EInvalidOperation "Cannot make a visible window modal" when already shown.
  TModalResult ShowModal();
  // The close protocol: OnCloseQuery may refuse; OnClose chooses the action (caHide by default).
  // A modal form gets ModalResult mrCancel instead of hiding itself.
  void Close();
  bool CloseQuery();
  // Fires OnCreate; called once by whoever creates the form (Application()->CreateForm).
  void DoCreate();

  std::function<void(TObject* Sender)> OnCreate;
  std::function<void(TObject* Sender)> OnDestroy;
  std::function<void(TObject* Sender)> OnShow;
  std::function<void(TObject* Sender)> OnHide;
  std::function<void(TObject* Sender, TCloseAction& Action)> OnClose;
  std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;

  // Key routing used by the widgets of the form's controls.
  static void DispatchKeyDown(TWinControl* Target, TKey& Key, TShiftState Shift);
  static void DispatchKeyPress(TWinControl* Target, char& Key);

  // Notifications from the widgets and controls.
  void FocusArrived(TWinControl* Control);
  void ControlRemoving(TControl* Control);
  bool HostCloseRequested();

 protected:
  void TextChanged() override;
  std::unique_ptr<QWidget> CreateWidget() override;
  void WidgetCreated() override;

 private:
  void PlaceWindow();
  TModalResult RunModalLoop();

  TWinControl* active_control_ = nullptr;
  bool key_preview_ = false;
  TModalResult modal_result_ = mrNone;
  bool modal_ = false;
  bool created_ = false;
  TPosition position_ = poDesigned;
  TFormBorderStyle border_style_ = bsSizeable;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
  std::string ClassName() const override { return "TForm"; }
};

// The hook answers ShowModal in tests: it gets the shown form and returns its modal result
// (mrNone keeps whatever the hook set with SetModalResult). nullptr restores the real loop.
using TShowModalHook = std::function<TModalResult(TCustomForm& Form)>;
TShowModalHook SetShowModalHook(TShowModalHook Hook);

class TScopedShowModalHook {
 public:
  explicit TScopedShowModalHook(TShowModalHook Hook)
      : previous_(SetShowModalHook(std::move(Hook))) {}
  ~TScopedShowModalHook() { SetShowModalHook(previous_); }
  TScopedShowModalHook(const TScopedShowModalHook&) = delete;
  TScopedShowModalHook& operator=(const TScopedShowModalHook&) = delete;

 private:
  TShowModalHook previous_;
};
