// Environment, handle and descriptor allocation, and OCIErrorGet.
#include <cstring>

#include "embedded/oci/lob_locator.h"
#include "embedded/oci/api_support.h"
#include "embedded/oci/datetime_descriptor.h"
#include "embedded/oci/rowid_descriptor.h"
#include "embedded/oci/server_handle.h"
#include "embedded/oci/service_context_handle.h"
#include "embedded/oci/statement_handle.h"
#include "embedded/oci/user_session_handle.h"

using namespace ociembedded;
using namespace ociembedded::oci;

namespace {

EnvHandle* NewEnvironment(ub4 mode) {
  // Environments are registered like any other handle and keep their mode for child environments
  // allocated later.
  return HandleRegistry::Instance().Adopt(std::make_unique<EnvHandle>(mode));
}

// Handle types with behaviour get their own class, and the other listed types become a PlainHandle
// that records only its type. Any unknown type yields null so the caller can refuse it.
std::unique_ptr<Handle> MakeHandle(ub4 type, Handle* parent) {
  switch (type) {
    case OCI_HTYPE_ERROR:
      return std::make_unique<ErrorHandle>(parent);
    case OCI_HTYPE_SVCCTX:
      return std::make_unique<SvcCtxHandle>(parent);
    case OCI_HTYPE_STMT:
      return std::make_unique<StmtHandle>(parent);
    case OCI_HTYPE_SERVER:
      return std::make_unique<ServerHandle>(parent);
    case OCI_HTYPE_SESSION:
      return std::make_unique<UserSessionHandle>(parent);
    case OCI_HTYPE_DESCRIBE:
    case OCI_HTYPE_TRANS:
    case OCI_HTYPE_COMPLEXOBJECT:
    case OCI_HTYPE_SECURITY:
    case OCI_HTYPE_SUBSCRIPTION:
    case OCI_HTYPE_DIRPATH_CTX:
    case OCI_HTYPE_DIRPATH_COLUMN_ARRAY:
    case OCI_HTYPE_DIRPATH_STREAM:
    case OCI_HTYPE_PROC:
    case OCI_HTYPE_CPOOL:
    case OCI_HTYPE_SPOOL:
    case OCI_HTYPE_ADMIN:
    case OCI_HTYPE_EVENT:
      return std::make_unique<PlainHandle>(type, parent);
    default:
      return nullptr;
  }
}

// Descriptors follow the same pattern; LOB and file locators share one class, distinguished by
// type.
std::unique_ptr<Handle> MakeDescriptor(ub4 type, Handle* parent) {
  switch (type) {
    case OCI_DTYPE_ROWID:
      return std::make_unique<RowidDescriptor>(parent);
    case OCI_DTYPE_LOB:
    case OCI_DTYPE_FILE:
      return std::make_unique<LobLocator>(type, parent);
    case OCI_DTYPE_SNAP:
    case OCI_DTYPE_RSET:
    case OCI_DTYPE_COMPLEXOBJECTCOMP:
    case OCI_DTYPE_INTERVAL_YM:
    case OCI_DTYPE_INTERVAL_DS:
    case OCI_DTYPE_DATE:
    case OCI_DTYPE_TIME:
    case OCI_DTYPE_TIME_TZ:
      return std::make_unique<PlainHandle>(type, parent);
    case OCI_DTYPE_TIMESTAMP:
    case OCI_DTYPE_TIMESTAMP_TZ:
    case OCI_DTYPE_TIMESTAMP_LTZ:
      return std::make_unique<DateTimeDescriptor>(type, parent);
    default:
      return nullptr;
  }
}

// Client-requested extra memory is not supported beyond a null answer.
void NoUserMemory(size_t xtramem, void** usrmem) {
  (void)xtramem;
  // Only the output pointer is cleared; no extra memory is ever allocated.
  if (usrmem != nullptr) *usrmem = nullptr;
}

// A statement kept in a service context's cache is forgotten there before it is freed.
void ForgetCachedStatement(Handle* h) {
  // Only statements whose parent is a service context can be in that context's cache; any other
  // handle skips the search.
  if (h->Type() != OCI_HTYPE_STMT || h->Parent() == nullptr ||
      h->Parent()->Type() != OCI_HTYPE_SVCCTX)
    return;
  auto& cache = static_cast<SvcCtxHandle*>(h->Parent())->cache;
  // Entries are matched by pointer; the first match is erased and the search stops.
  for (auto it = cache.begin(); it != cache.end(); ++it)
    if (it->statement == static_cast<StmtHandle*>(h)) {
      cache.erase(it);
      return;
    }
}

}  // namespace

