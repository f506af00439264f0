// Packages, local subprograms, EXECUTE IMMEDIATE and DBMS_LOCK.SLEEP through the OCI: a package
// that does not compile is created with success-with-info, package state lasts across
// statements of a session, package functions run in queries, and OCIBreak from another thread
// ends a sleeping block.
#include <atomic>
#include <thread>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

class PlSqlPackagesE2e : public DatabaseFixture {
 protected:
  void SetUp() override { s = Admin(); }
  std::unique_ptr<Session> s;
};

TEST_F(PlSqlPackagesE2e, PackagesThroughTheOci) {
  EXPECT_EQ(s->Exec("create package counter is function next return number; end;"), OCI_SUCCESS);
  EXPECT_EQ(s->Exec("create package body counter is n number := 0; "
                    "function next return number is begin n := n + 1; return n; end; end;"),
            OCI_SUCCESS);
  EXPECT_EQ(s->Exec("create package body broken_pkg is x number; end;"), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(s->ErrorText(), "ORA-24344: success with compilation error");
  EXPECT_EQ(s->Scalar("select counter.next() from dual"), "1");
  s->Run(
      "declare v number; begin v := counter.next; "
      "execute immediate 'create table seen (n number)'; "
      "execute immediate 'insert into seen values (:1)' using v; end;");
  EXPECT_EQ(s->Scalar("select n from seen"), "2");
  EXPECT_EQ(s->Scalar("select counter.next() + counter.next() from dual"), "7");
  // Another session counts on its own.
  auto other = Admin();
  EXPECT_EQ(other->Scalar("select counter.next() from dual"), "1");
}

TEST_F(PlSqlPackagesE2e, BreakEndsASleepingBlock) {
  std::atomic<bool> done{false};
  sword result = OCI_SUCCESS;
  std::thread worker([&] {
    result = s->Exec("begin dbms_lock.sleep(600); end;");
    done = true;
  });
  // A break that comes before the block starts is dropped as stale: keep breaking.
  OCIError* err = s->Alloc<OCIError>(OCI_HTYPE_ERROR);
  while (!done) {
    Oci().OCIBreak(s->svc, err);
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_EQ(result, OCI_ERROR);
  // The break may land in the sleep ("ORA-06512: at line 1" follows) or while the block is
  // being prepared: either way the call is cancelled.
  EXPECT_EQ(s->ErrorCode(), 1013);
  EXPECT_EQ(s->ErrorText().rfind("ORA-01013: user requested cancel of current operation", 0), 0u);
  EXPECT_EQ(s->Scalar("select 'still usable' from dual"), "still usable");
}

}  // namespace
}  // namespace oci_e2e
