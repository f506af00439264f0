// A PL/SQL block with an IN and an OUT bind (the shape of the record set's check-constraint and
// default-value blocks) executed 5 000 times through the OCI, against the same expression run as a
// query with one bind and one define, executed and fetched as often, in the same run. The figure to
// read is the counter `ratio` (block time / query time).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/oci_bench_support.h"

namespace oci_bench {
namespace {

constexpr int kRuns = 5000;

struct Data {
  ScratchDir dir;
  std::unique_ptr<OciSession> oci;
  Data() { oci = std::make_unique<OciSession>(dir.File("bench.db")); }
};

Data& Shared() {
  static Data data;
  return data;
}

// Binds :x (in) and, for the block, :y (out); the query defines its column into the same buffer.
double Loop(OciSession& s, const char* sql, bool block) {
  OCIStmt* stmt = s.Prepare(sql);
  int32_t x = 0;
  char y[4001];
  sb2 ind = 0;
  OCIBind *bx = nullptr, *by = nullptr;
  Oci().OCIBindByName(stmt, &bx, s.err, T(":x"), -1, &x, sizeof x, SQLT_INT, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  if (block) {
    Oci().OCIBindByName(stmt, &by, s.err, T(":y"), -1, y, sizeof y, SQLT_STR, &ind, nullptr,
                        nullptr, 0, nullptr, OCI_DEFAULT);
  } else {
    OCIDefine* d = nullptr;
    Oci().OCIDefineByPos(stmt, &d, s.err, 1, y, sizeof y, SQLT_STR, &ind, nullptr, nullptr,
                         OCI_DEFAULT);
  }
  auto t0 = Clock::now();
  for (int i = 0; i < kRuns; ++i) {
    x = i;
    Check(Oci().OCIStmtExecute(s.svc, stmt, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT), s.err,
          sql);
  }
  double seconds = Seconds(Clock::now() - t0);
  Oci().OCIHandleFree(stmt, OCI_HTYPE_STMT);
  return seconds;
}

void BM_BlockWithBindsVsQuery(benchmark::State& state) {
  OciSession& s = *Shared().oci;
  double blocks = 0, queries = 0;
  for (auto _ : state) {
    queries += Loop(s, "select to_char(:x * 2) from dual", false);
    blocks += Loop(s, "begin :y := to_char(:x * 2); end;", true);
  }
  double n = static_cast<double>(state.iterations()) * kRuns;
  state.counters["query_us"] = queries * 1e6 / n;
  state.counters["block_us"] = blocks * 1e6 / n;
  state.counters["ratio"] = queries > 0 ? blocks / queries : 0;
}
BENCHMARK(BM_BlockWithBindsVsQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace oci_bench

BENCHMARK_MAIN();
