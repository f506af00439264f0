// Diagnostics: the library-wide state behind the diagnostics C API — the statement log, and the
// call counters of the entry points. Thread-safe.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ociembedded::oci {

class Diagnostics {
 public:
  static Diagnostics& Instance();

  void SetStatementLog(bool on) { logging_ = on; }
  void LogStatement(const std::string& sql) {
    if (!logging_.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(mutex_);
    log_.push_back(sql);
  }
  std::string StatementLog() const;
  void ClearStatementLog();

  // The counter of an entry point; stable for the life of the process.
  std::atomic<unsigned long>& Counter(const char* entry_point);
  unsigned long Count(const std::string& entry_point) const;
  void ResetCounts();

 private:
  mutable std::mutex mutex_;
  std::atomic<bool> logging_{false};
  std::vector<std::string> log_;
  std::unordered_map<std::string, std::atomic<unsigned long>> counters_;
};

// Counts one call of the enclosing entry point.
#define OCIEMBEDDED_COUNT_CALL(name)                             \
  static std::atomic<unsigned long>& ociembedded_counter_ =      \
      ::ociembedded::oci::Diagnostics::Instance().Counter(name); \
  ociembedded_counter_.fetch_add(1, std::memory_order_relaxed)

}  // namespace ociembedded::oci
