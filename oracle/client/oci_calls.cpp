#include "oracle/client/oci_calls.h"

#include <cstring>
#include <vector>

#include "oracle/client/oci_entry_points.h"

namespace oci {
namespace {

template <class F>
F Require(F Function, const char* Name) {
  if (!Function) throw Exception(std::string(Name) + " is not available in the client library");
  return Function;
}

#define ENTRY(name) Require(OCIEntryPoints().name, #name)

const OraText* Text(const std::string& S) { return reinterpret_cast<const OraText*>(S.data()); }

// Connect strings and credentials are short; a length beyond sb4 is a caller error.
void CheckLength(const std::string& S, const char* What) {
  if (S.size() > 0x7fffffffu) throw Exception(std::string(What) + " is too long");
}

}  // namespace

void CheckStatus(sword Status, TOracleSession* Session, const TOracleErrorSource& Source,
                 TObject* Sender) {
  if (Failed(Status)) RaiseOracleError(Session, Source, Sender);
}

sword Initialize(ub4 Mode) {
  return ENTRY(OCIInitialize)(Mode, nullptr, nullptr, nullptr, nullptr);
}

sword EnvCreate(OCIEnv** Env, ub4 Mode) {
  if (!Env) return OCI_INVALID_HANDLE;
  return ENTRY(OCIEnvCreate)(Env, Mode, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
}

sword EnvInit(OCIEnv** Env, ub4 Mode) {
  if (!Env) return OCI_INVALID_HANDLE;
  return ENTRY(OCIEnvInit)(Env, Mode, 0, nullptr);
}

sword HandleAlloc(const void* Parent, void** Handle, ub4 Type) {
  if (!Parent || !Handle) return OCI_INVALID_HANDLE;
  return ENTRY(OCIHandleAlloc)(Parent, Handle, Type, 0, nullptr);
}

sword HandleFree(void* Handle, ub4 Type) {
  if (!Handle) return OCI_INVALID_HANDLE;
  return ENTRY(OCIHandleFree)(Handle, Type);
}

sword AttrSet(void* Handle, ub4 HandleType, void* Value, ub4 Size, ub4 Attribute, OCIError* Err) {
  if (!Handle) return OCI_INVALID_HANDLE;
  return ENTRY(OCIAttrSet)(Handle, HandleType, Value, Size, Attribute, Err);
}

sword AttrGet(const void* Handle, ub4 HandleType, void* Value, ub4* Size, ub4 Attribute,
              OCIError* Err) {
  if (!Handle || !Value) return OCI_INVALID_HANDLE;
  return ENTRY(OCIAttrGet)(Handle, HandleType, Value, Size, Attribute, Err);
}

sword ServerAttach(OCIServer* Server, OCIError* Err, const std::string& Database) {
  if (!Server || !Err) return OCI_INVALID_HANDLE;
  CheckLength(Database, "The database name");
  return ENTRY(OCIServerAttach)(Server, Err, Text(Database), static_cast<sb4>(Database.size()),
                                OCI_DEFAULT);
}

sword ServerDetach(OCIServer* Server, OCIError* Err) {
  if (!Server || !Err) return OCI_INVALID_HANDLE;
  return ENTRY(OCIServerDetach)(Server, Err, OCI_DEFAULT);
}

sword SessionBegin(OCISvcCtx* Svc, OCIError* Err, OCISession* Session, ub4 Credentials, ub4 Mode) {
  if (!Svc || !Err || !Session) return OCI_INVALID_HANDLE;
  return ENTRY(OCISessionBegin)(Svc, Err, Session, Credentials, Mode);
}

sword SessionEnd(OCISvcCtx* Svc, OCIError* Err, OCISession* Session) {
  if (!Svc || !Err) return OCI_INVALID_HANDLE;
  return ENTRY(OCISessionEnd)(Svc, Err, Session, OCI_DEFAULT);
}

sword ServerVersion(void* Handle, OCIError* Err, ub1 HandleType, std::string& Text) {
  Text.clear();
  if (!Handle || !Err) return OCI_INVALID_HANDLE;
  OraText buffer[501] = {};
  const sword status = ENTRY(OCIServerVersion)(Handle, Err, buffer, sizeof buffer, HandleType);
  buffer[sizeof buffer - 1] = 0;
  Text = reinterpret_cast<const char*>(buffer);
  return status;
}

sword PasswordChange(OCISvcCtx* Svc, OCIError* Err, const std::string& User,
                     const std::string& OldPassword, const std::string& NewPassword, ub4 Mode) {
  if (!Svc || !Err) return OCI_INVALID_HANDLE;
  CheckLength(User, "The user name");
  CheckLength(OldPassword, "The password");
  CheckLength(NewPassword, "The password");
  return ENTRY(OCIPasswordChange)(Svc, Err, Text(User), static_cast<ub4>(User.size()),
                                  Text(OldPassword), static_cast<ub4>(OldPassword.size()),
                                  Text(NewPassword), static_cast<ub4>(NewPassword.size()), Mode);
}

sword TransCommit(OCISvcCtx* Svc, OCIError* Err) {
  if (!Svc || !Err) return OCI_INVALID_HANDLE;
  return ENTRY(OCITransCommit)(Svc, Err, OCI_DEFAULT);
}

sword TransRollback(OCISvcCtx* Svc, OCIError* Err) {
  if (!Svc || !Err) return OCI_INVALID_HANDLE;
  return ENTRY(OCITransRollback)(Svc, Err, OCI_DEFAULT);
}

sword SvcCtxToLda(OCISvcCtx* Svc, OCIError* Err, Lda_Def* Lda) {
  if (!Svc || !Err || !Lda) return OCI_INVALID_HANDLE;
  return ENTRY(OCISvcCtxToLda)(Svc, Err, Lda);
}

sword LdaToSvcCtx(OCISvcCtx** Svc, OCIError* Err, Lda_Def* Lda) {
  if (!Svc || !Err || !Lda) return OCI_INVALID_HANDLE;
  return ENTRY(OCILdaToSvcCtx)(Svc, Err, Lda);
}

sword ErrorGet(OCIError* Err, sb4& Code, char (&Buffer)[4001]) {
  std::memset(Buffer, 0, sizeof Buffer);
  if (!Err) return OCI_INVALID_HANDLE;
  return ENTRY(OCIErrorGet)(Err, 1, nullptr, &Code, reinterpret_cast<OraText*>(Buffer),
                            sizeof Buffer, OCI_HTYPE_ERROR);
}

sword OpInit() { return ENTRY(opinit)(0); }

namespace {
// OCI7 takes non-const texts; give it a private zero-terminated copy.
std::vector<OraText> MutableText(const std::string& S) {
  std::vector<OraText> copy(S.begin(), S.end());
  copy.push_back(0);
  return copy;
}
}  // namespace

sword Olog(Lda_Def* Lda, Hda_Def* Hda, const std::string& Connect) {
  if (!Lda || !Hda) return OCI_INVALID_HANDLE;
  std::vector<OraText> text = MutableText(Connect);
  return ENTRY(olog)(Lda, Hda->bytes, text.data(), -1, nullptr, -1, nullptr, -1, OCI_DEFAULT);
}

sword Orlon(Lda_Def* Lda, Hda_Def* Hda, const std::string& Connect) {
  if (!Lda || !Hda) return OCI_INVALID_HANDLE;
  std::vector<OraText> text = MutableText(Connect);
  return ENTRY(orlon)(Lda, Hda->bytes, text.data(), -1, nullptr, -1, 0);
}

sword Ologof(Lda_Def* Lda) {
  if (!Lda) return OCI_INVALID_HANDLE;
  return ENTRY(ologof)(Lda);
}

sword Ocom(Lda_Def* Lda) {
  if (!Lda) return OCI_INVALID_HANDLE;
  return ENTRY(ocom)(Lda);
}

sword Orol(Lda_Def* Lda) {
  if (!Lda) return OCI_INVALID_HANDLE;
  return ENTRY(orol)(Lda);
}

sword Oerhms(Lda_Def* Lda, int Code, char (&Buffer)[4001]) {
  std::memset(Buffer, 0, sizeof Buffer);
  if (!Lda) return OCI_INVALID_HANDLE;
  return ENTRY(oerhms)(Lda, static_cast<sb2>(static_cast<ub2>(Code)),
                       reinterpret_cast<OraText*>(Buffer), sizeof Buffer);
}

}  // namespace oci
