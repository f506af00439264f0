// A PL/SQL block is one statement for the client: when it fails, what it did is undone and what
// the transaction did before it stays, as on Oracle.
#include <gtest/gtest.h>

#include "tests/embedded/engine/plsql_fixture.h"

namespace engine_test {
namespace {

// Fixture whose table t has a primary key on n, so inserting an existing value fails with
// ORA-00001 inside a block.
class BlockAtomicity : public PlSqlTest {
 protected:
  void SetUp() override {
    PlSqlTest::SetUp();
    // Created after the base SetUp, which provides the session every test here uses through Exec,
    // Query and Run.
    Exec("create table t (n number primary key)");
  }
  // Lists t in ascending order as comma-separated numbers, or "" when t is empty; rows 1 and 2
  // give "1,2", the form compared with Case::rows.
  std::string Rows() {
    std::string s;
    for (const Row& r : Query("select n from t order by n"))
      s += (s.empty() ? "" : ",") + std::to_string(r[0].AsInteger());
    return s;
  }
};

struct Case {
  const char* name;
  // An empty string means nothing is run; the test checks the first character to tell.
  const char* before;  // run in the same transaction before the block, or empty
  const char* block;
  const char* error;  // start of the expected error text, or empty
  const char* rows;   // the table afterwards, still inside the transaction
};

// Each case starts with an empty, uncommitted table. The nested-block case shows that the work of
// an inner block that ended normally is still undone with the outer block: the inner insert of 2
// and the later insert of 3 both go when the SELECT INTO finds no row. Only the 1 inserted before
// the block remains.
TEST_F(BlockAtomicity, AFailedBlockUndoesItsOwnWorkOnly) {
  const Case cases[] = {
      {"fails outside a transaction", "",
       "begin insert into t values (2); raise_application_error(-20001, 'no'); end;",
       "ORA-20001: no", ""},
      {"fails inside a transaction", "insert into t values (1)",
       "begin insert into t values (2); update t set n = 5 where n = 1; "
       "raise_application_error(-20001, 'no'); end;",
       "ORA-20001: no", "1"},
      {"fails on a SQL error", "insert into t values (1)",
       "begin insert into t values (2); insert into t values (1); end;", "ORA-00001", "1"},
      {"handles its own error", "insert into t values (1)",
       "begin insert into t values (2); raise no_data_found; "
       "exception when no_data_found then null; end;",
       "", "1,2"},
      {"fails in a nested block after an inner handler", "insert into t values (1)",
       "begin begin insert into t values (2); exception when others then null; end; "
       "insert into t values (3); select n into :x from t where n = 9; end;",
       "ORA-01403", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `*c.before` is the first character, so an empty string skips the statement.
    if (*c.before) Exec(c.before);
    // Run returns the error text instead of throwing, so a failed block is checked as a string.
    std::string result = Run(c.block);
    // rfind at position 0 returns 0 only when the result starts with the expected error text, so
    // the trailing ORA-06512 line need not be spelled out.
    if (*c.error)
      EXPECT_EQ(result.rfind(c.error, 0), 0u) << result;
    else
      EXPECT_EQ(result.find("ORA-"), std::string::npos) << result;
    // Read before the rollback, so it shows the state inside the still-open transaction.
    EXPECT_EQ(Rows(), c.rows);
    // Undoes the `before` statement and whatever the block kept, so the next case starts on an
    // empty t again.
    session_->Rollback();
  }
}

TEST_F(BlockAtomicity, SavepointsOfASucceededBlockStayUsableAndThoseOfAFailedOneGo) {
  Exec("insert into t values (1)");
  // "" means the block raised no error and has no binds to report.
  ASSERT_EQ(Run("begin insert into t values (2); savepoint a; insert into t values (3); end;"), "");
  // Savepoint a was set inside the block, and rolling back to it removes only the 3 inserted after
  // it.
  Exec("rollback to a");
  EXPECT_EQ(Rows(), "1,2");

  std::string failed = Run(
      "begin savepoint b; insert into t values (4); raise_application_error(-20002, 'x'); end;");
  EXPECT_EQ(failed.rfind("ORA-20002", 0), 0u) << failed;
  // Savepoint b was set in the failed block and went with it, so rolling back to it fails with
  // code 1086.
  EXPECT_EQ(Error("rollback to b").Code(), 1086);
  EXPECT_EQ(Rows(), "1,2");
  Exec("rollback to a");  // the savepoint before the failed block still works
  EXPECT_EQ(Rows(), "1,2");
}

TEST_F(BlockAtomicity, RowLocksTakenByAFailedBlockAreReleased) {
  Exec("insert into t values (1)");
  Exec("insert into t values (2)");
  // Committed so that the second session sees both rows and their only locks are the ones taken
  // below.
  session_->Commit();
  // This lock is held by the transaction, not by the block, so the failure below does not release
  // it.
  Query("select n from t where n = 1 for update");  // before the block: stays locked
  std::string failed =
      Run("begin update t set n = n where n = 2; raise_application_error(-20003, 'x'); end;");
  ASSERT_EQ(failed.rfind("ORA-20003", 0), 0u) << failed;
  // A second session probes the locks. NOWAIT makes a held lock fail at once instead of blocking
  // the test.
  auto other = Logon("admin", "secret");
  // Row 2 was locked only by the failed block's UPDATE; the lock is gone, so the other session
  // gets the row.
  EXPECT_EQ(Query("select n from t where n = 2 for update nowait", {}, other.get()).size(), 1u);
  // Row 1 is still locked by the first session, so NOWAIT fails with code 54.
  EXPECT_EQ(Error("select n from t where n = 1 for update nowait", {}, other.get()).Code(), 54);
}

TEST_F(BlockAtomicity, ATableTooLargeForTheClientUndoesTheBlock) {
  auto st =
      session_->Prepare("begin insert into t values (7); :tab(1) := 'a'; :tab(2) := 'b'; end;");
  // A table bind with no elements and room for one; the block writes two elements, so the result
  // cannot be handed back.
  st->BindTable(0, {}, 1);
  std::vector<std::vector<Value>> out;
  // Catch yields the error that Execute throws. The overflow is found after the block ran, yet the
  // insert of 7 is still undone.
  EXPECT_EQ(Catch([&] { st->Execute({Value()}, &out); }).Code(), 6513);
  EXPECT_EQ(Rows(), "");
}

TEST_F(BlockAtomicity, AFailingOutputCheckUndoesTheBlock) {
  Exec("insert into t values (1)");
  auto st = session_->Prepare("begin insert into t values (2); :x := 'too long'; end;");
  // The check runs on the output values after the block and always throws here, standing for a
  // client buffer that is too small.
  st->SetOutputCheck([](const std::vector<std::vector<Value>>&) {
    throw OraError(6502, "PL/SQL: numeric or value error: character string buffer too small");
  });
  std::vector<std::vector<Value>> out;
  EXPECT_EQ(Catch([&] { st->Execute({Value()}, &out); }).Code(), 6502);
  // The block's insert of 2 is undone, while the 1 inserted before the statement stays.
  EXPECT_EQ(Rows(), "1");
  // Without the check the same prepared statement executes again, and this time its insert of 2 is
  // kept.
  st->SetOutputCheck(nullptr);
  st->Execute({Value()}, &out);
  EXPECT_EQ(Rows(), "1,2");
}

}  // namespace
}  // namespace engine_test
