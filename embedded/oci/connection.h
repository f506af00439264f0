// Connection: one begun user session of the engine as the OCI layer shares it between the user
// session handle and the statements that run on it. Owns the per-connection mutex that serializes
// the calls of one service context, knows the statements prepared on it (so that ending the session
// first drops their engine statements) and answers the session's conversion settings.
// Thread-safe through Mutex(); Break() may be called from any thread without it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "embedded/engine/server.h"
#include "embedded/engine/session.h"
#include "embedded/oci/external_value.h"

namespace ociembedded {
class SessionImpl;
}

namespace ociembedded::oci {

// Something holding engine objects of a connection (a statement handle).
class ConnectionUser {
 public:
  virtual void ConnectionClosing() = 0;

 protected:
  ~ConnectionUser() = default;
};

class Connection {
 public:
  Connection(std::shared_ptr<Server> server, std::unique_ptr<Session> session);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  std::recursive_mutex& Mutex() { return mutex_; }
  // The engine session; throws ORA-01012 once the session has ended.
  Session& EngineSession();
  bool IsOpen() const { return session_ != nullptr; }
  // Ends the session: drops the users' engine objects, rolls back, forgets the session.
  void Close();
  // Cancels the running call, from any thread.
  void Break();
  void Kill();
  uint64_t SessionId() const { return session_id_; }

  void AddUser(ConnectionUser* user);
  void RemoveUser(ConnectionUser* user);

  ConversionContext Conversion();
  // Brings `ctx` up to date in place (no allocation when nothing changed).
  void RefreshConversion(ConversionContext& ctx);

 private:
  std::recursive_mutex mutex_;
  std::shared_ptr<Server> server_;  // outlives the session
  std::unique_ptr<Session> session_;
  SessionImpl* impl_ = nullptr;  // session_ as the engine's own class, when it is one
  std::atomic<Session*> live_session_{nullptr};
  uint64_t session_id_ = 0;
  std::set<ConnectionUser*> users_;
};

}  // namespace ociembedded::oci
