// Running work on the main thread from other threads (a threaded query reporting back).
//
// Synchronize(fn): runs fn on the main thread and waits; on the main thread it runs at once. An
//   exception thrown by fn is rethrown in the caller.
// Queue(fn): runs fn on the main thread later without waiting; on the main thread it runs at once.
// ForceQueue(fn): always later, even from the main thread.
// How "later" happens is pluggable: the default dispatcher keeps a queue that the main thread
// drains with CheckSynchronize() (the message loop, or a test); the GUI installs its own.
// A Synchronize from a worker waits until the main thread drains, so the main thread must not
// block on that worker meanwhile.
//
// The main thread is the one that initialised the program's statics (before main); tests or the
// GUI may set it explicitly.
#pragma once

#include <functional>
#include <memory>
#include <thread>

class TMainThreadDispatcher {
 public:
  virtual ~TMainThreadDispatcher() = default;
  // Arranges for Task to run on the main thread. Called from any thread.
  virtual void Post(std::function<void()> Task) = 0;
};

// nullptr restores the default pumped queue. Call on the main thread with no worker running.
void SetMainThreadDispatcher(std::shared_ptr<TMainThreadDispatcher> Dispatcher);

std::thread::id MainThreadID();
void SetMainThreadID(std::thread::id Id);
bool IsMainThread();

void Synchronize(std::function<void()> Fn);
void Queue(std::function<void()> Fn);
void ForceQueue(std::function<void()> Fn);

// Runs what was posted to the default dispatcher so far. Returns true when something ran.
// Only on the main thread (EInvalidOperation otherwise). An exception from a queued task
// propagates; the tasks after it stay queued.
bool CheckSynchronize();
