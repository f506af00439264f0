// Opening a record set over 100 000 rows x 6 columns with QueryAllRecords and walking it with Next,
// reading every field, against walking the same rows with TOracleQuery and a raw sqlite3 loop in
// the same run. Counters to read: `ratio_query` (record set / query; the target is at most 1.3),
// `ratio_sqlite` (record set / raw sqlite3), and the cache's `bytes_per_record` against the record
// layout's `layout_bytes` (the target is within 10 %). `set_open_ms` is the open (execute, fetch
// and store every row), `bare_ms` the same rows fetched by the query without reading a column (the
// floor under both), `navonly_ms` a walk through the cached set without reading fields.
#include <benchmark/benchmark.h>

#include "bench/query_bench_support.h"
#include "bench/select_baselines.h"
#include "framework/db/field.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/query/query.h"

namespace oci_bench {
namespace {

constexpr const char* kSelect = "select id, name, amount, born, code, note from bench";

double open_seconds = 0;

long DataSetLoop(TOracleDataSet& DataSet) {
  DataSet.Close();
  const auto start = Clock::now();
  DataSet.Open();
  open_seconds += Seconds(Clock::now() - start);
  TField* fields[6];
  for (int i = 0; i < 6; ++i) fields[i] = DataSet.Fields().Fields(i);
  long rows = 0;
  double sink = 0;
  size_t text = 0;
  for (; !DataSet.Eof(); DataSet.Next()) {
    sink += fields[0]->AsFloat();
    text += fields[1]->AsString().size();
    sink += fields[2]->AsFloat();
    sink += fields[3]->AsDateTime();
    text += fields[4]->AsString().size();
    text += fields[5]->AsString().size();
    ++rows;
  }
  benchmark::DoNotOptimize(sink);
  benchmark::DoNotOptimize(text);
  return rows;
}

void BM_WalkRecordSetVsQueryAndSqlite(benchmark::State& state) {
  Data& d = Shared();
  auto batch = std::make_unique<Batch>();
  TOracleSession session(nullptr);
  LogOnEmbedded(session, d.dir.File("bench.db"));
  TOracleQuery query(nullptr);
  query.SetSession(&session);
  query.SetReadBuffer(kBatch);
  query.SQL()->SetText(kSelect);
  TOracleDataSet data_set(nullptr);
  data_set.SetSession(&session);
  data_set.SetReadBuffer(kBatch);
  data_set.SQL()->SetText(kSelect);
  double raw = 0, through_query = 0, through_set = 0;
  open_seconds = 0;
  double bare_s = 0, walk_s = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    long raw_rows = RawLoop(d, *batch);
    auto t1 = Clock::now();
    long query_rows = WalkQuery(query);
    auto t2 = Clock::now();
    long set_rows = DataSetLoop(data_set);
    auto t3 = Clock::now();
    query.Execute();
    long bare = 0;
    for (; !query.Eof(); query.Next()) ++bare;
    auto t4 = Clock::now();
    bare_s += Seconds(t4 - t3);
    auto t5 = Clock::now();
    long walked = 0;
    for (data_set.First(); !data_set.Eof(); data_set.Next()) ++walked;
    walk_s += Seconds(Clock::now() - t5);
    if (raw_rows != kRows || query_rows != kRows || set_rows != kRows)
      state.SkipWithError("row count differs");
    raw += Seconds(t1 - t0);
    through_query += Seconds(t2 - t1);
    through_set += Seconds(t3 - t2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = raw * 1000 / n;
  state.counters["query_ms"] = through_query * 1000 / n;
  state.counters["set_ms"] = through_set * 1000 / n;
  state.counters["set_open_ms"] = open_seconds * 1000 / n;
  state.counters["bare_ms"] = bare_s * 1000 / n;
  state.counters["navonly_ms"] = walk_s * 1000 / n;
  state.counters["ratio_query"] = through_query > 0 ? through_set / through_query : 0;
  state.counters["ratio_sqlite"] = raw > 0 ? through_set / raw : 0;
  state.counters["bytes_per_record"] =
      static_cast<double>(data_set.CacheBytes()) / data_set.RecordCount();
  state.counters["layout_bytes"] = static_cast<double>(data_set.RecordBytesInCache());
}
BENCHMARK(BM_WalkRecordSetVsQueryAndSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace oci_bench

BENCHMARK_MAIN();
