// For the benchmarks of the data-access layer: a TOracleSession logged on to a database of the
// embedded client, loaded through the layer's own loader.
#pragma once

#include <string>

#include <benchmark/benchmark.h>

#include "oracle/client/client_library.h"
#include "oracle/query/query.h"
#include "oracle/session/session.h"

namespace oci_bench {

// The databases of OciSession have the administrator ADMIN/admin.
inline void LogOnEmbedded(TOracleSession& Session, const std::string& Database) {
  SetOCIDLL(OCIEMBEDDED_LIBRARY);
  Session.SetLogonUsername("ADMIN");
  Session.SetLogonPassword("admin");
  Session.SetLogonDatabase(Database);
  Session.LogOn();
}

// Executes Query and reads every column of every row of the benchmarks' table (id, name, amount,
// born, code, note) through the column accessors; returns the rows read.
inline long WalkQuery(TOracleQuery& Query) {
  Query.Execute();
  long rows = 0;
  double sink = 0;
  size_t text = 0;
  for (; !Query.Eof(); Query.Next()) {
    sink += Query.FieldAsFloat(0);
    text += Query.FieldAsString(1).size();
    sink += Query.FieldAsFloat(2);
    sink += Query.FieldAsDate(3);
    text += Query.FieldAsString(4).size();
    text += Query.FieldAsString(5).size();
    ++rows;
  }
  benchmark::DoNotOptimize(sink);
  benchmark::DoNotOptimize(text);
  return rows;
}

}  // namespace oci_bench
