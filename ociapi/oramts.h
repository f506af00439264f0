// Our declarations of the transaction-server glue library's five published entry points: get and
// release a pooled OCI8 service context, enlist it in a distributed transaction, and ask whether
// the caller runs inside one; their flags and result codes, and a function-pointer type per entry
// point (`OraMTSSvcGet_t`). The client layer resolves them by name beside the client library; the
// embedded stand-in defines them. Declarations only: the entry points are thread-safe.
#pragma once

#include "ociapi/oci_types.h"

#ifdef __cplusplus
#define ORAMTS_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define ORAMTS_EXPORT __attribute__((visibility("default")))
#endif

// Flags of OraMTSSvcGet.
#define ORAMTS_CFLG_ALLDEFAULT 0x00000000
#define ORAMTS_CFLG_NOIMPLICIT 0x00000001  // no implicit enlistment
#define ORAMTS_CFLG_UNIQUESRVR 0x00000002  // a connection of its own, never pooled

// Results (0 is success).
#define ORAMTS_ERR_NOERROR 0
#define ORAMTS_ERR_INVALIDSVC 1004
#define ORAMTS_ERR_LOGON 4002
#define ORAMTS_ERR_INVALIDARG 6001
#define ORAMTS_ERR_ALREADYENLIST 6007
#define ORAMTS_ERR_NOTENLIST 6008

// A connected service context for the account, from the pool or new; `env` receives its
// environment. Returns 0 or an ORAMTS_ERR_ number.
ORAMTS_EXPORT unsigned OraMTSSvcGet(OraText* user, OraText* password, OraText* database,
                                    OCISvcCtx** svc, OCIEnv** env, ub4 flags);
// Gives a service context of OraMTSSvcGet back: its open transaction is rolled back and the
// connection kept for the next request (or ended, for a unique server).
ORAMTS_EXPORT unsigned OraMTSSvcRel(OCISvcCtx* svc);
// Enlists the service context in the transaction `transaction` (null: leaves the one it is in).
ORAMTS_EXPORT unsigned OraMTSSvcEnlist(OCISvcCtx* svc, OCIError* err, void* transaction,
                                       unsigned flags);
ORAMTS_EXPORT unsigned OraMTSSvcEnlistEx(OCISvcCtx* svc, OCIError* err, void* transaction,
                                         unsigned flags, char* database);
// Whether the caller runs inside a distributed transaction.
ORAMTS_EXPORT int OraMTSTransTest(void);

#define ORAMTS_ENTRY_POINTS(X) \
  X(OraMTSSvcGet) X(OraMTSSvcRel) X(OraMTSSvcEnlist) X(OraMTSSvcEnlistEx) X(OraMTSTransTest)

#ifdef __cplusplus
#define ORAMTS_DECLARE_POINTER_TYPE(name) using name##_t = decltype(&::name);
ORAMTS_ENTRY_POINTS(ORAMTS_DECLARE_POINTER_TYPE)
#undef ORAMTS_DECLARE_POINTER_TYPE
#endif
