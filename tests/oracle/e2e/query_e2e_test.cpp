// TOracleQuery against the embedded server: execution, binds, array execution, errors and their
// position, the reuse of parsed statements, and the fetch calls a select makes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/oracle/e2e/query_fixture.h"

namespace {

// With low = 2, only rows 2 and 3 of the three are returned; row 2's amount is 2 * 1.5 = 3.0, and
// field names match regardless of case ("name" and "NAME").
TEST_F(QueryTest, SelectsRowsWithBindsAndReadsEveryColumnType) {
  MakeTable(3);
  auto q = NewQuery("select id, name, amount, born from t where id >= :low order by id");
  q->DeclareVariable("low", otInteger);
  q->SetVariable("low", 2);
  q->Execute();
  ASSERT_FALSE(q->Eof());
  ASSERT_EQ(q->FieldCount(), 4);
  EXPECT_EQ(q->FieldType(0), otInteger);
  EXPECT_EQ(q->FieldType(1), otString);
  EXPECT_EQ(q->FieldType(2), otFloat);
  EXPECT_EQ(q->FieldType(3), otDate);
  EXPECT_EQ(q->FieldIndex("name"), 1);
  EXPECT_EQ(q->FieldAsInteger(0), 2);
  EXPECT_EQ(q->FieldAsString(1), "name 2");
  EXPECT_DOUBLE_EQ(q->FieldAsFloat(2), 3.0);
  EXPECT_EQ(q->Field("NAME").AsString(), "name 2");
  q->Next();
  EXPECT_EQ(q->FieldAsInteger(0), 3);
  q->Next();
  EXPECT_TRUE(q->Eof());
  // Once Eof is reached, reading a field throws.
  EXPECT_THROW(q->FieldAsInteger(0), Exception);
}

TEST_F(QueryTest, ErrorLineAndPositionOfAServerError) {
  auto q = NewQuery();
  q->SQL()->Add("select *");
  q->SQL()->Add("from no_such_table");
  try {
    q->Execute();
    FAIL() << "no error";
  } catch (const EOracleError& error) {
    EXPECT_EQ(error.ErrorCode(), 942);
  }
  EXPECT_EQ(q->ErrorLine(), 2);
  // In "from no_such_table", "from " takes 5 characters, so the table name starts at position 6.
  EXPECT_EQ(q->ErrorPosition(), 6);
}

// With statement reuse, which is on unless SetOptimize(false) turns it off, 100 executions cost
// one prepare, one bind per declared variable (2 in all) and 100 executes.
TEST_F(QueryTest, AnOptimizedInsertIsPreparedOnceForAHundredExecutions) {
  MakeTable(0);
  auto q = NewQuery("insert into t (id, name) values (:id, :name)");
  q->DeclareVariable("id", otInteger);
  q->DeclareVariable("name", otString);
  StartCounting();
  for (int i = 1; i <= 100; ++i) {
    q->SetVariable("id", i);
    q->SetVariable("name", "n" + std::to_string(i));
    q->Execute();
    EXPECT_EQ(q->RowsProcessed(), 1);
  }
  EXPECT_EQ(Calls("OCIStmtPrepare"), 1u);
  EXPECT_EQ(Calls("OCIBindByName"), 2u);
  EXPECT_EQ(Calls("OCIStmtExecute"), 100u);
  EXPECT_EQ(q->FunctionCode(), fcInsert);
  EXPECT_EQ(Int("select count(*) from t where name = 'n' || id"), 100);
}

// With reuse off, each of the 3 executions prepares the statement again.
TEST_F(QueryTest, WithoutOptimizeEveryExecutionPreparesAndFreesItsStatement) {
  MakeTable(0);
  auto q = NewQuery("insert into t (id) values (:id)");
  q->SetOptimize(false);
  q->DeclareVariable("id", otInteger);
  StartCounting();
  for (int i = 1; i <= 3; ++i) {
    q->SetVariable("id", i);
    q->Execute();
  }
  EXPECT_EQ(Calls("OCIStmtPrepare"), 3u);
  EXPECT_EQ(Int("select count(*) from t"), 3);
}

// The second Execute of the same select needs no prepare, and its execute call brings back all 5
// rows, so no fetch call is made.
TEST_F(QueryTest, AReExecutedSelectGetsItsFirstBatchFromTheExecuteCall) {
  MakeTable(5);
  auto q = NewQuery("select id from t order by id");
  q->Execute();
  int first_run = 0;
  for (; !q->Eof(); q->Next()) ++first_run;
  StartCounting();
  q->Execute();
  int second_run = 0;
  for (; !q->Eof(); q->Next()) ++second_run;
  EXPECT_EQ(first_run, 5);
  EXPECT_EQ(second_run, 5);
  EXPECT_EQ(Calls("OCIStmtPrepare"), 0u);
  EXPECT_EQ(Calls("OCIStmtExecute"), 1u);
  EXPECT_EQ(Calls("OCIStmtFetch") + Calls("OCIStmtFetch2"), 0u);
}

// Rows N with ReadBuffer r: one fetch per full batch plus the one that comes back short or empty.
TEST_F(QueryTest, FetchCallsFollowTheBatchesForEveryRowCount) {
  // A new query is made for each case, so its first batch comes from fetch calls; with r = 4 the
  // row counts 0, 1, 3, 4, 5, 40 give 1, 1, 1, 2, 2, 11 fetches, the same whether or not the query
  // is scrollable.
  const int r = 4;
  MakeTable(10 * r);
  for (bool scrollable : {false, true}) {
    for (int n : {0, 1, r - 1, r, r + 1, 10 * r}) {
      auto q = NewQuery("select id, name from t where id <= :n order by id");
      q->SetReadBuffer(r);
      q->SetScrollable(scrollable);
      q->DeclareVariable("n", otInteger);
      q->SetVariable("n", n);
      StartCounting();
      q->Execute();
      int rows = 0;
      for (; !q->Eof(); q->Next()) EXPECT_EQ(q->FieldAsInteger(0), ++rows);
      EXPECT_EQ(rows, n);
      EXPECT_EQ(q->RowsProcessed(), n);
      // Integer division: 5 / 4 + 1 is 2, a full batch plus the short one.
      EXPECT_EQ(Calls("OCIStmtFetch") + Calls("OCIStmtFetch2"), unsigned(n / r + 1))
          << "rows " << n << (scrollable ? " scrollable" : "");
    }
  }
}

// The table already holds id 3, so of the ids 1..10 the element at index 2 clashes with the
// primary key and fails with code 1.
TEST_F(QueryTest, AnArrayInsertWithAFailingThirdRow) {
  MakeTable(0);
  Run("insert into t (id) values (3)");
  auto make = [this] {
    auto q = NewQuery("insert into t (id) values (:id)");
    q->DeclareVariable("id", otInteger);
    // The bounds 0 and 9 are inclusive, giving 10 elements.
    Variant ids = VarArrayCreate(0, 9, varVariant);
    for (int i = 0; i < 10; ++i) ids.PutElement(i, i + 1);
    q->SetVariable("id", ids);
    return q;
  };
  {
    auto q = make();
    std::vector<int> failing;
    q->OnArrayError = [&](TOracleQuery*, int Index, int Code, const std::string&, bool& Continue) {
      failing.push_back(Index);
      EXPECT_EQ(Code, 1);
      Continue = true;
    };
    // With -1 for both bounds all 10 elements are tried; the handler sets Continue, so 9 succeed
    // and the table reaches 10 rows with the row that was already there.
    EXPECT_EQ(q->ExecuteArray(-1, -1), 9);
    EXPECT_EQ(failing, std::vector<int>{2});
    EXPECT_EQ(Int("select count(*) from t"), 10);
  }
  // Leaves only the id 3 row, so each following attempt starts from the same table.
  Run("delete from t where id <> 3");
  for (bool whole : {true, false}) {
    auto q = make();
    try {
      if (whole)
        q->Execute();
      else
        q->ExecuteArray(0, 10);
      FAIL() << "the failing row was not reported";
    } catch (const EOracleError& error) {
      EXPECT_EQ(error.ErrorCode(), 1);
    }
    // With no handler, the error is raised at the third element, after 2 rows were processed.
    EXPECT_EQ(q->RowsProcessed(), 2);
    Run("delete from t where id <> 3");
  }
}

TEST_F(QueryTest, ArrayRangesAreCheckedAndScalarsRunOnce) {
  MakeTable(0);
  auto q = NewQuery("insert into t (id) values (:id)");
  q->DeclareVariable("id", otInteger);
  bool before = false;
  q->BeforeQuery = [&](TOracleQuery*) { before = true; };
  // A reversed range runs nothing, returns 0 and does not fire BeforeQuery.
  EXPECT_EQ(q->ExecuteArray(5, 0), 0);
  EXPECT_FALSE(before);
  q->SetVariable("id", 1);
  EXPECT_EQ(q->ExecuteArray(0, 10), 1);  // a scalar statement runs once
  EXPECT_EQ(Int("select count(*) from t"), 1);
  q->SetVariable("id", VarArrayOf({10, 11, 12}));
  // The array has elements 0..2, so a range up to 5, or one starting at -3, throws.
  EXPECT_THROW(q->ExecuteArray(2, 5), Exception);
  EXPECT_THROW(q->ExecuteArray(-3, 1), Exception);
  // Elements 1 and 2 insert 11 and 12, so the sum is 1 + 11 + 12 = 24.
  EXPECT_EQ(q->ExecuteArray(1, 2), 2);
  EXPECT_EQ(Int("select sum(id) from t"), 1 + 11 + 12);
  // name stays declared but unset while id is still a three-element array, so Execute rejects the
  // unequal sizes.
  q->DeclareVariable("name", otString);
  try {
    q->SQL()->SetText("insert into t (id, name) values (:id, :name)");
    q->Execute();
    FAIL();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "All arrays must be of equal size for Array DML");
  }
}

