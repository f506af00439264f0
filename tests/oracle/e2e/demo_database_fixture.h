// The demo course database made by its scripts (app/database/create_demo.sql) in the test's own
// database file: the teacher KURS, the students JKOWALSKI/student1 and ANOWAK/student2.
#pragma once

#include <gtest/gtest.h>

#include "oracle/query/script.h"
#include "tests/oracle/e2e/query_fixture.h"

class DemoDatabaseTest : public QueryTest {
 protected:
  void SetUp() override {
    EmbeddedSessionTest::SetUp();
    TOracleSession admin(nullptr);
    Connect(admin, "SYSTEM", "manager");
    TOracleScript script(nullptr);
    script.SetSession(&admin);
    std::string errors;
    script.OnError = [&](TOracleScript* Sender) {
      errors += std::to_string(Sender->ErrorLine()) + ": " + Sender->ErrorMessage() + "\n";
    };
    script.LoadFromFile(std::string(SOURCE_DIR) + "/app/database/create_demo.sql");
    TStringList lines;
    lines.Add("DEFINE db = " + database_);
    for (int i = 0; i < script.Lines()->Count(); ++i) lines.Add(script.Lines()->Strings(i));
    script.SetLines(&lines);
    ASSERT_TRUE(script.Execute()) << errors;
    admin.LogOff();
  }

  void As(const std::string& User, const std::string& Password) {
    session_.LogOff();
    Connect(session_, User, Password);
  }
  // The server's error number of Sql, 0 when it succeeds.
  int ErrorOf(const std::string& Sql) {
    try {
      Run(Sql);
      return 0;
    } catch (const EOracleError& error) {
      return error.ErrorCode();
    }
  }
};
