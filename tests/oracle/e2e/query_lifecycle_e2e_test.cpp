// TOracleQuery's life around its executions: Describe, Close, a cursor variable filled by a block,
// Debug, log-off and the end of the session, the session's own statements, and threaded mode.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/core/dispatcher.h"
#include "framework/core/ui_hooks.h"
#include "tests/oracle/e2e/query_fixture.h"

namespace {

// Describe must give the column names and sizes while the query stays at Eof and neither fetch
// call reaches the client.
TEST_F(QueryTest, DescribeSetsUpColumnsWithoutRows) {
  MakeTable(3);
  auto q = NewQuery("select id, name from t");
  // Counting starts after the query is built, so only calls made from Describe onward are counted.
  StartCounting();
  q->Describe();
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->FieldCount(), 2);
  EXPECT_EQ(q->FieldName(1), "NAME");
  EXPECT_EQ(q->FieldSize(1), 30);
  EXPECT_EQ(Calls("OCIStmtFetch") + Calls("OCIStmtFetch2"), 0u);
  // With columns set up but no row fetched, asking whether a field is null is an error rather than
  // a false result.
  EXPECT_THROW(q->FieldIsNull(0), Exception);
  // Execute after Describe still fetches normally; the first row's id is 1.
  q->Execute();
  EXPECT_EQ(q->FieldAsInteger(0), 1);
  // Close takes the query back to Eof and drops the columns Describe set up.
  q->Close();
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->FieldCount(), 0);
}

// The parent block opens a cursor variable, and the child query assigned to it through
// SetComplexVariable then fetches the rows that the block opened.
TEST_F(QueryTest, ACursorVariableHandsItsRowsToAnotherQuery) {
  MakeTable(4);
  auto child = NewQuery();
  auto parent = NewQuery("begin open :c for select id from t where id > :n order by id; end;");
  parent->DeclareVariable("c", otCursor);
  parent->DeclareVariable("n", otInteger);
  parent->SetVariable("n", 1);
  // A cursor variable with no query assigned makes Execute throw.
  EXPECT_THROW(parent->Execute(), Exception);  // no query assigned
  parent->SetComplexVariable("c", child.get());
  parent->Execute();
  // The child has no SQL text of its own; its rows come from the cursor the parent's block opened.
  child->Execute();
  int sum = 0;
  for (; !child->Eof(); child->Next()) sum += child->FieldAsInteger(0);
  // With MakeTable(4) giving ids 1 to 4 and n = 1, the rows with id > 1 are 2, 3 and 4.
  EXPECT_EQ(sum, 2 + 3 + 4);
}

// With Debug set, Execute sends the statement text and the variables to the show-message hook.
TEST_F(QueryTest, DebugShowsTheTextAndTheValues) {
  std::string shown;
  SetShowMessageHook([&](const std::string& Text) { shown = Text; });
  auto q = NewQuery("select :a from dual");
  q->DeclareVariable("a", otInteger);
  q->SetVariable("a", 5);
  q->SetDebug(true);
  q->Execute();
  // The hook is cleared so that no later message writes into the local string after the test ends.
  SetShowMessageHook(nullptr);
  // The text and the variable are separated by a carriage return, and the variable is shown with a
  // colon, its name in upper case and its value.
  EXPECT_EQ(shown, "select :a from dual\r:A = 5");
}

// A query left open when its session logs off is closed, refuses to run while the session is down,
// and runs again once the same session reconnects.
TEST_F(QueryTest, LogOffClosesTheQueryAndItStaysUsable) {
  MakeTable(30);
  // The rows are committed so that they are still there after the log-off and the new logon.
  session_.Commit();
  auto q = NewQuery("select id, born from t order by id");
  q->Execute();
  session_.LogOff();
  EXPECT_TRUE(q->Eof());
  EXPECT_THROW(q->Execute(), Exception);
  Connect(session_, "SCOTT", "tiger");
  // No new setup is needed after the reconnection; the query keeps its text and its session.
  q->Execute();
  EXPECT_EQ(q->FieldAsInteger(0), 1);
}

// A query whose session is destroyed loses its session pointer and reports it on the next Execute.
TEST_F(QueryTest, AQueryOutlivesItsSession) {
  // Built without the fixture's session so that it can be attached to one that goes out of scope.
  auto q = std::make_unique<TOracleQuery>(nullptr);
  {
    TOracleSession other(nullptr);
    Connect(other, "SCOTT", "tiger");
    q->SetSession(&other);
    q->SQL()->SetText("select 1 from dual");
    q->Execute();
  }
  // Destroying the session set the query's Session back to null.
  EXPECT_EQ(q->Session(), nullptr);
  try {
    q->Execute();
    FAIL();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Session undefined");
  }
}

