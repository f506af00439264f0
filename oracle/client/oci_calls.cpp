/*
 * Implements the wrappers declared in oci_calls.h on top of the resolved entry points of
 * OCIEntryPoints() and MTSEntryPoints(). Each wrapper first rejects null handles with NeedHandles,
 * then resolves its entry point through ENTRY, which throws when the client did not export it, and
 * converts strings to the shapes the client wants. It then either hands the raw status back or
 * passes it to Check or Check7. These record it in the caller's LastStatus and raise through
 * RaiseOracleError. OCI8 errors are read from an error or environment handle, OCI7 errors from the
 * logon data area's rc, and transaction-server results through CreateMTSError.
 */
#include "oracle/client/oci_calls.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "ociapi/oramts.h"
#include "oracle/client/oci_entry_points.h"

namespace oci {
namespace {

// Works for any pointer type, typed or untyped. A resolved entry point comes back unchanged, and a
// null one becomes an Exception naming it, so a client without the call fails before anything is
// passed to it.
template <class F>
F Present(F Function, const char* Name) {
  if (!Function) throw Exception(std::string(Name) + " is not available in the client library");
  return Function;
}

// Throws at the first null pointer in the list. Only the pointers themselves are tested, not what
// they point at: EnvCreate checks the out-pointer Env, not *Env.
void NeedHandles(const char* Name, std::initializer_list<const void*> Handles) {
  for (const void* handle : Handles)
    if (!handle) throw Exception(std::string(Name) + " needs a handle");
}

// Every status is stored, success included, but only when the caller supplied a LastStatus slot.
void Record(sword Status, const TCaller& Caller) {
  if (Caller.LastStatus) *Caller.LastStatus = Status;
}

// Records Status for Caller and raises its failure, read from Source.
void Check(sword Status, const TOracleErrorSource& Source, const TCaller& Caller) {
  // Recording comes before raising, so LastStatus holds the failing status even though Check then
  // throws.
  Record(Status, Caller);
  // Failed lets OCI_SUCCESS_WITH_INFO and OCI_NO_DATA through, so those statuses return quietly
  // here.
  if (Failed(Status)) RaiseOracleError(Caller.Session, Source, Caller.Sender);
}

// OCI7 calls answer 0 or fail; the number waits in the logon data area.
void Check7(sword Status, Lda_Def* Lda, const TCaller& Caller) {
  Record(Status, Caller);
  // Unlike Check, any non-zero status fails here, and the error number is taken from Lda->rc at
  // the moment of raising.
  if (Status != 0)
    RaiseOracleError(Caller.Session, TOracleErrorSource::FromLogonDataArea(Lda, Lda->rc),
                     Caller.Sender);
}

// The entry point by name, checked for presence.
#define ENTRY(name) Present(OCIEntryPoints().name, #name)
// An OCI8 call whose failure is read from the error handle Err and raised for Caller.
#define CALL8(name, Err, ...) \
  Check(ENTRY(name)(__VA_ARGS__), TOracleErrorSource::FromHandle(Err), Caller)
// An OCI7 call on a logon data area, raised for Caller.
#define CALL7(name, Lda) Check7(ENTRY(name)(Lda), Lda, Caller)

// The pointer is valid only while S is alive and unchanged, so callers pass it straight into the
// call together with an explicit length.
const OraText* AsOraText(const std::string& S) { return reinterpret_cast<const OraText*>(S.data()); }

// Connect strings and credentials are short; a length beyond sb4 is a caller error.
void CheckLength(const std::string& S, const char* What) {
  // 0x7fffffff is the largest sb4, so the sb4 and ub4 casts after this check cannot wrap. A text
  // of 2^31 bytes would otherwise turn into a negative length.
  if (S.size() > 0x7fffffffu) throw Exception(std::string(What) + " is too long");
}

// OCI7 takes non-const texts; give it a private zero-terminated copy.
std::vector<OraText> MutableText(const std::string& S) {
  // The callers pass -1 as the length, so the appended 0 is what ends the text. A zero byte inside
  // S would end it early.
  std::vector<OraText> copy(S.begin(), S.end());
  copy.push_back(0);
  return copy;
}

}  // namespace

// A variant without a TCaller, for code that has no LastStatus to record; it only raises and never
// stores the status.
void CheckStatus(sword Status, TOracleSession* Session, const TOracleErrorSource& Source,
                 TObject* Sender) {
  if (Failed(Status)) RaiseOracleError(Session, Source, Sender);
}

// ---- Initialisation ---------------------------------------------------------------------------

sword Initialize(ub4 Mode) {
  // The raw status is returned so the loader can judge it. The four nulls are the context and the
  // memory callbacks, so the client uses its own allocation.
  return ENTRY(OCIInitialize)(Mode, nullptr, nullptr, nullptr, nullptr);
}

sword OpInit() { return ENTRY(opinit)(0); }

// ---- OCI8: handles ----------------------------------------------------------------------------

void EnvCreate(OCIEnv** Env, ub4 Mode, const TCaller& Caller) {
  NeedHandles("OCIEnvCreate", {Env});
  // The status is taken in its own statement, so *Env is read only after the call has written it.
  // With no error handle yet, the environment is the error source.
  const sword status =
      ENTRY(OCIEnvCreate)(Env, Mode, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  Check(status, TOracleErrorSource::FromEnvironment(*Env), Caller);
}

void EnvInit(OCIEnv** Env, ub4 Mode, const TCaller& Caller) {
  NeedHandles("OCIEnvInit", {Env});
  Check(ENTRY(OCIEnvInit)(Env, Mode, 0, nullptr), TOracleErrorSource::FromEnvironment(*Env),
        Caller);
}

void HandleAlloc(OCIEnv* Env, void** Handle, ub4 Type, const TCaller& Caller) {
  NeedHandles("OCIHandleAlloc", {Env, Handle});
  // Errors come from the environment because the handle being allocated may itself be the error
  // handle. The 0 and null request no extra user memory.
  Check(ENTRY(OCIHandleAlloc)(Env, Handle, Type, 0, nullptr),
        TOracleErrorSource::FromEnvironment(Env), Caller);
}

// Only a missing entry point or a null handle throws; the free status is returned, for use in
// destructors.
sword HandleFree(void* Handle, ub4 Type) {
  NeedHandles("OCIHandleFree", {Handle});
  return ENTRY(OCIHandleFree)(Handle, Type);
}

void AttrSet(void* Handle, ub4 HandleType, void* Value, ub4 Size, ub4 Attribute, OCIError* Err,
             const TCaller& Caller) {
  NeedHandles("OCIAttrSet", {Handle, Err});
  // CALL8 and CALL7 use the enclosing function's parameter named Caller, so every wrapper built on
  // them must name its TCaller that way. Err appears twice: once as the error source and once as
  // the call's own argument.
  CALL8(OCIAttrSet, Err, Handle, HandleType, Value, Size, Attribute, Err);
}

void AttrGet(const void* Handle, ub4 HandleType, void* Value, ub4* Size, ub4 Attribute,
             OCIError* Err, const TCaller& Caller) {
  // Value must be present, but Size may be null and is passed through as given.
  NeedHandles("OCIAttrGet", {Handle, Value, Err});
  CALL8(OCIAttrGet, Err, Handle, HandleType, Value, Size, Attribute, Err);
}

sword ErrorGet(void* Handle, ub4 HandleType, sb4& Code, char (&Buffer)[4001]) {
  // The buffer is zeroed first, so on a null handle or a failed call the text is empty and
  // terminated.
  std::memset(Buffer, 0, sizeof Buffer);
  // Returns a status instead of throwing like NeedHandles, since this runs while an error is
  // already being built.
  if (!Handle) return OCI_INVALID_HANDLE;
  return ENTRY(OCIErrorGet)(Handle, 1, nullptr, &Code, reinterpret_cast<OraText*>(Buffer),
                            sizeof Buffer, HandleType);
}

// ---- OCI8: server and session -----------------------------------------------------------------

void ServerAttach(OCIServer* Server, OCIError* Err, const std::string& Database,
                  const TCaller& Caller) {
  NeedHandles("OCIServerAttach", {Server, Err});
  // The length is checked before the sb4 cast in the call below.
  CheckLength(Database, "The database name");
  CALL8(OCIServerAttach, Err, Server, Err, AsOraText(Database), static_cast<sb4>(Database.size()),
        OCI_DEFAULT);
}

void ServerDetach(OCIServer* Server, OCIError* Err, const TCaller& Caller) {
  NeedHandles("OCIServerDetach", {Server, Err});
  CALL8(OCIServerDetach, Err, Server, Err, OCI_DEFAULT);
}

sword SessionBegin(OCISvcCtx* Svc, OCIError* Err, OCISession* Session, ub4 Credentials, ub4 Mode) {
  NeedHandles("OCISessionBegin", {Svc, Err, Session});
  // The status is returned untouched, so the caller can tell OCI_SUCCESS_WITH_INFO password
  // warnings from plain success.
  return ENTRY(OCISessionBegin)(Svc, Err, Session, Credentials, Mode);
}

void SessionEnd(OCISvcCtx* Svc, OCIError* Err, OCISession* Session, const TCaller& Caller) {
  // Only Svc and Err are required; Session is passed through as given.
  NeedHandles("OCISessionEnd", {Svc, Err});
  CALL8(OCISessionEnd, Err, Svc, Err, Session, OCI_DEFAULT);
}

std::string ServerVersion(void* Handle, OCIError* Err, ub1 HandleType, const TCaller& Caller) {
  NeedHandles("OCIServerVersion", {Handle, Err});
  OraText buffer[501] = {};
  CALL8(OCIServerVersion, Err, Handle, Err, buffer, sizeof buffer, HandleType);
  // The call gets all 501 bytes, so the last one is forced to zero. The text then ends inside the
  // buffer, at most 500 characters, even when the client fills it.
  buffer[sizeof buffer - 1] = 0;
  return reinterpret_cast<const char*>(buffer);
}

void PasswordChange(OCISvcCtx* Svc, OCIError* Err, const std::string& User,
                    const std::string& OldPassword, const std::string& NewPassword, ub4 Mode,
                    const TCaller& Caller) {
  NeedHandles("OCIPasswordChange", {Svc, Err});
  // Each text is checked before its ub4 cast below. Both passwords are reported as "The password".
  CheckLength(User, "The user name");
  CheckLength(OldPassword, "The password");
  CheckLength(NewPassword, "The password");
  CALL8(OCIPasswordChange, Err, Svc, Err, AsOraText(User), static_cast<ub4>(User.size()),
        AsOraText(OldPassword), static_cast<ub4>(OldPassword.size()), AsOraText(NewPassword),
        static_cast<ub4>(NewPassword.size()), Mode);
}

void TransCommit(OCISvcCtx* Svc, OCIError* Err, const TCaller& Caller) {
  NeedHandles("OCITransCommit", {Svc, Err});
  CALL8(OCITransCommit, Err, Svc, Err, OCI_DEFAULT);
}

void TransRollback(OCISvcCtx* Svc, OCIError* Err, const TCaller& Caller) {
  NeedHandles("OCITransRollback", {Svc, Err});
  CALL8(OCITransRollback, Err, Svc, Err, OCI_DEFAULT);
}

void SvcCtxToLda(OCISvcCtx* Svc, OCIError* Err, Lda_Def* Lda, const TCaller& Caller) {
  NeedHandles("OCISvcCtxToLda", {Svc, Err, Lda});
  // Gives an OCI7 logon data area for an OCI8 service context; LdaToSvcCtx below goes the other
  // way and writes *Svc.
  CALL8(OCISvcCtxToLda, Err, Svc, Err, Lda);
}

void LdaToSvcCtx(OCISvcCtx** Svc, OCIError* Err, Lda_Def* Lda, const TCaller& Caller) {
  NeedHandles("OCILdaToSvcCtx", {Svc, Err, Lda});
  CALL8(OCILdaToSvcCtx, Err, Svc, Err, Lda);
}

// ---- OCI8: descriptors -----------------------------------------------------------------------

void DescriptorAlloc(OCIEnv* Env, void** Descriptor, ub4 Type, const TCaller& Caller) {
  NeedHandles("OCIDescriptorAlloc", {Env, Descriptor});
  // As in HandleAlloc, failures are read from the environment, since no error handle is involved.
  Check(ENTRY(OCIDescriptorAlloc)(Env, Descriptor, Type, 0, nullptr),
        TOracleErrorSource::FromEnvironment(Env), Caller);
}

sword DescriptorFree(void* Descriptor, ub4 Type) {
  NeedHandles("OCIDescriptorFree", {Descriptor});
  return ENTRY(OCIDescriptorFree)(Descriptor, Type);
}

// ---- OCI8: LOB locators ---------------------------------------------------------------------

sword LobRead(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator, ub4& Amount, ub4 Offset,
              void* Buffer, ub4 BufferLength, ub1 CharsetForm) {
  NeedHandles("OCILobRead", {Svc, Err, Locator, Buffer});
  // Amount is in and out through its address. The nulls and 0 mean no callback context, no
  // callback and the default character set, so the read is a single piece.
  return ENTRY(OCILobRead)(Svc, Err, Locator, &Amount, Offset, Buffer, BufferLength, nullptr,
                           nullptr, 0, CharsetForm);
}

sword LobWrite(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator, ub4& Amount, ub4 Offset,
               const void* Buffer, ub4 BufferLength, ub1 CharsetForm) {
  NeedHandles("OCILobWrite", {Svc, Err, Locator, Buffer});
  // The client reads the buffer only; its declaration predates const.
  return ENTRY(OCILobWrite)(Svc, Err, Locator, &Amount, Offset, const_cast<void*>(Buffer),
                            BufferLength, OCI_ONE_PIECE, nullptr, nullptr, 0, CharsetForm);
}

sword LobGetLength(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator, ub4& Length) {
  NeedHandles("OCILobGetLength", {Svc, Err, Locator});
  return ENTRY(OCILobGetLength)(Svc, Err, Locator, &Length);
}

sword LobTrim(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator, ub4 NewLength) {
  NeedHandles("OCILobTrim", {Svc, Err, Locator});
  return ENTRY(OCILobTrim)(Svc, Err, Locator, NewLength);
}

sword LobLocatorIsInit(OCIEnv* Env, OCIError* Err, const OCILobLocator* Locator, bool& IsInit) {
  NeedHandles("OCILobLocatorIsInit", {Env, Err, Locator});
  // init starts at 0, so IsInit is false whenever the call leaves it untouched, failures included.
  boolean init = 0;
  const sword status = ENTRY(OCILobLocatorIsInit)(Env, Err, Locator, &init);
  IsInit = init != 0;
  return status;
}

sword LobFileOpen(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* File, ub1 Mode) {
  NeedHandles("OCILobFileOpen", {Svc, Err, File});
  return ENTRY(OCILobFileOpen)(Svc, Err, File, Mode);
}

sword LobFileClose(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* File) {
  NeedHandles("OCILobFileClose", {Svc, Err, File});
  return ENTRY(OCILobFileClose)(Svc, Err, File);
}

sword LobFileIsOpen(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* File, bool& IsOpen) {
  NeedHandles("OCILobFileIsOpen", {Svc, Err, File});
  boolean open = 0;
  const sword status = ENTRY(OCILobFileIsOpen)(Svc, Err, File, &open);
  IsOpen = open != 0;
  return status;
}

sword LobCreateTemporary(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator, ub1 CharsetForm,
                         ub1 LobType, bool Cache, OCIDuration Duration) {
  NeedHandles("OCILobCreateTemporary", {Svc, Err, Locator});
  // The 0 selects the default character set id, and Cache becomes the client's 1 or 0.
  return ENTRY(OCILobCreateTemporary)(Svc, Err, Locator, 0, CharsetForm, LobType, Cache ? 1 : 0,
                                      Duration);
}

sword LobFreeTemporary(OCISvcCtx* Svc, OCIError* Err, OCILobLocator* Locator) {
  NeedHandles("OCILobFreeTemporary", {Svc, Err, Locator});
  return ENTRY(OCILobFreeTemporary)(Svc, Err, Locator);
}

sword LobIsTemporary(OCIEnv* Env, OCIError* Err, OCILobLocator* Locator, bool& IsTemporary) {
  NeedHandles("OCILobIsTemporary", {Env, Err, Locator});
  boolean temporary = 0;
  const sword status = ENTRY(OCILobIsTemporary)(Env, Err, Locator, &temporary);
  IsTemporary = temporary != 0;
  return status;
}

// ---- OCI9: date and time values -----------------------------------------------------------------

sword DateTimeConstruct(OCIEnv* Env, OCIError* Err, OCIDateTime* Value, sb2 Year, ub1 Month,
                        ub1 Day, ub1 Hour, ub1 Minute, ub1 Second, ub4 Fraction) {
  NeedHandles("OCIDateTimeConstruct", {Env, Err, Value});
  // The null and 0 pass no time-zone text.
  return ENTRY(OCIDateTimeConstruct)(Env, Err, Value, Year, Month, Day, Hour, Minute, Second,
                                     Fraction, nullptr, 0);
}

void DateTimeGetDate(OCIEnv* Env, OCIError* Err, const OCIDateTime* Value, sb2& Year, ub1& Month,
                     ub1& Day, const TCaller& Caller) {
  NeedHandles("OCIDateTimeGetDate", {Env, Err, Value});
  // Unlike DateTimeConstruct, the getters raise their failures for Caller.
  CALL8(OCIDateTimeGetDate, Err, Env, Err, Value, &Year, &Month, &Day);
}

void DateTimeGetTime(OCIEnv* Env, OCIError* Err, OCIDateTime* Value, ub1& Hour, ub1& Minute,
                     ub1& Second, ub4& Fraction, const TCaller& Caller) {
  NeedHandles("OCIDateTimeGetTime", {Env, Err, Value});
  CALL8(OCIDateTimeGetTime, Err, Env, Err, Value, &Hour, &Minute, &Second, &Fraction);
}

// ---- OCI8: statements, binds, defines, fetches ------------------------------------------------

sword AttrGetStatus(const void* Handle, ub4 HandleType, void* Value, ub4* Size, ub4 Attribute,
                    OCIError* Err) {
  // Unlike AttrGet, Err is not required and nothing is raised; the statement code judges the
  // status itself.
  NeedHandles("OCIAttrGet", {Handle, Value});
  return ENTRY(OCIAttrGet)(Handle, HandleType, Value, Size, Attribute, Err);
}

sword AttrSetStatus(void* Handle, ub4 HandleType, void* Value, ub4 Size, ub4 Attribute,
                    OCIError* Err) {
  // Only Handle is required; Value and Err may be null.
  NeedHandles("OCIAttrSet", {Handle});
  return ENTRY(OCIAttrSet)(Handle, HandleType, Value, Size, Attribute, Err);
}

sword StmtPrepare(OCIStmt* Stmt, OCIError* Err, const std::string& Text) {
  NeedHandles("OCIStmtPrepare", {Stmt, Err});
  CheckLength(Text, "A statement");
  // Native syntax and default mode; the explicit length means Text needs no terminator.
  return ENTRY(OCIStmtPrepare)(Stmt, Err, AsOraText(Text), static_cast<ub4>(Text.size()),
                               OCI_NTV_SYNTAX, OCI_DEFAULT);
}

sword StmtPrepare2(OCISvcCtx* Svc, OCIStmt** Stmt, OCIError* Err, const std::string& Text) {
  NeedHandles("OCIStmtPrepare2", {Svc, Stmt, Err});
  CheckLength(Text, "A statement");
  // The null and 0 pass no cache key, so the statement is looked up by its text.
  return ENTRY(OCIStmtPrepare2)(Svc, Stmt, Err, AsOraText(Text), static_cast<ub4>(Text.size()),
                                nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT);
}

sword StmtRelease(OCIStmt* Stmt, OCIError* Err) {
  NeedHandles("OCIStmtRelease", {Stmt, Err});
  return ENTRY(OCIStmtRelease)(Stmt, Err, nullptr, 0, OCI_DEFAULT);
}

sword StmtExecute(OCISvcCtx* Svc, OCIStmt* Stmt, OCIError* Err, ub4 Iterations, ub4 RowOffset,
                  ub4 Mode) {
  NeedHandles("OCIStmtExecute", {Svc, Stmt, Err});
  // The two nulls pass no snapshot in or out.
  return ENTRY(OCIStmtExecute)(Svc, Stmt, Err, Iterations, RowOffset, nullptr, nullptr, Mode);
}

sword StmtFetch(OCIStmt* Stmt, OCIError* Err, ub4 Rows) {
  NeedHandles("OCIStmtFetch", {Stmt, Err});
  // Always fetches the next rows; positioned fetches go through StmtFetch2.
  return ENTRY(OCIStmtFetch)(Stmt, Err, Rows, OCI_FETCH_NEXT, OCI_DEFAULT);
}

sword StmtFetch2(OCIStmt* Stmt, OCIError* Err, ub4 Rows, ub2 Orientation, sb4 Offset) {
  NeedHandles("OCIStmtFetch2", {Stmt, Err});
  return ENTRY(OCIStmtFetch2)(Stmt, Err, Rows, Orientation, Offset, OCI_DEFAULT);
}

sword BindByName(OCIStmt* Stmt, OCIBind** Bind, OCIError* Err, const std::string& Name,
                 void* Value, sb4 Size, ub2 Type, void* Indicators, ub2* Lengths, ub4 MaxElements,
                 ub4* CurrentElements) {
  NeedHandles("OCIBindByName", {Stmt, Bind, Err});
  CheckLength(Name, "A variable name");
  // The null is the return-code array, which is not used.
  return ENTRY(OCIBindByName)(Stmt, Bind, Err, AsOraText(Name), static_cast<sb4>(Name.size()), Value,
                              Size, Type, Indicators, Lengths, nullptr, MaxElements,
                              CurrentElements, OCI_DEFAULT);
}

sword DefineByPos(OCIStmt* Stmt, OCIDefine** Define, OCIError* Err, ub4 Position, void* Value,
                  sb4 Size, ub2 Type, void* Indicators, ub2* Lengths, ub4 Mode) {
  NeedHandles("OCIDefineByPos", {Stmt, Define, Err});
  return ENTRY(OCIDefineByPos)(Stmt, Define, Err, Position, Value, Size, Type, Indicators,
                               Lengths, nullptr, Mode);
}

sword DefineDynamic(OCIDefine* Define, OCIError* Err, void* Context,
                    OCICallbackDefine Callback) {
  NeedHandles("OCIDefineDynamic", {Define, Err});
  return ENTRY(OCIDefineDynamic)(Define, Err, Context, Callback);
}

sword ParamGet(const void* Handle, ub4 HandleType, OCIError* Err, void** Param, ub4 Position) {
  NeedHandles("OCIParamGet", {Handle, Err, Param});
  return ENTRY(OCIParamGet)(Handle, HandleType, Err, Param, Position);
}

// ---- OCI7: cursor data areas --------------------------------------------------------------------

sword Oopen(Cda_Def* Cursor, Lda_Def* Lda) {
  NeedHandles("oopen", {Cursor, Lda});
  return ENTRY(oopen)(Cursor, Lda, nullptr, -1, -1, nullptr, -1);
}

sword Oclose(Cda_Def* Cursor) {
  NeedHandles("oclose", {Cursor});
  return ENTRY(oclose)(Cursor);
}

sword Oparse(Cda_Def* Cursor, const std::string& Text) {
  NeedHandles("oparse", {Cursor});
  CheckLength(Text, "A statement");
  // The private copy lives until the call returns, which oparse needs since it takes a mutable
  // pointer.
  std::vector<OraText> text = MutableText(Text);
  // Deferred parse, native language behaviour (2).
  return ENTRY(oparse)(Cursor, text.data(), -1, 1, 2);
}

sword Obndra(Cda_Def* Cursor, const std::string& Name, void* Value, sword Size, sword Type,
             sb2* Indicators, ub2* Lengths, ub4 MaxElements, ub4* CurrentElements) {
  NeedHandles("obndra", {Cursor});
  std::vector<OraText> name = MutableText(Name);
  // As with Oparse, the name copy is zero-terminated and read with length -1.
  return ENTRY(obndra)(Cursor, name.data(), -1, static_cast<ub1*>(Value), Size, Type, -1,
                       Indicators, Lengths, nullptr, MaxElements, CurrentElements, nullptr, -1,
                       -1);
}

sword Odefin(Cda_Def* Cursor, sword Position, void* Buffer, sword Size, sword Type,
             sb2* Indicators, ub2* Lengths) {
  NeedHandles("odefin", {Cursor});
  return ENTRY(odefin)(Cursor, Position, static_cast<ub1*>(Buffer), Size, Type, -1, Indicators,
                       nullptr, -1, -1, Lengths, nullptr);
}

sword Odescr(Cda_Def* Cursor, sword Position, sb4& DataSize, sb2& Type, std::string& Name,
             sb2& Precision, sb2& Scale, sb2& Nullable) {
  NeedHandles("odescr", {Cursor});
  sb1 name[31] = {};
  // The length goes in as 30, one byte less than the buffer, and comes back as the name's length.
  sb4 name_length = 30;
  sb4 display_size = 0;
  const sword status = ENTRY(odescr)(Cursor, Position, &DataSize, &Type, name, &name_length,
                                     &display_size, &Precision, &Scale, &Nullable);
  // The reported length is clamped to 0..30 before copying, so assign never reads past the buffer.
  // A reported 45 copies 30 bytes, and -1 copies none. Name is set even when the status is a
  // failure.
  if (name_length < 0) name_length = 0;
  Name.assign(reinterpret_cast<const char*>(name), std::min<size_t>(size_t(name_length), 30));
  return status;
}

sword Oexn(Cda_Def* Cursor, sword Iterations, sword RowOffset) {
  NeedHandles("oexn", {Cursor});
  return ENTRY(oexn)(Cursor, Iterations, RowOffset);
}

sword Oexfet(Cda_Def* Cursor, ub4 Rows) {
  NeedHandles("oexfet", {Cursor});
  return ENTRY(oexfet)(Cursor, Rows, 0, 0);
}

sword Ofen(Cda_Def* Cursor, sword Rows) {
  NeedHandles("ofen", {Cursor});
  return ENTRY(ofen)(Cursor, Rows);
}

sword Oflng(Cda_Def* Cursor, sword Position, void* Buffer, sb4 Size, sword Type, ub4& Returned,
            sb4 Offset) {
  NeedHandles("oflng", {Cursor, Buffer});
  return ENTRY(oflng)(Cursor, Position, static_cast<ub1*>(Buffer), Size, Type, &Returned, Offset);
}

void SetAutoCommit7(Lda_Def* Lda, bool On, const TCaller& Caller) {
  // The name given to NeedHandles follows whichever call the flag selects.
  NeedHandles(On ? "ocon" : "ocof", {Lda});
  if (On)
    CALL7(ocon, Lda);
  else
    CALL7(ocof, Lda);
}

// ---- OCI7 -------------------------------------------------------------------------------------

sword Olog(Lda_Def* Lda, Hda_Def* Hda, const std::string& Connect) {
  NeedHandles("olog", {Lda, Hda});
  std::vector<OraText> text = MutableText(Connect);
  // The whole Connect text goes in the user slot, zero-terminated, with no separate password or
  // connect string; the host data area is passed as its byte block.
  return ENTRY(olog)(Lda, Hda->bytes, text.data(), -1, nullptr, -1, nullptr, -1, OCI_DEFAULT);
}

sword Orlon(Lda_Def* Lda, Hda_Def* Hda, const std::string& Connect) {
  NeedHandles("orlon", {Lda, Hda});
  std::vector<OraText> text = MutableText(Connect);
  // The same single-text logon as Olog, without a mode argument.
  return ENTRY(orlon)(Lda, Hda->bytes, text.data(), -1, nullptr, -1, 0);
}

void Ologof(Lda_Def* Lda, const TCaller& Caller) {
  NeedHandles("ologof", {Lda});
  // Failures are raised through Check7, so the number comes from the logon data area.
  CALL7(ologof, Lda);
}

void Ocom(Lda_Def* Lda, const TCaller& Caller) {
  NeedHandles("ocom", {Lda});
  CALL7(ocom, Lda);
}

void Orol(Lda_Def* Lda, const TCaller& Caller) {
  NeedHandles("orol", {Lda});
  CALL7(orol, Lda);
}

sword Oerhms(Lda_Def* Lda, int Code, char (&Buffer)[4001]) {
  std::memset(Buffer, 0, sizeof Buffer);
  if (!Lda) return OCI_INVALID_HANDLE;
  // Code is narrowed through ub2 to sb2, keeping its low 16 bits: 1017 stays 1017, while 40000
  // becomes -25536.
  return ENTRY(oerhms)(Lda, static_cast<sb2>(static_cast<ub2>(Code)),
                       reinterpret_cast<OraText*>(Buffer), sizeof Buffer);
}

// ---- The transaction-server glue --------------------------------------------------------------

namespace {

// The glue's entry points are kept untyped; this gives one its published shape.
template <class F>
F MTSEntry(TUntypedEntryPoint Entry, const char* Name) {
  // Present rejects a null entry point; the cast then trusts that the untyped pointer has the
  // shape F, without checking it.
  return reinterpret_cast<F>(Present(Entry, Name));
}

void CheckMTS(unsigned Result, const char* Name) {
  // Every result other than ORAMTS_ERR_NOERROR throws the error built from the entry point's name
  // and the code.
  if (Result != ORAMTS_ERR_NOERROR) throw CreateMTSError(Name, static_cast<int>(Result));
}

}  // namespace

OCISvcCtx* MTSSvcGet(const std::string& User, const std::string& Password,
                     const std::string& Database, ub4 Flags) {
  auto get = MTSEntry<OraMTSSvcGet_t>(MTSEntryPoints().OraMTSSvcGet, "OraMTSSvcGet");
  // The glue takes mutable zero-terminated texts, so each one is copied; the copies live until the
  // call returns.
  std::vector<OraText> user = MutableText(User), password = MutableText(Password),
                       database = MutableText(Database);
  OCISvcCtx* svc = nullptr;
  OCIEnv* env = nullptr;
  // The call also fills env, which is not returned; the header has adopters read the environment
  // from the service context.
  CheckMTS(get(user.data(), password.data(), database.data(), &svc, &env, Flags), "OraMTSSvcGet");
  // A reported success that still leaves svc null is raised as ORAMTS_ERR_INVALIDSVC, so callers
  // never receive a null context.
  if (!svc) throw CreateMTSError("OraMTSSvcGet", ORAMTS_ERR_INVALIDSVC);
  return svc;
}

void MTSSvcRel(OCISvcCtx* Svc) {
  NeedHandles("OraMTSSvcRel", {Svc});
  auto release = MTSEntry<OraMTSSvcRel_t>(MTSEntryPoints().OraMTSSvcRel, "OraMTSSvcRel");
  // Release's result goes through the same check, so a failed release throws.
  CheckMTS(release(Svc), "OraMTSSvcRel");
}

}  // namespace oci
