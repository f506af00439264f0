/*
 * Opens or borrows an OCI8 session for a logon data area and turns each OCI8 status into an
 * Oci7Outcome of ORA number and text. Begin builds its own environment, error handles, server,
 * session and service context. Borrow takes the client's service context and that context's parent
 * environment, and allocates only the two error handles. Cursors added with AddCursor are
 * destroyed through Oci7Areas before a session ends. Whether the logon is borrowed decides what
 * the destructor frees: its own environment, or just the error handles of a borrowed one.
 */
#include "embedded/oci/oci7_logon.h"

#include <vector>

#include "embedded/oci/api_support.h"
#include "embedded/oci/error_handle.h"

namespace ociembedded::oci {

namespace {

OraText* Text(const std::string& s) {
  return reinterpret_cast<OraText*>(const_cast<char*>(s.data()));
}

}  // namespace

Oci7Logon::~Oci7Logon() {
  CloseCursors();
  // Ends only a session this logon began itself; a borrowed service context stays with the client.
  if (begun_ && !borrowed_) End();
  if (borrowed_) {
    if (err_) OCIHandleFree(err_, OCI_HTYPE_ERROR);
    if (break_err_) OCIHandleFree(break_err_, OCI_HTYPE_ERROR);
  } else if (env_) {
    // Freeing the environment also frees the handles allocated under it, so the server, session
    // and service context handles are not freed one by one.
    OCIHandleFree(env_, OCI_HTYPE_ENV);
  }
}

void Oci7Logon::CloseCursors() {
  // Copies and clears the set before destroying, so the loop never walks a set that changes under
  // it, and a second call finds nothing left to close.
  std::vector<Oci7State*> cursors(cursors_.begin(), cursors_.end());
  cursors_.clear();
  for (Oci7State* c : cursors) Oci7Areas::Instance().Destroy(c);
}

// Takes the first error record when there is one; without records, OCI_NO_DATA becomes ORA-01403,
// a warning counts as success and any other failure becomes ORA-00600.
Oci7Outcome Oci7Logon::OutcomeOf(sword status, OCIError* err) {
  if (status == OCI_SUCCESS) return {};
  if (status == OCI_INVALID_HANDLE) return Oci7Outcome::Error(1012, "not logged on");
  auto* e = Lookup<ErrorHandle>(err);
  if (e == nullptr || e->Errors().Records().empty()) {
    if (status == OCI_NO_DATA) return Oci7Outcome::Error(1403, "no data found");
    return status == OCI_SUCCESS_WITH_INFO ? Oci7Outcome{}
                                           : Oci7Outcome::Error(600, "internal error code");
  }
  const auto& record = e->Errors().Records().front();
  return {record.code, record.text};
}

void Oci7Logon::Remember(const Oci7Outcome& outcome) {
  // Only nonzero outcomes are kept, so a later success does not erase the text LastText reads
  // back.
  if (outcome.code != 0) last_ = outcome;
}

std::string Oci7Logon::LastText(int code) const { return last_.code == code ? last_.text : ""; }

Oci7Outcome Oci7Logon::AllocateErrorHandles() {
  // Break has an error handle of its own, so its error text does not mix with that of err_.
  for (OCIError** e : {&err_, &break_err_}) {
    sword st = OCIHandleAlloc(env_, reinterpret_cast<void**>(e), OCI_HTYPE_ERROR, 0, nullptr);
    if (st != OCI_SUCCESS)
      return Oci7Outcome::Error(1019, "unable to allocate memory in the user side");
  }
  return {};
}

Oci7Outcome Oci7Logon::Begin(const Oci7Credentials& c) {
  if (OCIEnvCreate(&env_, OCI_THREADED | OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0,
                   nullptr) != OCI_SUCCESS)
    return Oci7Outcome::Error(1019, "unable to allocate memory in the user side");
  if (auto o = AllocateErrorHandles(); o.code) return o;
  auto alloc = [this](void** h, ub4 type) {
    return OCIHandleAlloc(env_, h, type, 0, nullptr) == OCI_SUCCESS;
  };
  if (!alloc(reinterpret_cast<void**>(&svc_), OCI_HTYPE_SVCCTX) ||
      !alloc(reinterpret_cast<void**>(&srv_), OCI_HTYPE_SERVER) ||
      !alloc(reinterpret_cast<void**>(&ses_), OCI_HTYPE_SESSION))
    return Oci7Outcome::Error(1019, "unable to allocate memory in the user side");
  sword st = OCIServerAttach(srv_, err_, Text(c.database), static_cast<sb4>(c.database.size()),
                             OCI_DEFAULT);
  if (st != OCI_SUCCESS) return OutcomeOf(st, err_);
  OCIAttrSet(svc_, OCI_HTYPE_SVCCTX, srv_, 0, OCI_ATTR_SERVER, err_);
  OCIAttrSet(svc_, OCI_HTYPE_SVCCTX, ses_, 0, OCI_ATTR_SESSION, err_);
  // External credentials unless a user or password is given; an empty user and password logs on
  // with OCI_CRED_EXT.
  ub4 credentials = OCI_CRED_EXT;
  if (!c.user.empty() || !c.password.empty()) {
    credentials = OCI_CRED_RDBMS;
    OCIAttrSet(ses_, OCI_HTYPE_SESSION, Text(c.user), static_cast<ub4>(c.user.size()),
               OCI_ATTR_USERNAME, err_);
    OCIAttrSet(ses_, OCI_HTYPE_SESSION, Text(c.password), static_cast<ub4>(c.password.size()),
               OCI_ATTR_PASSWORD, err_);
  }
  st = OCISessionBegin(svc_, err_, ses_, credentials, c.mode);
  // A warning still marks the session begun, and OutcomeOf then reports the warning's record
  // number.
  if (st == OCI_SUCCESS || st == OCI_SUCCESS_WITH_INFO) begun_ = true;
  return OutcomeOf(st, err_);
}

Oci7Outcome Oci7Logon::Borrow(OCISvcCtx* svc) {
  Handle* context = HandleRegistry::Instance().Find(svc, OCI_HTYPE_SVCCTX);
  // The context must be known to the registry and have a parent; that parent's client pointer is
  // taken as the environment.
  if (context == nullptr || context->Parent() == nullptr)
    return Oci7Outcome::Error(1012, "not logged on");
  env_ = reinterpret_cast<OCIEnv*>(ClientPointer(context->Parent()));
  borrowed_ = true;
  if (auto o = AllocateErrorHandles(); o.code) return o;
  svc_ = svc;
  begun_ = true;
  return {};
}

Oci7Outcome Oci7Logon::End() {
  CloseCursors();
  // Cursors are closed even for a borrowed logon; only a session of its own is ended.
  if (!begun_ || borrowed_) return {};
  begun_ = false;
  Oci7Outcome o = OutcomeOf(OCISessionEnd(svc_, err_, ses_, OCI_DEFAULT), err_);
  // Detach runs even when ending the session failed; the session's error wins, and detach's
  // outcome is reported only otherwise.
  sword detach = OCIServerDetach(srv_, err_, OCI_DEFAULT);
  if (o.code == 0) o = OutcomeOf(detach, err_);
  return o;
}

Oci7Outcome Oci7Logon::Commit() { return OutcomeOf(OCITransCommit(svc_, err_, OCI_DEFAULT), err_); }

Oci7Outcome Oci7Logon::Rollback() {
  return OutcomeOf(OCITransRollback(svc_, err_, OCI_DEFAULT), err_);
}

Oci7Outcome Oci7Logon::Break() { return OutcomeOf(OCIBreak(svc_, break_err_), break_err_); }

}  // namespace ociembedded::oci
