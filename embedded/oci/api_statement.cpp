// Statements: prepare (with the statement cache), bind, define, execute, fetch, describe.
#include "embedded/oci/api_support.h"
#include "embedded/oci/service_context_handle.h"
#include "embedded/oci/statement_handle.h"

using namespace ociembedded;
using namespace ociembedded::oci;

namespace {

// Builds the statement cache key: "K:" plus the client's tag when a non-empty tag is given,
// otherwise "T:" plus the SQL text. The prefixes keep a tag and a text with equal characters from
// matching. For example, tag "q1" gives "K:q1", and no tag with SQL "select 1 from dual" gives
// "T:select 1 from dual".
std::string CacheKey(const OraText* key, ub4 keylen, const std::string& sql) {
  return key != nullptr && keylen > 0 ? "K:" + TextArg(key, keylen) : "T:" + sql;
}

// The negative-size check runs before any field is written, so a refused call leaves t unchanged.
// The skips are reset to one element's stride: value 0, indicators sizeof(sb2), lengths and codes
// sizeof(ub2). An ArrayOfStruct call therefore has to come after the bind or define it adjusts.
void FillBuffers(ClientBuffers& t, void* value, sb4 value_size, ub2 dty, void* ind, ub2* len, ub2* rcode,
                 ub4 mode) {
  // Checked here, not at execute: a bad size would otherwise pass as NULL or an empty value.
  if (value_size < 0) throw OraError(1459, "invalid length for variable character string");
  t.value = value;
  t.value_size = value_size;
  t.dty = dty;
  t.indicators = ind;
  t.lengths = len;
  t.rcodes = rcode;
  t.mode = mode;
  t.value_skip = 0;
  t.indicator_skip = sizeof(sb2);
  t.length_skip = sizeof(ub2);
  t.rcode_skip = sizeof(ub2);
}

// Runs a call of a statement under the mutex of the connection it last executed on.
template <typename Body>
sword UnderStatementConnection(StmtHandle& stmt, ErrorStack& errors, Body&& body) {
  return Guarded(errors, [&] {
    std::shared_ptr<Connection> connection = stmt.CurrentConnection();
    // A statement with no current connection fails with ORA-01001 when Orphaned reports true and
    // with ORA-01002 otherwise. Both checks come before the lock, so a fetch before any execute
    // never takes a mutex.
    if (!connection && stmt.Orphaned()) throw OraError(1001, "invalid cursor");
    if (!connection) throw OraError(1002, "fetch out of sequence");
    std::lock_guard lock(connection->Mutex());
    return body();
  });
}

}  // namespace

extern "C" {

// Re-prepares an existing statement handle; the two trailing arguments are ignored. A null sql
// fails with ORA-01009, and len is passed to TextArg as the byte count.
OCIAPI_EXPORT sword OCIStmtPrepare(OCIStmt* stmt, OCIError* err, const OraText* sql, ub4 len, ub4,
                                   ub4) {
  OCIEMBEDDED_COUNT_CALL("OCIStmtPrepare");
  auto* statement = Lookup<StmtHandle>(stmt);
  ErrorStack* errors = ErrorsOf(err);
  if (statement == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    if (sql == nullptr) throw OraError(1009, "missing mandatory parameter");
    statement->Prepare(TextArg(sql, len));
    return OCI_SUCCESS;
  });
}

