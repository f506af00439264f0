// Fetching 100 000 rows x 6 columns (numbers, strings, dates) through TOracleQuery with ReadBuffer
// 100, reading every column of every row through the column accessors, against the raw OCI loop
// and a raw sqlite3 loop on the same data in the same run. The figures to read are the counters
// `ratio_oci` (query / raw OCI; the target is at most 1.3) and `ratio_sqlite` (query / raw sqlite3;
// the target is at most 2).
#include <benchmark/benchmark.h>

#include "bench/query_bench_support.h"
#include "bench/select_baselines.h"
#include "oracle/query/query.h"

namespace oci_bench {
namespace {

void BM_FetchThroughQueryVsRawOciAndSqlite(benchmark::State& state) {
  Data& d = Shared();
  auto batch = std::make_unique<Batch>();
  TOracleSession session(nullptr);
  LogOnEmbedded(session, d.dir.File("bench.db"));
  TOracleQuery query(nullptr);
  query.SetSession(&session);
  query.SetReadBuffer(kBatch);
  query.SQL()->SetText("select id, name, amount, born, code, note from bench");
  double raw = 0, oci = 0, through_query = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    long raw_rows = RawLoop(d, *batch);
    auto t1 = Clock::now();
    long oci_rows = OciLoop(d, *batch);
    auto t2 = Clock::now();
    long query_rows = WalkQuery(query);
    auto t3 = Clock::now();
    if (raw_rows != kRows || oci_rows != kRows || query_rows != kRows)
      state.SkipWithError("row count differs");
    raw += Seconds(t1 - t0);
    oci += Seconds(t2 - t1);
    through_query += Seconds(t3 - t2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = raw * 1000 / n;
  state.counters["oci_ms"] = oci * 1000 / n;
  state.counters["query_ms"] = through_query * 1000 / n;
  state.counters["ratio_oci"] = oci > 0 ? through_query / oci : 0;
  state.counters["ratio_sqlite"] = raw > 0 ? through_query / raw : 0;
}
BENCHMARK(BM_FetchThroughQueryVsRawOciAndSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace oci_bench

BENCHMARK_MAIN();
