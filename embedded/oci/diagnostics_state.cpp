/*
 * Keeps the process-wide diagnostics state, a statement log and per-entry-point call counters, all
 * guarded by one mutex.
 */
#include "embedded/oci/diagnostics_state.h"

#include <new>

namespace ociembedded::oci {

// The placement-new object never gets a destructor registered, and the static's initialization
// runs once even when first calls race.
Diagnostics& Diagnostics::Instance() {
  // Never destroyed: entry points may run from clients' exit handlers.
  alignas(Diagnostics) static unsigned char storage[sizeof(Diagnostics)];
  static Diagnostics* instance = ::new (storage) Diagnostics();
  return *instance;
}

std::string Diagnostics::StatementLog() const {
  std::lock_guard lock(mutex_);
  std::string out;
  // Entries are joined with '\n' between them, so the result has no trailing newline.
  for (const auto& s : log_) {
    if (!out.empty()) out += '\n';
    out += s;
  }
  return out;
}

void Diagnostics::ClearStatementLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

std::atomic<unsigned long>& Diagnostics::Counter(const char* entry_point) {
  std::lock_guard lock(mutex_);
  return counters_[entry_point];  // unordered_map keeps element addresses stable
}

unsigned long Diagnostics::Count(const std::string& entry_point) const {
  std::lock_guard lock(mutex_);
  auto it = counters_.find(entry_point);
  return it == counters_.end() ? 0 : it->second.load();
}

void Diagnostics::ResetCounts() {
  std::lock_guard lock(mutex_);
  // Entries are only zeroed and never removed, so references cached by OCIEMBEDDED_COUNT_CALL stay
  // valid.
  for (auto& [name, count] : counters_) count = 0;
}

}  // namespace ociembedded::oci
