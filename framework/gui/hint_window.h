// THintWindow: the small pop-up window that shows a control's hint text (info colours, a thin
// frame, word-broken text). The application's hint manager owns one and places it under the
// mouse. Main thread only.
#pragma once

#include "framework/gui/win_control.h"

class THintWindow : public TWinControl {
 public:
  explicit THintWindow(TComponent* AOwner);
  std::string ClassName() const override { return "THintWindow"; }

  // The rectangle (at 0, 0) that shows Hint within MaxWidth pixels.
  virtual TRect CalcHintRect(int MaxWidth, const std::string& Hint);
  // Shows Hint in R (screen coordinates).
  virtual void ActivateHint(const TRect& R, const std::string& Hint);
  void ReleaseHandle();
  bool Active() const { return active_; }

 protected:
  void Paint() override;
  std::unique_ptr<QWidget> CreateWidget() override;

 private:
  bool active_ = false;
};

// The short part of a hint ("short|long"), and the long part (the whole hint without a '|').
std::string GetShortHint(const std::string& Hint);
std::string GetLongHint(const std::string& Hint);
