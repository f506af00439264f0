// sqlshell run as a user runs it, against a fresh embedded database: scripts from a file and from
// standard input, every command kind, errors with their lines and the exit status, CSV output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "tests/support/temp_dir.h"

namespace {

// status stays -1 when the shell did not exit normally, for example when killed by a signal.
struct TRun {
  int status = -1;
  std::string out;
  std::string err;
};

class SqlShellTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a new database file in its own directory, created as SYSTEM/manager; the
    // ASSERT stops the test if creation fails.
    database_ = dir_.File("shell.db");
    ASSERT_EQ(std::system((std::string(CREATEDB) + " " + database_ + " SYSTEM manager >/dev/null")
                              .c_str()),
              0);
  }

  std::string Read(const std::string& File) {
    std::ifstream in(File);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs sqlshell with Arguments, Input on standard input.
  TRun Shell(const std::string& Arguments, const std::string& Input = "") {
    // Input goes to a file even when empty, so standard input is never a terminal and sqlshell
    // reads it in one batch instead of interactively.
    std::ofstream(dir_.File("in.txt")) << Input;
    const std::string command = std::string(SQLSHELL) + " " + Arguments + " <" +
                                dir_.File("in.txt") + " >" + dir_.File("out.txt") + " 2>" +
                                dir_.File("err.txt");
    TRun run;
    const int raw = std::system(command.c_str());
    // A raw result without a normal exit is reported as -1 rather than decoded.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Read(dir_.File("out.txt"));
    run.err = Read(dir_.File("err.txt"));
    return run;
  }

  std::string Admin() { return "SYSTEM/manager@" + database_; }

  testing_support::TempDir dir_;
  // Set for the fixture's lifetime, so every child process std::system starts runs with leak
  // detection off.
  testing_support::ScopedEnv asan_{"ASAN_OPTIONS", "detect_leaks=0"};
  std::string database_;
};

TEST_F(SqlShellTest, RunsAScriptFileWithEveryCommandKind) {
  std::ofstream(dir_.File("more.sql")) << "insert into t values (&n, 'from a file');\n";
  std::ofstream(dir_.File("main.sql"))
      << "create table t (id number(3), name varchar2(12));\n"
         "begin\n  insert into t values (1, 'block');\nend;\n/\n"
         "PROMPT two rows follow\n"
         "DEFINE n = 2\n"
         "@more\n"
         "SET AUTOCOMMIT ON\n"
         "select id, name from t order by id;\n"
         "EXIT\n"
         "select 1 from nowhere;\n";
  // EXIT stops the script, so the select from nowhere never runs and err stays empty; DEFINE n = 2
  // turns &n in more.sql into row 2.
  const TRun run = Shell(Admin() + " " + dir_.File("main.sql"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("two rows follow\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("ID   NAME\n---- ------------\n1    block\n2    from a file\n"
                         "2 rows selected\n"),
            std::string::npos)
      << run.out;
}

TEST_F(SqlShellTest, ErrorsGiveTheirLineAndTheExitStatus) {
  const std::string script =
      "create table t (id number);\n"
      "select *\n"
      "  from nowhere;\n"
      "insert into t values (1);\n";
  const TRun going_on = Shell(Admin(), script);
  EXPECT_EQ(going_on.status, 1);
  EXPECT_EQ(going_on.err, "ERROR at line 3, column 8:\nORA-00942: table or view does not exist\n");
  // Without --exit-on-error the insert after the failure still runs, yet the status stays 1.
  EXPECT_NE(going_on.out.find("1 row processed"), std::string::npos) << going_on.out;

  // The database persists between calls, so the table is dropped first to let create table succeed
  // again; the failing select then stops the script before the insert.
  const TRun stopping = Shell("--exit-on-error " + Admin(), "drop table t;\n" + script);
  EXPECT_EQ(stopping.status, 1);
  EXPECT_EQ(stopping.out.find("1 row processed"), std::string::npos) << stopping.out;

  // A wrong password gives 3, an unknown option 2.
  EXPECT_EQ(Shell("SYSTEM/wrong@" + database_, "").status, 3);
  EXPECT_EQ(Shell("--no-such-option " + Admin()).status, 2);
  const TRun help = Shell("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: sqlshell"), std::string::npos);
}

TEST_F(SqlShellTest, CsvQuotesWhatNeedsIt) {
  const TRun run = Shell("--csv " + Admin(),
                         "select 'a,b' x, 'say \"hi\"' y, 3 z from dual;\n");
  EXPECT_EQ(run.status, 0) << run.err;
  // a,b is quoted for its comma, the inner quotes of say "hi" are doubled, 3 stays bare, and no
  // feedback line follows because --csv drops it.
  EXPECT_EQ(run.out, "X,Y,Z\n\"a,b\",\"say \"\"hi\"\"\",3\n");
}

}  // namespace
