/*
 * Tests of the UI hooks, which are set globally for the whole process. TBusyCursor guards set the
 * screen cursor through the cursor hook and restore the previous one on scope exit.
 * HandleException reports exceptions through the message hook, stays silent on EAbort and null,
 * and survives a hook that throws. Each test resets its hooks to nullptr at the end, so later
 * tests do not see them.
 */
#include "framework/core/ui_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/exceptions.h"

namespace {

TEST(UiHooks, BusyCursorsNestAndRestore) {
  std::vector<TCursor> shown;
  SetBusyCursorHook([&](TCursor c) { shown.push_back(c); });
  {
    TBusyCursor outer;
    {
      TBusyCursor inner(crSQLWait);
      EXPECT_EQ(ScreenCursor(), crSQLWait);
    }
    EXPECT_EQ(ScreenCursor(), crHourGlass);
  }
  SetBusyCursorHook(nullptr);
  EXPECT_EQ(ScreenCursor(), crDefault);
  // The hook sees every change in order: the outer hourglass, the inner SQL-wait cursor, the
  // hourglass restored, then the default cursor.
  EXPECT_EQ(shown, (std::vector<TCursor>{crHourGlass, crSQLWait, crHourGlass, crDefault}));
}

TEST(UiHooks, DefaultExceptionHandlerShowsMessagesButNotAborts) {
  std::vector<std::string> shown;
  SetShowMessageHook([&](const std::string& text) { shown.push_back(text); });
  HandleException(std::make_exception_ptr(EConvertError("bad value")));
  HandleException(std::make_exception_ptr(EAbort("quiet")));
  HandleException(std::make_exception_ptr(std::runtime_error("std failure")));
  HandleException(nullptr);
  // EAbort and a null exception pointer produce no message; the framework error and the standard
  // exception are shown by their text.
  EXPECT_EQ(shown, (std::vector<std::string>{"bad value", "std failure"}));

  SetHandleExceptionHook([](std::exception_ptr) { throw std::runtime_error("hook failed"); });
  HandleException(std::make_exception_ptr(EConvertError("x")));  // must not throw
  SetHandleExceptionHook(nullptr);
  SetShowMessageHook(nullptr);
}

}  // namespace
