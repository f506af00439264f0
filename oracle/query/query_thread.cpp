/*
 * Runs a query on a worker thread: each Resume wakes the thread for one cycle, which executes the
 * query, fires an event after execution and one for each record, then reports any error and the
 * finish. One mutex and condition variable in a shared state guard the requested, running and
 * terminated flags. The destructor sets terminated, wakes every waiter and joins the thread.
 * Synchronized events are queued to the main thread while the worker waits on the same condition
 * variable until they end or termination is set.
 */
#include "oracle/query/query_thread.h"

#include <exception>

#include "framework/core/dispatcher.h"
#include "oracle/client/oracle_error.h"
#include "oracle/query/query.h"

// Shared with the tasks posted to the main thread, which may run after the thread object is gone.
struct TQueryThread::TSharedState {
  mutable std::mutex mutex;
  std::condition_variable wake;
  bool requested = false;
  bool running = false;
  bool terminated = false;
};

TQueryThread::TQueryThread(TOracleQuery& Query)
    : query_(Query), state_(std::make_shared<TSharedState>()) {
  // The thread starts at construction and blocks in Body until Resume or destruction.
  thread_ = std::thread([this] { Body(); });
}

TQueryThread::~TQueryThread() {
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->terminated = true;
  }
  state_->wake.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool TQueryThread::Running() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  // True from Resume until the cycle it started has finished.
  return state_->requested || state_->running;
}

bool TQueryThread::Terminated() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->terminated;
}

void TQueryThread::Resume() {
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    // Only one cycle may be requested or running at a time.
    if (state_->requested || state_->running)
      throw Exception("Query thread is still in progress");
    state_->requested = true;
  }
  state_->wake.notify_all();
}

void TQueryThread::Body() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(state_->mutex);
      // Termination is checked first, so a request still pending when the thread is destroyed
      // never runs.
      state_->wake.wait(lock, [this] { return state_->requested || state_->terminated; });
      if (state_->terminated) return;
      state_->requested = false;
      state_->running = true;
    }
    Cycle();
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->running = false;
  }
}

void TQueryThread::Cycle() {
  int code = 0;
  std::string message;
  bool failed = false;
  try {
    query_.ExecuteArray(-1, -1);
    query_.RunEvent(query_.OnThreadExecuted);
    // Terminated is checked on every record, so destruction stops the fetch loop early.
    while (!query_.Eof() && !Terminated()) {
      query_.RunEvent(query_.OnThreadRecord);
      query_.Next();
    }
  } catch (const EOracleError& error) {
    failed = true;
    code = error.ErrorCode();
    message = error.Message();
  } catch (const std::exception& error) {
    failed = true;
    message = error.what();
  }
  try {
    if (failed && query_.OnThreadError && !Terminated())
      Run([&] { query_.OnThreadError(&query_, code, message); }, query_.ThreadSynchronized());
    if (!Terminated()) query_.RunEvent(query_.OnThreadFinished);
  } catch (...) {
    // A failing end-of-cycle event has nobody left to tell.
  }
}

void TQueryThread::Run(const std::function<void()>& Event, bool Synchronized) {
  if (!Synchronized) {
    Event();
    return;
  }
  // Per-call completion flag and the exception caught on the main thread, which is rethrown on the
  // worker after the wait.
  struct TCall {
    bool done = false;
    std::exception_ptr error;
  };
  auto call = std::make_shared<TCall>();
  auto state = state_;
  // The task holds its own copies of the shared state and the call, so it can run after the thread
  // object is gone.
  Queue([state, call, Event] {
    {
      std::lock_guard<std::mutex> guard(state->mutex);
      // A task that runs after termination does nothing, and the waiter is released by terminated
      // instead.
      if (state->terminated) return;
    }
    try {
      Event();
    } catch (...) {
      call->error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> guard(state->mutex);
      call->done = true;
    }
    state->wake.notify_all();
  });
  std::unique_lock<std::mutex> lock(state->mutex);
  // Also returns on termination, possibly before the event has run.
  state->wake.wait(lock, [&] { return call->done || state->terminated; });
  if (call->error) std::rethrow_exception(call->error);
}
