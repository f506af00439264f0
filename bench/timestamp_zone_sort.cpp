// Sorting by instant: ORDER BY over 20 000 TIMESTAMP WITH TIME ZONE values in three zones (the
// ORA_INSTANT collation parses both sides of every comparison) against the same values in a plain
// TIMESTAMP column (bytewise text) in the same run. Compare the pair's times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "embedded/engine/engine_config.h"
#include "embedded/engine/server.h"
#include "embedded/engine/session.h"
#include "embedded/engine/statement.h"

namespace {

constexpr int kRows = 20000;

// Two tables get the same timestamps: p as plain values, z with one of three zone offsets
// appended.
struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<ociembedded::Server> server;
  std::unique_ptr<ociembedded::Session> session;

  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("tz-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ociembedded::EngineConfig cfg;
    cfg.data_dir = dir.string();
    ociembedded::SetConfig(cfg);
    ociembedded::Server::CreateDatabase("bench", "bench", "bench");
    server = ociembedded::Server::Attach("bench");
    ociembedded::LogonRequest r;
    r.user = r.password = "bench";
    session = server->Logon(r).session;
    session->Prepare("create table p (x timestamp)")->Execute({});
    session->Prepare("create table z (x timestamp with time zone)")->Execute({});
    auto ip = session->Prepare("insert into p values (:1)");
    auto iz = session->Prepare("insert into z values (:1)");
    const char* zones[] = {"+00:00", "+05:30", "-08:00"};
    for (int i = 0; i < kRows; ++i) {
      // Multiplying by 7919 scatters the minutes over 28 days (40 320 minutes) so the rows are not
      // inserted in order: i = 6 gives 47 514 % 40 320 = 7194, which is day 5 at 23:54.
      int minute = (i * 7919) % (60 * 24 * 28);
      char text[64];
      std::snprintf(text, sizeof text, "2024-02-%02d %02d:%02d:00", 1 + minute / 1440,
                    minute / 60 % 24, minute % 60);
      ip->Execute({ociembedded::Value::Text(text)});
      // i % 3 rotates the offsets, so consecutive rows carry different zones.
      iz->Execute({ociembedded::Value::Text(std::string(text) + zones[i % 3])});
    }
    session->Commit();
  }
  // The session is dropped before the server and both before the directory is removed, so nothing
  // still holds the files.
  ~Fixture() {
    session.reset();
    server.reset();
    std::filesystem::remove_all(dir);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void Sort(benchmark::State& state, const char* sql) {
  Fixture& f = Shared();
  for (auto _ : state) {
    // Preparing inside the loop puts the prepare cost into both timings alike; counting the
    // fetched rows keeps the fetch from being optimized away.
    auto st = f.session->Prepare(sql);
    st->Execute({});
    ociembedded::Row row;
    int n = 0;
    while (st->Fetch(row)) ++n;
    benchmark::DoNotOptimize(n);
  }
}

void BM_SortPlainTimestamp(benchmark::State& state) { Sort(state, "select x from p order by x"); }
void BM_SortByInstant(benchmark::State& state) { Sort(state, "select x from z order by x"); }

BENCHMARK(BM_SortPlainTimestamp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByInstant)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
