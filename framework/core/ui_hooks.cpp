/*
 * Holds the cursor and the three hooks in one function-local static, created on first use. Each
 * public call goes to the installed hook, or to a default when the hook is empty. The cursor value
 * is kept here, and the hook is told only when that value changes; TBusyCursor saves and restores
 * it around a scope. HandleException swallows every exception, including failures of the hook
 * itself.
 */
#include "framework/core/ui_hooks.h"

#include <cstdio>

#include "framework/core/exceptions.h"

namespace {

struct THooks {
  TCursor cursor = crDefault;
  std::function<void(TCursor)> cursor_hook;
  std::function<void(const std::string&)> message_hook;
  std::function<void(std::exception_ptr)> exception_hook;
};

THooks& Hooks() {
  static THooks hooks;
  return hooks;
}

void DefaultShowMessage(const std::string& Text) { std::fprintf(stderr, "%s\n", Text.c_str()); }

void DefaultHandleException(std::exception_ptr Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    ShowMessage(e.Message());
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  } catch (...) {
    ShowMessage("Unknown exception");
  }
}

}  // namespace

void SetBusyCursorHook(std::function<void(TCursor Cursor)> Hook) {
  Hooks().cursor_hook = std::move(Hook);
}

TCursor ScreenCursor() { return Hooks().cursor; }

void SetScreenCursor(TCursor Cursor) {
  THooks& h = Hooks();
  // Setting the cursor it already has skips the hook, so nested busy cursors of one kind do not
  // call the GUI again.
  if (h.cursor == Cursor) return;
  h.cursor = Cursor;
  if (h.cursor_hook) h.cursor_hook(Cursor);
}

// previous_ is read before the new cursor is set. Destruction in reverse order then restores each
// outer cursor in turn.
TBusyCursor::TBusyCursor(TCursor Cursor) : previous_(ScreenCursor()) { SetScreenCursor(Cursor); }

TBusyCursor::~TBusyCursor() {
  try {
    SetScreenCursor(previous_);
  } catch (...) {
    // A failing GUI hook must not escape a destructor.
  }
}

void SetShowMessageHook(std::function<void(const std::string& Text)> Hook) {
  Hooks().message_hook = std::move(Hook);
}

void ShowMessage(const std::string& Text) {
  THooks& h = Hooks();
  if (h.message_hook)
    h.message_hook(Text);
  else
    DefaultShowMessage(Text);
}

void SetHandleExceptionHook(std::function<void(std::exception_ptr Error)> Hook) {
  Hooks().exception_hook = std::move(Hook);
}

void HandleException(std::exception_ptr Error) {
  // An empty exception_ptr is ignored; rethrowing it in the default handler is not allowed.
  if (!Error) return;
  try {
    THooks& h = Hooks();
    if (h.exception_hook)
      h.exception_hook(Error);
    else
      DefaultHandleException(Error);
  } catch (...) {
    // The handler of last resort has nowhere to pass a failure on to.
  }
}
