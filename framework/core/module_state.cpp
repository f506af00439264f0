#include "framework/core/module_state.h"

#include <exception>
#include <mutex>
#include <utility>

#include "framework/core/exceptions.h"

namespace {

struct TRegistry {
  std::mutex lock;
  std::vector<std::pair<std::string, std::function<void()>>> entries;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

std::string Describe(std::exception_ptr Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

void RegisterModuleShutdown(std::string Name, std::function<void()> Shutdown) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.entries.emplace_back(std::move(Name), std::move(Shutdown));
}

std::vector<std::string> ShutdownModules() {
  std::vector<std::string> failures;
  TRegistry& r = Registry();
  for (;;) {
    std::pair<std::string, std::function<void()>> entry;
    {
      std::lock_guard<std::mutex> guard(r.lock);
      if (r.entries.empty()) break;
      entry = std::move(r.entries.back());
      r.entries.pop_back();
    }
    try {
      if (entry.second) entry.second();
    } catch (...) {
      failures.push_back(entry.first + ": " + Describe(std::current_exception()));
    }
  }
  return failures;
}
