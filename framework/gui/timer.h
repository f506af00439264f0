// TTimer: a component that fires OnTimer every Interval milliseconds while Enabled (from its
// creation on, as Enabled starts true), on the process-wide timer service (Qt's, or a test's manual
// clock). An exception from OnTimer goes to the application's handler. Main thread only.
#pragma once

#include <functional>

#include "framework/core/component.h"
#include "framework/gui/timer_service.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  std::string ClassName() const override { return "TTimer"; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  int Interval() const { return interval_; }
  void SetInterval(int Value);
  // Whether a timer of the service is running for this component.
  bool Running() const { return id_ != 0; }

  std::function<void(TObject* Sender)> OnTimer;

 private:
  void UpdateTimer();
  void Fire();

  bool enabled_ = true;
  int interval_ = 1000;
  TTimerService::TTimerId id_ = 0;
  TTimerService* service_ = nullptr;
};
