#include "embedded/oci/connection.h"

#include "embedded/engine/session_impl.h"

namespace ociembedded::oci {

Connection::Connection(std::shared_ptr<Server> server, std::unique_ptr<Session> session)
    : server_(std::move(server)), session_(std::move(session)) {
  live_session_ = session_.get();
  session_id_ = session_->Id();
}

Connection::~Connection() { Close(); }

Session& Connection::EngineSession() {
  if (!session_) throw OraError(1012, "not logged on");
  return *session_;
}

void Connection::Close() {
  std::lock_guard lock(mutex_);
  if (!session_) return;
  std::set<ConnectionUser*> users;
  users.swap(users_);
  for (ConnectionUser* u : users) u->ConnectionClosing();
  live_session_ = nullptr;
  session_.reset();
}

void Connection::Break() {
  if (Session* s = live_session_.load()) s->Break();
}

void Connection::Kill() {
  if (Session* s = live_session_.load()) s->Kill();
}

void Connection::AddUser(ConnectionUser* user) {
  std::lock_guard lock(mutex_);
  users_.insert(user);
}

void Connection::RemoveUser(ConnectionUser* user) {
  std::lock_guard lock(mutex_);
  users_.erase(user);
}

ConversionContext Connection::Conversion() {
  ConversionContext ctx;
  // The public Session interface does not report NLS_DATE_FORMAT yet: read the engine's own
  // session state until it does.
  if (auto* impl = dynamic_cast<SessionImpl*>(session_.get()))
    ctx.date_format = impl->Context().nls_date_format;
  return ctx;
}

}  // namespace ociembedded::oci
