// The exported entry points: argument checks, then the pool.
#include "embedded/mts/oramts.h"

#include "embedded/mts/mts_pool.h"

using oramts::MtsPool;

namespace {

// Maps a null text argument to an empty string, so the pool is always handed a string rather than
// a null pointer.
std::string Text(const OraText* t) { return t ? reinterpret_cast<const char*>(t) : ""; }

}  // namespace

unsigned OraMTSSvcGet(OraText* user, OraText* password, OraText* database, OCISvcCtx** svc,
                      OCIEnv** env, ub4 flags) {
  // Only the unique-server bit of `flags` is read; every other bit is ignored.
  return MtsPool::Instance().Get(Text(user), Text(password), Text(database),
                                 (flags & ORAMTS_CFLG_UNIQUESRVR) != 0, svc, env);
}

unsigned OraMTSSvcRel(OCISvcCtx* svc) { return MtsPool::Instance().Release(svc); }

unsigned OraMTSSvcEnlist(OCISvcCtx* svc, OCIError* err, void* transaction, unsigned) {
  // A null error handle is refused before the pool is consulted; the trailing flags argument is
  // never read.
  if (err == nullptr) return ORAMTS_ERR_INVALIDARG;
  return MtsPool::Instance().Enlist(svc, transaction);
}

unsigned OraMTSSvcEnlistEx(OCISvcCtx* svc, OCIError* err, void* transaction, unsigned flags,
                           char*) {
  return OraMTSSvcEnlist(svc, err, transaction, flags);
}

int OraMTSTransTest(void) { return 0; }
