// Prototypes of the published Oracle Call Interface entry points (OCI8, 8.1, OCIStmtFetch2, 9.2 and
// OCI7), a function-pointer type per entry point (`OCIStmtExecute_t`) and one list macro per group,
// so that the client layer's loader and the embedded library agree on one list of names.
// Declarations only: thread rules are those of each call.
#pragma once

#include <stddef.h>

#include "ociapi/oci7_data_areas.h"
#include "ociapi/oci_entry_points.h"
#include "ociapi/oci_types.h"

// Gives each entry point default visibility, so it stays in the shared library's dynamic symbol
// table even when a build hides symbols by default; the attribute syntax needs a GCC-compatible
// compiler.
#define OCIAPI_EXPORT __attribute__((visibility("default")))

// The prototypes sit between OCIAPI_BEGIN_C and OCIAPI_END_C; the pointer types come after the
// pair, guarded by __cplusplus, because a using declaration is C++ only.
OCIAPI_BEGIN_C

// Callback shapes.
typedef void* (*OCIMallocFn)(void* ctx, size_t size);
// The allocate, reallocate and free callbacks go together to OCIInitialize and OCIEnvCreate, each
// getting the ctx pointer passed with them.
typedef void* (*OCIReallocFn)(void* ctx, void* p, size_t size);
typedef void (*OCIFreeFn)(void* ctx, void* p);
// Called per iteration and array index of a dynamic in-bind; it hands back the buffer, its length,
// the piece and the indicator through its pointer arguments.
typedef sb4 (*OCICallbackInBind)(void* ctx, OCIBind* bind, ub4 iter, ub4 index, void** buf,
                                 ub4* alen, ub1* piece, void** ind);
// The out-bind callback gets pointers to pointers for the length and return code, so it can point
// them at storage of its own.
typedef sb4 (*OCICallbackOutBind)(void* ctx, OCIBind* bind, ub4 iter, ub4 index, void** buf,
                                  ub4** alen, ub1* piece, void** ind, ub2** rcode);
// The define callback follows the out-bind shape, without the array index.
typedef sb4 (*OCICallbackDefine)(void* ctx, OCIDefine* def, ub4 iter, void** buf, ub4** alen,
                                 ub1* piece, void** ind, ub2** rcode);
// Gets each piece a callback-driven LOB read delivers: its bytes, length and piece code.
typedef sb4 (*OCICallbackLobRead)(void* ctx, const void* buf, ub4 len, ub1 piece);
// Fills buf for a callback-driven LOB write and reports the length and piece through the pointers.
typedef sb4 (*OCICallbackLobWrite)(void* ctx, void* buf, ub4* len, ub1* piece);
// Returns the next ref for OCICacheFlush to flush and signals the last one through the ub1
// pointer.
typedef OCIRef* (*OCICacheFlushGet)(void* ctx, ub1* last);

// ---- OCI8 ---------------------------------------------------------------------------------------
OCIAPI_EXPORT sword OCIInitialize(ub4 mode, void* ctx, OCIMallocFn malloc_fn,
                                  OCIReallocFn realloc_fn, OCIFreeFn free_fn);
// Allocates a handle of type under parent; xtramem extra bytes come back through usrmem when it is
// non-null.
OCIAPI_EXPORT sword OCIHandleAlloc(const void* parent, void** hndlp, ub4 type, size_t xtramem,
                                   void** usrmem);
// Takes the same type code the handle was allocated with.
OCIAPI_EXPORT sword OCIHandleFree(void* hndl, ub4 type);
OCIAPI_EXPORT sword OCIDescriptorAlloc(const void* parent_env, void** descp, ub4 type,
                                       size_t xtramem, void** usrmem);
OCIAPI_EXPORT sword OCIDescriptorFree(void* desc, ub4 type);
OCIAPI_EXPORT sword OCIEnvInit(OCIEnv** envp, ub4 mode, size_t xtramem, void** usrmem);
// Text arguments throughout come as a pointer plus an explicit length, here db and dblen.
OCIAPI_EXPORT sword OCIServerAttach(OCIServer* srv, OCIError* err, const OraText* db, sb4 dblen,
                                    ub4 mode);
OCIAPI_EXPORT sword OCIServerDetach(OCIServer* srv, OCIError* err, ub4 mode);
// credt chooses how the session authenticates.
OCIAPI_EXPORT sword OCISessionBegin(OCISvcCtx* svc, OCIError* err, OCISession* ses, ub4 credt,
                                    ub4 mode);
