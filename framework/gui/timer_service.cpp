/*
 * Supplies timers behind one replaceable process-wide service. The default wraps one QTimer per
 * id, while TManualTimerService keeps due times in a map and fires them only when Advance moves
 * its clock. Ids start at 1 in both, so 0 can mean no timer. SetTimerService swaps the shared
 * holder and hands back the old service so that a caller can restore it.
 */
#include "framework/gui/timer_service.h"

#include <QElapsedTimer>
#include <QTimer>

#include "framework/gui/control_host.h"

namespace {

class TQtTimerService : public TTimerService {
 public:
  TQtTimerService() { clock_.start(); }
  TTimerId Start(int IntervalMs, std::function<void()> Fire) override {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(IntervalMs);
    QObject::connect(timer.get(), &QTimer::timeout, [Fire] {
      try {
        Fire();
      } catch (...) {
        HandleEventException(std::current_exception());
      }
    });
    timer->start();
    const TTimerId id = next_id_++;
    timers_[id] = std::move(timer);
    return id;
  }
  void Stop(TTimerId Id) override {
    auto it = timers_.find(Id);
    if (it == timers_.end()) return;
    it->second->stop();
    // The timer may be stopping itself from its own timeout.
    it->second.release()->deleteLater();
    timers_.erase(it);
  }
  std::int64_t NowMs() const override { return clock_.elapsed(); }

 private:
  QElapsedTimer clock_;
  std::map<TTimerId, std::unique_ptr<QTimer>> timers_;
  TTimerId next_id_ = 1;
};

std::shared_ptr<TTimerService>& Current() {
  static std::shared_ptr<TTimerService> service = std::make_shared<TQtTimerService>();
  return service;
}

}  // namespace

TTimerService::TTimerId TManualTimerService::Start(int IntervalMs, std::function<void()> Fire) {
  const TTimerId id = next_id_++;
  // An interval below 1 becomes 1. With 0, Advance would find the same entry due again at the same
  // time and never finish.
  const int interval = IntervalMs < 1 ? 1 : IntervalMs;
  timers_[id] = {interval, now_ + interval,
                 std::make_shared<std::function<void()>>(std::move(Fire))};
  return id;
}

void TManualTimerService::Stop(TTimerId Id) { timers_.erase(Id); }

void TManualTimerService::Advance(std::int64_t Ms) {
  const std::int64_t end = now_ + Ms;
  while (true) {
    auto next = timers_.end();
    // Each pass rescans the whole map, so timers that a callback starts or stops take effect
    // within the same Advance, and on equal Due the lowest id wins. For example, from 0 with A
    // every 100 and B every 250, Advance(500) fires A, A, B, A, A, A, B.
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.Due <= end && (next == timers_.end() || it->second.Due < next->second.Due))
        next = it;
    if (next == timers_.end()) break;
    now_ = next->second.Due;
    next->second.Due += next->second.Interval;
    auto fire = next->second.Fire;  // the callback may stop (erase) its own timer
    (*fire)();
  }
  now_ = end;
}

TTimerService& TimerService() { return *Current(); }

std::shared_ptr<TTimerService> SetTimerService(std::shared_ptr<TTimerService> Service) {
  auto previous = Current();
  // A null Service installs a new Qt service rather than any earlier one.
  Current() = Service ? std::move(Service) : std::make_shared<TQtTimerService>();
  return previous;
}
