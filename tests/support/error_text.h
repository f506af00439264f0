// The message of the framework exception an action raises, or "(no error)": lets a table of cases
// compare messages in one line.
#pragma once

#include <functional>
#include <string>

#include "framework/core/exceptions.h"

namespace testing_support {

inline std::string ErrorText(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace testing_support