OCIAPI_EXPORT sword OCISessionEnd(OCISvcCtx* svc, OCIError* err, OCISession* ses, ub4 mode);
// The service context is returned through svc.
OCIAPI_EXPORT sword OCILogon(OCIEnv* env, OCIError* err, OCISvcCtx** svc, const OraText* user,
                             ub4 ulen, const OraText* pwd, ub4 plen, const OraText* db, ub4 dblen);
OCIAPI_EXPORT sword OCILogoff(OCISvcCtx* svc, OCIError* err);
OCIAPI_EXPORT sword OCIPasswordChange(OCISvcCtx* svc, OCIError* err, const OraText* user, ub4 ulen,
                                      const OraText* oldpw, ub4 oldlen, const OraText* newpw,
                                      ub4 newlen, ub4 mode);
// language and mode are passed through to the preparing of sql.
OCIAPI_EXPORT sword OCIStmtPrepare(OCIStmt* stmt, OCIError* err, const OraText* sql, ub4 len,
                                   ub4 language, ub4 mode);
// value, value_size and dty describe the bind buffer; ind, alen and rcode point at per-element
// indicator, length and return-code storage; maxarr_len and curelep are used for array binds.
OCIAPI_EXPORT sword OCIBindByPos(OCIStmt* stmt, OCIBind** bind, OCIError* err, ub4 position,
                                 void* value, sb4 value_size, ub2 dty, void* ind, ub2* alen,
                                 ub2* rcode, ub4 maxarr_len, ub4* curelep, ub4 mode);
OCIAPI_EXPORT sword OCIBindByName(OCIStmt* stmt, OCIBind** bind, OCIError* err, const OraText* name,
                                  sb4 namelen, void* value, sb4 value_size, ub2 dty, void* ind,
                                  ub2* alen, ub2* rcode, ub4 maxarr_len, ub4* curelep, ub4 mode);
OCIAPI_EXPORT sword OCIBindObject(OCIBind* bind, OCIError* err, const OCIType* type, void** value,
                                  ub4* value_size, void** ind, ub4* ind_size);
// Registers the in and out callbacks above, each with its own context pointer.
OCIAPI_EXPORT sword OCIBindDynamic(OCIBind* bind, OCIError* err, void* in_ctx,
                                   OCICallbackInBind in_cb, void* out_ctx,
                                   OCICallbackOutBind out_cb);
// The skip values are the byte strides between consecutive elements when binds lie in an array of
// structures.
OCIAPI_EXPORT sword OCIBindArrayOfStruct(OCIBind* bind, OCIError* err, ub4 value_skip, ub4 ind_skip,
                                         ub4 alen_skip, ub4 rcode_skip);
// Reports which bind or define handle needs the next piece during a piecewise execute or fetch.
OCIAPI_EXPORT sword OCIStmtGetPieceInfo(OCIStmt* stmt, OCIError* err, void** hndl, ub4* htype,
                                        ub1* in_out, ub4* iter, ub4* index, ub1* piece);
OCIAPI_EXPORT sword OCIStmtSetPieceInfo(void* hndl, ub4 htype, OCIError* err, const void* buf,
                                        ub4* alen, ub1 piece, const void* ind, ub2* rcode);
// iters and rowoff choose how many iterations run and where they start; the snapshots are optional
// in and out arguments.
OCIAPI_EXPORT sword OCIStmtExecute(OCISvcCtx* svc, OCIStmt* stmt, OCIError* err, ub4 iters,
                                   ub4 rowoff, const OCISnapshot* snap_in, OCISnapshot* snap_out,
                                   ub4 mode);
// Like OCIBindByPos, but rlen receives the length of each fetched value.
OCIAPI_EXPORT sword OCIDefineByPos(OCIStmt* stmt, OCIDefine** def, OCIError* err, ub4 position,
                                   void* value, sb4 value_size, ub2 dty, void* ind, ub2* rlen,
                                   ub2* rcode, ub4 mode);
OCIAPI_EXPORT sword OCIDefineObject(OCIDefine* def, OCIError* err, const OCIType* type,
                                    void** value, ub4* value_size, void** ind, ub4* ind_size);
OCIAPI_EXPORT sword OCIDefineDynamic(OCIDefine* def, OCIError* err, void* ctx,
                                     OCICallbackDefine cb);
OCIAPI_EXPORT sword OCIDefineArrayOfStruct(OCIDefine* def, OCIError* err, ub4 value_skip,
                                           ub4 ind_skip, ub4 rlen_skip, ub4 rcode_skip);
// OCIStmtFetch2 takes the same arguments plus an sb4 offset for scrollable positioning.
OCIAPI_EXPORT sword OCIStmtFetch(OCIStmt* stmt, OCIError* err, ub4 nrows, ub2 orientation,
                                 ub4 mode);
