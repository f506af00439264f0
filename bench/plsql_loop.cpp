// PL/SQL loop speed against the engine's own per-statement cost in the same run: a block whose
// FOR loop runs 100 000 assignments (plain arithmetic, then a SQL-evaluated function) versus
// 100 000 executions of a prepared "select :x + 1 from dual". Target: the arithmetic loop well
// under the prepared-statement baseline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "embedded/engine/engine_config.h"
#include "embedded/engine/server.h"
#include "embedded/engine/session.h"
#include "embedded/engine/statement.h"

namespace {

// Serves both as the PL/SQL loop bound and as the baseline's inner count, so SetItemsProcessed
// gives the three benchmarks comparable items per second.
constexpr int kIterations = 100000;

struct Fixture {
  std::unique_ptr<ociembedded::Server> server;
  std::unique_ptr<ociembedded::Session> session;

  Fixture() {
    auto dir =
        std::filesystem::temp_directory_path() / ("plsql-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ociembedded::EngineConfig cfg;
    cfg.data_dir = dir.string();
    // SetConfig runs before CreateDatabase and Attach, so the new database lands in the
    // per-process temp directory.
    ociembedded::SetConfig(cfg);
    ociembedded::Server::CreateDatabase("bench", "bench", "bench");
    server = ociembedded::Server::Attach("bench");
    ociembedded::LogonRequest r;
    r.user = r.password = "bench";
    session = server->Logon(r).session;
  }
};

// The function-local static builds the database once, on first use by any of the three benchmarks,
// and all of them share it.
Fixture& F() {
  static Fixture f;
  return f;
}

void RunBlock(benchmark::State& state, const std::string& block) {
  auto st = F().session->Prepare(block);
  std::vector<std::vector<ociembedded::Value>> out;
  for (auto _ : state) {
    // The one default Value fills the block's single bind :r; the loop runs inside the engine, so
    // one Execute covers all kIterations assignments.
    st->Execute({ociembedded::Value()}, &out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * kIterations);
}

void BM_ForLoopArithmetic(benchmark::State& state) {
  RunBlock(state, "declare x number := 0; begin for i in 1.." + std::to_string(kIterations) +
                      " loop x := x + i; end loop; :r := x; end;");
}

void BM_ForLoopSqlFunction(benchmark::State& state) {
  RunBlock(state, "declare x varchar2(10); begin for i in 1.." + std::to_string(kIterations) +
                      " loop x := substr('abcdef', mod(i, 5) + 1, 2); end loop; :r := x; end;");
}

void BM_BaselinePreparedSelect(benchmark::State& state) {
  auto st = F().session->Prepare("select :x + 1 from dual");
  ociembedded::Row row;
  for (auto _ : state) {
    // Each round trip executes, fetches the one row and closes the cursor so that the next Execute
    // starts fresh; this per-statement cost is the yardstick for the PL/SQL loops.
    for (int i = 0; i < kIterations; ++i) {
      st->Execute({ociembedded::Value::Integer(i)});
      st->Fetch(row);
      st->CloseCursor();
    }
  }
  state.SetItemsProcessed(state.iterations() * kIterations);
}

}  // namespace

BENCHMARK(BM_ForLoopArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForLoopSqlFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselinePreparedSelect)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
