// The one door to the client library: every call of the layer into it passes here, one typed
// wrapper per entry point. A wrapper checks that the entry point was resolved (Exception "<name> is
// not available in the client library" otherwise) and that the handles it needs are there
// (Exception "<name> needs a handle"), calls, and raises a failed status as EOracleError for the
// caller it is given. Where the caller must tell success, a warning, "no data" or "need data"
// apart, the wrapper returns the status instead, marked [[nodiscard]].
//
// Adding an entry point: declare its wrapper here and define it in oci_calls.cpp with one of the
// helpers there (Call8 / Call7 raise, Status returns). Thread rules are those of the handles
// passed in.
#pragma once

#include <string>

#include "ociapi/oci7_data_areas.h"
#include "ociapi/oci_functions.h"
#include "ociapi/oci_types.h"
#include "oracle/client/oracle_error.h"

namespace oci {

// Whom a failed call is reported for: the error names Session and Sender; LastStatus, when given,
// receives every status (the session's record of its last call).
struct TCaller {
  TOracleSession* Session = nullptr;
  TObject* Sender = nullptr;
  sword* LastStatus = nullptr;
};

// Raises the error of Source (RaiseOracleError) when Status is neither success nor
// success-with-information nor "no data".
void CheckStatus(sword Status, TOracleSession* Session, const TOracleErrorSource& Source,
                 TObject* Sender = nullptr);
inline bool Failed(sword Status) {
  return Status != OCI_SUCCESS && Status != OCI_SUCCESS_WITH_INFO && Status != OCI_NO_DATA;
}

// ---- Initialisation (the loader tells a failure apart from a missing library) -----------------
[[nodiscard]] sword Initialize(ub4 Mode);
[[nodiscard]] sword OpInit();

// ---- OCI8: handles ----------------------------------------------------------------------------
void EnvCreate(OCIEnv** Env, ub4 Mode, const TCaller& Caller);
void EnvInit(OCIEnv** Env, ub4 Mode, const TCaller& Caller);
void HandleAlloc(OCIEnv* Env, void** Handle, ub4 Type, const TCaller& Caller);
// Owners free their handles in destructors, where nothing can be reported.
[[nodiscard]] sword HandleFree(void* Handle, ub4 Type);
void AttrSet(void* Handle, ub4 HandleType, void* Value, ub4 Size, ub4 Attribute, OCIError* Err,
             const TCaller& Caller);
void AttrGet(const void* Handle, ub4 HandleType, void* Value, ub4* Size, ub4 Attribute,
             OCIError* Err, const TCaller& Caller);
// Record 1 of an error (or environment) handle: number and text into a zeroed 4001-byte buffer.
// The error path itself: returns the status.
[[nodiscard]] sword ErrorGet(void* Handle, ub4 HandleType, sb4& Code, char (&Buffer)[4001]);

// ---- OCI8: server and session -----------------------------------------------------------------
void ServerAttach(OCIServer* Server, OCIError* Err, const std::string& Database,
                  const TCaller& Caller);
void ServerDetach(OCIServer* Server, OCIError* Err, const TCaller& Caller);
// Success with information carries the password warnings: the caller reads the status.
[[nodiscard]] sword SessionBegin(OCISvcCtx* Svc, OCIError* Err, OCISession* Session,
                                 ub4 Credentials, ub4 Mode);
void SessionEnd(OCISvcCtx* Svc, OCIError* Err, OCISession* Session, const TCaller& Caller);
// Server version text (at most 500 bytes).
std::string ServerVersion(void* Handle, OCIError* Err, ub1 HandleType, const TCaller& Caller);
void PasswordChange(OCISvcCtx* Svc, OCIError* Err, const std::string& User,
                    const std::string& OldPassword, const std::string& NewPassword, ub4 Mode,
                    const TCaller& Caller);
void TransCommit(OCISvcCtx* Svc, OCIError* Err, const TCaller& Caller);
void TransRollback(OCISvcCtx* Svc, OCIError* Err, const TCaller& Caller);
void SvcCtxToLda(OCISvcCtx* Svc, OCIError* Err, Lda_Def* Lda, const TCaller& Caller);
void LdaToSvcCtx(OCISvcCtx** Svc, OCIError* Err, Lda_Def* Lda, const TCaller& Caller);

// ---- OCI8: descriptors -----------------------------------------------------------------------
void DescriptorAlloc(OCIEnv* Env, void** Descriptor, ub4 Type, const TCaller& Caller);
// Owners free their descriptors in destructors, where nothing can be reported.
[[nodiscard]] sword DescriptorFree(void* Descriptor, ub4 Type);

// ---- OCI8: LOB locators ---------------------------------------------------------------------
// Statuses returned: the locator class tells an invalid handle from a client error itself.
// Amounts are in and out; reads and writes are one piece without a callback, character set 0.
[[nodiscard]] sword LobRead(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator, ub4& Amount,
                            ub4 Offset, void* Buffer, ub4 BufferLength, ub1 CharsetForm);
[[nodiscard]] sword LobWrite(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator, ub4& Amount,
                             ub4 Offset, const void* Buffer, ub4 BufferLength, ub1 CharsetForm);
[[nodiscard]] sword LobGetLength(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator,
                                 ub4& Length);
[[nodiscard]] sword LobTrim(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator, ub4 NewLength);
[[nodiscard]] sword LobLocatorIsInit(OCIEnv* Env, OCIError* Err, const OCILobLocator* Locator,
                                     bool& IsInit);
[[nodiscard]] sword LobFileOpen(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* File, ub1 Mode);
[[nodiscard]] sword LobFileClose(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* File);
[[nodiscard]] sword LobFileIsOpen(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* File, bool& IsOpen);
// The 8i group (OCI81Available).
[[nodiscard]] sword LobCreateTemporary(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator,
                                       ub1 CharsetForm, ub1 LobType, bool Cache,
                                       OCIDuration Duration);
[[nodiscard]] sword LobFreeTemporary(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator);
[[nodiscard]] sword LobIsTemporary(OCIEnv* Env, OCIError* Err, OCILobLocator* Locator,
                                   bool& IsTemporary);

// ---- OCI9: date and time values -----------------------------------------------------------------
// Statuses returned: the timestamp class tells an invalid handle from a client error itself.
[[nodiscard]] sword DateTimeConstruct(OCIEnv* Env, OCIError* Err, OCIDateTime* Value, sb2 Year,
                                      ub1 Month, ub1 Day, ub1 Hour, ub1 Minute, ub1 Second,
                                      ub4 Fraction);
void DateTimeGetDate(OCIEnv* Env, OCIError* Err, const OCIDateTime* Value, sb2& Year, ub1& Month,
                     ub1& Day, const TCaller& Caller);
void DateTimeGetTime(OCIEnv* Env, OCIError* Err, OCIDateTime* Value, ub1& Hour, ub1& Minute,
                     ub1& Second, ub4& Fraction, const TCaller& Caller);

// ---- OCI8: statements, binds, defines, fetches ------------------------------------------------
// Statuses returned: the query decides which statuses are errors (no data, truncation), computes
// the error position and forgets its parsed text before it raises.
[[nodiscard]] sword AttrGetStatus(const void* Handle, ub4 HandleType, void* Value, ub4* Size,
                                  ub4 Attribute, OCIError* Err);
[[nodiscard]] sword AttrSetStatus(void* Handle, ub4 HandleType, void* Value, ub4 Size,
                                  ub4 Attribute, OCIError* Err);
[[nodiscard]] sword StmtPrepare(OCIStmt* Stmt, OCIError* Err, const std::string& Text);
// The 9.2 group (OCI92Available): a statement from the session's statement cache.
[[nodiscard]] sword StmtPrepare2(OCISvcCtx* Svc, OCIStmt** Stmt, OCIError* Err,
                                 const std::string& Text);
[[nodiscard]] sword StmtRelease(OCIStmt* Stmt, OCIError* Err);
[[nodiscard]] sword StmtExecute(OCISvcCtx* Svc, OCIStmt* Stmt, OCIError* Err, ub4 Iterations,
                                ub4 RowOffset, ub4 Mode);
[[nodiscard]] sword StmtFetch(OCIStmt* Stmt, OCIError* Err, ub4 Rows);
// The 9.0 group (OCI9Available).
[[nodiscard]] sword StmtFetch2(OCIStmt* Stmt, OCIError* Err, ub4 Rows, ub2 Orientation, sb4 Offset);
[[nodiscard]] sword BindByName(OCIStmt* Stmt, OCIBind** Bind, OCIError* Err,
                               const std::string& Name, void* Value, sb4 Size, ub2 Type,
                               void* Indicators, ub2* Lengths, ub4 MaxElements,
                               ub4* CurrentElements);
[[nodiscard]] sword DefineByPos(OCIStmt* Stmt, OCIDefine** Define, OCIError* Err, ub4 Position,
                                void* Value, sb4 Size, ub2 Type, void* Indicators, ub2* Lengths,
                                ub4 Mode);
[[nodiscard]] sword DefineDynamic(OCIDefine* Define, OCIError* Err, void* Context,
                                  OCICallbackDefine Callback);
[[nodiscard]] sword ParamGet(const void* Handle, ub4 HandleType, OCIError* Err, void** Param,
                             ub4 Position);

// ---- OCI7: cursor data areas (statuses returned; the number waits in the cursor's rc) ---------
[[nodiscard]] sword Oopen(Cda_Def* Cursor, Lda_Def* Lda);
[[nodiscard]] sword Oclose(Cda_Def* Cursor);
[[nodiscard]] sword Oparse(Cda_Def* Cursor, const std::string& Text);
[[nodiscard]] sword Obndra(Cda_Def* Cursor, const std::string& Name, void* Value, sword Size,
                           sword Type, sb2* Indicators, ub2* Lengths, ub4 MaxElements,
                           ub4* CurrentElements);
[[nodiscard]] sword Odefin(Cda_Def* Cursor, sword Position, void* Buffer, sword Size, sword Type,
                           sb2* Indicators, ub2* Lengths);
[[nodiscard]] sword Odescr(Cda_Def* Cursor, sword Position, sb4& DataSize, sb2& Type,
                           std::string& Name, sb2& Precision, sb2& Scale, sb2& Nullable);
[[nodiscard]] sword Oexn(Cda_Def* Cursor, sword Iterations, sword RowOffset);
[[nodiscard]] sword Oexfet(Cda_Def* Cursor, ub4 Rows);
[[nodiscard]] sword Ofen(Cda_Def* Cursor, sword Rows);
[[nodiscard]] sword Oflng(Cda_Def* Cursor, sword Position, void* Buffer, sb4 Size, sword Type,
                          ub4& Returned, sb4 Offset);
// Auto-commit on (ocon) or off (ocof).
void SetAutoCommit7(Lda_Def* Lda, bool On, const TCaller& Caller);

// ---- OCI7 (errors are read through the logon data area) ---------------------------------------
// A logon's status tells the password warnings apart.
[[nodiscard]] sword Olog(Lda_Def* Lda, Hda_Def* Hda, const std::string& Connect);
[[nodiscard]] sword Orlon(Lda_Def* Lda, Hda_Def* Hda, const std::string& Connect);
void Ologof(Lda_Def* Lda, const TCaller& Caller);
void Ocom(Lda_Def* Lda, const TCaller& Caller);
void Orol(Lda_Def* Lda, const TCaller& Caller);
// Text of error Code into a zeroed 4001-byte buffer (the error path itself).
[[nodiscard]] sword Oerhms(Lda_Def* Lda, int Code, char (&Buffer)[4001]);

// ---- The transaction-server glue (LoadMTSLibrary first) ---------------------------------------
// A non-zero result raises EOracleMTSError for the entry point's name and the result code.
// A connected service context for the account (Flags: ORAMTS_CFLG_…); its environment is read
// from it by whoever adopts it.
OCISvcCtx* MTSSvcGet(const std::string& User, const std::string& Password,
                     const std::string& Database, ub4 Flags);
void MTSSvcRel(OCISvcCtx* Svc);

}  // namespace oci
