// Selecting 100 000 rows x 6 columns through the OCI with array fetch (100 rows per call), against
// a raw sqlite3 loop reading the same data in the same run. The figure to read is the counter
// `ratio` (OCI time / raw time; the target is at most 1.5).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/select_baselines.h"

namespace oci_bench {
namespace {

void BM_SelectThroughOciVsRawSqlite(benchmark::State& state) {
  Data& d = Shared();
  auto batch = std::make_unique<Batch>();
  double oci = 0, raw = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    long raw_rows = RawLoop(d, *batch);
    auto t1 = Clock::now();
    long oci_rows = OciLoop(d, *batch);
    auto t2 = Clock::now();
    if (raw_rows != kRows || oci_rows != kRows) state.SkipWithError("row count differs");
    raw += Seconds(t1 - t0);
    oci += Seconds(t2 - t1);
  }
  state.counters["raw_ms"] = raw * 1000 / static_cast<double>(state.iterations());
  state.counters["oci_ms"] = oci * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = raw > 0 ? oci / raw : 0;
}
BENCHMARK(BM_SelectThroughOciVsRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace oci_bench

BENCHMARK_MAIN();