// The output arrays run in parallel and must each hold size entries; found reports how many binds
// there are.
OCIAPI_EXPORT sword OCIStmtGetBindInfo(OCIStmt* stmt, OCIError* err, ub4 size, ub4 startloc,
                                       sb4* found, OraText* bvnp[], ub1 bvnl[], OraText* invp[],
                                       ub1 inpl[], ub1 dupl[], OCIBind** hndl);
OCIAPI_EXPORT sword OCIDescribeAny(OCISvcCtx* svc, OCIError* err, void* objptr, ub4 objnm_len,
                                   ub1 objptr_typ, ub1 info_level, ub1 objtyp, OCIDescribe* dsc);
// Fetches the parameter descriptor at pos from a handle of type htype.
OCIAPI_EXPORT sword OCIParamGet(const void* hndl, ub4 htype, OCIError* err, void** param, ub4 pos);
OCIAPI_EXPORT sword OCIParamSet(void* hndl, ub4 htype, OCIError* err, const void* dsc, ub4 dtyp,
                                ub4 pos);
OCIAPI_EXPORT sword OCITransStart(OCISvcCtx* svc, OCIError* err, uword timeout, ub4 flags);
OCIAPI_EXPORT sword OCITransDetach(OCISvcCtx* svc, OCIError* err, ub4 flags);
OCIAPI_EXPORT sword OCITransCommit(OCISvcCtx* svc, OCIError* err, ub4 flags);
OCIAPI_EXPORT sword OCITransRollback(OCISvcCtx* svc, OCIError* err, ub4 flags);
OCIAPI_EXPORT sword OCITransPrepare(OCISvcCtx* svc, OCIError* err, ub4 flags);
OCIAPI_EXPORT sword OCITransForget(OCISvcCtx* svc, OCIError* err, ub4 flags);
// recordno picks the diagnostic record; the message is written into buf of bufsize bytes.
OCIAPI_EXPORT sword OCIErrorGet(void* hndl, ub4 recordno, OraText* sqlstate, sb4* errcode,
                                OraText* buf, ub4 bufsize, ub4 htype);
// Calls that only inspect or set a locator take an OCIEnv; those that read or change LOB contents
// or files take an OCISvcCtx.
OCIAPI_EXPORT sword OCILobAppend(OCISvcCtx* svc, OCIError* err, OCILobLocator* dst,
                                 OCILobLocator* src);
OCIAPI_EXPORT sword OCILobAssign(OCIEnv* env, OCIError* err, const OCILobLocator* src,
                                 OCILobLocator** dst);
OCIAPI_EXPORT sword OCILobCharSetForm(OCIEnv* env, OCIError* err, const OCILobLocator* loc,
                                      ub1* csform);
OCIAPI_EXPORT sword OCILobCharSetId(OCIEnv* env, OCIError* err, const OCILobLocator* loc,
                                    ub2* csid);
OCIAPI_EXPORT sword OCILobCopy(OCISvcCtx* svc, OCIError* err, OCILobLocator* dst,
                               OCILobLocator* src, ub4 amount, ub4 dst_offset, ub4 src_offset);
OCIAPI_EXPORT sword OCILobDisableBuffering(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc);
OCIAPI_EXPORT sword OCILobEnableBuffering(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc);
OCIAPI_EXPORT sword OCILobErase(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4* amount,
                                ub4 offset);
OCIAPI_EXPORT sword OCILobFileClose(OCISvcCtx* svc, OCIError* err, OCILobLocator* file);
OCIAPI_EXPORT sword OCILobFileCloseAll(OCISvcCtx* svc, OCIError* err);
OCIAPI_EXPORT sword OCILobFileExists(OCISvcCtx* svc, OCIError* err, OCILobLocator* file,
                                     boolean* exists);
OCIAPI_EXPORT sword OCILobFileGetName(OCIEnv* env, OCIError* err, const OCILobLocator* file,
                                      OraText* dir, ub2* dirlen, OraText* name, ub2* namelen);
OCIAPI_EXPORT sword OCILobFileIsOpen(OCISvcCtx* svc, OCIError* err, OCILobLocator* file,
                                     boolean* open);
OCIAPI_EXPORT sword OCILobFileOpen(OCISvcCtx* svc, OCIError* err, OCILobLocator* file, ub1 mode);
OCIAPI_EXPORT sword OCILobFileSetName(OCIEnv* env, OCIError* err, OCILobLocator** file,
                                      const OraText* dir, ub2 dirlen, const OraText* name,
                                      ub2 namelen);
