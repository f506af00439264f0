/*
 * Keeps one process-wide statement factory behind a mutex. Installing swaps the factory and
 * returns the old one. Making a statement copies the factory under the lock and then calls that
 * copy.
 */
#include "oracle/session/session_statement.h"

#include <mutex>
#include <utility>

#include "framework/core/exceptions.h"

namespace {

std::mutex& FactoryMutex() {
  static std::mutex mutex;
  return mutex;
}

TSessionStatementFactory& Factory() {
  static TSessionStatementFactory factory;
  return factory;
}

}  // namespace

TSessionStatementFactory SetSessionStatementFactory(TSessionStatementFactory Value) {
  std::lock_guard<std::mutex> guard(FactoryMutex());
  return std::exchange(Factory(), std::move(Value));
}

std::unique_ptr<TSessionStatement> MakeSessionStatement(TOracleSession* Session,
                                                        const std::string& Name) {
  TSessionStatementFactory factory;
  {
    std::lock_guard<std::mutex> guard(FactoryMutex());
    // The copy is called after the lock is released, so a factory that makes statements or
    // installs a factory does not block on this mutex.
    factory = Factory();
  }
  if (!factory) throw Exception("The session's own statements need the query layer");
  return factory(Session, Name);
}
