// TQueryThread: the background thread of a threaded query. Each Resume runs one cycle — execute,
// then fetch every row — and reports through the query's thread events, which run on the main
// thread while the query's ThreadSynchronized is on. Created and destroyed by the query on the
// main thread; destruction ends the cycle after the client call in progress and waits for it,
// without waiting for the main thread (an event that has not run yet is dropped).
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TOracleQuery;

class TQueryThread {
 public:
  explicit TQueryThread(TOracleQuery& Query);
  ~TQueryThread();
  TQueryThread(const TQueryThread&) = delete;
  TQueryThread& operator=(const TQueryThread&) = delete;

  // A cycle was asked for and has not finished.
  bool Running() const;
  // Starts a cycle; "Query thread is still in progress" while one runs.
  void Resume();
  bool Terminated() const;
  // Runs Event on the main thread (synchronized) or here; returns when it ran or the thread was
  // told to end. An exception of the event is raised here.
  void Run(const std::function<void()>& Event, bool Synchronized);

 private:
  struct TSharedState;
  void Body();
  void Cycle();

  TOracleQuery& query_;
  std::shared_ptr<TSharedState> state_;
  std::thread thread_;
};
