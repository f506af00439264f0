// Record sets on a SCOTT session of the embedded client library, with the query fixture's table
// t (id, name, amount, born), its statement log and call counters.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/db/field.h"
#include "oracle/dataset/oracle_dataset.h"
#include "tests/oracle/e2e/query_fixture.h"

class DataSetTest : public QueryTest {
 protected:
  std::unique_ptr<TOracleDataSet> NewDataSet(const std::string& Sql, TComponent* Owner = nullptr) {
    auto data_set = std::make_unique<TOracleDataSet>(Owner);
    data_set->SetSession(&session_);
    data_set->SQL()->SetText(Sql);
    return data_set;
  }
  // The first column of the first row as text.
  std::string Text(const std::string& Sql) {
    auto query = NewQuery(Sql);
    query->Execute();
    return query->FieldAsString(0);
  }
  // The message of the database error Action raises, or "no error".
  static std::string ErrorOf(const std::function<void()>& Action) {
    try {
      Action();
    } catch (const EDatabaseError& e) {
      return e.what();
    }
    return "no error";
  }
  unsigned long Fetches() { return Calls("OCIStmtFetch") + Calls("OCIStmtFetch2"); }
  unsigned long Executes() { return Calls("OCIStmtExecute"); }

  // The values of Field over every record, walking from the first.
  static std::vector<std::string> Column(TOracleDataSet& DataSet, const std::string& Field) {
    std::vector<std::string> values;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
      values.push_back(DataSet.FieldByName(Field)->AsString());
    return values;
  }
};