OCIAPI_EXPORT sword OCILobFlushBuffer(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4 flag);
OCIAPI_EXPORT sword OCILobGetLength(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4* len);
OCIAPI_EXPORT sword OCILobIsEqual(OCIEnv* env, const OCILobLocator* x, const OCILobLocator* y,
                                  boolean* equal);
OCIAPI_EXPORT sword OCILobLoadFromFile(OCISvcCtx* svc, OCIError* err, OCILobLocator* dst,
                                       OCILobLocator* src_file, ub4 amount, ub4 dst_offset,
                                       ub4 src_offset);
OCIAPI_EXPORT sword OCILobLocatorIsInit(OCIEnv* env, OCIError* err, const OCILobLocator* loc,
                                        boolean* init);
// amount is in and out; with a callback, pieces arrive through it instead of all at once into buf.
OCIAPI_EXPORT sword OCILobRead(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4* amount,
                               ub4 offset, void* buf, ub4 buflen, void* ctx, OCICallbackLobRead cb,
                               ub2 csid, ub1 csform);
OCIAPI_EXPORT sword OCILobTrim(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4 newlen);
// piece and the callback allow writing in pieces; csid and csform name the character set of buf.
OCIAPI_EXPORT sword OCILobWrite(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4* amount,
                                ub4 offset, void* buf, ub4 buflen, ub1 piece, void* ctx,
                                OCICallbackLobWrite cb, ub2 csid, ub1 csform);
OCIAPI_EXPORT sword OCIBreak(void* hndl, OCIError* err);
OCIAPI_EXPORT sword OCIServerVersion(void* hndl, OCIError* err, OraText* buf, ub4 bufsize,
                                     ub1 htype);
OCIAPI_EXPORT sword OCIAttrGet(const void* hndl, ub4 htype, void* value, ub4* size, ub4 attr,
                               OCIError* err);
OCIAPI_EXPORT sword OCIAttrSet(void* hndl, ub4 htype, void* value, ub4 size, ub4 attr,
                               OCIError* err);
// This and OCILdaToSvcCtx bridge an OCI8 service context and an OCI7 logon data area, with the
// Lda_Def layout from oci7_data_areas.h.
OCIAPI_EXPORT sword OCISvcCtxToLda(OCISvcCtx* svc, OCIError* err, Lda_Def* lda);
OCIAPI_EXPORT sword OCILdaToSvcCtx(OCISvcCtx** svc, OCIError* err, Lda_Def* lda);
OCIAPI_EXPORT sword OCIResultSetToStmt(OCIResult* rset, OCIError* err);
// The object-cache calls take the environment and act on an object pointer obtained from pinning
// or creating it.
OCIAPI_EXPORT sword OCIObjectUnpin(OCIEnv* env, OCIError* err, void* object);
OCIAPI_EXPORT sword OCIObjectLock(OCIEnv* env, OCIError* err, void* object);
OCIAPI_EXPORT sword OCIObjectMarkUpdate(OCIEnv* env, OCIError* err, void* object);
OCIAPI_EXPORT sword OCIObjectUnmark(OCIEnv* env, OCIError* err, void* object);
OCIAPI_EXPORT sword OCIObjectMarkDelete(OCIEnv* env, OCIError* err, void* object);
OCIAPI_EXPORT sword OCIObjectFlush(OCIEnv* env, OCIError* err, void* object);
OCIAPI_EXPORT sword OCIObjectCopy(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, void* source,
                                  void* null_source, void* target, void* null_target, OCIType* tdo,
                                  OCIDuration duration, ub1 option);
OCIAPI_EXPORT sword OCIObjectGetTypeRef(OCIEnv* env, OCIError* err, void* instance,
                                        OCIRef* type_ref);
OCIAPI_EXPORT sword OCIObjectGetObjectRef(OCIEnv* env, OCIError* err, void* object,
                                          OCIRef* object_ref);
OCIAPI_EXPORT sword OCIObjectGetInd(OCIEnv* env, OCIError* err, void* instance, void** null_struct);
OCIAPI_EXPORT sword OCIObjectExists(OCIEnv* env, OCIError* err, void* instance, boolean* exists);
OCIAPI_EXPORT sword OCIObjectIsLocked(OCIEnv* env, OCIError* err, void* instance, boolean* locked);
OCIAPI_EXPORT sword OCIObjectIsDirty(OCIEnv* env, OCIError* err, void* instance, boolean* dirty);
OCIAPI_EXPORT sword OCIObjectRefresh(OCIEnv* env, OCIError* err, void* object);
OCIAPI_EXPORT sword OCIObjectPinTable(OCIEnv* env, OCIError* err, const OCISvcCtx* svc,
                                      const OraText* schema_name, ub4 s_n_length,
                                      const OraText* object_name, ub4 o_n_length,
                                      const OCIRef* scope_obj_ref, OCIDuration pin_duration,
                                      void** object);
