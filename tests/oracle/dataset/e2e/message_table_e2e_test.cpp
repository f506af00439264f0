// Editing messages through the session's message table and OnTranslateMessage.
#include <gtest/gtest.h>

#include "oracle/session/session.h"
#include "tests/oracle/dataset/e2e/dataset_fixture.h"

namespace {

// Fixture whose message table has two rows for T_PK, one for insert only and one for any action,
// plus a row whose constraint name holds a quote; the table is named on the session before the
// test body runs.
class MessageTableTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    Run("create table messages (constraint_name varchar2(30), actions varchar2(10), "
        "parent_child varchar2(1), error_message varchar2(200))");
    Run("insert into messages values ('T_PK', 'I', '*', 'Taki symbol już istnieje')");
    Run("insert into messages values ('T_PK', '*', '*', 'Błąd klucza')");
    // The doubled quote stores the name O'BRIEN.
    Run("insert into messages values ('O''BRIEN', '*', '*', 'quoted')");
    session_.SetMessageTable("messages");
  }
  // Runs Sql, which must fail, and returns the data set's translation of the error for Action; "no
  // error" shows that the statement succeeded instead.
  std::string Violation(TOracleDataSet& DataSet, char Action, const std::string& Sql) {
    try {
      Run(Sql);
    } catch (const EOracleError& e) {
      return DataSet.TranslateMessage(Action, e.ErrorCode(), e.what());
    }
    return "no error";
  }
};

TEST_F(MessageTableTest, ConstraintErrorsTakeTheTablesText) {
  Run("create table t (id number constraint t_pk primary key)");
  Run("insert into t values (1)");
  auto ds = NewDataSet("select * from t");
  const std::string sql = "insert into t values (1)";
  EXPECT_NE(Violation(*ds, 'I', sql).find("T_PK"), std::string::npos) << "table not in use";
  // The table is consulted only once the data set's dictionary is told to; until then the raw
  // text, which names T_PK, comes back.
  ds->OracleDictionary()->SetUseMessageTable(true);
  EXPECT_EQ(Violation(*ds, 'I', sql), "Taki symbol już istnieje");
  // 'D' has no row of its own, so the row for any action answers.
  EXPECT_EQ(Violation(*ds, 'D', sql), "Błąd klucza");
  int calls = 0;
  // The handler gets the error code, the violated constraint and the action, and may rewrite the
  // text already chosen from the table.
  ds->OnTranslateMessage = [&](TOracleDataSet*, int Code, const std::string& Constraint,
                               char Action, std::string& Msg) {
    ++calls;
    EXPECT_EQ(Code, 1);
    EXPECT_EQ(Constraint, "T_PK");
    EXPECT_EQ(Action, 'U');
    Msg = "[" + Msg + "]";
  };
  EXPECT_EQ(Violation(*ds, 'U', sql), "[Błąd klucza]");
  EXPECT_EQ(calls, 1);
  // A message table that cannot be read leaves the text and says why.
  session_.SetMessageTable("no_such_table");
  ds->OnTranslateMessage = nullptr;
  const std::string text = Violation(*ds, 'I', sql);
  EXPECT_NE(text.find("T_PK"), std::string::npos);
  EXPECT_NE(text.find("(ORA-00942"), std::string::npos) << text;
}

// The name O'BRIEN must reach the message table's query as a value; pasted unescaped into the SQL
// text, its quote would end the literal.
TEST_F(MessageTableTest, ConstraintNamesAreBoundNotPasted) {
  Run("create table q (id number constraint \"O'BRIEN\" primary key)");
  Run("insert into q values (1)");
  auto ds = NewDataSet("select * from q");
  ds->OracleDictionary()->SetUseMessageTable(true);
  EXPECT_EQ(Violation(*ds, 'I', "insert into q values (1)"), "quoted");
}

}  // namespace
