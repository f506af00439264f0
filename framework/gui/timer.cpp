/*
 * Holds at most one service timer per TTimer. The constructor and every real change of Enabled or
 * Interval stop the old timer and start a new one, unless the timer is disabled or Interval <= 0,
 * so a new TTimer ticks every 1000 ms.
 */
#include "framework/gui/timer.h"

#include "framework/gui/control_host.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { UpdateTimer(); }

TTimer::~TTimer() {
  if (id_) service_->Stop(id_);
}

void TTimer::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  UpdateTimer();
}

void TTimer::SetInterval(int Value) {
  if (Value == interval_) return;
  interval_ = Value;
  UpdateTimer();
}

// Restarts the countdown, as changing Enabled or Interval does on the platform.
void TTimer::UpdateTimer() {
  if (id_) service_->Stop(id_);
  id_ = 0;
  if (!enabled_ || interval_ <= 0) return;
  service_ = &TimerService();
  id_ = service_->Start(interval_, [this] { Fire(); });
}

void TTimer::Fire() {
  try {
    if (OnTimer) OnTimer(this);
  } catch (...) {
    HandleEventException(std::current_exception());
  }
}