// ConnectionOf runs first only to require a logged-on session (ORA-01012). The cache is searched
// from its newest entry, so among equal keys the most recently released statement is handed out. A
// hit is removed from the cache and Reuse'd. On a miss, empty text (null sql or zero length) fails
// with ORA-24431. Otherwise a new registry-owned statement is prepared with the context as its
// parent.
OCIAPI_EXPORT sword OCIStmtPrepare2(OCISvcCtx* svc, OCIStmt** stmt, OCIError* err,
                                    const OraText* sql, ub4 len, const OraText* key, ub4 keylen,
                                    ub4, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCIStmtPrepare2");
  auto* context = Lookup<SvcCtxHandle>(svc);
  ErrorStack* errors = ErrorsOf(err);
  if (context == nullptr || errors == nullptr || stmt == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    ConnectionOf(*context);
    std::string text = TextArg(sql, sql ? len : 0);
    std::string cache_key = CacheKey(key, keylen, text);
    auto& cache = context->cache;
    for (auto it = cache.rbegin(); it != cache.rend(); ++it) {
      if (it->key != cache_key) continue;
      StmtHandle* cached = it->statement;
      // std::next(it).base() yields the forward iterator of the same element, which is the form
      // erase needs.
      cache.erase(std::next(it).base());
      cached->in_cache = false;
      cached->Reuse();
      *stmt = reinterpret_cast<OCIStmt*>(ClientPointer(cached));
      return OCI_SUCCESS;
    }
    if (text.empty()) throw OraError(24431, "Statement does not exist in the cache");
    auto* fresh = HandleRegistry::Instance().Adopt(std::make_unique<StmtHandle>(context));
    fresh->Prepare(text);
    // The key is kept so that OCIStmtRelease can file the statement under it.
    fresh->cache_key = cache_key;
    *stmt = reinterpret_cast<OCIStmt*>(ClientPointer(fresh));
    return OCI_SUCCESS;
  });
}

// Either frees the statement or parks it in its parent service context's cache. It frees when the
// parent is not a service context, when the cache size is 0, or when OCI_STRLS_CACHE_DELETE is
// set. A statement already in the cache returns OCI_INVALID_HANDLE, so it cannot be filed twice.
OCIAPI_EXPORT sword OCIStmtRelease(OCIStmt* stmt, OCIError* err, const OraText* key, ub4 keylen,
                                   ub4 mode) {
  OCIEMBEDDED_COUNT_CALL("OCIStmtRelease");
  auto* statement = Lookup<StmtHandle>(stmt);
  ErrorStack* errors = ErrorsOf(err);
  if (statement == nullptr || errors == nullptr || statement->in_cache) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    Handle* parent = statement->Parent();
    auto* context =
        parent && parent->Type() == OCI_HTYPE_SVCCTX ? static_cast<SvcCtxHandle*>(parent) : nullptr;
    auto& registry = HandleRegistry::Instance();
    if (context == nullptr || context->stmt_cache_size == 0 || (mode & OCI_STRLS_CACHE_DELETE)) {
      registry.Free(statement);
      return OCI_SUCCESS;
    }
    // A tag given at release replaces the key from prepare; CacheKey ignores its text argument
    // whenever a tag is present.
    if (key != nullptr && keylen > 0) statement->cache_key = CacheKey(key, keylen, "");
    statement->CloseCursor();
    statement->in_cache = true;
    context->cache.push_back({statement->cache_key, statement});
    // The cache is trimmed from its front, oldest first. With size 2 and entries A and B,
    // releasing C pushes C and frees A, leaving B and C.
    while (context->cache.size() > context->stmt_cache_size) {
      StmtHandle* oldest = context->cache.front().statement;
      context->cache.pop_front();
      registry.Free(oldest);
    }
    return OCI_SUCCESS;
  });
}

// *bind may be null or unknown; Lookup then yields nullptr and BindByName decides what to do with
// it. The handle address the client sees is written back only on success. maxarr_len and curelep
// are stored as given.
OCIAPI_EXPORT sword OCIBindByName(OCIStmt* stmt, OCIBind** bind, OCIError* err, const OraText* name,
                                  sb4 namelen, void* value, sb4 value_size, ub2 dty, void* ind,
                                  ub2* alen, ub2* rcode, ub4 maxarr_len, ub4* curelep, ub4 mode) {
  OCIEMBEDDED_COUNT_CALL("OCIBindByName");
  auto* statement = Lookup<StmtHandle>(stmt);
  ErrorStack* errors = ErrorsOf(err);
  if (statement == nullptr || errors == nullptr || bind == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    BindHandle* b = statement->BindByName(Lookup<BindHandle>(*bind), TextArg(name, namelen));
    FillBuffers(*b, value, value_size, dty, ind, alen, rcode, mode);
    b->max_elements = maxarr_len;
    b->current_elements = curelep;
    *bind = reinterpret_cast<OCIBind*>(ClientPointer(b));
    return OCI_SUCCESS;
  });
}

