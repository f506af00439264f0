// A prepared single-row insert re-executed 100 000 times in one transaction through the OCI,
// against the same through raw sqlite3 in the same run. The figure to read is the counter `ratio`
// (OCI time / raw time; the target is at most 2).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/insert_baselines.h"

namespace oci_bench {
namespace {

double RawInserts(sqlite3* db) {
  sqlite3_exec(db, "create table ins (id integer, name text, amount real)", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "insert into ins (id, name, amount) values (?1, ?2, ?3)", -1, &ins,
                     nullptr);
  char name[31];
  auto t0 = Clock::now();
  sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
  for (int i = 0; i < kRows; ++i) {
    std::snprintf(name, sizeof name, "name %d", i);
    sqlite3_bind_int(ins, 1, i);
    sqlite3_bind_text(ins, 2, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 3, i / 4.0);
    CheckSqlite(sqlite3_step(ins), db, "insert");
    sqlite3_reset(ins);
  }
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  auto t1 = Clock::now();
  sqlite3_finalize(ins);
  sqlite3_exec(db, "drop table ins", nullptr, nullptr, nullptr);
  return Seconds(t1 - t0);
}

void BM_InsertThroughOciVsRawSqlite(benchmark::State& state) {
  ScratchDir dir;
  OciSession oci(dir.File("bench.db"));
  sqlite3* raw = nullptr;
  CheckSqlite(sqlite3_open(dir.File("raw.sqlite").c_str(), &raw), raw, "open");
  double oci_time = 0, raw_time = 0;
  for (auto _ : state) {
    raw_time += RawInserts(raw);
    oci_time += OciInserts(oci);
  }
  sqlite3_close(raw);
  state.counters["raw_ms"] = raw_time * 1000 / static_cast<double>(state.iterations());
  state.counters["oci_ms"] = oci_time * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = raw_time > 0 ? oci_time / raw_time : 0;
}
BENCHMARK(BM_InsertThroughOciVsRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace oci_bench

BENCHMARK_MAIN();
