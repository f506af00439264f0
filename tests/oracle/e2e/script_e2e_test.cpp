// TOracleScript running against the embedded server: statements, blocks, script commands, errors
// and their lines, substitution variables, nested files and output.
#include <gtest/gtest.h>

#include <fstream>

#include "oracle/query/script.h"
#include "tests/oracle/e2e/query_fixture.h"

namespace {

// Points the script at the fixture's session and gathers every output message into one string.
class ScriptTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    script_.SetSession(&session_);
    // Each message gets a newline so that the whole output can be compared as one string.
    script_.OnOutput = [this](TOracleScript*, const std::string& Msg) { output_ += Msg + "\n"; };
  }
  // Replaces the script's lines and runs them, returning Execute's result, which the tests expect
  // to be false when a command fails.
  bool Run(const std::string& Text) {
    script_.Lines()->SetText(Text);
    return script_.Execute();
  }

  TOracleScript script_{nullptr};
  std::string output_;
};

TEST_F(ScriptTest, RunsStatementsBlocksAndCommands) {
  // The block holds a semicolon inside a string literal; the block ends only at the slash line, so
  // that semicolon does not split it.
  ASSERT_TRUE(Run("create table t (id number(5), name varchar2(10));\n"
                  "insert into t values (1, 'one');\n"
                  "begin\n  insert into t values (2, 'two;');\nend;\n/\n"
                  "PROMPT Rows:\n"
                  "select id, name from t order by id;\n"))
      << output_;
  // The underline is 6 dashes for the number(5) column and 10 for the varchar2(10) column, with a
  // space between columns.
  EXPECT_EQ(output_,
            "Statement processed\n"
            "1 row processed\n"
            "PL/SQL block completed\n"
            "Rows:\n"
            "ID     NAME\n"
            "------ ----------\n"
            "1      one\n"
            "2      two;\n"
            "2 rows selected\n");
}

TEST_F(ScriptTest, ErrorsCarryTheirScriptLineAndExitOnErrorStops) {
  const std::string text =
      "create table t (id number);\n"
      "-- a comment line\n"
      "select *\n"
      "  from no_such_table;\n"
      "insert into t values (3);\n"
      "bogus command\n";
  // Without ExitOnError the script runs to its end, and ErrorMessage holds the last error, the
  // unknown command.
  EXPECT_FALSE(Run(text));
  EXPECT_EQ(script_.ErrorMessage(), "Unknown command: BOGUS");
  EXPECT_NE(output_.find("ERROR at line 6:"), std::string::npos) << output_;
  EXPECT_NE(output_.find("ERROR at line 4, column 8:"), std::string::npos) << output_;
  // The insert after the failed select still ran.
  EXPECT_EQ(Int("select count(*) from t"), 1);

  // The table is dropped so that the script's create succeeds on the second run.
  Run("drop table t");
  output_.clear();
  script_.SetExitOnError(true);
  int errors = 0;
  script_.OnError = [&](TOracleScript*) { ++errors; };
  EXPECT_FALSE(Run(text));
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(script_.ErrorCode(), 942);
  EXPECT_EQ(script_.ErrorLine(), 4);
  EXPECT_EQ(Int("select count(*) from t"), 0);
}

TEST_F(ScriptTest, SettingsVariablesFilesAndExit) {
  const std::string inner = dir_.File("inner.sql");
  // The nested file uses the substitution variable that the outer script defines.
  std::ofstream(inner) << "insert into t values (&value);\n";
  // AUTOCOMMIT ON makes the nested file's insert committed, and EXIT stops the script before the
  // last insert.
  ASSERT_TRUE(Run("create table t (id number);\n"
                  "SET AUTOCOMMIT ON\n"
                  "DEFINE value = 42\n"
                  "@" + inner + "\n"
                  "EXIT\n"
                  "insert into t values (7);\n"))
      << output_;
  EXPECT_TRUE(script_.Exited());
  // A second session reads the table, so it sees only committed rows.
  TOracleSession other(nullptr);
  Connect(other, "SCOTT", "tiger");
  auto q = std::make_unique<TOracleQuery>(nullptr);
  q->SetSession(&other);
  q->SQL()->SetText("select sum(id) from t");
  q->Execute();
  EXPECT_EQ(q->FieldAsInteger(0), 42);  // committed, and nothing after EXIT ran
  // An undefined substitution variable fails the run, and the message names it in upper case.
  EXPECT_FALSE(Run("select &missing from dual;"));
  EXPECT_EQ(script_.ErrorMessage(), "Substitution variable &MISSING is not defined");
}

TEST_F(ScriptTest, OnDataTakesTheRowsAndConnectChangesTheAccount) {
  int rows = 0;
  script_.OnData = [&](TOracleScript* Sender) {
    // The handler walks the rows of the script's query itself.
    for (; !Sender->Query()->Eof(); Sender->Query()->Next()) ++rows;
  };
  ASSERT_TRUE(Run("select 1 from dual union all select 2 from dual;\n"
                  "CONNECT SYSTEM/manager@" + database_ + "\n"
                  "select user from dual;"))
      << output_;
  // Two rows come from the union and one from the select after CONNECT.
  EXPECT_EQ(rows, 3);
  // CONNECT logs the fixture's session, which the script uses, on as the new account.
  EXPECT_EQ(session_.LogonUsername(), "SYSTEM");
}

TEST_F(ScriptTest, AUnitWithCompilationErrorsIsCreatedWithAWarning) {
  // The procedure assigns to an undeclared x; the script still succeeds, prints a warning, and
  // user_errors holds 2 entries for P.
  ASSERT_TRUE(Run("create or replace procedure p is\nbegin\n  x := 1;\nend;\n/\n")) << output_;
  EXPECT_EQ(output_, "Statement processed\nWarning: created with compilation errors\n");
  EXPECT_EQ(Int("select count(*) from user_errors where name = 'P'"), 2);
}

// Lines and Commands stay in step: setting the text gives 2 commands, and adding a command
// rewrites the text.
TEST_F(ScriptTest, LinesAndCommandsFollowEachOther) {
  script_.Lines()->SetText("select 1 from dual;\nPROMPT x");
  ASSERT_EQ(script_.Commands()->Count(), 2);
  TOracleCommand* block = script_.Commands()->Add();
  block->Kind = ckPLSQL;
  block->Text = "begin\r\n  null;\r\nend;";
  // The added PL/SQL command follows an empty line and ends with a slash line, and every line ends
  // in CR LF.
  EXPECT_EQ(script_.Lines()->Text(),
            "select 1 from dual;\r\nPROMPT x\r\n\r\nbegin\r\n  null;\r\nend;\r\n/\r\n");
}

}  // namespace
