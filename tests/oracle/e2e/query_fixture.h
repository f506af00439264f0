// Queries on a session of the embedded client library: a connected SCOTT session, a table of
// numbered rows, and the engine's statement log and call counters.
#pragma once

#include <memory>
#include <string>

#include "oracle/query/query.h"
#include "oracle/query/type_codes.h"
#include "tests/oracle/e2e/embedded_fixture.h"

class QueryTest : public EmbeddedSessionTest {
 protected:
  void SetUp() override {
    EmbeddedSessionTest::SetUp();
    Connect(session_, "SCOTT", "tiger");
  }
  void TearDown() override {
    session_.LogOff();
    EmbeddedSessionTest::TearDown();
  }

  std::unique_ptr<TOracleQuery> NewQuery(const std::string& Sql = "") {
    auto query = std::make_unique<TOracleQuery>(nullptr);
    query->SetSession(&session_);
    query->SQL()->SetText(Sql);
    return query;
  }

  void Run(const std::string& Sql) { NewQuery(Sql)->Execute(); }
  // The first column of the first row as an integer.
  int Int(const std::string& Sql) {
    auto query = NewQuery(Sql);
    query->Execute();
    return query->FieldAsInteger(0);
  }

  // A table t (id number(9) primary key, name varchar2(30), amount number(10,2), born date) with
  // Rows rows numbered from 1.
  void MakeTable(int Rows) {
    Run("create table t (id number(9) primary key, name varchar2(30), amount number(10,2), "
        "born date)");
    if (Rows > 0)
      Run("begin for i in 1.." + std::to_string(Rows) +
          " loop insert into t values (i, 'name ' || i, i * 1.5, "
          "to_date('2020-01-01', 'yyyy-mm-dd') + i); end loop; end;");
  }

  void StartCounting() { Diagnostic<void (*)()>("ociembedded_reset_call_counts")(); }
  unsigned long Calls(const char* EntryPoint) {
    return Diagnostic<unsigned long (*)(const char*)>("ociembedded_call_count")(EntryPoint);
  }
  // How often the statement log shows Fragment since StartLog.
  int Logged(const std::string& Fragment) {
    const std::string log = StatementLog();
    int n = 0;
    for (auto at = log.find(Fragment); at != std::string::npos; at = log.find(Fragment, at + 1))
      ++n;
    return n;
  }
  void StartLog() {
    Diagnostic<void (*)()>("ociembedded_clear_statement_log")();
    Diagnostic<void (*)(int)>("ociembedded_set_statement_log")(1);
  }

  TOracleSession session_{nullptr};
};