TEST_F(QueryTest, EmptyTextAndTextsThatDifferOnlyByCarriageReturns) {
  auto empty = NewQuery("");
  // Empty text fails with EOracleError, the same kind of error the server reports.
  EXPECT_THROW(empty->Execute(), EOracleError);
  MakeTable(1);
  auto q = NewQuery("select id\r\nfrom t");
  q->Execute();
  StartCounting();
  // The new text differs only by the carriage return, so the parsed statement is reused and no
  // prepare is made.
  q->SQL()->SetText("select id\nfrom t");
  q->Execute();
  EXPECT_EQ(Calls("OCIStmtPrepare"), 0u);
  EXPECT_EQ(q->FieldAsInteger(0), 1);
}

TEST_F(QueryTest, AfterQueryFiresWhenTheLastRowIsPassed) {
  MakeTable(2);
  auto q = NewQuery("select id from t where id > :n");
  q->DeclareVariable("n", otInteger);
  int after = 0;
  q->AfterQuery = [&](TOracleQuery*) { ++after; };
  q->SetVariable("n", 5);
  // With n = 5 no row matches, so Eof is already true after Execute and AfterQuery fires at once.
  q->Execute();
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(after, 1);
  q->SetVariable("n", 0);
  q->Execute();
  // With n = 0 both rows match, and AfterQuery waits until Next moves past the second row.
  EXPECT_EQ(after, 1);
  q->Next();
  q->Next();
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(after, 2);
  // A failure that is not the server's still closes the bracket.
  q->DeclareVariable("m", otInteger);
  // Having n a scalar and m a two-element array makes Execute throw a plain Exception, and
  // AfterQuery still runs a third time.
  q->SetVariable("m", VarArrayOf({1, 2}));
  EXPECT_THROW(q->Execute(), Exception);
  EXPECT_EQ(after, 3);
}

}  // namespace