OCIAPI_EXPORT sword OCIObjectNew(OCIEnv* env, OCIError* err, const OCISvcCtx* svc,
                                 OCITypeCode typecode, OCIType* tdo, void* table,
                                 OCIDuration duration, boolean value, void** instance);
// pin_option, pin_duration and lock_option decide how the object at object_ref is brought into the
// cache.
OCIAPI_EXPORT sword OCIObjectPin(OCIEnv* env, OCIError* err, OCIRef* object_ref,
                                 OCIComplexObject* corhdl, OCIPinOpt pin_option,
                                 OCIDuration pin_duration, OCILockOpt lock_option, void** object);
OCIAPI_EXPORT sword OCIObjectFree(OCIEnv* env, OCIError* err, void* instance, ub2 flags);
OCIAPI_EXPORT sword OCITypeByName(OCIEnv* env, OCIError* err, const OCISvcCtx* svc,
                                  const OraText* schema_name, ub4 s_length,
                                  const OraText* type_name, ub4 t_length,
                                  const OraText* version_name, ub4 v_length,
                                  OCIDuration pin_duration, OCITypeGetOpt get_option,
                                  OCIType** tdo);
// An attribute is named by the names and lengths path of name_count parts; its null status, null
// structure, value and type come back through the last four pointers.
OCIAPI_EXPORT sword OCIObjectGetAttr(OCIEnv* env, OCIError* err, void* instance, void* null_struct,
                                     OCIType* tdo, const OraText** names, const ub4* lengths,
                                     const ub4 name_count, const ub4* indexes,
                                     const ub4 index_count, OCIInd* attr_null_status,
                                     void** attr_null_struct, void** attr_value,
                                     OCIType** attr_tdo);
OCIAPI_EXPORT sword OCIObjectSetAttr(OCIEnv* env, OCIError* err, void* instance, void* null_struct,
                                     OCIType* tdo, const OraText** names, const ub4* lengths,
                                     const ub4 name_count, const ub4* indexes,
                                     const ub4 index_count, const OCIInd null_status,
                                     const void* attr_null_struct, const void* attr_value);
// This and the other calls without an OCIError argument return their result directly and have no
// error handle to fill.
OCIAPI_EXPORT OraText* OCIStringPtr(OCIEnv* env, const OCIString* vs);
OCIAPI_EXPORT sword OCIStringAssignText(OCIEnv* env, OCIError* err, const OraText* rhs, ub4 rhs_len,
                                        OCIString** lhs);
// inum_length is the byte size of the integer at inum, and inum_s_flag says whether it is signed.
OCIAPI_EXPORT sword OCINumberFromInt(OCIError* err, const void* inum, uword inum_length,
                                     uword inum_s_flag, OCINumber* number);
OCIAPI_EXPORT sword OCINumberToInt(OCIError* err, const OCINumber* number, uword rsl_length,
                                   uword rsl_flag, void* rsl);
OCIAPI_EXPORT sword OCINumberFromReal(OCIError* err, const void* rnum, uword rnum_length,
                                      OCINumber* number);
OCIAPI_EXPORT sword OCINumberToReal(OCIError* err, const OCINumber* number, uword rsl_length,
                                    void* rsl);
OCIAPI_EXPORT sword OCINumberToText(OCIError* err, const OCINumber* number, const OraText* fmt,
                                    ub4 fmt_length, const OraText* nls_params, ub4 nls_p_length,
                                    ub4* buf_size, OraText* buf);
OCIAPI_EXPORT sword OCINumberFromText(OCIError* err, const OraText* str, ub4 str_length,
                                      const OraText* fmt, ub4 fmt_length, const OraText* nls_params,
                                      ub4 nls_p_length, OCINumber* number);
OCIAPI_EXPORT ub1* OCIRawPtr(OCIEnv* env, const OCIRaw* raw);
OCIAPI_EXPORT ub4 OCIRawSize(OCIEnv* env, const OCIRaw* raw);
OCIAPI_EXPORT sword OCIRawAssignBytes(OCIEnv* env, OCIError* err, const ub1* rhs, ub4 rhs_len,
                                      OCIRaw** lhs);
