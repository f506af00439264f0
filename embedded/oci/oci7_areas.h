// Oci7Areas: the process-wide set of live OCI7 states (what a logon or cursor data area stands
// for), through which every OCI7 entry point validates the data area it receives. A data area holds
// only a pointer to its state; a zero-filled, stale or copied-over area is found missing here and
// gives ORA-01012 / ORA-01001 instead of being dereferenced; a serial number kept beside the
// pointer tells a stale area from a new state that happens to reuse the freed address. Thread-safe;
// a state itself is used by one call at a time (obreak excepted, which runs under the set's lock).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ociapi/oci7_data_areas.h"

namespace ociembedded::oci {

// The ORA number and full "ORA-nnnnn: text" of an OCI7 call; code 0 is success.
struct Oci7Outcome {
  int code = 0;
  std::string text;
  static Oci7Outcome Error(int code, const std::string& text_without_prefix);
};

class Oci7State {
 public:
  enum class Kind { kLogon, kCursor };
  explicit Oci7State(Kind kind) : kind_(kind) {}
  virtual ~Oci7State() = default;
  Oci7State(const Oci7State&) = delete;
  Oci7State& operator=(const Oci7State&) = delete;
  Kind StateKind() const { return kind_; }
  ub4 Serial() const { return serial_; }

 private:
  friend class Oci7Areas;
  Kind kind_;
  ub4 serial_ = 0;  // also kept in the area: a reused address with another serial is stale
};

class Oci7Logon;
class Oci7Cursor;

class Oci7Areas {
 public:
  static Oci7Areas& Instance();

  // Takes ownership and points the data area at the state.
  void Attach(cda_def* area, std::unique_ptr<Oci7State> state);
  // The live state the area points to, or nullptr (also for a null area).
  Oci7Logon* LogonOf(const cda_def* area) const;
  Oci7Cursor* CursorOf(const cda_def* area) const;
  // Destroys the state; areas still pointing at it become stale.
  void Destroy(Oci7State* state);
  // Runs `body` with the live logon of `area` (or nullptr) under the set's lock, so that another
  // thread's log-off cannot free it meanwhile.
  template <typename Body>
  auto WithLogonLocked(const cda_def* area, Body&& body) const {
    std::lock_guard lock(mutex_);
    return body(FindLocked<Oci7Logon>(area, Oci7State::Kind::kLogon));
  }

 private:
  template <typename T>
  T* FindLocked(const cda_def* area, Oci7State::Kind kind) const {
    if (area == nullptr) return nullptr;
    auto it = live_.find(area->library_state);
    if (it == live_.end() || it->second->StateKind() != kind || it->second->serial_ != area->flags)
      return nullptr;
    return static_cast<T*>(it->second.get());
  }

  mutable std::recursive_mutex mutex_;
  std::unordered_map<const void*, std::unique_ptr<Oci7State>> live_;
  ub4 next_serial_ = 0;
};

}  // namespace ociembedded::oci
