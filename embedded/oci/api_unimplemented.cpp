// Entry points whose feature arrives later (LOBs, objects, pools, direct path…): exported so that
// clients resolve their groups whole, they report ORA-03001 "unimplemented feature" in the error
// handle they are given and never crash.
#include "embedded/oci/api_support.h"

using namespace ociembedded::oci;

extern "C" {

// The bind is not touched, so the buffers set by OCIBindByName or OCIBindByPos stay in force; only
// the error handle records the refusal.
OCIAPI_EXPORT sword OCIBindObject(OCIBind*, OCIError* err, const OCIType*, void**, ub4*, void**,
                                  ub4*) {
  OCIEMBEDDED_COUNT_CALL("OCIBindObject");
  return Unimplemented(err);
}

// Likewise the define keeps the buffers from OCIDefineByPos, and no object type is attached to it.
OCIAPI_EXPORT sword OCIDefineObject(OCIDefine*, OCIError* err, const OCIType*, void**, ub4*, void**,
                                    ub4*) {
  OCIEMBEDDED_COUNT_CALL("OCIDefineObject");
  return Unimplemented(err);
}

// None of the output pointers is written, so the caller's counts, names and bind handles keep
// whatever they held before the call.
OCIAPI_EXPORT sword OCIStmtGetBindInfo(OCIStmt*, OCIError* err, ub4, ub4, sb4*, OraText**, ub1*,
                                       OraText**, ub1*, ub1*, OCIBind**) {
  OCIEMBEDDED_COUNT_CALL("OCIStmtGetBindInfo");
  return Unimplemented(err);
}

// The describe handle is neither looked up nor filled, so its attributes must not be read after
// this OCI_ERROR.
OCIAPI_EXPORT sword OCIDescribeAny(OCISvcCtx*, OCIError* err, void*, ub4, ub1, ub1, ub1,
                                   OCIDescribe*) {
  OCIEMBEDDED_COUNT_CALL("OCIDescribeAny");
  return Unimplemented(err);
}

// Unlike OCIParamGet, no handle or handle type is checked; every call ends in OCI_ERROR.
OCIAPI_EXPORT sword OCIParamSet(void*, ub4, OCIError* err, const void*, ub4, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCIParamSet");
  return Unimplemented(err);
}

// The service context is not looked up, so even without a session or server the answer is
// ORA-03001, not ORA-01012 or ORA-03114.
OCIAPI_EXPORT sword OCITransDetach(OCISvcCtx*, OCIError* err, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCITransDetach");
  return Unimplemented(err);
}

// Nothing reaches the connection, so its transaction keeps whatever state it had.
OCIAPI_EXPORT sword OCITransPrepare(OCISvcCtx*, OCIError* err, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCITransPrepare");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCITransForget(OCISvcCtx*, OCIError* err, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCITransForget");
  return Unimplemented(err);
}

// The result handle is not read, and no statement handle is produced for the client to fetch from.
OCIAPI_EXPORT sword OCIResultSetToStmt(OCIResult*, OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCIResultSetToStmt");
  return Unimplemented(err);
}

// When err is invalid, these object calls still return OCI_ERROR, where the implemented entry
// points answer OCI_INVALID_HANDLE; the object pointer is never dereferenced.
OCIAPI_EXPORT sword OCIObjectUnpin(OCIEnv*, OCIError* err, void*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectUnpin");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectLock(OCIEnv*, OCIError* err, void*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectLock");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectMarkUpdate(OCIEnv*, OCIError* err, void*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectMarkUpdate");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectUnmark(OCIEnv*, OCIError* err, void*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectUnmark");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectMarkDelete(OCIEnv*, OCIError* err, void*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectMarkDelete");
  return Unimplemented(err);
}

// No object is written anywhere, so any changes a client made to objects stay only in its own
// memory.
OCIAPI_EXPORT sword OCIObjectFlush(OCIEnv*, OCIError* err, void*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectFlush");
  return Unimplemented(err);
}

