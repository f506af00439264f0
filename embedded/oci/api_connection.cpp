// Attaching to a database, beginning and ending sessions, logon, password change, server version,
// break and transactions.
#include "embedded/oci/api_support.h"
#include "embedded/oci/server_handle.h"
#include "embedded/oci/service_context_handle.h"
#include "embedded/oci/user_session_handle.h"

using namespace ociembedded;
using namespace ociembedded::oci;

namespace {

// "ORA-28002: the password will expire within 7 days" -> code and text without the prefix.
OraError WarningOf(const LogonOutcome& outcome) {
  // Only text that starts with "ORA-" and contains ": " is trimmed; any other text is kept whole.
  // The code always comes from warning_code, not from the text.
  std::string text = outcome.warning_text;
  if (text.rfind("ORA-", 0) == 0) {
    size_t colon = text.find(": ");
    if (colon != std::string::npos) text = text.substr(colon + 2);
  }
  return OraError(outcome.warning_code, text);
}

sword BeginSession(SvcCtxHandle& svc, UserSessionHandle& ses, ub4 credt, ub4 mode,
                   ErrorStack& errors) {
  // The engine server is reached through the server handle linked to the service context.
  ServerHandle& server = AttachedServerOf(svc);
  // A session whose connection is still open cannot be begun again; a session with a closed
  // connection may be begun anew.
  if (ses.GetConnection() && ses.GetConnection()->IsOpen())
    throw OraError(24313, "user already authenticated");
  LogonRequest request;
  // Database credentials use the username and password attributes set earlier, and external
  // credentials send neither. Any other credential type raises ORA-3001.
  if (credt == OCI_CRED_RDBMS) {
    request.user = ses.user_name;
    request.password = ses.password;
  } else if (credt == OCI_CRED_EXT) {
    request.external = true;
  } else {
    throw OraError(3001, "unimplemented feature");
  }
  // SYSDBA takes precedence when both bits are set; with neither, the request keeps its default
  // privilege.
  if (mode & OCI_SYSDBA)
    request.privilege = Privilege::SysDba;
  else if (mode & OCI_SYSOPER)
    request.privilege = Privilege::SysOper;
  // A failed logon throws here, before the session handle or the context link is changed.
  LogonOutcome outcome = server.EngineServer()->Logon(request);
  ses.Begin(std::make_shared<Connection>(server.EngineServer(), std::move(outcome.session)));
  // Links the session into the service context so later calls on the context find it.
  svc.session = ses.ClientAddress();
  // A nonzero logon warning, such as a password close to expiry, is stored in the error stack
  // while the logon itself succeeds.
  if (outcome.warning_code != 0) {
    errors.Set(WarningOf(outcome));
    return OCI_SUCCESS_WITH_INFO;
  }
  return OCI_SUCCESS;
}

void Attach(ServerHandle& server, const std::string& db) {
  // Attaching an already attached server handle is refused with ORA-24309 instead of replacing its
  // engine.
  if (server.Attached()) throw OraError(24309, "already connected to a server");
  std::shared_ptr<Server> engine = Server::Attach(db);
  server.Attach(std::move(engine), db);
}

}  // namespace

