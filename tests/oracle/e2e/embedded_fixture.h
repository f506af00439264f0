// Sessions against the embedded client library, loaded through the loader like a real client.
// Each test gets a fresh database file (administrator SYSTEM/manager, and SCOTT/tiger), its own
// registry store, and a clean loader state. Raw statements go through the resolved entry points on
// the session's own handles; the library's diagnostics are reached through the already loaded
// library (the one OCIDLL names).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/core/process.h"
#include "oracle/client/client_library.h"
#include "oracle/client/oci_entry_points.h"
#include "oracle/client/oracle_warnings.h"
#include "oracle/session/session.h"
#include "tests/support/temp_dir.h"

class EmbeddedSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetLoader();
    SetOCIDLL(OCI_EMBEDDED_LIBRARY);
    LoadClientLibrary();
    database_ = dir_.File("test.db");
    ASSERT_EQ(Diagnostic<int (*)(const char*, const char*, const char*)>(
                  "ociembedded_create_database")(database_.c_str(), "SYSTEM", "manager"),
              0);
    TOracleSession admin(nullptr);
    Connect(admin, "SYSTEM", "manager");
    Exec(admin, "CREATE USER scott IDENTIFIED BY tiger");
    Exec(admin, "GRANT CONNECT, RESOURCE TO scott");
    admin.LogOff();
  }
  void TearDown() override {
    if (ClientLibraryLoaded()) {
      Diagnostic<void (*)(int)>("ociembedded_set_statement_log")(0);
      Diagnostic<void (*)(const char*)>("ociembedded_set_server_version")(nullptr);
    }
    ResetLoader();
    std::filesystem::current_path(cwd_);
  }

  static void ResetLoader() {
    UnloadClientLibrary();
    SetOCIDLL("");
    SetCmdLineArgs(std::vector<std::string>{"tests"});
    SetOracleWarnings({});
  }

  template <class F>
  static F Diagnostic(const char* Name) {
    void* library = dlopen(OCIDLL().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(library, nullptr);
    void* symbol = library ? dlsym(library, Name) : nullptr;
    if (library) dlclose(library);
    EXPECT_NE(symbol, nullptr) << Name;
    return reinterpret_cast<F>(symbol);
  }

  void Connect(TOracleSession& Session, const std::string& User, const std::string& Password) {
    Session.SetLogonUsername(User);
    Session.SetLogonPassword(Password);
    Session.SetLogonDatabase(database_);
    Session.LogOn();
  }

  // Runs one non-query statement on the session's connection in its mode: OCI8 on its handles
  // (raises EOracleError on failure), OCI7 through Exec7.
  static void Exec(TOracleSession& Session, const std::string& Sql) {
    if (!Session.InOCI8Mode()) return Exec7(Session, Sql);
    const TOCIEntryPoints& oci = OCIEntryPoints();
    OCIStmt* stmt = nullptr;
    Session.Check(oci.OCIHandleAlloc(Session.EnvironmentHandle(), reinterpret_cast<void**>(&stmt),
                                     OCI_HTYPE_STMT, 0, nullptr));
    sword status = oci.OCIStmtPrepare(stmt, Session.ErrorHandle(),
                                      reinterpret_cast<const OraText*>(Sql.data()),
                                      static_cast<ub4>(Sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    if (status == OCI_SUCCESS)
      status = oci.OCIStmtExecute(Session.ServiceContextHandle(), stmt, Session.ErrorHandle(), 1, 0,
                                  nullptr, nullptr, OCI_DEFAULT);
    oci.OCIHandleFree(stmt, OCI_HTYPE_STMT);
    Session.Check(status);
  }

  // Runs one statement through a cursor data area on the session's logon data area.
  static void Exec7(TOracleSession& Session, const std::string& Sql) {
    const TOCIEntryPoints& oci = OCIEntryPoints();
    Cda_Def cda{};
    Lda_Def* lda = Session.LogonDataArea();
    ASSERT_EQ(oci.oopen(&cda, lda, nullptr, -1, -1, nullptr, -1), 0) << lda->rc;
    std::string text = Sql;
    sword status = oci.oparse(&cda, reinterpret_cast<OraText*>(text.data()), -1, 1, 2);
    if (status == 0) status = oci.oexec(&cda);
    const int code = cda.rc;
    oci.oclose(&cda);
    EXPECT_EQ(status, 0) << Sql << ": ORA-" << code;
  }

  // The single integer of a one-row query, in the session's mode.
  static int QueryInt(TOracleSession& Session, const std::string& Sql) {
    if (!Session.InOCI8Mode()) return QueryInt7(Session, Sql);
    const TOCIEntryPoints& oci = OCIEntryPoints();
    OCIStmt* stmt = nullptr;
    OCIDefine* define = nullptr;
    int value = -1;
    Session.Check(oci.OCIHandleAlloc(Session.EnvironmentHandle(), reinterpret_cast<void**>(&stmt),
                                     OCI_HTYPE_STMT, 0, nullptr));
    sword status = oci.OCIStmtPrepare(stmt, Session.ErrorHandle(),
                                      reinterpret_cast<const OraText*>(Sql.data()),
                                      static_cast<ub4>(Sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    if (status == OCI_SUCCESS)
      status = oci.OCIDefineByPos(stmt, &define, Session.ErrorHandle(), 1, &value, sizeof value,
                                  SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
    if (status == OCI_SUCCESS)
      status = oci.OCIStmtExecute(Session.ServiceContextHandle(), stmt, Session.ErrorHandle(), 1, 0,
                                  nullptr, nullptr, OCI_DEFAULT);
    oci.OCIHandleFree(stmt, OCI_HTYPE_STMT);
    Session.Check(status);
    return value;
  }

  static int QueryInt7(TOracleSession& Session, const std::string& Sql) {
    const TOCIEntryPoints& oci = OCIEntryPoints();
    Cda_Def cda{};
    int value = -1;
    EXPECT_EQ(oci.oopen(&cda, Session.LogonDataArea(), nullptr, -1, -1, nullptr, -1), 0);
    std::string text = Sql;
    EXPECT_EQ(oci.oparse(&cda, reinterpret_cast<OraText*>(text.data()), -1, 1, 2), 0);
    EXPECT_EQ(oci.odefin(&cda, 1, reinterpret_cast<ub1*>(&value), sizeof value, SQLT_INT, -1,
                         nullptr, nullptr, -1, -1, nullptr, nullptr),
              0);
    (void)oci.oexfet(&cda, 1, 0, 0);  // 1403 with the one row: fewer rows than room
    EXPECT_EQ(cda.rpc, 1u) << Sql << ": ORA-" << cda.rc;
    oci.oclose(&cda);
    return value;
  }

  std::string StatementLog() {
    char buffer[8192] = {};
    Diagnostic<size_t (*)(char*, size_t)>("ociembedded_statement_log")(buffer, sizeof buffer);
    return buffer;
  }

  testing_support::TempDir dir_;
  std::filesystem::path cwd_ = std::filesystem::current_path();
  testing_support::ScopedEnv registry_{"ROZW_REGISTRY_DIR", dir_.Path().string()};
  testing_support::ScopedEnv data_{"ROZW_EMBEDDED_DATA_DIR", dir_.Path().string()};
  std::string database_;
};
