// A case-insensitive Locate of the last of 100 000 cached records, from the first one,
// against a plain loop that upper-cases and compares the same strings, in the same run. The
// counter to read is `ratio_loop` (Locate / loop; the target is at most 3).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/query_bench_support.h"
#include "bench/select_baselines.h"
#include "framework/core/string_utils.h"
#include "framework/db/field.h"
#include "oracle/dataset/oracle_dataset.h"

namespace oci_bench {
namespace {

void BM_LocateCaseInsensitiveVsLoop(benchmark::State& state) {
  Data& d = Shared();
  TOracleSession session(nullptr);
  LogOnEmbedded(session, d.dir.File("bench.db"));
  TOracleDataSet data_set(nullptr);
  data_set.SetSession(&session);
  data_set.SetReadBuffer(kBatch);
  data_set.SQL()->SetText("select id, name from bench order by id");
  data_set.Open();
  std::vector<std::string> names;
  for (data_set.First(); !data_set.Eof(); data_set.Next())
    names.push_back(data_set.FieldByName("NAME")->AsString());
  const std::string wanted = AnsiUpperCase(names.back());
  double loop = 0, locate = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    long found = -1;
    for (std::size_t i = 0; i < names.size() && found < 0; ++i)
      if (AnsiUpperCase(TrimRight(names[i])) == wanted) found = long(i);
    benchmark::DoNotOptimize(found);
    auto t1 = Clock::now();
    data_set.First();
    const bool ok = data_set.Locate("NAME", Variant(names.back()), {loCaseInsensitive});
    auto t2 = Clock::now();
    if (!ok || found != long(names.size()) - 1) state.SkipWithError("not found");
    loop += Seconds(t1 - t0);
    locate += Seconds(t2 - t1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["loop_ms"] = loop * 1000 / n;
  state.counters["locate_ms"] = locate * 1000 / n;
  state.counters["ratio_loop"] = loop > 0 ? locate / loop : 0;
}
BENCHMARK(BM_LocateCaseInsensitiveVsLoop)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace oci_bench

BENCHMARK_MAIN();
