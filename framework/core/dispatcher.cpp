/*
 * Routes work to the main thread through a replaceable dispatcher held in one function-local
 * state. Synchronize and Queue run inline on the main thread; otherwise they post through
 * Current(), and Synchronize then blocks on a promise until the task has run. CheckSynchronize
 * drains only the built-in pumped queue, so tasks sent to an installed dispatcher run when that
 * dispatcher runs them.
 */
#include "framework/core/dispatcher.h"

#include <atomic>
#include <deque>
#include <future>
#include <mutex>

#include "framework/core/exceptions.h"

namespace {

class TPumpedQueue : public TMainThreadDispatcher {
 public:
  void Post(std::function<void()> Task) override {
    std::lock_guard<std::mutex> guard(lock_);
    tasks_.push_back(std::move(Task));
  }
  // Takes one task at a time, so a task may post more and a throwing task leaves the rest queued.
  bool TakeOne(std::function<void()>& Task) {
    std::lock_guard<std::mutex> guard(lock_);
    if (tasks_.empty()) return false;
    Task = std::move(tasks_.front());
    tasks_.pop_front();
    return true;
  }

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> tasks_;
};

struct TDispatchState {
  std::mutex lock;
  std::shared_ptr<TPumpedQueue> pumped = std::make_shared<TPumpedQueue>();
  std::shared_ptr<TMainThreadDispatcher> current;  // nullptr: the pumped queue
};

TDispatchState& State() {
  static TDispatchState state;
  return state;
}

std::atomic<std::thread::id>& MainId() {
  static std::atomic<std::thread::id> id{std::this_thread::get_id()};
  return id;
}

// Records the thread that runs static initialisation, which is the program's main thread.
const bool main_thread_recorded = (MainId(), true);

// Returns a counted copy taken under the lock, so a concurrent SetMainThreadDispatcher cannot
// destroy the dispatcher while Post runs on it.
std::shared_ptr<TMainThreadDispatcher> Current() {
  TDispatchState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.current) return s.current;
  return s.pumped;
}

}  // namespace

void SetMainThreadDispatcher(std::shared_ptr<TMainThreadDispatcher> Dispatcher) {
  TDispatchState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.current = std::move(Dispatcher);
}

std::thread::id MainThreadID() { return MainId().load(); }
void SetMainThreadID(std::thread::id Id) { MainId().store(Id); }
bool IsMainThread() { return std::this_thread::get_id() == MainThreadID(); }

void Synchronize(std::function<void()> Fn) {
  if (IsMainThread()) {
    Fn();
    return;
  }
  // The promise is shared because std::function needs a copyable callable. The task's outcome or
  // exception reaches result.get(), which rethrows it in this thread.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> result = done->get_future();
  Current()->Post([Fn = std::move(Fn), done] {
    try {
      Fn();
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  result.get();
}

void Queue(std::function<void()> Fn) {
  if (IsMainThread()) {
    Fn();
    return;
  }
  Current()->Post(std::move(Fn));
}

void ForceQueue(std::function<void()> Fn) { Current()->Post(std::move(Fn)); }

bool CheckSynchronize() {
  if (!IsMainThread())
    throw EInvalidOperation("CheckSynchronize called from a thread that is not the main thread");
  // The state lock is released before any task runs, so a task may post or swap the dispatcher;
  // tasks posted meanwhile run in this same call.
  std::shared_ptr<TPumpedQueue> queue;
  {
    TDispatchState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    queue = s.pumped;
  }
  bool ran = false;
  std::function<void()> task;
  while (queue->TakeOne(task)) {
    ran = true;
    // Moved out so each task's captures are released at the end of its own iteration.
    std::function<void()> running = std::move(task);
    running();
  }
  return ran;
}
