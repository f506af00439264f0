/*
 * Logs off every remaining session, then unloads the client library.
 */
#include "oracle/session/oracle_shutdown.h"

#include "oracle/client/client_library.h"
#include "oracle/session/session_list.h"

void ShutdownOracle() noexcept {
  ShutdownSessions();
  UnloadClientLibrary();
}