// The target is passed by pointer to pointer so the call can hand back a ref it provides.
OCIAPI_EXPORT sword OCIRefAssign(OCIEnv* env, OCIError* err, const OCIRef* source, OCIRef** target);
OCIAPI_EXPORT void OCIRefClear(OCIEnv* env, OCIRef* ref);
OCIAPI_EXPORT boolean OCIRefIsNull(OCIEnv* env, const OCIRef* ref);
OCIAPI_EXPORT sword OCIRefFromHex(OCIEnv* env, OCIError* err, const OCISvcCtx* svc,
                                  const OraText* hex, ub4 length, OCIRef** ref);
OCIAPI_EXPORT ub4 OCIRefHexSize(OCIEnv* env, const OCIRef* ref);
OCIAPI_EXPORT sword OCIRefToHex(OCIEnv* env, OCIError* err, const OCIRef* ref, OraText* hex,
                                ub4* hex_length);
// The collection size comes back through size; OCICollMax returns its maximum directly.
OCIAPI_EXPORT sword OCICollSize(OCIEnv* env, OCIError* err, const OCIColl* coll, sb4* size);
OCIAPI_EXPORT sword OCICollTrim(OCIEnv* env, OCIError* err, sb4 trim_num, OCIColl* coll);
OCIAPI_EXPORT sb4 OCICollMax(OCIEnv* env, const OCIColl* coll);
OCIAPI_EXPORT sword OCICollGetElem(OCIEnv* env, OCIError* err, const OCIColl* coll, sb4 index,
                                   boolean* exists, void** elem, void** elemind);
OCIAPI_EXPORT sword OCICollAssignElem(OCIEnv* env, OCIError* err, sb4 index, const void* elem,
                                      const void* elemind, OCIColl* coll);
OCIAPI_EXPORT sword OCICollAppend(OCIEnv* env, OCIError* err, const void* elem, const void* elemind,
                                  OCIColl* coll);
OCIAPI_EXPORT sword OCITableDelete(OCIEnv* env, OCIError* err, sb4 index, OCITable* tbl);
// The get callback supplies the refs to flush one at a time.
OCIAPI_EXPORT sword OCICacheFlush(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, void* ctx,
                                  OCICacheFlushGet get, OCIRef** ref);

// ---- 8.1 ----------------------------------------------------------------------------------------
OCIAPI_EXPORT sword OCIEnvCreate(OCIEnv** envp, ub4 mode, void* ctx, OCIMallocFn malloc_fn,
                                 OCIReallocFn realloc_fn, OCIFreeFn free_fn, size_t xtramem,
                                 void** usrmem);
// The direct-path calls work on a context prepared against a service context, with column arrays
// converted into streams that are then loaded.
OCIAPI_EXPORT sword OCIDirPathAbort(OCIDirPathCtx* dpctx, OCIError* err);
OCIAPI_EXPORT sword OCIDirPathFinish(OCIDirPathCtx* dpctx, OCIError* err);
OCIAPI_EXPORT sword OCIDirPathPrepare(OCIDirPathCtx* dpctx, OCISvcCtx* svc, OCIError* err);
OCIAPI_EXPORT sword OCIDirPathColArrayEntrySet(OCIDirPathColArray* dpca, OCIError* err, ub4 rownum,
                                               ub2 colidx, ub1* cvalp, ub4 clen, ub1 cflg);
OCIAPI_EXPORT sword OCIDirPathColArrayToStream(OCIDirPathColArray* dpca, const OCIDirPathCtx* dpctx,
                                               OCIDirPathStream* dpstr, OCIError* err, ub4 rowcnt,
                                               ub4 rowoff);
OCIAPI_EXPORT sword OCIDirPathLoadStream(OCIDirPathCtx* dpctx, OCIDirPathStream* dpstr,
                                         OCIError* err);
OCIAPI_EXPORT sword OCIDirPathStreamReset(OCIDirPathStream* dpstr, OCIError* err);
// duration sets how long the temporary LOB lives; cache asks for it to be read through the buffer
// cache.
OCIAPI_EXPORT sword OCILobCreateTemporary(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc,
                                          ub2 csid, ub1 csform, ub1 lobtype, boolean cache,
                                          OCIDuration duration);
OCIAPI_EXPORT sword OCILobFreeTemporary(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc);
OCIAPI_EXPORT sword OCILobIsTemporary(OCIEnv* env, OCIError* err, OCILobLocator* loc,
                                      boolean* is_temp);
