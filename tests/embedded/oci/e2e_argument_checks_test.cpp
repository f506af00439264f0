// Hostile arguments to the statement and logon calls: each is refused with a clear error
// instead of being taken for something else.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

// Uses DatabaseFixture unchanged.
class ArgumentChecks : public DatabaseFixture {};

// Each call must return OCI_ERROR and leave the stated message in the session's error handle.
TEST_F(ArgumentChecks, StatementCallsRefuseMissingOrNegativeArguments) {
  auto s = Admin();
  s->Run("create table t (v varchar2(10))");
  s->Run("insert into t values ('x')");
  OCIStmt* ins = s->Prepare("insert into t values (:v)");
  OCIStmt* sel = s->Prepare("select v from t");
  char buf[16] = "abc";
  // The bind and define out-pointers are shared by all cases, since every call is expected to
  // fail.
  OCIBind* bind = nullptr;
  OCIDefine* def = nullptr;
  struct Case {
    const char* name;
    std::function<sword()> call;
    const char* text;
  } cases[] = {
      {"bind by name, negative size",
       [&] {
         // A negative value size on a character bind is refused with 1459.
         return Oci().OCIBindByName(ins, &bind, s->err, T(":v"), 2, buf, -5, SQLT_CHR, nullptr,
                                    nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
       },
       "ORA-01459: invalid length for variable character string"},
      {"bind by position, negative size",
       [&] {
         return Oci().OCIBindByPos(ins, &bind, s->err, 1, buf, -1, SQLT_STR, nullptr, nullptr,
                                   nullptr, 0, nullptr, OCI_DEFAULT);
       },
       "ORA-01459: invalid length for variable character string"},
      {"define without a buffer",
       [&] {
         // In default mode a define needs a buffer; the dynamic-fetch call below is the only case
         // where a null buffer is accepted.
         return Oci().OCIDefineByPos(sel, &def, s->err, 1, nullptr, 10, SQLT_STR, nullptr, nullptr,
                                     nullptr, OCI_DEFAULT);
       },
       "ORA-01009: missing mandatory parameter"},
      {"prepare without text",
       [&] { return Oci().OCIStmtPrepare(ins, s->err, nullptr, 10, OCI_NTV_SYNTAX, OCI_DEFAULT); },
       "ORA-01009: missing mandatory parameter"},
  };
  // SCOPED_TRACE labels any failure with the case's name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), OCI_ERROR);
    EXPECT_EQ(s->ErrorText(), c.text);
  }
  // A dynamic define may leave its buffer to the callback.
  EXPECT_EQ(Oci().OCIDefineByPos(sel, &def, s->err, 1, nullptr, 10, SQLT_STR, nullptr, nullptr,
                                 nullptr, OCI_DYNAMIC_FETCH),
            OCI_SUCCESS);
  s->Free(ins);
  s->Free(sel);
}

// An existing empty file is not a database: attaching or logging on must fail with 1200 and must
// not write to the file.
TEST_F(ArgumentChecks, LogonToAnEmptyFileFailsAndLeavesItEmpty) {
  testing_support::TempDir dir;
  std::string empty = dir.File("empty.db");
  std::ofstream(empty).close();
  Session s;
  sword rc = s.Attach(empty);
  // Begin runs only if Attach succeeded, so the error checked below may come from either step.
  if (rc == OCI_SUCCESS) rc = s.Begin("admin", "admin");
  EXPECT_EQ(rc, OCI_ERROR);
  EXPECT_EQ(s.ErrorCode(), 1200) << s.ErrorText();
  // A file size still at zero shows that the failed logon did not initialise the file.
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

}  // namespace
}  // namespace oci_e2e