extern "C" {

// The allocator callbacks and the context pointer are ignored; `mode` is kept on the new
// environment.
OCIAPI_EXPORT sword OCIEnvCreate(OCIEnv** envp, ub4 mode, void*, OCIMallocFn, OCIReallocFn,
                                 OCIFreeFn, size_t xtramem, void** usrmem) {
  OCIEMBEDDED_COUNT_CALL("OCIEnvCreate");
  if (envp == nullptr) return OCI_INVALID_HANDLE;
  *envp = reinterpret_cast<OCIEnv*>(ClientPointer(NewEnvironment(mode)));
  NoUserMemory(xtramem, usrmem);
  return OCI_SUCCESS;
}

OCIAPI_EXPORT sword OCIEnvInit(OCIEnv** envp, ub4 mode, size_t xtramem, void** usrmem) {
  OCIEMBEDDED_COUNT_CALL("OCIEnvInit");
  if (envp == nullptr) return OCI_INVALID_HANDLE;
  *envp = reinterpret_cast<OCIEnv*>(ClientPointer(NewEnvironment(mode)));
  NoUserMemory(xtramem, usrmem);
  return OCI_SUCCESS;
}

// There is no global state to set up, so this always succeeds.
OCIAPI_EXPORT sword OCIInitialize(ub4, void*, OCIMallocFn, OCIReallocFn, OCIFreeFn) {
  OCIEMBEDDED_COUNT_CALL("OCIInitialize");
  return OCI_SUCCESS;
}

OCIAPI_EXPORT sword OCIHandleAlloc(const void* parent, void** hndlp, ub4 type, size_t xtramem,
                                   void** usrmem) {
  OCIEMBEDDED_COUNT_CALL("OCIHandleAlloc");
  // The parent must be an environment; a request for an environment makes a new one with the
  // parent's mode.
  auto* env = Lookup<EnvHandle>(parent);
  if (env == nullptr || hndlp == nullptr) return OCI_INVALID_HANDLE;
  if (type == OCI_HTYPE_ENV) {
    *hndlp = ClientPointer(NewEnvironment(env->Mode()));
    return OCI_SUCCESS;
  }
  std::unique_ptr<Handle> h = MakeHandle(type, env);
  if (!h) {
    // An unknown handle type is recorded on the environment's own stack, which OCIErrorGet reads
    // with OCI_HTYPE_ENV.
    env->Errors().Set(24315, "illegal attribute type");
    return OCI_ERROR;
  }
  *hndlp = ClientPointer(HandleRegistry::Instance().Adopt(std::move(h)));
  NoUserMemory(xtramem, usrmem);
  return OCI_SUCCESS;
}

OCIAPI_EXPORT sword OCIHandleFree(void* hndl, ub4 type) {
  OCIEMBEDDED_COUNT_CALL("OCIHandleFree");
  Handle* h = HandleRegistry::Instance().Find(hndl, type);
  // Bind and define handles cannot be freed this way and are refused as invalid.
  if (h == nullptr || type == OCI_HTYPE_BIND || type == OCI_HTYPE_DEFINE) return OCI_INVALID_HANDLE;
  // The cache entry is removed before Free, so the service context never keeps a pointer to a
  // freed statement.
  ForgetCachedStatement(h);
  HandleRegistry::Instance().Free(h);
  return OCI_SUCCESS;
}

OCIAPI_EXPORT sword OCIDescriptorAlloc(const void* parent_env, void** descp, ub4 type,
                                       size_t xtramem, void** usrmem) {
  OCIEMBEDDED_COUNT_CALL("OCIDescriptorAlloc");
  auto* env = Lookup<EnvHandle>(parent_env);
  if (env == nullptr || descp == nullptr) return OCI_INVALID_HANDLE;
  std::unique_ptr<Handle> d = MakeDescriptor(type, env);
  // An unknown descriptor type is an invalid handle with no error record, unlike the error that
  // OCIHandleAlloc records.
  if (!d) return OCI_INVALID_HANDLE;
  *descp = ClientPointer(HandleRegistry::Instance().Adopt(std::move(d)));
  NoUserMemory(xtramem, usrmem);
  return OCI_SUCCESS;
}

OCIAPI_EXPORT sword OCIDescriptorFree(void* desc, ub4 type) {
  OCIEMBEDDED_COUNT_CALL("OCIDescriptorFree");
  Handle* d = HandleRegistry::Instance().Find(desc, type);
  if (d == nullptr) return OCI_INVALID_HANDLE;
  // Parameter descriptors belong to their statement; freeing one is allowed and harmless.
  if (type == OCI_DTYPE_PARAM) return OCI_SUCCESS;
  HandleRegistry::Instance().Free(d);
  return OCI_SUCCESS;
}

OCIAPI_EXPORT sword OCIErrorGet(void* hndl, ub4 recordno, OraText* sqlstate, sb4* errcode,
                                OraText* buf, ub4 bufsize, ub4 htype) {
  OCIEMBEDDED_COUNT_CALL("OCIErrorGet");
  ErrorStack* errors = nullptr;
  if (htype == OCI_HTYPE_ERROR) {
    errors = ErrorsOf(hndl);
  } else if (htype == OCI_HTYPE_ENV) {
    if (auto* env = Lookup<EnvHandle>(hndl)) errors = &env->Errors();
  }
  if (errors == nullptr) return OCI_INVALID_HANDLE;
  const auto& records = errors->Records();
  // Records are numbered from 1. Record 1 is the first stored, and 0 or any number past the end
  // gives OCI_NO_DATA.
  if (recordno == 0 || recordno > records.size()) return OCI_NO_DATA;
  const auto& record = records[recordno - 1];
  if (errcode != nullptr) *errcode = record.code;
  // SQLSTATE is always the generic "HY000", written with its terminator in 6 bytes.
  if (sqlstate != nullptr) CopyOut("HY000", sqlstate, 6);
  // The message text is copied out within `bufsize`.
  CopyOut(record.text, buf, bufsize);
  return OCI_SUCCESS;
}

}  // extern "C"
