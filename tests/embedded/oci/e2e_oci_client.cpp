/*
 * Supplies the helpers declared in e2e_oci_client.h, and each of them reaches the library only
 * through Oci(). Environment owns the environment and error handle that Session inherits. Session
 * allocates its handles from that environment and joins them in Attach, which must come before
 * Begin. Exec and Scalar each prepare a fresh statement and free it themselves. DatabaseFixture
 * makes a new database in a temporary directory, and its LogOn combines Attach and Begin.
 */
#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {

OciLibrary& Oci() {
  // This is a function-local static, so the library is loaded on the first call and then shared by
  // every test in the process.
  static OciLibrary library(OCIEMBEDDED_LIBRARY);
  return library;
}

Environment::Environment() {
  EXPECT_EQ(Oci().OCIEnvCreate(&env, OCI_THREADED | OCI_OBJECT, nullptr, nullptr, nullptr, nullptr,
                               0, nullptr),
            OCI_SUCCESS);
  // The error handle is allocated from the environment just created, so any later Alloc depends on
  // OCIEnvCreate having succeeded.
  err = Alloc<OCIError>(OCI_HTYPE_ERROR);
}

Environment::~Environment() {
  // Only the environment is freed explicitly. The handles allocated under it are released along
  // with it.
  if (env != nullptr) Oci().OCIHandleFree(env, OCI_HTYPE_ENV);
}

std::string Environment::ErrorText(ub4 n) const {
  OraText buf[4001] = {};
  sb4 code = 0;
  // Records are numbered from 1. When no record n exists, or the call fails, the result is an
  // empty string and not an error.
  if (Oci().OCIErrorGet(err, n, nullptr, &code, buf, sizeof buf, OCI_HTYPE_ERROR) != OCI_SUCCESS)
    return "";
  return reinterpret_cast<char*>(buf);
}

sb4 Environment::ErrorCode(ub4 n) const {
  sb4 code = 0;
  // Only the code is needed, so the message text goes into a small scratch buffer and is thrown
  // away.
  OraText buf[8];
  if (Oci().OCIErrorGet(err, n, nullptr, &code, buf, sizeof buf, OCI_HTYPE_ERROR) != OCI_SUCCESS)
    return 0;
  return code;
}

Session::Session() {
  // All three handles come from the inherited env, so the Environment constructor must already
  // have run.
  svc = Alloc<OCISvcCtx>(OCI_HTYPE_SVCCTX);
  srv = Alloc<OCIServer>(OCI_HTYPE_SERVER);
  ses = Alloc<OCISession>(OCI_HTYPE_SESSION);
}

sword Session::Attach(const std::string& db) {
  sword rc = Oci().OCIServerAttach(srv, err, T(db), static_cast<sb4>(db.size()), OCI_DEFAULT);
  if (rc == OCI_SUCCESS) {
    // The server and session handles are set on the service context only after a successful
    // attach. Begin relies on svc carrying both of them.
    Oci().OCIAttrSet(svc, OCI_HTYPE_SVCCTX, srv, 0, OCI_ATTR_SERVER, err);
    Oci().OCIAttrSet(svc, OCI_HTYPE_SVCCTX, ses, 0, OCI_ATTR_SESSION, err);
  }
  return rc;
}

sword Session::Begin(const std::string& user, const std::string& password, ub4 mode, ub4 credt) {
  // The user name and password are attributes of the session handle, so they must be set before
  // OCISessionBegin reads them.
  Oci().OCIAttrSet(ses, OCI_HTYPE_SESSION, const_cast<OraText*>(T(user)), L(user),
                   OCI_ATTR_USERNAME, err);
  Oci().OCIAttrSet(ses, OCI_HTYPE_SESSION, const_cast<OraText*>(T(password)), L(password),
                   OCI_ATTR_PASSWORD, err);
  return Oci().OCISessionBegin(svc, err, ses, credt, mode);
}

sword Session::End() { return Oci().OCISessionEnd(svc, err, ses, OCI_DEFAULT); }

OCIStmt* Session::Prepare(const std::string& sql) {
  OCIStmt* stmt = Alloc<OCIStmt>(OCI_HTYPE_STMT);
  EXPECT_EQ(Oci().OCIStmtPrepare(stmt, err, T(sql), L(sql), OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_SUCCESS);
  return stmt;
}

void Session::Free(OCIStmt* stmt) { Oci().OCIHandleFree(stmt, OCI_HTYPE_STMT); }

sword Session::Exec(const std::string& sql, ub4 mode) {
  OCIStmt* stmt = Prepare(sql);
  ub2 type = 0;
  Oci().OCIAttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, err);
  // A SELECT runs with 0 iterations and so fetches nothing. Every other statement, including
  // PL/SQL blocks, runs once.
  sword rc = Oci().OCIStmtExecute(svc, stmt, err, type == OCI_STMT_SELECT ? 0 : 1, 0, nullptr,
                                  nullptr, mode);
  // The handle is freed whatever the outcome. The error stays readable through err.
  Free(stmt);
  return rc;
}

void Session::Run(const std::string& sql) {
  ASSERT_EQ(Exec(sql), OCI_SUCCESS) << sql << ": " << ErrorText();
}

std::string Session::Scalar(const std::string& sql) {
  OCIStmt* stmt = Prepare(sql);
  char buf[4001] = {};
  sb2 ind = 0;
  OCIDefine* def = nullptr;
  // Column 1 is defined as null-terminated text in a buffer of 4001 bytes.
  Oci().OCIDefineByPos(stmt, &def, err, 1, buf, sizeof buf, SQLT_STR, &ind, nullptr, nullptr,
                       OCI_DEFAULT);
  // One iteration executes the query and fetches its first row into buf.
  sword rc = Oci().OCIStmtExecute(svc, stmt, err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
  Free(stmt);
  // A failure comes back as the error text in angle brackets, so tests can compare it like a
  // value.
  if (rc != OCI_SUCCESS) return "<" + ErrorText() + ">";
  return ind == -1 ? "<null>" : std::string(buf);
}

DatabaseFixture::DatabaseFixture()
    : data_dir_("ROZW_EMBEDDED_DATA_DIR", dir_.Path().string()), path_(dir_.File("test.db")) {
  // dlerror explains why dlopen failed when the library could not be loaded.
  EXPECT_NE(Oci().handle, nullptr) << dlerror();
  EXPECT_EQ(Oci().create_database(path_.c_str(), "ADMIN", "admin"), 0);
}

std::unique_ptr<Session> DatabaseFixture::LogOn(const std::string& user,
                                                const std::string& password) {
  // The checks below are EXPECTs, so the session is returned even when the attach or logon failed.
  auto s = std::make_unique<Session>();
  EXPECT_EQ(s->Attach(Name()), OCI_SUCCESS) << s->ErrorText();
  EXPECT_EQ(s->Begin(user, password), OCI_SUCCESS) << s->ErrorText();
  return s;
}

std::unique_ptr<Session> DatabaseFixture::Admin() { return LogOn("ADMIN", "admin"); }

}  // namespace oci_e2e
