// SvcCtxHandle (OCI_HTYPE_SVCCTX): names the server and the user session a call runs on, and keeps
// the statement cache of OCIStmtPrepare2/OCIStmtRelease (statements kept by key or text, most
// recently released last). Used by one call at a time under its connection's mutex.
#pragma once

#include <deque>
#include <string>

#include "embedded/oci/handle.h"

namespace ociembedded::oci {

class StmtHandle;

class SvcCtxHandle : public Handle {
 public:
  static constexpr ub4 kType = OCI_HTYPE_SVCCTX;
  explicit SvcCtxHandle(Handle* parent) : Handle(kType, parent) {}

  const void* server = nullptr;   // OCIServer* as set by the client; validated on use
  const void* session = nullptr;  // OCISession*
  ub4 stmt_cache_size = 20;

  struct CachedStatement {
    std::string key;
    StmtHandle* statement;
  };
  std::deque<CachedStatement> cache;
};

}  // namespace ociembedded::oci
