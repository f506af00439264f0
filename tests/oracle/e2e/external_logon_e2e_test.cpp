// Logging on with external credentials ("/") through the embedded server, which maps the operating
// system user to the account OPS$<user> created IDENTIFIED EXTERNALLY.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "oracle/client/oracle_error.h"
#include "tests/oracle/e2e/embedded_fixture.h"

namespace {

struct TExternalCase {
  const char* Title;
  bool UseOCI7;
  const char* Username;       // "@db" stands for "@" + the test database
  bool DatabaseProperty;      // LogonDatabase names the test database before the logon
  const char* DatabaseAfter;  // LogonDatabase after the logon ("db": the test database)
};

class ExternalLogonTest : public EmbeddedSessionTest,
                          public testing::WithParamInterface<TExternalCase> {
 protected:
  void SetUp() override {
    EmbeddedSessionTest::SetUp();
    TOracleSession admin(nullptr);
    Connect(admin, "SYSTEM", "manager");
    Exec(admin, "CREATE USER ops$tester IDENTIFIED EXTERNALLY");
    Exec(admin, "GRANT CONNECT, RESOURCE TO ops$tester");
    admin.LogOff();
  }

  // Creates a table through whichever interface the session uses, so its owner tells who logged on.
  static void CreateTable(TOracleSession& Session, const std::string& Name) {
    Exec(Session, "CREATE TABLE " + Name + " (n NUMBER)");
  }

  int OwnedTables(const std::string& Name) {
    TOracleSession admin(nullptr);
    Connect(admin, "SYSTEM", "manager");
    const int n = QueryInt(admin,
                           "SELECT COUNT(*) FROM all_tables WHERE owner = 'OPS$TESTER' "
                           "AND table_name = '" +
                               Name + "'");
    admin.LogOff();
    return n;
  }

  testing_support::ScopedEnv user_{"USER", "tester"};
};

TEST_P(ExternalLogonTest, LogsOnAsTheOperatingSystemsAccount) {
  const TExternalCase& c = GetParam();
  testing_support::ScopedEnv default_db("ROZW_EMBEDDED_DEFAULT_DB", database_);
  TOracleSession session(nullptr);
  session.Preferences()->SetUseOCI7(c.UseOCI7);
  std::string username = c.Username;
  if (username.ends_with("@db")) username.replace(username.size() - 2, 2, database_);
  session.SetLogonUsername(username);
  if (c.DatabaseProperty) session.SetLogonDatabase(database_);
  session.LogOn();
  ASSERT_TRUE(session.Connected());
  EXPECT_EQ(session.InOCI8Mode(), !c.UseOCI7);
  EXPECT_EQ(session.LogonUsername(), "");
  EXPECT_EQ(session.LogonPassword(), "");
  EXPECT_EQ(session.LogonDatabase(), std::string(c.DatabaseAfter) == "db" ? database_ : "");
  CreateTable(session, "MINE");
  session.LogOff();
  EXPECT_EQ(OwnedTables("MINE"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ExternalLogonTest,
    testing::Values(
        // "/" alone is a whole connect string: its empty database replaces LogonDatabase.
        TExternalCase{"SlashAloneInOCI8", false, "/", true, ""},
        TExternalCase{"SlashAloneInOCI7", true, "/", true, ""},
        TExternalCase{"SlashWithDatabaseInOCI8", false, "/@db", false, "db"},
        TExternalCase{"SlashWithDatabaseInOCI7", true, "/@db", false, "db"},
        TExternalCase{"EmptyUserAndPasswordInOCI8", false, "", true, "db"},
        TExternalCase{"EmptyUserAndPasswordInOCI7", true, "", true, "db"}),
    [](const testing::TestParamInfo<TExternalCase>& info) { return info.param.Title; });

class ExternalLogonRefusedTest : public EmbeddedSessionTest,
                                 public testing::WithParamInterface<bool> {};

// An operating system user without an external account, or whose account has a password, is
// refused like a wrong password.
TEST_P(ExternalLogonRefusedTest, UserWithoutExternalAccount) {
  TOracleSession admin(nullptr);
  Connect(admin, "SYSTEM", "manager");
  Exec(admin, "CREATE USER ops$scott IDENTIFIED BY secret");
  admin.LogOff();
  for (const char* user : {"nobody", "scott"}) {
    testing_support::ScopedEnv env_user("USER", user);
    TOracleSession session(nullptr);
    session.Preferences()->SetUseOCI7(GetParam());
    session.SetLogonUsername("/@" + database_);
    try {
      session.LogOn();
      ADD_FAILURE() << user << " logged on";
    } catch (const EOracleError& e) {
      EXPECT_EQ(e.ErrorCode(), 1017) << user;
      EXPECT_THAT(e.Message(),
                  testing::StartsWith("ORA-01017: invalid username/password; logon denied"))
          << user;
    }
    EXPECT_FALSE(session.Connected());
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ExternalLogonRefusedTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "OCI7" : "OCI8";
                         });

}  // namespace