// The bytes-per-character and date-format-length probes each run their statement at most once per
// connection, however often they are read.
TEST_F(QueryTest, TheSessionsProbesRunAsQueriesOncePerConnection) {
  // Logging off and on again with auto-detection gives a connection on which neither probe has run
  // yet.
  session_.LogOff();
  session_.SetBytesPerCharacter(bcAutoDetect);
  Connect(session_, "SCOTT", "tiger");
  // The log starts after the logon, so it records only statements sent by the reads below.
  StartLog();
  const int first = session_.BytesPerCharacterInUse();
  EXPECT_GE(first, 1);
  EXPECT_EQ(session_.BytesPerCharacterInUse(), first);
  EXPECT_GT(session_.DateFormatLength(), 0);
  session_.DateFormatLength();
  const std::string log = StatementLog();
  // find and rfind agree only if the probe text occurs at most once; the next line checks that it
  // occurs at all.
  EXPECT_EQ(log.find("length(chr(2000000000))"), log.rfind("length(chr(2000000000))"));
  EXPECT_NE(log.find("length(chr(2000000000))"), std::string::npos);
  EXPECT_EQ(log.find("to_char(to_date('10-1-1999"), log.rfind("to_char(to_date('10-1-1999"));
}

// The fetch runs on another thread while the main thread calls CheckSynchronize, which delivers
// the record and finished events on the main thread.
TEST_F(QueryTest, AThreadedQueryRunsWhileTheMainThreadServesItsLoop) {
  MakeTable(50);
  auto q = NewQuery("select id from t order by id");
  q->SetThreaded(true);
  // With a read buffer of 7, the 50 rows take seven full batches and a last one of 1 row, so the
  // thread fetches many times.
  q->SetReadBuffer(7);
  std::atomic<int> records{0};
  std::atomic<bool> finished{false};
  std::thread::id record_thread;
  q->OnThreadRecord = [&](TOracleQuery* Sender) {
    record_thread = std::this_thread::get_id();
    // Adds 1 only for a record whose id is positive, so the total reaches 50 only if every record
    // carried its value.
    records += Sender->FieldAsInteger(0) > 0;
  };
  q->OnThreadFinished = [&](TOracleQuery*) { finished = true; };
  q->Execute();
  // A second Execute while the thread runs throws; if the thread has already finished, nothing is
  // thrown and the check is skipped.
  try {
    q->Execute();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Query thread is still in progress");
  }
  // The deadline bounds both cycles, so a thread that never finishes fails the test instead of
  // blocking it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!finished && std::chrono::steady_clock::now() < deadline) {
    CheckSynchronize();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(finished);
  EXPECT_EQ(records, 50);
  EXPECT_EQ(record_thread, std::this_thread::get_id());  // synchronized events run here
  EXPECT_FALSE(q->ThreadIsRunning());
  // A second cycle on the same thread object.
  finished = false;
  records = 0;
  q->Execute();
  while (!finished && std::chrono::steady_clock::now() < deadline) CheckSynchronize();
  EXPECT_EQ(records, 50);
}

// A thread's error reaches OnThreadError with the server's code, and a query can be destroyed
// while its thread waits on a main thread that does not serve it.
TEST_F(QueryTest, AThreadedQueryReportsErrorsAndCanBeDestroyedWhileRunning) {
  auto q = NewQuery("select * from no_such_table");
  q->SetThreaded(true);
  std::atomic<int> code{0};
  q->OnThreadError = [&](TOracleQuery*, int Code, const std::string&) { code = Code; };
  q->Execute();
  while (code == 0) CheckSynchronize();
  // 942 is the server's code for a table or view that does not exist.
  EXPECT_EQ(code, 942);
  // Destroyed while its events wait for a main thread that never serves them.
  MakeTable(20);
  auto running = NewQuery("select id from t");
  running->SetThreaded(true);
  // An empty record handler still makes every row an event for the main thread, which the test
  // does not serve during the sleep.
  running->OnThreadRecord = [](TOracleQuery*) {};
  running->Execute();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Destroying the query here must return even though its thread is waiting for the main thread.
  running.reset();
  while (q->ThreadIsRunning()) CheckSynchronize();
}

}  // namespace
