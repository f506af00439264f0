// TOracleQuery in OCI7 mode (cursor data areas) against the embedded server: the same statements
// as in OCI8 mode through oparse, obndra, oexn, odefin, oexfet, ofen and oflng.
#include <gtest/gtest.h>

#include "tests/oracle/e2e/query_fixture.h"

namespace {

// Runs the query fixture with its session in OCI7 mode.
class QueryOCI7Test : public QueryTest {
 protected:
  void SetUp() override {
    // Calls EmbeddedSessionTest::SetUp directly instead of QueryTest::SetUp, and connects only
    // after the OCI7 preference is set.
    EmbeddedSessionTest::SetUp();
    session_.Preferences()->SetUseOCI7(true);
    Connect(session_, "SCOTT", "tiger");
    // If the session is still in OCI8 mode the preference did not take effect and the test stops
    // here.
    ASSERT_FALSE(session_.InOCI8Mode());
  }
};

TEST_F(QueryOCI7Test, SelectsInBatchesWithBinds) {
  MakeTable(7);
  auto q = NewQuery("select id, name, born from t where id > :low order by id");
  // With low = 1 the six rows with ids 2 to 7 come back in batches of 3.
  q->SetReadBuffer(3);
  q->DeclareVariable("low", otInteger);
  q->SetVariable("low", 1);
  StartCounting();
  q->Execute();
  int rows = 0;
  for (; !q->Eof(); q->Next()) {
    EXPECT_EQ(q->FieldAsInteger(0), rows + 2);
    EXPECT_EQ(q->FieldAsString(1), "name " + std::to_string(rows + 2));
    ++rows;
  }
  EXPECT_EQ(rows, 6);
  // One oexfet executes and brings the first batch; the rest come from ofen.
  EXPECT_EQ(Calls("oexfet"), 1u);
  EXPECT_EQ(Calls("ofen"), 2u);  // 3 more rows, then the empty batch
  EXPECT_EQ(q->RowsProcessed(), 6);
}

TEST_F(QueryOCI7Test, ArrayInsertErrorsAndTheirRows) {
  MakeTable(0);
  // The array element with value 3, at index 2, is expected to fail against this row.
  Run("insert into t (id) values (3)");
  auto q = NewQuery("insert into t (id) values (:id)");
  q->DeclareVariable("id", otInteger);
  q->SetVariable("id", VarArrayOf({1, 2, 3, 4, 5}));
  int failed_at = -1;
  q->OnArrayError = [&](TOracleQuery*, int Index, int, const std::string&, bool& Continue) {
    failed_at = Index;
    // Setting Continue lets the elements after the failed one still run.
    Continue = true;
  };
  // Four of the five elements are inserted, so with the earlier row the table holds 5.
  EXPECT_EQ(q->ExecuteArray(-1, -1), 4);
  EXPECT_EQ(failed_at, 2);
  EXPECT_EQ(Int("select count(*) from t"), 5);
  EXPECT_EQ(q->FunctionCode(), fcInsert);
  // The RowId of the insert comes back as 18 characters of text.
  EXPECT_EQ(q->RowId().size(), 18u);
}

TEST_F(QueryOCI7Test, ErrorPositionAndLongValues) {
  auto bad = NewQuery("select 1\nfrom nowhere");
  EXPECT_THROW(bad->Execute(), EOracleError);
  EXPECT_EQ(bad->ErrorLine(), 2);
  EXPECT_EQ(bad->ErrorPosition(), 6);

  Run("create table l (v long)");
  // A 150000-character value with a different last character checks that the whole long value
  // comes back.
  std::string value(150000, 'q');
  value[149999] = 'z';
  auto insert = NewQuery("insert into l values (:v)");
  insert->DeclareVariable("v", otLong);
  insert->SetVariable("v", value);
  insert->Execute();
  auto q = NewQuery("select v from l");
  q->Execute();
  EXPECT_EQ(q->Field(0).AsString(), value);
  char tail[4] = {};
  // From offset 149998 only 2 characters remain, "qz", though the buffer has room for 4.
  EXPECT_EQ(q->GetLongField(0, tail, 4, 149998), 2);
  EXPECT_EQ(std::string(tail, 2), "qz");
}

}  // namespace
