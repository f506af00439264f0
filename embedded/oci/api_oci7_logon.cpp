// OCI7 logon data area calls: logon and log-off, transactions, auto-commit, break, messages,
// stored-procedure describe, and the conversions between a service context and a logon data area.
#include <cstring>

#include "embedded/oci/api_support.h"
#include "embedded/oci/oci7_call.h"
#include "embedded/oci/oci7_procedure_describe.h"
#include "embedded/oci/service_context_handle.h"

using namespace ociembedded;
using namespace ociembedded::oci;

namespace {

std::string Oci7Text(const OraText* text, sword length) {
  if (text == nullptr || length == 0) return "";
  return TextArg(text, length < 0 ? -1 : length);
}

// A data area still pointing at a live logon is logged off first.
sword LogOn(Lda_Def* lda, Oci7Function fc, const Oci7Credentials& credentials) {
  if (lda == nullptr) return -1;
  if (Oci7Logon* previous = Oci7Areas::Instance().LogonOf(lda))
    Oci7Areas::Instance().Destroy(previous);
  std::memset(lda, 0, sizeof *lda);
  auto logon = std::make_unique<Oci7Logon>();
  Oci7Outcome outcome = RunOci7([&] { return logon->Begin(credentials); });
  const bool connected = outcome.code == 0 || outcome.code == 28002 || outcome.code == 28011;
  if (connected) {
    Oci7Logon* raw = logon.get();
    Oci7Areas::Instance().Attach(lda, std::move(logon));
    FinishOci7(lda, fc, outcome, raw);
    return 0;  // a password warning still logs on
  }
  return FinishOci7(lda, fc, outcome, nullptr);
}

}  // namespace

