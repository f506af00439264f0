// A prepared single-row insert re-executed 100 000 times in one transaction through the OCI,
// against the same through raw sqlite3 in the same run. The figure to read is the counter `ratio`
// (OCI time / raw time; the target is at most 2).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/oci_bench_support.h"

namespace oci_bench {
namespace {

constexpr int kRows = 100000;

double OciInserts(OciSession& s) {
  s.Run("create table ins (id number(10), name varchar2(30), amount number(12,2))");
  OCIStmt* ins = s.Prepare("insert into ins (id, name, amount) values (:id, :name, :amount)");
  int id = 0;
  char name[31];
  double amount = 0;
  OCIBind *b1 = nullptr, *b2 = nullptr, *b3 = nullptr;
  Oci().OCIBindByName(ins, &b1, s.err, T(":id"), -1, &id, sizeof id, SQLT_INT, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(ins, &b2, s.err, T(":name"), -1, name, sizeof name, SQLT_STR, nullptr,
                      nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(ins, &b3, s.err, T(":amount"), -1, &amount, sizeof amount, SQLT_FLT, nullptr,
                      nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  auto t0 = Clock::now();
  for (int i = 0; i < kRows; ++i) {
    id = i;
    std::snprintf(name, sizeof name, "name %d", i);
    amount = i / 4.0;
    Check(Oci().OCIStmtExecute(s.svc, ins, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT), s.err,
          "insert");
  }
  s.Commit();
  auto t1 = Clock::now();
  Oci().OCIHandleFree(ins, OCI_HTYPE_STMT);
  s.Run("drop table ins");
  return Seconds(t1 - t0);
}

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