// hndl stands for an environment or session handle; fmtlen is a ub1, so a format here is at most
// 255 bytes.
OCIAPI_EXPORT sword OCIDateTimeToText(void* hndl, OCIError* err, const OCIDateTime* dt,
                                      const OraText* fmt, ub1 fmtlen, ub1 fsprec,
                                      const OraText* lang, size_t langlen, ub4* bufsize,
                                      OraText* buf);
OCIAPI_EXPORT sword OCIDateTimeFromText(void* hndl, OCIError* err, const OraText* str, size_t len,
                                        const OraText* fmt, ub1 fmtlen, const OraText* lang,
                                        size_t langlen, OCIDateTime* dt);
OCIAPI_EXPORT sword OCIDateTimeGetDate(void* hndl, OCIError* err, const OCIDateTime* dt, sb2* year,
                                       ub1* month, ub1* day);
OCIAPI_EXPORT sword OCIDateTimeGetTime(void* hndl, OCIError* err, OCIDateTime* dt, ub1* hour,
                                       ub1* min, ub1* sec, ub4* fsec);
OCIAPI_EXPORT sword OCIDateTimeConstruct(void* hndl, OCIError* err, OCIDateTime* dt, sb2 year,
                                         ub1 month, ub1 day, ub1 hour, ub1 min, ub1 sec, ub4 fsec,
                                         OraText* tz, size_t tzlen);
OCIAPI_EXPORT sword OCIDateTimeAssign(void* hndl, OCIError* err, const OCIDateTime* from,
                                      OCIDateTime* to);
OCIAPI_EXPORT sword OCIDateTimeGetTimeZoneOffset(void* hndl, OCIError* err, const OCIDateTime* dt,
                                                 sb1* hour, sb1* min);

// ---- 9.0: scrollable fetch ----------------------------------------------------------------------
OCIAPI_EXPORT sword OCIStmtFetch2(OCIStmt* stmt, OCIError* err, ub4 nrows, ub2 orientation,
                                  sb4 offset, ub4 mode);

// ---- 9.2 ----------------------------------------------------------------------------------------
OCIAPI_EXPORT sword OCISessionPoolCreate(OCIEnv* env, OCIError* err, OCISPool* pool,
                                         OraText** poolname, ub4* poolnamelen,
                                         const OraText* connstr, ub4 connlen, ub4 min, ub4 max,
                                         ub4 incr, OraText* user, ub4 ulen, OraText* pwd, ub4 plen,
                                         ub4 mode);
// The pool is the one OCISessionPoolCreate set up.
OCIAPI_EXPORT sword OCISessionPoolDestroy(OCISPool* pool, OCIError* err, ub4 mode);
// poolname picks the pool; tag and rettag carry session tags in and out, and found reports whether
// a tagged session matched.
OCIAPI_EXPORT sword OCISessionGet(OCIEnv* env, OCIError* err, OCISvcCtx** svc, OCIAuthInfo* auth,
                                  OraText* poolname, ub4 poolnamelen, const OraText* tag,
                                  ub4 taglen, OraText** rettag, ub4* rettaglen, boolean* found,
                                  ub4 mode);
OCIAPI_EXPORT sword OCISessionRelease(OCISvcCtx* svc, OCIError* err, OraText* tag, ub4 taglen,
                                      ub4 mode);
// key names the statement in the statement cache; OCIStmtRelease takes the same key when it hands
// the statement back.
OCIAPI_EXPORT sword OCIStmtPrepare2(OCISvcCtx* svc, OCIStmt** stmt, OCIError* err,
                                    const OraText* sql, ub4 len, const OraText* key, ub4 keylen,
                                    ub4 language, ub4 mode);
OCIAPI_EXPORT sword OCIStmtRelease(OCIStmt* stmt, OCIError* err, const OraText* key, ub4 keylen,
                                   ub4 mode);

// ---- OCI7 (logon and cursor data areas) ---------------------------------------------------------
OCIAPI_EXPORT sword olog(Lda_Def* lda, ub1* hda, OraText* uid, sword uidl, OraText* pwd, sword pwdl,
                         OraText* conn, sword connl, ub4 mode);
// OCI7 lengths are sword; hda is the raw bytes of a Hda_Def.
OCIAPI_EXPORT sword orlon(Lda_Def* lda, ub1* hda, OraText* uid, sword uidl, OraText* pwd,
                          sword pwdl, sword audit);
OCIAPI_EXPORT sword ologof(Lda_Def* lda);
OCIAPI_EXPORT sword oopen(Cda_Def* cda, Lda_Def* lda, OraText* dbn, sword dbnl, sword arsize,
                          OraText* uid, sword uidl);