extern "C" {

OCIAPI_EXPORT sword OCIServerAttach(OCIServer* srv, OCIError* err, const OraText* db, sb4 dblen,
                                    ub4) {
  OCIEMBEDDED_COUNT_CALL("OCIServerAttach");
  auto* server = Lookup<ServerHandle>(srv);
  ErrorStack* errors = ErrorsOf(err);
  if (server == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    Attach(*server, TextArg(db, dblen));
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCIServerDetach(OCIServer* srv, OCIError* err, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCIServerDetach");
  auto* server = Lookup<ServerHandle>(srv);
  ErrorStack* errors = ErrorsOf(err);
  if (server == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    // Detaching a server that is not attached raises ORA-24327.
    if (!server->Attached())
      throw OraError(24327, "need explicit attach before authenticating a user");
    server->Detach();
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCISessionBegin(OCISvcCtx* svc, OCIError* err, OCISession* ses, ub4 credt,
                                    ub4 mode) {
  OCIEMBEDDED_COUNT_CALL("OCISessionBegin");
  auto* context = Lookup<SvcCtxHandle>(svc);
  auto* session = Lookup<UserSessionHandle>(ses);
  ErrorStack* errors = ErrorsOf(err);
  if (context == nullptr || session == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] { return BeginSession(*context, *session, credt, mode, *errors); });
}

OCIAPI_EXPORT sword OCISessionEnd(OCISvcCtx* svc, OCIError* err, OCISession* ses, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCISessionEnd");
  auto* context = Lookup<SvcCtxHandle>(svc);
  ErrorStack* errors = ErrorsOf(err);
  if (context == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  // With no session handle given, the session linked into the service context is ended.
  UserSessionHandle* session = ses ? Lookup<UserSessionHandle>(ses) : SessionHandleOf(*context);
  if (session == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    // Ending a session that never began raises ORA-1012.
    if (!session->GetConnection()) throw OraError(1012, "not logged on");
    session->End();
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILogon(OCIEnv* env, OCIError* err, OCISvcCtx** svc, const OraText* user,
                             ub4 ulen, const OraText* pwd, ub4 plen, const OraText* db, ub4 dblen) {
  OCIEMBEDDED_COUNT_CALL("OCILogon");
  auto* environment = Lookup<EnvHandle>(env);
  ErrorStack* errors = ErrorsOf(err);
  if (environment == nullptr || errors == nullptr || svc == nullptr) return OCI_INVALID_HANDLE;
  auto& registry = HandleRegistry::Instance();
  // OCILogon builds its own context, server and session handles, with the latter two parented to
  // the context. Adopt registers each handle and returns a pointer that the registry still owns.
  auto* context = registry.Adopt(std::make_unique<SvcCtxHandle>(environment));
  auto* server = registry.Adopt(std::make_unique<ServerHandle>(context));
  auto* session = registry.Adopt(std::make_unique<UserSessionHandle>(context));
  context->server = server->ClientAddress();
  context->session = session->ClientAddress();
  session->user_name = TextArg(user, ulen);
  session->password = TextArg(pwd, plen);
  // Attach and logon run under one guard, so a failed attach skips the logon and both report
  // through `errors`.
  sword status = Guarded(*errors, [&] {
    Attach(*server, TextArg(db, dblen));
    return BeginSession(*context, *session, OCI_CRED_RDBMS, OCI_DEFAULT, *errors);
  });
  // Only a hard error frees the context and returns null; success with info still hands the
  // context to the client.
  if (status == OCI_ERROR) {
    registry.Free(context);
    *svc = nullptr;
  } else {
    *svc = reinterpret_cast<OCISvcCtx*>(ClientPointer(context));
  }
  return status;
}

OCIAPI_EXPORT sword OCILogoff(OCISvcCtx* svc, OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCILogoff");
  auto* context = Lookup<SvcCtxHandle>(svc);
  ErrorStack* errors = ErrorsOf(err);
  if (context == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    // The session is ended and the server detached while the context still links them, and only
    // then is the context freed.
    if (UserSessionHandle* session = SessionHandleOf(*context)) session->End();
    if (auto* server = Lookup<ServerHandle>(context->server)) server->Detach();
    HandleRegistry::Instance().Free(context);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCIPasswordChange(OCISvcCtx* svc, OCIError* err, const OraText* user, ub4 ulen,
                                      const OraText* oldpw, ub4 oldlen, const OraText* newpw,
                                      ub4 newlen, ub4 mode) {
  OCIEMBEDDED_COUNT_CALL("OCIPasswordChange");
  auto* context = Lookup<SvcCtxHandle>(svc);
  ErrorStack* errors = ErrorsOf(err);
  if (context == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    ServerHandle& server = AttachedServerOf(*context);
    std::string name = TextArg(user, ulen), new_password = TextArg(newpw, newlen);
    // The password is changed in the engine first; the optional logon below uses the new password.
    server.EngineServer()->ChangePassword(name, TextArg(oldpw, oldlen), new_password);
    UserSessionHandle* session = SessionHandleOf(*context);
    // A logon follows the change only when OCI_AUTH is set, a session handle is linked and it has
    // no connection yet; otherwise the change alone succeeds.
    if (!(mode & OCI_AUTH) || session == nullptr || session->GetConnection()) return OCI_SUCCESS;
    session->user_name = name;
    session->password = new_password;
    // OCI_AUTH is cleared so BeginSession sees only the privilege bits.
    return BeginSession(*context, *session, OCI_CRED_RDBMS, mode & ~OCI_AUTH, *errors);
  });
}

OCIAPI_EXPORT sword OCIServerVersion(void* hndl, OCIError* err, OraText* buf, ub4 bufsize,
                                     ub1 htype) {
  OCIEMBEDDED_COUNT_CALL("OCIServerVersion");
  ErrorStack* errors = ErrorsOf(err);
  ServerHandle* server = nullptr;
  // The server is found directly or through the context's server link; any other handle type ends
  // as an invalid handle.
  if (htype == OCI_HTYPE_SVCCTX) {
    if (auto* context = Lookup<SvcCtxHandle>(hndl)) server = Lookup<ServerHandle>(context->server);
  } else if (htype == OCI_HTYPE_SERVER) {
    server = Lookup<ServerHandle>(hndl);
  }
  if (server == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    if (!server->Attached()) throw OraError(3114, "not connected to ORACLE");
    CopyOut(server->EngineServer()->VersionText(), buf, bufsize);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCIBreak(void* hndl, OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCIBreak");
  ErrorStack* errors = ErrorsOf(err);
  // FindAny accepts a handle of any type. Only a service context whose session has a connection is
  // interrupted; every other valid handle returns success with no effect.
  Handle* h = HandleRegistry::Instance().FindAny(hndl);
  if (h == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  if (h->Type() == OCI_HTYPE_SVCCTX) {
    // Not under the connection's mutex: the call to interrupt holds it.
    if (UserSessionHandle* session = SessionHandleOf(*static_cast<SvcCtxHandle*>(h)))
      if (session->GetConnection()) session->GetConnection()->Break();
  }
  return OCI_SUCCESS;
}

namespace {

// Commit and rollback differ only in what they ask of the engine session.
sword EndTransaction(OCISvcCtx* svc, OCIError* err, void (Session::*end)()) {
  auto* context = Lookup<SvcCtxHandle>(svc);
  ErrorStack* errors = ErrorsOf(err);
  if (context == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    // The connection's mutex is held for the whole commit or rollback, so it cannot interleave
    // with other calls on the same connection.
    auto connection = ConnectionOf(*context);
    std::lock_guard lock(connection->Mutex());
    (connection->EngineSession().*end)();
    return OCI_SUCCESS;
  });
}

}  // namespace

OCIAPI_EXPORT sword OCITransCommit(OCISvcCtx* svc, OCIError* err, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCITransCommit");
  return EndTransaction(svc, err, &Session::Commit);
}

OCIAPI_EXPORT sword OCITransRollback(OCISvcCtx* svc, OCIError* err, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCITransRollback");
  return EndTransaction(svc, err, &Session::Rollback);
}

OCIAPI_EXPORT sword OCITransStart(OCISvcCtx* svc, OCIError* err, uword, ub4 flags) {
  OCIEMBEDDED_COUNT_CALL("OCITransStart");
  auto* context = Lookup<SvcCtxHandle>(svc);
  ErrorStack* errors = ErrorsOf(err);
  if (context == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  // A local transaction starts with the first change; global ones come later.
  if (flags & OCI_TRANS_TWOPHASE) return Unimplemented(err);
  return Guarded(*errors, [&] {
    // Nothing is started in the engine; the call only resolves the context's connection, and an
    // error thrown there becomes the result.
    ConnectionOf(*context);
    return OCI_SUCCESS;
  });
}

}  // extern "C"
