/*
 * Tests how work reaches the main thread. Synchronize blocks its caller until the main thread runs
 * the task. Queue and ForceQueue leave the task for a later CheckSynchronize. An installed
 * TMainThreadDispatcher can take over delivery. Workers come from std::async, and the test thread
 * pumps as the main thread.
 */
#include "framework/core/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "framework/core/exceptions.h"

namespace {

// Pumps the default queue until the worker's result is ready, as a message loop would.
template <class T>
T PumpUntil(std::future<T>& result) {
  // A zero wait only polls; CheckSynchronize must keep running here, or a worker blocked in
  // Synchronize would never return.
  while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    CheckSynchronize();
    std::this_thread::yield();
  }
  return result.get();
}

TEST(Dispatcher, SynchronizeFromAWorkerRunsOnTheMainThreadAndWaits) {
  std::thread::id ran_on;
  auto result = std::async(std::launch::async, [&] {
    int value = 0;
    Synchronize([&] {
      ran_on = std::this_thread::get_id();
      value = 42;
    });
    return value;  // visible because Synchronize waited
  });
  EXPECT_EQ(PumpUntil(result), 42);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_TRUE(IsMainThread());
}

TEST(Dispatcher, ExceptionsTravelBackToTheSynchronizingThread) {
  auto result = std::async(std::launch::async, [] {
    try {
      // The exception thrown on the main thread is rethrown in the worker that called Synchronize,
      // with its type and message kept.
      Synchronize([] { throw EConvertError("'x' is not a valid integer value"); });
    } catch (const EConvertError& e) {
      return e.Message();
    }
    return std::string("not raised");
  });
  EXPECT_EQ(PumpUntil(result), "'x' is not a valid integer value");
}

TEST(Dispatcher, QueueRunsOnlyWhenTheMainThreadPumps) {
  std::vector<int> order;
  // get() waits for the worker, so both tasks are queued before the checks; calling
  // CheckSynchronize off the main thread raises EInvalidOperation.
  std::async(std::launch::async, [&] {
    Queue([&] { order.push_back(1); });
    Queue([&] { order.push_back(2); });
    EXPECT_THROW(CheckSynchronize(), EInvalidOperation);
  }).get();
  EXPECT_TRUE(order.empty());
  // Returns true when it ran tasks, runs them in queue order, and returns false once the queue is
  // empty.
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Dispatcher, OnTheMainThreadWorkRunsAtOnceUnlessForced) {
  int calls = 0;
  Synchronize([&] { ++calls; });
  Queue([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  ForceQueue([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  CheckSynchronize();
  EXPECT_EQ(calls, 3);
}

TEST(Dispatcher, AThrowingQueuedTaskLeavesTheRestQueued) {
  int calls = 0;
  // The throw stops CheckSynchronize at the first task, and the second task stays queued for the
  // next call.
  ForceQueue([] { throw EAbort("stop"); });
  ForceQueue([&] { ++calls; });
  EXPECT_THROW(CheckSynchronize(), EAbort);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(calls, 1);
}

class TRecordingDispatcher : public TMainThreadDispatcher {
 public:
  // Locks because Post is called from the worker thread as well as the main one.
  void Post(std::function<void()> Task) override {
    std::lock_guard<std::mutex> guard(lock);
    tasks.push_back(std::move(Task));
  }
  std::mutex lock;
  std::vector<std::function<void()>> tasks;
};

TEST(Dispatcher, AnInstalledDispatcherReceivesTheWork) {
  auto custom = std::make_shared<TRecordingDispatcher>();
  SetMainThreadDispatcher(custom);
  std::async(std::launch::async, [] { Queue([] {}); }).get();
  ForceQueue([] {});
  SetMainThreadDispatcher(nullptr);
  // Both the worker's Queue and the main thread's ForceQueue reached Post.
  EXPECT_EQ(custom->tasks.size(), 2u);
  EXPECT_FALSE(CheckSynchronize());  // nothing went to the default queue
}

}  // namespace