// defer and lngflg are passed with the statement text to the parse.
OCIAPI_EXPORT sword oparse(Cda_Def* cda, OraText* sql, sb4 sqllen, sword defer, ub4 lngflg);
// Binds the placeholder name to the program variable progv of progvl bytes, with indicator, length
// and return-code pointers, and maxsiz and cursiz for arrays.
OCIAPI_EXPORT sword obndra(Cda_Def* cda, OraText* name, sword namel, ub1* progv, sword progvl,
                           sword ftype, sword scale, sb2* indp, ub2* alenp, ub2* arcode, ub4 maxsiz,
                           ub4* cursiz, OraText* fmt, sword fmtl, sword fmtt);
OCIAPI_EXPORT sword odefin(Cda_Def* cda, sword pos, ub1* buf, sword bufl, sword ftype, sword scale,
                           sb2* indp, OraText* fmt, sword fmtl, sword fmtt, ub2* rlen, ub2* rcode);
// Describes the select-list item at pos: its database size and type, name into cbuf, display size,
// precision, scale and nullability.
OCIAPI_EXPORT sword odescr(Cda_Def* cda, sword pos, sb4* dbsize, sb2* dbtype, sb1* cbuf, sb4* cbufl,
                           sb4* dsize, sb2* prec, sb2* scale, sb2* nullok);
OCIAPI_EXPORT sword oexec(Cda_Def* cda);
// Runs the statement iters times from row rowoff of the bound arrays.
OCIAPI_EXPORT sword oexn(Cda_Def* cda, sword iters, sword rowoff);
OCIAPI_EXPORT sword oexfet(Cda_Def* cda, ub4 nrows, sword cancel, sword exact);
OCIAPI_EXPORT sword ofen(Cda_Def* cda, sword nrows);
// Reads a long column at pos piece by piece from offset; retl receives the length returned.
OCIAPI_EXPORT sword oflng(Cda_Def* cda, sword pos, ub1* buf, sb4 bufl, sword dtype, ub4* retl,
                          sb4 offset);
OCIAPI_EXPORT sword oclose(Cda_Def* cda);
// ocom and orol commit and roll back; ocon and ocof turn autocommit on and off.
OCIAPI_EXPORT sword ocom(Lda_Def* lda);
OCIAPI_EXPORT sword orol(Lda_Def* lda);
OCIAPI_EXPORT sword ocon(Lda_Def* lda);
OCIAPI_EXPORT sword ocof(Lda_Def* lda);
OCIAPI_EXPORT sword obreak(Lda_Def* lda);
// Writes the message for rcode into buf, limited to bufsize.
OCIAPI_EXPORT sword oerhms(Lda_Def* lda, sb2 rcode, OraText* buf, sword bufsize);
// Describes the arguments of a stored procedure into parallel arrays whose capacity arrsiz gives.
OCIAPI_EXPORT sword odessp(Lda_Def* lda, OraText* objnam, size_t onlen, ub1* rsv1, size_t rsv1ln,
                           ub1* rsv2, size_t rsv2ln, ub2* ovrld, ub2* pos, ub2* level,
                           OraText** argnam, ub2* arnlen, ub2* dtype, ub1* defsup, ub1* mode,
                           ub4* dtsiz, sb2* prec, sb2* scale, ub1* radix, ub4* spare, ub4* arrsiz);
OCIAPI_EXPORT sword opinit(ub4 mode);

// Closes the block opened before the prototypes; the pointer types for every listed name follow,
// in C++ only.
OCIAPI_END_C

#ifdef __cplusplus
// Function-pointer types: OCIStmtExecute_t and so on, for every entry point of every list.
#define OCIAPI_DECLARE_POINTER_TYPE(name) using name##_t = decltype(&::name);
OCIAPI_OCI7_ENTRY_POINTS(OCIAPI_DECLARE_POINTER_TYPE)
OCIAPI_OCI7_OLOG_ENTRY_POINTS(OCIAPI_DECLARE_POINTER_TYPE)
OCIAPI_OCI7_OPINIT_ENTRY_POINTS(OCIAPI_DECLARE_POINTER_TYPE)
OCIAPI_OCI8_ENTRY_POINTS(OCIAPI_DECLARE_POINTER_TYPE)
OCIAPI_OCI81_ENTRY_POINTS(OCIAPI_DECLARE_POINTER_TYPE)
OCIAPI_OCI9_ENTRY_POINTS(OCIAPI_DECLARE_POINTER_TYPE)
OCIAPI_OCI92_ENTRY_POINTS(OCIAPI_DECLARE_POINTER_TYPE)
#undef OCIAPI_DECLARE_POINTER_TYPE
#endif
