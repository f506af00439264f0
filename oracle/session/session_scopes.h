// Scope helpers shared by the session's own source files (not for other callers): the busy cursor
// of a session call, and running a step whose failure must not stop the caller. Used by the thread
// that uses the session.
#pragma once

#include <optional>

#include "framework/core/ui_hooks.h"

// Shows the session's busy cursor for a scope (none for cursor 0).
class TSessionCursor {
 public:
  explicit TSessionCursor(TCursor Cursor) {
    if (Cursor != crDefault) cursor_.emplace(Cursor);
  }

 private:
  std::optional<TBusyCursor> cursor_;
};

// Runs a step (a notification, a clean-up) that must not stop the caller.
template <class F>
void IgnoringErrors(F&& Function) noexcept {
  try {
    Function();
  } catch (...) {
  }
}
