// Privileges through the published calls: the logon without CREATE SESSION, and a user that
// reaches another schema only through what was granted to a role it holds.
#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

class Privileges : public DatabaseFixture {};

TEST_F(Privileges, LogonNeedsCreateSessionAndGrantsDecideWhatIsSeen) {
  auto admin = Admin();
  admin->Run("create user clerk identified by pw");
  admin->Run("create table ledger (id number, amount number)");
  admin->Run("insert into ledger values (1, 100)");
  admin->Run("commit");
  {
    Session s;
    ASSERT_EQ(s.Attach(Name()), OCI_SUCCESS);
    EXPECT_EQ(s.Begin("clerk", "pw"), OCI_ERROR);
    EXPECT_EQ(s.ErrorText(), "ORA-01045: user CLERK lacks CREATE SESSION privilege; logon denied");
  }
  admin->Run("grant connect to clerk");
  admin->Run("create role auditor");
  admin->Run("grant select on ledger to auditor");
  admin->Run("grant auditor to clerk");
  Session s;
  ASSERT_EQ(s.Attach(Name()), OCI_SUCCESS);
  ASSERT_EQ(s.Begin("clerk", "pw"), OCI_SUCCESS) << s.ErrorText();
  EXPECT_EQ(s.Scalar("select amount from admin.ledger"), "100");
  EXPECT_EQ(s.Exec("update admin.ledger set amount = 0"), OCI_ERROR);
  EXPECT_EQ(s.ErrorText(), "ORA-01031: insufficient privileges");
  s.Run("set role none");
  EXPECT_EQ(s.Exec("select amount from admin.ledger"), OCI_ERROR);
  EXPECT_EQ(s.ErrorText(), "ORA-00942: table or view does not exist");
  EXPECT_EQ(s.Scalar("select count(*) from session_roles"), "0");
}

}  // namespace
}  // namespace oci_e2e
