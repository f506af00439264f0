// TButton: a push button that draws itself through DrawItem (the owner-draw hook descendants
// replace), clicks on mouse release inside, on Enter while focused and on Space, answers Enter as
// the form's default button and Escape as its cancel button, and sets the form's ModalResult.
// "Is default" (drawn with the thick frame) follows the framework's rule: the focused button,
// or the Default button while no button has the focus. Main thread only.
#pragma once

#include "framework/gui/modal_result.h"
#include "framework/gui/win_control.h"

// Owner-draw state flags.
constexpr unsigned ODS_SELECTED = 0x1;
constexpr unsigned ODS_GRAYED = 0x2;
constexpr unsigned ODS_DISABLED = 0x4;
constexpr unsigned ODS_CHECKED = 0x8;
constexpr unsigned ODS_FOCUS = 0x10;
constexpr unsigned ODS_DEFAULT = 0x20;
constexpr unsigned ODS_HOTLIGHT = 0x40;

// One owner-draw request: the canvas to draw on, the item's rectangle and its state.
struct TDrawItemStruct {
  TCanvas* Canvas = nullptr;
  TRect rcItem;
  unsigned itemState = 0;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  std::string ClassName() const override { return "TButton"; }

  bool Default() const { return default_; }
  void SetDefault(bool Value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool Value) { cancel_ = Value; }
  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult Value) { modal_result_ = Value; }
  // Pressed look (mouse held inside, or Space held).
  bool Pressed() const { return pressed_; }
  // Whether the button is drawn as the default one now.
  bool IsDefault() const { return is_default_; }

  void Click() override;
  bool DialogKey(TKey Key) override;
  bool WantsKey(TKey Key) const override;
  // The framework's set-button-style hook: the button becomes (or stops being) the default one.
  virtual void SetButtonStyle(bool ADefault);
  // Re-evaluates IsDefault after the form's focus moved to Focused.
  void FocusChanged(const TWinControl* Focused);

  void DoEnter() override;
  void DoExit() override;

 protected:
  void Paint() override;
  // Draws the button for one request; the default draws a classic or themed push button.
  virtual void DrawItem(const TDrawItemStruct& Item);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyUp(TKey& Key, TShiftState Shift) override;
  void SetPressed(bool Value);

 private:
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modal_result_ = mrNone;
  bool pressed_ = false;
  bool is_default_ = false;
};

// Tells every button of Form that the focus moved (default-button drawing).
void BroadcastFocusChanged(TWinControl* Root, const TWinControl* Focused);
