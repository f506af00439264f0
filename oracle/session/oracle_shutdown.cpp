#include "oracle/session/oracle_shutdown.h"

#include <mutex>

#include "framework/core/module_state.h"
#include "oracle/client/client_library.h"
#include "oracle/session/session_list.h"

void EnsureOracleShutdownRegistered() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterModuleShutdown("oracle", ShutdownOracle); });
}

void ShutdownOracle() noexcept {
  ShutdownSessions();
  UnloadClientLibrary();
}
