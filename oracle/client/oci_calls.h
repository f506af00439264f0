// The one door to the client library: a thin wrapper per entry point the layer calls. Each wrapper
// checks that the entry point was resolved (Exception "<name> is not available in the client
// library" otherwise), checks its handle (a null handle gives OCI_INVALID_HANDLE without calling),
// checks its arguments, calls, and returns the status. CheckStatus turns a failed status into
// EOracleError. Thread rules are those of the handles passed in.
#pragma once

#include <string>

#include "ociapi/oci7_data_areas.h"
#include "ociapi/oci_types.h"
#include "oracle/client/oracle_error.h"

namespace oci {

// Raises the error of Source (RaiseOracleError) when Status is neither success nor
// success-with-information nor "no data".
void CheckStatus(sword Status, TOracleSession* Session, const TOracleErrorSource& Source,
                 TObject* Sender = nullptr);
inline bool Failed(sword Status) {
  return Status != OCI_SUCCESS && Status != OCI_SUCCESS_WITH_INFO && Status != OCI_NO_DATA;
}

// ---- OCI8 -------------------------------------------------------------------------------------
sword Initialize(ub4 Mode);
sword EnvCreate(OCIEnv** Env, ub4 Mode);
sword EnvInit(OCIEnv** Env, ub4 Mode);
sword HandleAlloc(const void* Parent, void** Handle, ub4 Type);
sword HandleFree(void* Handle, ub4 Type);
sword AttrSet(void* Handle, ub4 HandleType, void* Value, ub4 Size, ub4 Attribute, OCIError* Err);
sword AttrGet(const void* Handle, ub4 HandleType, void* Value, ub4* Size, ub4 Attribute,
              OCIError* Err);
sword ServerAttach(OCIServer* Server, OCIError* Err, const std::string& Database);
sword ServerDetach(OCIServer* Server, OCIError* Err);
sword SessionBegin(OCISvcCtx* Svc, OCIError* Err, OCISession* Session, ub4 Credentials, ub4 Mode);
sword SessionEnd(OCISvcCtx* Svc, OCIError* Err, OCISession* Session);
// Server version text (at most 500 bytes) into Text.
sword ServerVersion(void* Handle, OCIError* Err, ub1 HandleType, std::string& Text);
sword PasswordChange(OCISvcCtx* Svc, OCIError* Err, const std::string& User,
                     const std::string& OldPassword, const std::string& NewPassword, ub4 Mode);
sword TransCommit(OCISvcCtx* Svc, OCIError* Err);
sword TransRollback(OCISvcCtx* Svc, OCIError* Err);
sword SvcCtxToLda(OCISvcCtx* Svc, OCIError* Err, Lda_Def* Lda);
sword LdaToSvcCtx(OCISvcCtx** Svc, OCIError* Err, Lda_Def* Lda);
// Record 1 of an error handle: number and text into a zeroed 4001-byte buffer.
sword ErrorGet(OCIError* Err, sb4& Code, char (&Buffer)[4001]);

// ---- OCI7 -------------------------------------------------------------------------------------
sword OpInit();
sword Olog(Lda_Def* Lda, Hda_Def* Hda, const std::string& Connect);
sword Orlon(Lda_Def* Lda, Hda_Def* Hda, const std::string& Connect);
sword Ologof(Lda_Def* Lda);
sword Ocom(Lda_Def* Lda);
sword Orol(Lda_Def* Lda);
// Text of error Code into a zeroed 4001-byte buffer.
sword Oerhms(Lda_Def* Lda, int Code, char (&Buffer)[4001]);

}  // namespace oci
