/*
 * Tests how ParseOci7Logon splits the OCI7 user argument into user, password, database and mode.
 * Text of the form user/password@database fills the parts, and a non-empty database argument wins
 * over the one in the text. The password runs to the last @, so it may contain @. A trailing "as
 * sysdba" or "as sysoper" in any case sets the mode. "/" and a bare "@database" give an empty user
 * and password.
 */
#include "embedded/oci/oci7_logon_text.h"

#include <gtest/gtest.h>

namespace ociembedded::oci {
namespace {

TEST(Oci7LogonText, SplitsTheConnectTextOfTheUserArgument) {
  struct Case {
    const char *uid, *password, *database;
    const char *user, *want_password, *want_database;
    ub4 mode;
  } cases[] = {
      {"scott", "tiger", "db", "scott", "tiger", "db", OCI_DEFAULT},
      {"scott/tiger@db", "", "", "scott", "tiger", "db", OCI_DEFAULT},
      {"scott/tiger", "", "", "scott", "tiger", "", OCI_DEFAULT},
      {"scott/tiger@db", "", "other", "scott", "tiger", "other", OCI_DEFAULT},
      {"scott@db", "tiger", "", "scott", "tiger", "db", OCI_DEFAULT},
      {"scott/ti@ger@db", "", "", "scott", "ti@ger", "db", OCI_DEFAULT},
      {"scott/tiger@/tmp/x.db As SysDba", "", "", "scott", "tiger", "/tmp/x.db", OCI_SYSDBA},
      {"sys/pw as sysoper", "", "", "sys", "pw", "", OCI_SYSOPER},
      {"/", "", "db", "", "", "db", OCI_DEFAULT},
      {"/@/tmp/x.db", "", "", "", "", "/tmp/x.db", OCI_DEFAULT},
      {"@/tmp/x.db", "", "", "", "", "/tmp/x.db", OCI_DEFAULT},
      {"scott@/tmp/x.db", "", "", "scott", "", "/tmp/x.db", OCI_DEFAULT},
      {"", "", "", "", "", "", OCI_DEFAULT},
      {" as sysdba", "", "", "", "", "", OCI_SYSDBA},
  };
  for (const auto& c : cases) {
    Oci7Credentials got = ParseOci7Logon(c.uid, c.password, c.database);
    EXPECT_EQ(got.user, c.user) << c.uid;
    EXPECT_EQ(got.password, c.want_password) << c.uid;
    EXPECT_EQ(got.database, c.want_database) << c.uid;
    EXPECT_EQ(got.mode, c.mode) << c.uid;
  }
}

}  // namespace
}  // namespace ociembedded::oci
