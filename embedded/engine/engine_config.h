// EngineConfig: process-wide settings of the embedded engine — where databases live, how long a
// writer waits for a lock, the server version text, and the diagnostics hooks (statement log,
// rejecting OPTIMIZER_GOAL). Read with Config(), replaced with SetConfig(); thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ociembedded {

struct EngineConfig {
  // Empty: $ROZW_EMBEDDED_DATA_DIR, else $XDG_DATA_HOME/rozwiazania/embedded, else
  // ~/.local/share/rozwiazania/embedded.
  std::string data_dir;
  // Empty: $ROZW_EMBEDDED_DEFAULT_DB.
  std::string default_database;
  // How long a row lock or the database's single writer slot is waited for (FOR UPDATE without
  // NOWAIT/WAIT, DML) before ORA-30006.
  int lock_wait_ms = 10000;
  std::string version_text =
      "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production";
  // ALTER SESSION SET OPTIMIZER_GOAL fails with ORA-02248 (as newer servers do).
  bool reject_optimizer_goal = false;
  // Called with the session id and the text of every statement prepared.
  std::function<void(uint64_t session_id, const std::string& sql)> statement_log;
  // Called when a session starts waiting: `what` is "row lock" or "writer slot" (the session is
  // queued behind earlier writers). Called on the waiting session's thread.
  std::function<void(uint64_t session_id, const char* what)> on_wait;
};

EngineConfig Config();
void SetConfig(const EngineConfig& config);

// The data directory in force (config, environment, default), without a trailing slash.
std::string DataDirectory();

}  // namespace ociembedded
