// The few user-interface services the non-visual layers need: the screen cursor while something
// slow runs, showing a message, and the application's exception handler. The defaults are
// harmless (the cursor is only remembered, messages go to stderr); the GUI layer replaces them at
// start. Main thread only.
#pragma once

#include <exception>
#include <functional>
#include <string>

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crSQLWait = -17;

// Hook that shows Cursor on the screen. nullptr restores the default.
void SetBusyCursorHook(std::function<void(TCursor Cursor)> Hook);
TCursor ScreenCursor();
void SetScreenCursor(TCursor Cursor);

// Shows Cursor for its lifetime and then puts the previous cursor back (nests).
class TBusyCursor {
 public:
  explicit TBusyCursor(TCursor Cursor = crHourGlass);
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  TCursor previous_;
};

// Hook that shows Text to the user. nullptr restores the default (stderr).
void SetShowMessageHook(std::function<void(const std::string& Text)> Hook);
void ShowMessage(const std::string& Text);

// The application's default exception handler. The default shows the message of an Exception or
// std::exception through ShowMessage and stays silent for EAbort. nullptr restores it.
void SetHandleExceptionHook(std::function<void(std::exception_ptr Error)> Hook);
// Never throws.
void HandleException(std::exception_ptr Error);
