/*
 * Keeps logged-on OCI service contexts for the glue library, calling entry points resolved once
 * from the client library in this library's directory. Get reuses an idle connection with the same
 * user, password and database, or logs on a new one. Release rolls back, marks the connection idle
 * and disconnects unique ones. Enlist records or clears the transaction pointer. Each of the three
 * holds the mutex while it walks connections_.
 */
#include "embedded/mts/mts_pool.h"

#include <dlfcn.h>

#include <algorithm>
#include <new>

#include "embedded/mts/oramts.h"

namespace oramts {

// The client entry points the pool calls, resolved from the library beside this one.
struct MtsPool::Client {
  OCIEnvCreate_t OCIEnvCreate = nullptr;
  OCIHandleAlloc_t OCIHandleAlloc = nullptr;
  OCIHandleFree_t OCIHandleFree = nullptr;
  OCILogon_t OCILogon = nullptr;
  OCILogoff_t OCILogoff = nullptr;
  OCITransRollback_t OCITransRollback = nullptr;
};

namespace {

// Locates the file holding OraMTSTransTest and returns its directory with a trailing slash. An
// empty result leaves bare names to the loader's search path.
std::string Directory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OraMTSTransTest), &info) == 0 || info.dli_fname == nullptr)
    return "";
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The client library already loaded from this directory (the one the client layer uses), else
// the full one.
void* OpenClient() {
  const std::string dir = Directory();
  // RTLD_NOLOAD returns a handle only for a library already loaded, so one the process loaded
  // earlier wins, in this order.
  for (const char* name : {"libociembedded.so", "libociembedded81.so", "libociembedded80.so"})
    if (void* h = dlopen((dir + name).c_str(), RTLD_NOW | RTLD_NOLOAD)) return h;
  return dlopen((dir + "libociembedded.so").c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

MtsPool& MtsPool::Instance() {
  // Never destroyed: connections may be released from exit handlers.
  alignas(MtsPool) static unsigned char storage[sizeof(MtsPool)];
  // Placement new into static storage means the destructor never runs.
  static MtsPool* instance = ::new (storage) MtsPool();
  return *instance;
}

const MtsPool::Client* MtsPool::LoadClient() {
  // Runs once. A missing library or any missing symbol caches null, and later calls do not retry.
  static const Client* client = []() -> const Client* {
    void* h = OpenClient();
    if (h == nullptr) return nullptr;
    static Client c;
#define ORAMTS_RESOLVE(name) c.name = reinterpret_cast<name##_t>(dlsym(h, #name));
    ORAMTS_RESOLVE(OCIEnvCreate)
    ORAMTS_RESOLVE(OCIHandleAlloc)
    ORAMTS_RESOLVE(OCIHandleFree)
    ORAMTS_RESOLVE(OCILogon)
    ORAMTS_RESOLVE(OCILogoff)
    ORAMTS_RESOLVE(OCITransRollback)
#undef ORAMTS_RESOLVE
    if (!c.OCIEnvCreate || !c.OCIHandleAlloc || !c.OCIHandleFree || !c.OCILogon || !c.OCILogoff ||
        !c.OCITransRollback)
      return nullptr;
    return &c;
  }();
  return client;
}

unsigned MtsPool::Connect(Connection& c) {
  const Client* client = LoadClient();
  if (client == nullptr) return ORAMTS_ERR_LOGON;
  // On failure, Disconnect frees the environment if it was created.
  if (client->OCIEnvCreate(&c.env, OCI_THREADED | OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0,
                           nullptr) != OCI_SUCCESS ||
      client->OCIHandleAlloc(c.env, reinterpret_cast<void**>(&c.err), OCI_HTYPE_ERROR, 0,
                             nullptr) != OCI_SUCCESS) {
    Disconnect(c);
    return 6012;  // OCI handle alloc error
  }
  auto t = [](const std::string& s) { return reinterpret_cast<const OraText*>(s.data()); };
  auto l = [](const std::string& s) { return static_cast<ub4>(s.size()); };
  const sword st = client->OCILogon(c.env, c.err, &c.svc, t(c.user), l(c.user), t(c.password),
                                    l(c.password), t(c.database), l(c.database));
  // SUCCESS_WITH_INFO counts as logged on. Clearing svc first keeps Disconnect from logging off a
  // session that never began.
  if (st != OCI_SUCCESS && st != OCI_SUCCESS_WITH_INFO) {
    c.svc = nullptr;
    Disconnect(c);
    return ORAMTS_ERR_LOGON;
  }
  return ORAMTS_ERR_NOERROR;
}

void MtsPool::Disconnect(Connection& c) {
  const Client* client = LoadClient();
  if (client == nullptr) return;
  if (c.svc) client->OCILogoff(c.svc, c.err);
  if (c.env) client->OCIHandleFree(c.env, OCI_HTYPE_ENV);
  // The cleared handles make a second Disconnect do nothing.
  c.env = nullptr;
  c.err = nullptr;
  c.svc = nullptr;
}

unsigned MtsPool::Get(const std::string& user, const std::string& password,
                      const std::string& database, bool unique, OCISvcCtx** svc, OCIEnv** env) {
  if (svc == nullptr) return ORAMTS_ERR_INVALIDARG;
  std::lock_guard lock(mutex_);
  auto idle = std::find_if(connections_.begin(), connections_.end(), [&](const Connection& c) {
    // Unique requests never share a connection, and unique connections are never handed out again.
    return !unique && !c.unique && !c.in_use && c.user == user && c.password == password &&
           c.database == database;
  });
  if (idle == connections_.end()) {
    Connection fresh{user, password, database, unique};
    // A failed logon returns its code and adds nothing to the pool.
    if (unsigned rc = Connect(fresh); rc != ORAMTS_ERR_NOERROR) return rc;
    connections_.push_back(fresh);
    idle = connections_.end() - 1;
  }
  idle->in_use = true;
  *svc = idle->svc;
  if (env) *env = idle->env;
  return ORAMTS_ERR_NOERROR;
}

unsigned MtsPool::Release(OCISvcCtx* svc) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(connections_.begin(), connections_.end(),
                         [&](const Connection& c) { return c.in_use && c.svc == svc; });
  if (it == connections_.end() || svc == nullptr) return ORAMTS_ERR_INVALIDSVC;
  it->in_use = false;
  it->transaction = nullptr;
  const Client* client = LoadClient();
  // What the borrower left open does not reach the next one.
  if (client) client->OCITransRollback(it->svc, it->err, OCI_DEFAULT);
  // A unique connection is closed and dropped rather than kept for reuse.
  if (it->unique) {
    Disconnect(*it);
    connections_.erase(it);
  }
  return ORAMTS_ERR_NOERROR;
}

unsigned MtsPool::Enlist(OCISvcCtx* svc, void* transaction) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(connections_.begin(), connections_.end(),
                         [&](const Connection& c) { return c.in_use && c.svc == svc; });
  if (it == connections_.end() || svc == nullptr) return ORAMTS_ERR_INVALIDSVC;
  // A non-null transaction enlists and null delists. Enlisting twice or delisting when not
  // enlisted is refused.
  if (transaction != nullptr && it->transaction != nullptr) return ORAMTS_ERR_ALREADYENLIST;
  if (transaction == nullptr && it->transaction == nullptr) return ORAMTS_ERR_NOTENLIST;
  it->transaction = transaction;
  return ORAMTS_ERR_NOERROR;
}

}  // namespace oramts
