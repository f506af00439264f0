/*
 * Keeps a process-wide list of named shutdown functions behind one mutex. ShutdownModules takes
 * one entry at a time under the lock, removes it and calls it after releasing the lock, so a
 * shutdown function may register new entries, and the same loop then picks them up.
 */
#include "framework/core/module_state.h"

#include <exception>
#include <iterator>
#include <mutex>
#include <utility>

#include "framework/core/exceptions.h"

namespace {

struct TEntry {
  std::string name;
  std::function<void()> shutdown;
  TModuleKind kind = TModuleKind::mkService;
};

struct TRegistry {
  std::mutex lock;
  std::vector<TEntry> entries;
};

// The next to shut down: the newest owner, else the newest service. Caller holds the lock.
std::vector<TEntry>::iterator NextEntry(std::vector<TEntry>& Entries) {
  for (auto it = Entries.rbegin(); it != Entries.rend(); ++it)
    if (it->kind == TModuleKind::mkOwner) return std::prev(it.base());
  return std::prev(Entries.end());
}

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

void RegisterModuleShutdown(std::string Name, std::function<void()> Shutdown, TModuleKind Kind) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.entries.push_back({std::move(Name), std::move(Shutdown), Kind});
}

std::vector<std::string> ShutdownModules() {
  std::vector<std::string> failures;
  TRegistry& r = Registry();
  for (;;) {
    TEntry entry;
    {
      std::lock_guard<std::mutex> guard(r.lock);
      if (r.entries.empty()) break;
      const auto next = NextEntry(r.entries);
      entry = std::move(*next);
      r.entries.erase(next);
    }
    try {
      // An entry whose function is empty is dropped without a call.
      if (entry.shutdown) entry.shutdown();
    } catch (...) {
      failures.push_back(entry.name + ": " + Describe(std::current_exception()));
    }
  }
  return failures;
}
