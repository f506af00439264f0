// WaitWatch: while it lives, records through the engine's on_wait hook which sessions began to
// wait for a row lock or the writer slot, so that a test can act once a session is blocked
// instead of sleeping. Any thread.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "embedded/engine/engine_config.h"

namespace engine_test {

class WaitWatch {
 public:
  WaitWatch() {
    ociembedded::EngineConfig cfg = ociembedded::Config();
    cfg.on_wait = [this](uint64_t id, const char* what) {
      std::lock_guard<std::mutex> lock(m_);
      waits_.emplace_back(id, what);
      cv_.notify_all();
    };
    ociembedded::SetConfig(cfg);
  }
  ~WaitWatch() {
    ociembedded::EngineConfig cfg = ociembedded::Config();
    cfg.on_wait = nullptr;
    ociembedded::SetConfig(cfg);
  }
  void AwaitWaiting(uint64_t session, const std::string& what) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] {
      return std::count(waits_.begin(), waits_.end(), std::make_pair(session, what)) > 0;
    });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::pair<uint64_t, std::string>> waits_;
};

}  // namespace engine_test
