/*
 * These table-driven cases check how ParseConnectString splits text of the form
 * user/password@database with an optional "as role" into its parts, and when the text counts as a
 * connect string.
 */
#include "oracle/client/connect_string.h"

#include <gtest/gtest.h>

namespace {

struct TParseCase {
  const char* Text;
  const char* User;
  const char* Password;
  const char* Database;
  const char* Role;
  // In the table a bare name and empty text are false, while "/" alone and "scott@host/service"
  // are true.
  bool IsConnectString;
};

class ParseConnectStringTest : public testing::TestWithParam<TParseCase> {};

TEST_P(ParseConnectStringTest, SplitsIntoParts) {
  const TParseCase& c = GetParam();
  const TConnectString parsed = ParseConnectString(c.Text);
  EXPECT_EQ(parsed.Username, c.User) << c.Text;
  EXPECT_EQ(parsed.Password, c.Password) << c.Text;
  EXPECT_EQ(parsed.Database, c.Database) << c.Text;
  EXPECT_EQ(parsed.Role, c.Role) << c.Text;
  EXPECT_EQ(parsed.IsConnectString, c.IsConnectString) << c.Text;
}

// The role is upper-cased and may follow tabs. A quoted password loses its quotes and keeps its @
// and /. A quoted user or database keeps its quotes. Everything after @, slash included, is the
// database.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseConnectStringTest,
    testing::Values(
        TParseCase{"scott", "scott", "", "", "", false},
        TParseCase{"scott/tiger", "scott", "tiger", "", "", true},
        TParseCase{"scott/Tiger@orcl as sysdba", "scott", "Tiger", "orcl", "SYSDBA", true},
        TParseCase{"sys/pw@db\tAS\tSysOper", "sys", "pw", "db", "SYSOPER", true},
        TParseCase{"/", "", "", "", "", true},
        TParseCase{"/ as sysdba", "", "", "", "SYSDBA", true},
        TParseCase{"scott/\"p@ss/word\"@orcl", "scott", "p@ss/word", "orcl", "", true},
        TParseCase{"scott@host/service", "scott", "", "host/service", "", true},
        TParseCase{"\"we/ird\"@db", "\"we/ird\"", "", "db", "", true},
        TParseCase{"scott/tiger@\"db as x\"", "scott", "tiger", "\"db as x\"", "", true},
        TParseCase{"", "", "", "", "", false}));

}  // namespace