extern "C" {

OCIAPI_EXPORT sword olog(Lda_Def* lda, ub1*, OraText* uid, sword uidl, OraText* pwd, sword pwdl,
                         OraText* conn, sword connl, ub4) {
  OCIEMBEDDED_COUNT_CALL("olog");
  return LogOn(lda, kOlog,
               ParseOci7Logon(Oci7Text(uid, uidl), Oci7Text(pwd, pwdl), Oci7Text(conn, connl)));
}

OCIAPI_EXPORT sword orlon(Lda_Def* lda, ub1*, OraText* uid, sword uidl, OraText* pwd, sword pwdl,
                          sword) {
  OCIEMBEDDED_COUNT_CALL("orlon");
  return LogOn(lda, kOrlon, ParseOci7Logon(Oci7Text(uid, uidl), Oci7Text(pwd, pwdl), ""));
}

OCIAPI_EXPORT sword ologof(Lda_Def* lda) {
  OCIEMBEDDED_COUNT_CALL("ologof");
  Oci7Logon* logon = Oci7Areas::Instance().LogonOf(lda);
  if (logon == nullptr)
    return FinishOci7(lda, kOlogof, Oci7Outcome::Error(1012, "not logged on"), nullptr);
  Oci7Outcome outcome = RunOci7([&] { return logon->End(); });
  Oci7Areas::Instance().Destroy(logon);
  lda->library_state = nullptr;
  return FinishOci7(lda, kOlogof, outcome, nullptr);
}

OCIAPI_EXPORT sword ocom(Lda_Def* lda) {
  OCIEMBEDDED_COUNT_CALL("ocom");
  return WithOci7Logon(lda, kOcom, [](Oci7Logon& l) { return l.Commit(); });
}

OCIAPI_EXPORT sword orol(Lda_Def* lda) {
  OCIEMBEDDED_COUNT_CALL("orol");
  return WithOci7Logon(lda, kOrol, [](Oci7Logon& l) { return l.Rollback(); });
}

OCIAPI_EXPORT sword ocon(Lda_Def* lda) {
  OCIEMBEDDED_COUNT_CALL("ocon");
  return WithOci7Logon(lda, kOcon, [](Oci7Logon& l) {
    l.SetAutoCommit(true);
    return Oci7Outcome{};
  });
}

OCIAPI_EXPORT sword ocof(Lda_Def* lda) {
  OCIEMBEDDED_COUNT_CALL("ocof");
  return WithOci7Logon(lda, kOcof, [](Oci7Logon& l) {
    l.SetAutoCommit(false);
    return Oci7Outcome{};
  });
}

// From another thread while a call runs on the area: the area's fields belong to that call, so
// only the return value tells the outcome.
OCIAPI_EXPORT sword obreak(Lda_Def* lda) {
  OCIEMBEDDED_COUNT_CALL("obreak");
  Oci7Outcome outcome = Oci7Areas::Instance().WithLogonLocked(lda, [](Oci7Logon* logon) {
    return logon ? RunOci7([&] { return logon->Break(); })
                 : Oci7Outcome::Error(1012, "not logged on");
  });
  return outcome.code == 0 ? 0 : -1;
}

OCIAPI_EXPORT sword oerhms(Lda_Def* lda, sb2 rcode, OraText* buf, sword bufsize) {
  OCIEMBEDDED_COUNT_CALL("oerhms");
  if (buf == nullptr || bufsize <= 0) return 0;
  const int code = static_cast<ub2>(rcode);
  Oci7Logon* logon = Oci7Areas::Instance().LogonOf(lda);
  std::string text = Oci7MessageText(code, logon ? logon->LastText(code) : "");
  CopyOut(text, buf, static_cast<size_t>(bufsize));
  return static_cast<sword>(std::strlen(reinterpret_cast<char*>(buf)));
}

OCIAPI_EXPORT sword odessp(Lda_Def* lda, OraText* objnam, size_t onlen, ub1*, size_t, ub1*, size_t,
                           ub2* ovrld, ub2* pos, ub2* level, OraText** argnm, ub2* arnlen,
                           ub2* dtype, ub1* defsup, ub1* mode, ub4* dtsiz, sb2* prec, sb2* scale,
                           ub1* radix, ub4* spare, ub4* arrsiz) {
  OCIEMBEDDED_COUNT_CALL("odessp");
  return WithOci7Logon(lda, kOdessp, [&](Oci7Logon& logon) {
    if (objnam == nullptr || arrsiz == nullptr)
      return Oci7Outcome::Error(1009, "missing mandatory parameter");
    std::string name = TextArg(objnam, static_cast<long>(onlen));
    Oci7ArgumentArrays out{ovrld, pos,    level, argnm, arnlen, dtype, defsup,
                           mode,  dtsiz,  prec,  scale, radix,  spare};
    return DescribeOci7Procedure(logon, name, out, arrsiz);
  });
}

OCIAPI_EXPORT sword opinit(ub4) {
  OCIEMBEDDED_COUNT_CALL("opinit");
  return 0;  // every mode is thread-safe here
}

OCIAPI_EXPORT sword OCISvcCtxToLda(OCISvcCtx* svc, OCIError* err, Lda_Def* lda) {
  OCIEMBEDDED_COUNT_CALL("OCISvcCtxToLda");
  auto* context = Lookup<SvcCtxHandle>(svc);
  ErrorStack* errors = ErrorsOf(err);
  if (context == nullptr || errors == nullptr || lda == nullptr) return OCI_INVALID_HANDLE;
  // A password warning of the logon just made carries into the data area, where an OCI7 client
  // looks for it.
  Oci7Outcome warning;
  if (!errors->Records().empty()) {
    const auto& first = errors->Records().front();
    if (first.code == 28002 || first.code == 28011) warning = {first.code, first.text};
  }
  return Guarded(*errors, [&] {
    ConnectionOf(*context);  // ORA-01012 without a begun session
    if (Oci7Logon* previous = Oci7Areas::Instance().LogonOf(lda))
      Oci7Areas::Instance().Destroy(previous);
    std::memset(lda, 0, sizeof *lda);
    auto logon = std::make_unique<Oci7Logon>();
    Oci7Outcome outcome = logon->Borrow(svc);
    if (outcome.code) throw OraError(outcome.code, outcome.text.substr(11));
    logon->Remember(warning);
    Oci7Areas::Instance().Attach(lda, std::move(logon));
    lda->rc = static_cast<ub2>(warning.code);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILdaToSvcCtx(OCISvcCtx** svc, OCIError* err, Lda_Def* lda) {
  OCIEMBEDDED_COUNT_CALL("OCILdaToSvcCtx");
  ErrorStack* errors = ErrorsOf(err);
  if (svc == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    Oci7Logon* logon = Oci7Areas::Instance().LogonOf(lda);
    if (logon == nullptr) throw OraError(1012, "not logged on");
    *svc = logon->ServiceContext();
    // A borrowed context goes back to its owner and the area is done; a logon of our own keeps
    // the session, shared by both until ologof.
    if (logon->Borrowed()) {
      Oci7Areas::Instance().Destroy(logon);
      lda->library_state = nullptr;
    }
    return OCI_SUCCESS;
  });
}

}  // extern "C"
