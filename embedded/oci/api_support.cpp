/*
 * Shared helpers of the entry points: recording an unimplemented feature, reading and writing
 * client text, and walking a service context to its attached server, session and open connection.
 * Where a link is absent, the helpers throw OraError, which Guarded turns into an error record.
 */
#include "embedded/oci/api_support.h"

#include <cstring>

#include "embedded/oci/server_handle.h"
#include "embedded/oci/service_context_handle.h"
#include "embedded/oci/user_session_handle.h"

namespace ociembedded::oci {

sword Unimplemented(const void* err) {
  // When err is not a valid error handle, nothing is recorded, yet the status is still OCI_ERROR.
  if (ErrorStack* errors = ErrorsOf(err)) errors->Set(3001, "unimplemented feature");
  return OCI_ERROR;
}

std::string TextArg(const OraText* text, long length) {
  if (text == nullptr) return std::string();
  const char* p = reinterpret_cast<const char*>(text);
  if (length < 0) return std::string(p);
  return std::string(p, static_cast<size_t>(length));
}

void CopyOut(const std::string& text, OraText* buf, size_t size) {
  if (buf == nullptr || size == 0) return;
  // The copy stops at size - 1 to leave room for the terminator: "hello" into a 4-byte buffer
  // copies "hel" and puts 0 in buf[3].
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buf, text.data(), n);
  buf[n] = 0;
}

ServerHandle& AttachedServerOf(SvcCtxHandle& svc) {
  auto* server = Lookup<ServerHandle>(svc.server);
  if (server == nullptr || !server->Attached()) throw OraError(3114, "not connected to ORACLE");
  return *server;
}

UserSessionHandle* SessionHandleOf(SvcCtxHandle& svc) {
  return Lookup<UserSessionHandle>(svc.session);
}

std::shared_ptr<Connection> ConnectionOf(SvcCtxHandle& svc) {
  UserSessionHandle* session = SessionHandleOf(svc);
  if (session == nullptr || !session->GetConnection() || !session->GetConnection()->IsOpen())
    throw OraError(1012, "not logged on");
  return session->GetConnection();
}

}  // namespace ociembedded::oci