// Neither the source nor the target object is read or written.
OCIAPI_EXPORT sword OCIObjectCopy(OCIEnv*, OCIError* err, const OCISvcCtx*, void*, void*, void*,
                                  void*, OCIType*, OCIDuration, ub1) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectCopy");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectGetTypeRef(OCIEnv*, OCIError* err, void*, OCIRef*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectGetTypeRef");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectGetObjectRef(OCIEnv*, OCIError* err, void*, OCIRef*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectGetObjectRef");
  return Unimplemented(err);
}

// The indicator output pointer is left as the caller set it.
OCIAPI_EXPORT sword OCIObjectGetInd(OCIEnv*, OCIError* err, void*, void**) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectGetInd");
  return Unimplemented(err);
}

// The boolean output is not written; only the returned status carries information.
OCIAPI_EXPORT sword OCIObjectExists(OCIEnv*, OCIError* err, void*, boolean*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectExists");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectIsLocked(OCIEnv*, OCIError* err, void*, boolean*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectIsLocked");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectIsDirty(OCIEnv*, OCIError* err, void*, boolean*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectIsDirty");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectRefresh(OCIEnv*, OCIError* err, void*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectRefresh");
  return Unimplemented(err);
}

// The output object pointer is not set, so the caller must not use or free it after this call.
OCIAPI_EXPORT sword OCIObjectPinTable(OCIEnv*, OCIError* err, const OCISvcCtx*, const OraText*, ub4,
                                      const OraText*, ub4, const OCIRef*, OCIDuration, void**) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectPinTable");
  return Unimplemented(err);
}

// No object is allocated, and the output pointer is left as it was.
OCIAPI_EXPORT sword OCIObjectNew(OCIEnv*, OCIError* err, const OCISvcCtx*, OCITypeCode, OCIType*,
                                 void*, OCIDuration, boolean, void**) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectNew");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectPin(OCIEnv*, OCIError* err, OCIRef*, OCIComplexObject*, OCIPinOpt,
                                 OCIDuration, OCILockOpt, void**) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectPin");
  return Unimplemented(err);
}

// Nothing is released; the object pointer is not even read.
OCIAPI_EXPORT sword OCIObjectFree(OCIEnv*, OCIError* err, void*, ub2) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectFree");
  return Unimplemented(err);
}

// No type is returned, so a client has no OCIType to pass to OCIBindObject or OCIDefineObject.
OCIAPI_EXPORT sword OCITypeByName(OCIEnv*, OCIError* err, const OCISvcCtx*, const OraText*, ub4,
                                  const OraText*, ub4, const OraText*, ub4, OCIDuration,
                                  OCITypeGetOpt, OCIType**) {
  OCIEMBEDDED_COUNT_CALL("OCITypeByName");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectGetAttr(OCIEnv*, OCIError* err, void*, void*, OCIType*,
                                     const OraText**, const ub4*, const ub4, const ub4*, const ub4,
                                     OCIInd*, void**, void**, OCIType**) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectGetAttr");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIObjectSetAttr(OCIEnv*, OCIError* err, void*, void*, OCIType*,
                                     const OraText**, const ub4*, const ub4, const ub4*, const ub4,
                                     const OCIInd, const void*, const void*) {
  OCIEMBEDDED_COUNT_CALL("OCIObjectSetAttr");
  return Unimplemented(err);
}

// There is no error handle in this signature, so the only sign of refusal is the null pointer;
// callers must test it before reading.
OCIAPI_EXPORT OraText* OCIStringPtr(OCIEnv*, const OCIString*) {
  OCIEMBEDDED_COUNT_CALL("OCIStringPtr");
  return nullptr;
}

OCIAPI_EXPORT sword OCIStringAssignText(OCIEnv*, OCIError* err, const OraText*, ub4, OCIString**) {
  OCIEMBEDDED_COUNT_CALL("OCIStringAssignText");
  return Unimplemented(err);
}