// Works like OCIBindByName, but the bind is selected by position instead of by name.
OCIAPI_EXPORT sword OCIBindByPos(OCIStmt* stmt, OCIBind** bind, OCIError* err, ub4 position,
                                 void* value, sb4 value_size, ub2 dty, void* ind, ub2* alen,
                                 ub2* rcode, ub4 maxarr_len, ub4* curelep, ub4 mode) {
  OCIEMBEDDED_COUNT_CALL("OCIBindByPos");
  auto* statement = Lookup<StmtHandle>(stmt);
  ErrorStack* errors = ErrorsOf(err);
  if (statement == nullptr || errors == nullptr || bind == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    BindHandle* b = statement->BindByPosition(Lookup<BindHandle>(*bind), position);
    FillBuffers(*b, value, value_size, dty, ind, alen, rcode, mode);
    b->max_elements = maxarr_len;
    b->current_elements = curelep;
    *bind = reinterpret_cast<OCIBind*>(ClientPointer(b));
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCIBindArrayOfStruct(OCIBind* bind, OCIError* err, ub4 value_skip, ub4 ind_skip,
                                         ub4 alen_skip, ub4 rcode_skip) {
  OCIEMBEDDED_COUNT_CALL("OCIBindArrayOfStruct");
  auto* b = Lookup<BindHandle>(bind);
  ErrorStack* errors = ErrorsOf(err);
  if (b == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  // This call does not use Guarded, so the error records are cleared here directly.
  errors->Clear();
  b->value_skip = value_skip;
  b->indicator_skip = ind_skip;
  b->length_skip = alen_skip;
  b->rcode_skip = rcode_skip;
  return OCI_SUCCESS;
}

OCIAPI_EXPORT sword OCIDefineByPos(OCIStmt* stmt, OCIDefine** def, OCIError* err, ub4 position,
                                   void* value, sb4 value_size, ub2 dty, void* ind, ub2* rlen,
                                   ub2* rcode, ub4 mode) {
  OCIEMBEDDED_COUNT_CALL("OCIDefineByPos");
  auto* statement = Lookup<StmtHandle>(stmt);
  ErrorStack* errors = ErrorsOf(err);
  if (statement == nullptr || errors == nullptr || def == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    // Only a dynamic define gets its buffers later, from its callback.
    if (value == nullptr && !(mode & OCI_DYNAMIC_FETCH))
      throw OraError(1009, "missing mandatory parameter");
    DefineHandle* d = statement->DefineAt(Lookup<DefineHandle>(*def), position);
    FillBuffers(*d, value, value_size, dty, ind, rlen, rcode, mode);
    // Redefining drops a callback registered earlier, so OCIDefineDynamic has to be called after
    // OCIDefineByPos.
    d->callback = nullptr;
    d->callback_context = nullptr;
    *def = reinterpret_cast<OCIDefine*>(ClientPointer(d));
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCIDefineArrayOfStruct(OCIDefine* def, OCIError* err, ub4 value_skip,
                                           ub4 ind_skip, ub4 rlen_skip, ub4 rcode_skip) {
  OCIEMBEDDED_COUNT_CALL("OCIDefineArrayOfStruct");
  auto* d = Lookup<DefineHandle>(def);
  ErrorStack* errors = ErrorsOf(err);
  if (d == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  errors->Clear();
  d->value_skip = value_skip;
  d->indicator_skip = ind_skip;
  d->length_skip = rlen_skip;
  d->rcode_skip = rcode_skip;
  return OCI_SUCCESS;
}

OCIAPI_EXPORT sword OCIDefineDynamic(OCIDefine* def, OCIError* err, void* ctx,
                                     OCICallbackDefine cb) {
  OCIEMBEDDED_COUNT_CALL("OCIDefineDynamic");
  auto* d = Lookup<DefineHandle>(def);
  ErrorStack* errors = ErrorsOf(err);
  if (d == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  // Replaces any earlier callback and context; like the ArrayOfStruct calls, it clears the error
  // records without Guarded.
  errors->Clear();
  d->callback = cb;
  d->callback_context = ctx;
  return OCI_SUCCESS;
}

// Uses the connection of the service context passed in, holding that connection's mutex for the
// whole execute. Execute also receives the error stack, so it can record diagnostics while
// choosing its own status.
OCIAPI_EXPORT sword OCIStmtExecute(OCISvcCtx* svc, OCIStmt* stmt, OCIError* err, ub4 iters,
                                   ub4 rowoff, const OCISnapshot*, OCISnapshot*, ub4 mode) {
  OCIEMBEDDED_COUNT_CALL("OCIStmtExecute");
  auto* context = Lookup<SvcCtxHandle>(svc);
  auto* statement = Lookup<StmtHandle>(stmt);
  ErrorStack* errors = ErrorsOf(err);
  if (context == nullptr || statement == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    auto connection = ConnectionOf(*context);
    std::lock_guard lock(connection->Mutex());
    return statement->Execute(connection, iters, rowoff, mode, *errors);
  });
}

// The trailing mode is ignored. The lock taken is that of the connection the statement last
// executed on, not of any service context.
OCIAPI_EXPORT sword OCIStmtFetch(OCIStmt* stmt, OCIError* err, ub4 nrows, ub2 orientation, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCIStmtFetch");
  auto* statement = Lookup<StmtHandle>(stmt);
  ErrorStack* errors = ErrorsOf(err);
  if (statement == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return UnderStatementConnection(*statement, *errors,
                                  [&] { return statement->Fetch(nrows, orientation, *errors); });
}

OCIAPI_EXPORT sword OCIStmtFetch2(OCIStmt* stmt, OCIError* err, ub4 nrows, ub2 orientation,
                                  sb4 offset, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCIStmtFetch2");
  auto* statement = Lookup<StmtHandle>(stmt);
  ErrorStack* errors = ErrorsOf(err);
  if (statement == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return UnderStatementConnection(*statement, *errors, [&] {
    // A nonzero offset is accepted only with OCI_FETCH_NEXT, and even then it is not passed on.
    // Any other orientation must come with offset 0.
    if (offset != 0 && orientation != OCI_FETCH_NEXT) throw OraError(3001, "unimplemented feature");
    return statement->Fetch(nrows, orientation, *errors);
  });
}

// Only statement handles are described. For any other htype, a handle the registry knows gets
// ORA-03001, and an unknown one gets OCI_INVALID_HANDLE. pos goes to Param unchanged, and any
// OraError it throws is recorded by Guarded.
OCIAPI_EXPORT sword OCIParamGet(const void* hndl, ub4 htype, OCIError* err, void** param, ub4 pos) {
  OCIEMBEDDED_COUNT_CALL("OCIParamGet");
  ErrorStack* errors = ErrorsOf(err);
  if (errors == nullptr || param == nullptr) return OCI_INVALID_HANDLE;
  if (htype != OCI_HTYPE_STMT) {
    if (HandleRegistry::Instance().Find(hndl, htype) == nullptr) return OCI_INVALID_HANDLE;
    return Unimplemented(err);
  }
  auto* statement = Lookup<StmtHandle>(hndl);
  if (statement == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    *param = ClientPointer(statement->Param(pos));
    return OCI_SUCCESS;
  });
}

}  // extern "C"
