// TTimerService: where timers come from. The program uses Qt's timers; tests install
// TManualTimerService and advance its clock instead of sleeping, so every timer fires exactly when
// the test says. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class TTimerService {
 public:
  using TTimerId = std::uint64_t;
  virtual ~TTimerService() = default;
  // Calls Fire every IntervalMs milliseconds until stopped.
  virtual TTimerId Start(int IntervalMs, std::function<void()> Fire) = 0;
  virtual void Stop(TTimerId Id) = 0;
  // Milliseconds of a monotonic clock.
  virtual std::int64_t NowMs() const = 0;
};

class TManualTimerService : public TTimerService {
 public:
  TTimerId Start(int IntervalMs, std::function<void()> Fire) override;
  void Stop(TTimerId Id) override;
  std::int64_t NowMs() const override { return now_; }
  // Moves the clock forward, firing every timer that falls due, in time order.
  void Advance(std::int64_t Ms);
  int ActiveCount() const { return static_cast<int>(timers_.size()); }

 private:
  struct TEntry {
    int Interval;
    std::int64_t Due;
    std::shared_ptr<std::function<void()>> Fire;
  };
  std::map<TTimerId, TEntry> timers_;
  TTimerId next_id_ = 1;
  std::int64_t now_ = 0;
};

TTimerService& TimerService();
// nullptr restores Qt's timers. Returns the previous service.
std::shared_ptr<TTimerService> SetTimerService(std::shared_ptr<TTimerService> Service);

class TScopedTimerService {
 public:
  explicit TScopedTimerService(std::shared_ptr<TTimerService> Service)
      : previous_(SetTimerService(std::move(Service))) {}
  ~TScopedTimerService() { SetTimerService(previous_); }
  TScopedTimerService(const TScopedTimerService&) = delete;
  TScopedTimerService& operator=(const TScopedTimerService&) = delete;

 private:
  std::shared_ptr<TTimerService> previous_;
};
