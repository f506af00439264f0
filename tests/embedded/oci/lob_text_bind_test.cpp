// A LOB reaching a text bind (of a block, or of RETURNING) is read whole, and the locator the
// engine made for it is released, while a locator a client's descriptor holds stays. Runs the
// statement handle against a real engine session so the session's locators can be counted.
#include <gtest/gtest.h>

#include <cstring>

#include "embedded/engine/lob_store.h"
#include "embedded/oci/connection.h"
#include "embedded/oci/lob_locator.h"
#include "embedded/oci/statement_handle.h"
#include "tests/embedded/engine/engine_fixture.h"

namespace ociembedded::oci {
namespace {

// Runs against a real engine. One row holding the clob 'hello' is committed before the connection
// logs on. Statement handles are owned by the global registry and tracked here so the destructor
// can free them.
class LobTextBind : public engine_test::EngineTest {
 protected:
  LobTextBind() {
    Exec("create table t (id number primary key, c clob)");
    Exec("insert into t values (1, 'hello')");
    Exec("commit");
    connection = std::make_shared<Connection>(nullptr, Logon("admin", "secret"));
  }
  ~LobTextBind() override {
    // The handles are freed before Close, so none of them outlives the session it uses.
    for (StmtHandle* h : handles) HandleRegistry::Instance().Free(h);
    connection->Close();
  }
  StmtHandle* NewStatement(const std::string& sql) {
    auto* h = HandleRegistry::Instance().Adopt(std::make_unique<StmtHandle>(nullptr));
    h->Prepare(sql);
    handles.push_back(h);
    return h;
  }
  // Clears the stack, executes once, and turns a thrown OraError into OCI_ERROR with the stack
  // filled.
  sword Execute(StmtHandle* stmt) {
    errors.Clear();
    try {
      return stmt->Execute(connection, 1, 0, OCI_DEFAULT, errors);
    } catch (const OraError& e) {
      errors.Set(e);
      return OCI_ERROR;
    }
  }
  // The session's LOB store; its Count is how the tests see locators that were left behind.
  LobStore& Lobs() { return connection->EngineSession().Lobs(); }

  std::shared_ptr<Connection> connection;
  std::vector<StmtHandle*> handles;
  ErrorStack errors;
};

// A clob reaches the text bind by select into, by a PL/SQL variable after writeappend, and by
// RETURNING. Each statement runs three times, so a locator left behind on any run would raise the
// count above `before`.
TEST_F(LobTextBind, LocatorIsReleasedOnceRead) {
  for (const char* sql : {
           "begin select c into :txt from t where id = 1; end;",
           "declare v clob; begin select c into v from t where id = 1 for update; "
           "dbms_lob.writeappend(v, 1, '!'); :txt := v; end;",
           "update t set c = c || '?' where id = 1 returning c into :txt",
       }) {
    SCOPED_TRACE(sql);
    size_t before = Lobs().Count();
    StmtHandle* stmt = NewStatement(sql);
    char buf[32] = {};
    BindHandle* b = stmt->BindByName(nullptr, ":txt");
    b->value = buf;
    b->value_size = sizeof buf;
    b->dty = SQLT_STR;
    for (int run = 0; run < 3; ++run) {
      ASSERT_EQ(Execute(stmt), OCI_SUCCESS) << errors.Records()[0].text;
      // Only the first five characters are compared, because the second and third statements add a
      // character on every run.
      EXPECT_EQ(std::string(buf).substr(0, 5), "hello");
      EXPECT_EQ(Lobs().Count(), before) << "run " << run;
    }
    // Rollback undoes the appended characters, so the next statement again starts from "hello".
    connection->EngineSession().Rollback();
  }
}

// A temporary clob attached to a client descriptor is both bound as :loc and read into :txt. The
// text arrives, and the temporary still exists with its contents afterward.
TEST_F(LobTextBind, ClientsLocatorStaysWhenAlsoReadAsText) {
  auto* loc =
      HandleRegistry::Instance().Adopt(std::make_unique<LobLocator>(OCI_DTYPE_LOB, nullptr));
  int64_t tmp = Lobs().NewTemporary(LobKind::Clob);
  Lobs().Write(tmp, 0, "temp");
  loc->Attach(connection, tmp, LobKind::Clob);
  StmtHandle* stmt = NewStatement("begin :txt := :loc; end;");
  char buf[16] = {};
  BindHandle* bt = stmt->BindByName(nullptr, ":txt");
  bt->value = buf;
  bt->value_size = sizeof buf;
  bt->dty = SQLT_STR;
  // A SQLT_CLOB bind holds the address of a pointer to the descriptor, so the pointer needs a
  // variable of its own.
  void* address = loc;
  BindHandle* bl = stmt->BindByName(nullptr, ":loc");
  bl->value = &address;
  bl->value_size = sizeof address;
  bl->dty = SQLT_CLOB;
  ASSERT_EQ(Execute(stmt), OCI_SUCCESS) << errors.Records()[0].text;
  EXPECT_STREQ(buf, "temp");
  ASSERT_TRUE(Lobs().Known(tmp));
  EXPECT_EQ(Lobs().Contents(loc->Id()), "temp");
  // The descriptor was adopted by the registry outside the fixture's list, so this test frees it
  // itself.
  HandleRegistry::Instance().Free(loc);
}

}  // namespace
}  // namespace ociembedded::oci
