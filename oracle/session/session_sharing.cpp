// Sharing a connection: a session given another's logon data area (OCI7) or service context (OCI8)
// runs on that connection and transaction without logging on or off at the server itself.
#include <string>

#include "oracle/client/client_library.h"
#include "oracle/session/session.h"
#include "oracle/session/session_list.h"
#include "oracle/session/session_scopes.h"

namespace {

// The environment a service context was made in, read through a short-lived environment of our
// own (an attribute read needs an error handle).
OCIEnv* EnvironmentOf(OCISvcCtx* Svc, const oci::TCaller& Caller) {
  TClientHandle<OCIEnv, OCI_HTYPE_ENV> env;
  if (OCI81Available())
    oci::EnvCreate(env.Address(), OCI_DEFAULT, Caller);
  else
    oci::EnvInit(env.Address(), OCI_DEFAULT, Caller);
  TClientHandle<OCIError, OCI_HTYPE_ERROR> err;
  err.Allocate(env.Get(), Caller);
  OCIEnv* result = nullptr;
  oci::AttrGet(Svc, OCI_HTYPE_SVCCTX, &result, nullptr, OCI_ATTR_ENV, err.Get(), Caller);
  return result;
}

}  // namespace

Lda_Def* TOracleSession::ExternalLDA() {
  if (!connected_ || oci8_mode_)
    throw Exception("ExternalLDA only valid when connected through OCI7");
  return LogonDataArea();
}

void TOracleSession::SetExternalLDA(Lda_Def* Value) {
  LogOff();
  if (!Value) return;
  external_lda_ = Value;
  LogOn();
}

OCISvcCtx* TOracleSession::ExternalSVC() {
  if (!connected_ || !oci8_mode_)
    throw Exception("ExternalSVC only valid when connected through OCI8");
  return svc_.Get();
}

void TOracleSession::SetExternalSVC(OCISvcCtx* Value) {
  PrepareClientLibrary();
  if (!OCI8Available() || preferences_.UseOCI7())
    throw Exception("ExternalSVC only valid with OCI8");
  LogOff();
  if (!Value) return;
  external_svc_ = Value;
  LogOn();
}

void TOracleSession::Share(TOracleSession* Other) {
  if (!Other || Other == this) throw Exception("A session cannot share its connection with itself");
  Other->SetLogonUsername(logon_username_);
  Other->SetLogonPassword(logon_password_);
  Other->SetLogonDatabase(logon_database_);
  if (oci8_mode_)
    Other->SetExternalSVC(ExternalSVC());
  else
    Other->SetExternalLDA(ExternalLDA());
}

// The environment, service context, server and user session stay the owner's; the error handles
// are the session's own.
void TOracleSession::AdoptExternalSVC() {
  oci8_mode_ = true;
  borrowed_handles_ = true;
  try {
    *env_.Address() = EnvironmentOf(external_svc_, Caller());
    *svc_.Address() = external_svc_;
    err_.Allocate(env_.Get(), Caller());
    err2_.Allocate(env_.Get(), Caller());
    oci::AttrGet(external_svc_, OCI_HTYPE_SVCCTX, server_.Address(), nullptr, OCI_ATTR_SERVER,
                 err_.Get(), Caller());
    oci::AttrGet(external_svc_, OCI_HTYPE_SVCCTX, user_session_.Address(), nullptr,
                 OCI_ATTR_SESSION, err_.Get(), Caller());
  } catch (...) {
    FreeHandles();
    throw;
  }
}

// The connected part of a shared session's log-off: nothing reaches the server.
void TOracleSession::EndSharedConnection() {
  OCISvcCtx* const mts = mts_connection_;
  external_lda_ = nullptr;
  external_svc_ = nullptr;
  mts_connection_ = nullptr;
  FreeHandles();
  if (mts) ReleaseMTSConnection(mts);
}

// Sessions sharing this one's connection would keep its handles after they are freed.
void TOracleSession::LogOffSharers() {
  for (TOracleSession* other : Sessions()) {
    if (other == this || !other->connected_) continue;
    const bool on_ours = (other->external_svc_ && other->external_svc_ == svc_.Get()) ||
                         (other->external_lda_ && other->external_lda_ == &lda_);
    if (on_ours) IgnoringErrors([other] { other->LogOff(); });
  }
}
