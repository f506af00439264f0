// MtsPool: the connections the glue library hands out — OCI8 service contexts of the client library
// loaded beside it (the same instance the client layer uses), kept after release and handed out
// again to the next request for the same account and database. Thread-safe.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "ociapi/oci_functions.h"

namespace oramts {

class MtsPool {
 public:
  static MtsPool& Instance();

  unsigned Get(const std::string& user, const std::string& password, const std::string& database,
               bool unique, OCISvcCtx** svc, OCIEnv** env);
  unsigned Release(OCISvcCtx* svc);
  unsigned Enlist(OCISvcCtx* svc, void* transaction);

 private:
  struct Connection {
    std::string user, password, database;
    bool unique = false;
    bool in_use = false;
    void* transaction = nullptr;
    OCIEnv* env = nullptr;
    OCIError* err = nullptr;
    OCISvcCtx* svc = nullptr;
  };
  struct Client;
  const Client* LoadClient();
  unsigned Connect(Connection& c);
  void Disconnect(Connection& c);

  std::mutex mutex_;
  std::vector<Connection> connections_;
};

}  // namespace oramts
