/*
 * Keeps each OCI7 state in a map keyed by its own address, which is also the pointer the data area
 * stores. A lookup must match that pointer, the kind and the serial copied into the area's flags.
 */
#include "embedded/oci/oci7_areas.h"

#include <cstdio>
#include <new>

#include "embedded/oci/oci7_cursor.h"
#include "embedded/oci/oci7_logon.h"

namespace ociembedded::oci {

Oci7Outcome Oci7Outcome::Error(int code, const std::string& text_without_prefix) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
  // Example: code 1012 with "not logged on" gives "ORA-01012: not logged on".
  return {code, prefix + text_without_prefix};
}

Oci7Areas& Oci7Areas::Instance() {
  // Never destroyed: clients may log off from their exit handlers.
  alignas(Oci7Areas) static unsigned char storage[sizeof(Oci7Areas)];
  static Oci7Areas* instance = ::new (storage) Oci7Areas();
  return *instance;
}

void Oci7Areas::Attach(cda_def* area, std::unique_ptr<Oci7State> state) {
  std::lock_guard lock(mutex_);
  // Serials count up under the lock, and 0 is skipped after a wrap.
  if (++next_serial_ == 0) ++next_serial_;  // 0 is what a zero-filled area holds
  state->serial_ = next_serial_;
  area->flags = next_serial_;
  area->library_state = state.get();
  const void* key = state.get();
  live_[key] = std::move(state);
}

Oci7Logon* Oci7Areas::LogonOf(const cda_def* area) const {
  std::lock_guard lock(mutex_);
  return FindLocked<Oci7Logon>(area, Oci7State::Kind::kLogon);
}

Oci7Cursor* Oci7Areas::CursorOf(const cda_def* area) const {
  std::lock_guard lock(mutex_);
  return FindLocked<Oci7Cursor>(area, Oci7State::Kind::kCursor);
}

void Oci7Areas::Destroy(Oci7State* state) {
  // doomed owns the state until the function returns, so the destructor runs after the lock scope
  // ends.
  std::unique_ptr<Oci7State> doomed;
  {
    std::lock_guard lock(mutex_);
    auto it = live_.find(state);
    // A state that is not in the set, for example one already destroyed, is ignored.
    if (it == live_.end()) return;
    doomed = std::move(it->second);
    live_.erase(it);
  }
  // Outside the lock: a logon destroys its cursors through Destroy again.
}

}  // namespace ociembedded::oci
