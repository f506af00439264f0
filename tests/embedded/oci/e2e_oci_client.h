// The end-to-end tests' view of libociembedded.so: the library loaded with dlopen and every entry
// point resolved with dlsym, as a client program does; a database made in a temporary directory;
// and a small logged-on connection with helpers to run statements and read errors.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "embedded/oci/diagnostics.h"
#include "ociapi/oci.h"
#include "tests/support/temp_dir.h"

namespace oci_e2e {

struct OciLibrary {
  explicit OciLibrary(const char* path) {
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
#define OCI_E2E_RESOLVE(name) name = reinterpret_cast<name##_t>(dlsym(handle, #name));
    OCIAPI_OCI7_ENTRY_POINTS(OCI_E2E_RESOLVE)
    OCIAPI_OCI7_OLOG_ENTRY_POINTS(OCI_E2E_RESOLVE)
    OCIAPI_OCI7_OPINIT_ENTRY_POINTS(OCI_E2E_RESOLVE)
    OCIAPI_OCI8_ENTRY_POINTS(OCI_E2E_RESOLVE)
    OCIAPI_OCI81_ENTRY_POINTS(OCI_E2E_RESOLVE)
    OCIAPI_OCI9_ENTRY_POINTS(OCI_E2E_RESOLVE)
    OCIAPI_OCI92_ENTRY_POINTS(OCI_E2E_RESOLVE)
#undef OCI_E2E_RESOLVE
    create_database =
        Resolve<decltype(&ociembedded_create_database)>("ociembedded_create_database");
    set_statement_log =
        Resolve<decltype(&ociembedded_set_statement_log)>("ociembedded_set_statement_log");
    statement_log = Resolve<decltype(&ociembedded_statement_log)>("ociembedded_statement_log");
    clear_statement_log =
        Resolve<decltype(&ociembedded_clear_statement_log)>("ociembedded_clear_statement_log");
    call_count = Resolve<decltype(&ociembedded_call_count)>("ociembedded_call_count");
    kill_session = Resolve<decltype(&ociembedded_kill_session)>("ociembedded_kill_session");
    set_server_version =
        Resolve<decltype(&ociembedded_set_server_version)>("ociembedded_set_server_version");
    set_password_lifetime =
        Resolve<decltype(&ociembedded_set_password_lifetime)>("ociembedded_set_password_lifetime");
  }
  template <typename F>
  F Resolve(const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  bool Has(const char* name) const { return dlsym(handle, name) != nullptr; }

  void* handle = nullptr;
#define OCI_E2E_MEMBER(name) name##_t name = nullptr;
  OCIAPI_OCI7_ENTRY_POINTS(OCI_E2E_MEMBER)
  OCIAPI_OCI7_OLOG_ENTRY_POINTS(OCI_E2E_MEMBER)
  OCIAPI_OCI7_OPINIT_ENTRY_POINTS(OCI_E2E_MEMBER)
  OCIAPI_OCI8_ENTRY_POINTS(OCI_E2E_MEMBER)
  OCIAPI_OCI81_ENTRY_POINTS(OCI_E2E_MEMBER)
  OCIAPI_OCI9_ENTRY_POINTS(OCI_E2E_MEMBER)
  OCIAPI_OCI92_ENTRY_POINTS(OCI_E2E_MEMBER)
#undef OCI_E2E_MEMBER
  decltype(&ociembedded_create_database) create_database = nullptr;
  decltype(&ociembedded_set_statement_log) set_statement_log = nullptr;
  decltype(&ociembedded_statement_log) statement_log = nullptr;
  decltype(&ociembedded_clear_statement_log) clear_statement_log = nullptr;
  decltype(&ociembedded_call_count) call_count = nullptr;
  decltype(&ociembedded_kill_session) kill_session = nullptr;
  decltype(&ociembedded_set_server_version) set_server_version = nullptr;
  decltype(&ociembedded_set_password_lifetime) set_password_lifetime = nullptr;
};

// The library under test, loaded once per process.
OciLibrary& Oci();

inline const OraText* T(const std::string& s) {
  return reinterpret_cast<const OraText*>(s.c_str());
}
inline ub4 L(const std::string& s) { return static_cast<ub4>(s.size()); }

// An environment with one error handle; freed (with everything under it) at the end.
class Environment {
 public:
  Environment();
  ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  OCIEnv* env = nullptr;
  OCIError* err = nullptr;

  // "ORA-nnnnn: text" of record `n` of the error handle, or "" when there is none.
  std::string ErrorText(ub4 n = 1) const;
  sb4 ErrorCode(ub4 n = 1) const;
  template <typename H>
  H* Alloc(ub4 type) {
    void* h = nullptr;
    EXPECT_EQ(Oci().OCIHandleAlloc(env, &h, type, 0, nullptr), OCI_SUCCESS);
    return static_cast<H*>(h);
  }
};

// A connection made the way the client layer makes it: attach, set the handles, begin.
class Session : public Environment {
 public:
  OCISvcCtx* svc = nullptr;
  OCIServer* srv = nullptr;
  OCISession* ses = nullptr;

  Session();
  sword Attach(const std::string& db);
  sword Begin(const std::string& user, const std::string& password, ub4 mode = OCI_DEFAULT,
              ub4 credt = OCI_CRED_RDBMS);
  sword End();

  // Prepares and executes `sql` on a fresh statement handle; returns the status.
  sword Exec(const std::string& sql, ub4 mode = OCI_DEFAULT);
  // Exec that must succeed.
  void Run(const std::string& sql);
  // The first column of the first row of a query, as text ("<null>" for NULL).
  std::string Scalar(const std::string& sql);
  OCIStmt* Prepare(const std::string& sql);
  void Free(OCIStmt* stmt);
};

// A fresh database with administrator ADMIN/admin in a temporary data directory; `Name()` is its
// connect text.
class DatabaseFixture : public ::testing::Test {
 protected:
  DatabaseFixture();
  std::string Name() const { return path_; }
  // A session logged on as ADMIN.
  std::unique_ptr<Session> Admin();
  std::unique_ptr<Session> LogOn(const std::string& user, const std::string& password);

 private:
  testing_support::TempDir dir_;
  testing_support::ScopedEnv data_dir_;
  std::string path_;
};

}  // namespace oci_e2e
