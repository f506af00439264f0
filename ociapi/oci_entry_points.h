// The names of the published Oracle Call Interface entry points, one list macro per group in the
// order the client layer's loader resolves them. X(name) is applied to every name. Kept free of
// declarations so that the build can also run it through the preprocessor to produce the export
// lists of the embedded library and its reduced variants.
#pragma once

// The OCI7 calls that take logon and cursor data areas. Each list is a bare run of X(name) with no
// separators, so X must expand to something complete by itself, such as a declaration ending in a
// semicolon or a table entry with its comma.
#define OCIAPI_OCI7_ENTRY_POINTS(X)                                                               \
  X(orlon)                                                                                        \
  X(ologof) X(oerhms) X(oopen) X(oparse) X(odefin) X(oexfet) X(ofen) X(oflng) X(oclose) X(odescr) \
      X(oexec) X(oexn) X(ocom) X(orol) X(ocon) X(ocof) X(obreak) X(obndra) X(odessp)
// olog stands alone in its own list, apart from the other OCI7 calls.
#define OCIAPI_OCI7_OLOG_ENTRY_POINTS(X) X(olog)
// opinit likewise has a list to itself.
#define OCIAPI_OCI7_OPINIT_ENTRY_POINTS(X) X(opinit)

// The OCI8 handle, bind, define, transaction, LOB, object-cache, string, number, raw, ref and
// collection calls. Every name in any list needs a prototype in oci_functions.h, because the
// pointer types there are formed with decltype(&::name); a listed name without one fails to
// compile.
#define OCIAPI_OCI8_ENTRY_POINTS(X)                                                                    \
  X(OCIInitialize)                                                                                     \
  X(OCIHandleAlloc) X(OCIHandleFree) X(OCIDescriptorAlloc) X(OCIDescriptorFree) X(OCIEnvInit) X(       \
      OCIServerAttach) X(OCIServerDetach) X(OCISessionBegin) X(OCISessionEnd) X(OCILogon) X(OCILogoff) \
      X(OCIPasswordChange) X(OCIStmtPrepare) X(OCIBindByPos) X(OCIBindByName) X(OCIBindObject) X(      \
          OCIBindDynamic) X(OCIBindArrayOfStruct) X(OCIStmtGetPieceInfo) X(OCIStmtSetPieceInfo)        \
          X(OCIStmtExecute) X(OCIDefineByPos) X(OCIDefineObject) X(OCIDefineDynamic) X(                \
              OCIDefineArrayOfStruct) X(OCIStmtFetch) X(OCIStmtGetBindInfo) X(OCIDescribeAny)          \
              X(OCIParamGet) X(OCIParamSet) X(OCITransStart) X(OCITransDetach) X(OCITransCommit) X(    \
                  OCITransRollback) X(OCITransPrepare) X(OCITransForget) X(OCIErrorGet)                \
                  X(OCILobAppend) X(OCILobAssign) X(OCILobCharSetForm) X(OCILobCharSetId) X(           \
                      OCILobCopy) X(OCILobDisableBuffering) X(OCILobEnableBuffering) X(OCILobErase)    \
                      X(OCILobFileClose) X(OCILobFileCloseAll) X(OCILobFileExists) X(                  \
                          OCILobFileGetName) X(OCILobFileIsOpen) X(OCILobFileOpen)                     \
                          X(OCILobFileSetName) X(OCILobFlushBuffer) X(OCILobGetLength) X(              \
                              OCILobIsEqual) X(OCILobLoadFromFile) X(OCILobLocatorIsInit)              \
                              X(OCILobRead) X(OCILobTrim) X(OCILobWrite) X(OCIBreak) X(                \
                                  OCIServerVersion) X(OCIAttrGet) X(OCIAttrSet) X(OCISvcCtxToLda)      \
                                  X(OCILdaToSvcCtx) X(OCIResultSetToStmt) X(OCIObjectUnpin) X(         \
                                      OCIObjectLock) X(OCIObjectMarkUpdate) X(OCIObjectUnmark)         \
                                      X(OCIObjectMarkDelete) X(OCIObjectFlush) X(OCIObjectCopy) X(     \
                                          OCIObjectGetTypeRef) X(OCIObjectGetObjectRef)                \
                                          X(OCIObjectGetInd) X(OCIObjectExists) X(                     \
                                              OCIObjectIsLocked) X(OCIObjectIsDirty)                   \
                                              X(OCIObjectRefresh) X(OCIObjectPinTable) X(              \
                                                  OCIObjectNew) X(OCIObjectPin) X(OCIObjectFree)       \
                                                  X(OCITypeByName) X(OCIObjectGetAttr) X(              \
                                                      OCIObjectSetAttr) X(OCIStringPtr)                \
                                                      X(OCIStringAssignText) X(OCINumberFromInt) X(    \
                                                          OCINumberToInt) X(OCINumberFromReal)         \
                                                          X(OCINumberToReal) X(OCINumberToText) X(     \
                                                              OCINumberFromText) X(OCIRawPtr)          \
                                                              X(OCIRawSize) X(OCIRawAssignBytes) X(    \
                                                                  OCIRefAssign) X(OCIRefClear)         \
                                                                  X(OCIRefIsNull) X(OCIRefFromHex) X(  \
                                                                      OCIRefHexSize) X(OCIRefToHex)    \
                                                                      X(OCICollSize) X(                \
                                                                          OCICollTrim) X(OCICollMax)   \
                                                                          X(OCICollGetElem) X(         \
                                                                              OCICollAssignElem)       \
                                                                              X(OCICollAppend) X(      \
                                                                                  OCITableDelete)      \
                                                                                  X(OCICacheFlush)

// The 8.1 additions: OCIEnvCreate, direct path loading, temporary LOBs and datetime calls.
#define OCIAPI_OCI81_ENTRY_POINTS(X)                                                        \
  X(OCIEnvCreate)                                                                           \
  X(OCIDirPathAbort) X(OCIDirPathFinish) X(OCIDirPathPrepare) X(OCIDirPathColArrayEntrySet) \
      X(OCIDirPathColArrayToStream) X(OCIDirPathLoadStream) X(OCIDirPathStreamReset)        \
          X(OCILobCreateTemporary) X(OCILobFreeTemporary) X(OCILobIsTemporary)              \
              X(OCIDateTimeToText) X(OCIDateTimeFromText) X(OCIDateTimeGetDate)             \
                  X(OCIDateTimeGetTime) X(OCIDateTimeConstruct) X(OCIDateTimeAssign)        \
                      X(OCIDateTimeGetTimeZoneOffset)

// The scrollable fetch alone.
#define OCIAPI_OCI9_ENTRY_POINTS(X) X(OCIStmtFetch2)

// The 9.2 additions: the session pool and the prepare and release pair that take a statement key.
#define OCIAPI_OCI92_ENTRY_POINTS(X)                                                \
  X(OCISessionPoolCreate)                                                           \
  X(OCISessionPoolDestroy) X(OCISessionGet) X(OCISessionRelease) X(OCIStmtPrepare2) \
      X(OCIStmtRelease)
