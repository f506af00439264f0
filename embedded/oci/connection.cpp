/*
 * Holds one engine session for the OCI layer. The constructor caches the session id, an atomic
 * pointer for cancellation from other threads and, when the session is the engine's SessionImpl, a
 * typed pointer for reading its NLS settings. Statement handles register through AddUser. Close
 * tells them to drop their engine objects under the recursive mutex and then destroys the session,
 * after which EngineSession fails with ORA-01012.
 */
#include "embedded/oci/connection.h"

#include "embedded/engine/session_impl.h"
#include "embedded/oci/date_format.h"

namespace ociembedded::oci {

Connection::Connection(std::shared_ptr<Server> server, std::unique_ptr<Session> session)
    : server_(std::move(server)), session_(std::move(session)) {
  // Break and Kill read this atomic copy instead of taking mutex_, so they can cancel a call that
  // another thread is running.
  live_session_ = session_.get();
  session_id_ = session_->Id();
  // This is null for any other Session implementation, and RefreshConversion then falls back to
  // the default formats.
  impl_ = dynamic_cast<SessionImpl*>(session_.get());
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
  // Swapping first lets a user call RemoveUser from ConnectionClosing. The recursive mutex admits
  // the same thread, and the erase hits the emptied users_ rather than the set being iterated.
  users.swap(users_);
  for (ConnectionUser* u : users) u->ConnectionClosing();
  // This is cleared before the session is destroyed, so a Break or Kill that comes afterwards
  // finds nothing to call.
  live_session_ = nullptr;
  impl_ = nullptr;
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

void Connection::RefreshConversion(ConversionContext& ctx) {
  if (impl_) {
    ctx.date_format = impl_->Context().nls_date_format;
    ctx.timestamp_format = impl_->Context().nls_timestamp_format;
    ctx.time_zone = impl_->Context().time_zone;
  } else {
    ctx.date_format = kDefaultDateFormat;
    ctx.timestamp_format = kDefaultTimestampFormat;
  }
  // today is refreshed on every call so that RR years in ParseDate use the current century.
  ctx.today = Today();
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