// The OCINumber helpers take the error handle first. None of their number or value arguments is
// read or written.
OCIAPI_EXPORT sword OCINumberFromInt(OCIError* err, const void*, uword, uword, OCINumber*) {
  OCIEMBEDDED_COUNT_CALL("OCINumberFromInt");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCINumberToInt(OCIError* err, const OCINumber*, uword, uword, void*) {
  OCIEMBEDDED_COUNT_CALL("OCINumberToInt");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCINumberFromReal(OCIError* err, const void*, uword, OCINumber*) {
  OCIEMBEDDED_COUNT_CALL("OCINumberFromReal");
  return Unimplemented(err);
}

// The destination buffer is left untouched, so a caller reading it after OCI_ERROR sees its old
// contents.
OCIAPI_EXPORT sword OCINumberToReal(OCIError* err, const OCINumber*, uword, void*) {
  OCIEMBEDDED_COUNT_CALL("OCINumberToReal");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCINumberToText(OCIError* err, const OCINumber*, const OraText*, ub4,
                                    const OraText*, ub4, ub4*, OraText*) {
  OCIEMBEDDED_COUNT_CALL("OCINumberToText");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCINumberFromText(OCIError* err, const OraText*, ub4, const OraText*, ub4,
                                      const OraText*, ub4, OCINumber*) {
  OCIEMBEDDED_COUNT_CALL("OCINumberFromText");
  return Unimplemented(err);
}

// Returns null without recording anything, as there is no error handle to record in.
OCIAPI_EXPORT ub1* OCIRawPtr(OCIEnv*, const OCIRaw*) {
  OCIEMBEDDED_COUNT_CALL("OCIRawPtr");
  return nullptr;
}

// Answers 0 for every raw, which matches the null pointer from OCIRawPtr.
OCIAPI_EXPORT ub4 OCIRawSize(OCIEnv*, const OCIRaw*) {
  OCIEMBEDDED_COUNT_CALL("OCIRawSize");
  return 0;
}

// No raw is allocated, and the output pointer is left as it was.
OCIAPI_EXPORT sword OCIRawAssignBytes(OCIEnv*, OCIError* err, const ub1*, ub4, OCIRaw**) {
  OCIEMBEDDED_COUNT_CALL("OCIRawAssignBytes");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIRefAssign(OCIEnv*, OCIError* err, const OCIRef*, OCIRef**) {
  OCIEMBEDDED_COUNT_CALL("OCIRefAssign");
  return Unimplemented(err);
}

// Apart from OCIEMBEDDED_COUNT_CALL, the body is empty, so the ref keeps its contents.
OCIAPI_EXPORT void OCIRefClear(OCIEnv*, OCIRef*) { OCIEMBEDDED_COUNT_CALL("OCIRefClear"); }

// Answers 0 (FALSE) for every ref, whether or not it is null.
OCIAPI_EXPORT boolean OCIRefIsNull(OCIEnv*, const OCIRef*) {
  OCIEMBEDDED_COUNT_CALL("OCIRefIsNull");
  return 0;
}

OCIAPI_EXPORT sword OCIRefFromHex(OCIEnv*, OCIError* err, const OCISvcCtx*, const OraText*, ub4,
                                  OCIRef**) {
  OCIEMBEDDED_COUNT_CALL("OCIRefFromHex");
  return Unimplemented(err);
}

// Answers 0, so a buffer sized from it holds no text; OCIRefToHex fails in any case.
OCIAPI_EXPORT ub4 OCIRefHexSize(OCIEnv*, const OCIRef*) {
  OCIEMBEDDED_COUNT_CALL("OCIRefHexSize");
  return 0;
}

OCIAPI_EXPORT sword OCIRefToHex(OCIEnv*, OCIError* err, const OCIRef*, OraText*, ub4*) {
  OCIEMBEDDED_COUNT_CALL("OCIRefToHex");
  return Unimplemented(err);
}

// The sb4 size output is not written.
OCIAPI_EXPORT sword OCICollSize(OCIEnv*, OCIError* err, const OCIColl*, sb4*) {
  OCIEMBEDDED_COUNT_CALL("OCICollSize");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCICollTrim(OCIEnv*, OCIError* err, sb4, OCIColl*) {
  OCIEMBEDDED_COUNT_CALL("OCICollTrim");
  return Unimplemented(err);
}

// Answers 0 with no error recorded, for any collection or a null one.
OCIAPI_EXPORT sb4 OCICollMax(OCIEnv*, const OCIColl*) {
  OCIEMBEDDED_COUNT_CALL("OCICollMax");
  return 0;
}

OCIAPI_EXPORT sword OCICollGetElem(OCIEnv*, OCIError* err, const OCIColl*, sb4, boolean*, void**,
                                   void**) {
  OCIEMBEDDED_COUNT_CALL("OCICollGetElem");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCICollAssignElem(OCIEnv*, OCIError* err, sb4, const void*, const void*,
                                      OCIColl*) {
  OCIEMBEDDED_COUNT_CALL("OCICollAssignElem");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCICollAppend(OCIEnv*, OCIError* err, const void*, const void*, OCIColl*) {
  OCIEMBEDDED_COUNT_CALL("OCICollAppend");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCITableDelete(OCIEnv*, OCIError* err, sb4, OCITable*) {
  OCIEMBEDDED_COUNT_CALL("OCITableDelete");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCICacheFlush(OCIEnv*, OCIError* err, const OCISvcCtx*, void*, OCICacheFlushGet,
                                  OCIRef**) {
  OCIEMBEDDED_COUNT_CALL("OCICacheFlush");
  return Unimplemented(err);
}

// The direct path context is not looked up. Since OCIDirPathPrepare here always returns OCI_ERROR,
// there is no prepared load to abort or finish.
OCIAPI_EXPORT sword OCIDirPathAbort(OCIDirPathCtx*, OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCIDirPathAbort");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIDirPathFinish(OCIDirPathCtx*, OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCIDirPathFinish");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIDirPathPrepare(OCIDirPathCtx*, OCISvcCtx*, OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCIDirPathPrepare");
  return Unimplemented(err);
}

// The column data pointer and its length are not read.
OCIAPI_EXPORT sword OCIDirPathColArrayEntrySet(OCIDirPathColArray*, OCIError* err, ub4, ub2, ub1*,
                                               ub4, ub1) {
  OCIEMBEDDED_COUNT_CALL("OCIDirPathColArrayEntrySet");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIDirPathColArrayToStream(OCIDirPathColArray*, const OCIDirPathCtx*,
                                               OCIDirPathStream*, OCIError* err, ub4, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCIDirPathColArrayToStream");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIDirPathLoadStream(OCIDirPathCtx*, OCIDirPathStream*, OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCIDirPathLoadStream");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCIDirPathStreamReset(OCIDirPathStream*, OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCIDirPathStreamReset");
  return Unimplemented(err);
}

// The pool name and length outputs are not written.
OCIAPI_EXPORT sword OCISessionPoolCreate(OCIEnv*, OCIError* err, OCISPool*, OraText**, ub4*,
                                         const OraText*, ub4, ub4, ub4, ub4, OraText*, ub4,
                                         OraText*, ub4, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCISessionPoolCreate");
  return Unimplemented(err);
}

OCIAPI_EXPORT sword OCISessionPoolDestroy(OCISPool*, OCIError* err, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCISessionPoolDestroy");
  return Unimplemented(err);
}

// The service context output is not written, so the caller has none to pass to OCIStmtPrepare2 or
// OCIStmtExecute.
OCIAPI_EXPORT sword OCISessionGet(OCIEnv*, OCIError* err, OCISvcCtx**, OCIAuthInfo*, OraText*, ub4,
                                  const OraText*, ub4, OraText**, ub4*, boolean*, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCISessionGet");
  return Unimplemented(err);
}

// Nothing is released, and the service context stays as it was.
OCIAPI_EXPORT sword OCISessionRelease(OCISvcCtx*, OCIError* err, OraText*, ub4, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCISessionRelease");
  return Unimplemented(err);
}

}  // extern "C"
