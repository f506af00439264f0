// A single-row insert re-executed 100 000 times through TOracleQuery with Optimize (prepared and
// bound once, values set through the variables each time), against the raw OCI loop that binds its
// values once by address, in the same run. The figure to read is the counter `ratio` (query / raw
// OCI; the target is at most 1.5).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/insert_baselines.h"
#include "bench/query_bench_support.h"
#include "oracle/query/query.h"
#include "oracle/query/type_codes.h"

namespace oci_bench {
namespace {

double QueryInserts(TOracleSession& Session) {
  TOracleQuery ddl(nullptr);
  ddl.SetSession(&Session);
  ddl.SQL()->SetText("create table qins (id number(10), name varchar2(30), amount number(12,2))");
  ddl.Execute();
  TOracleQuery insert(nullptr);
  insert.SetSession(&Session);
  insert.SQL()->SetText("insert into qins (id, name, amount) values (:id, :name, :amount)");
  insert.DeclareVariable("id", otInteger);
  insert.DeclareVariable("name", otString);
  insert.DeclareVariable("amount", otFloat);
  auto t0 = Clock::now();
  for (int i = 0; i < kRows; ++i) {
    insert.SetVariable("id", i);
    insert.SetVariable("name", "name " + std::to_string(i));
    insert.SetVariable("amount", i / 4.0);
    insert.Execute();
  }
  Session.Commit();
  auto t1 = Clock::now();
  ddl.SQL()->SetText("drop table qins");
  ddl.Execute();
  return Seconds(t1 - t0);
}

void BM_InsertThroughQueryVsRawOci(benchmark::State& state) {
  ScratchDir dir;
  OciSession oci(dir.File("bench.db"));
  TOracleSession session(nullptr);
  LogOnEmbedded(session, dir.File("bench.db"));
  double raw_time = 0, query_time = 0;
  for (auto _ : state) {
    raw_time += OciInserts(oci);
    query_time += QueryInserts(session);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["oci_ms"] = raw_time * 1000 / n;
  state.counters["query_ms"] = query_time * 1000 / n;
  state.counters["ratio"] = raw_time > 0 ? query_time / raw_time : 0;
}
BENCHMARK(BM_InsertThroughQueryVsRawOci)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace oci_bench

BENCHMARK_MAIN();
