// Several processes each running read-modify-write transactions (SELECT … FOR UPDATE, UPDATE,
// COMMIT) on one shared row or each on its own row. Reports transactions per second and the
// worst and 99th-percentile wait (FOR UPDATE plus UPDATE: the row lock and the writer slot);
// the baseline is one process doing the same alone, in the same run.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "embedded/engine/engine_config.h"
#include "embedded/engine/server.h"
#include "embedded/engine/session.h"
#include "embedded/engine/statement.h"

namespace {

using Clock = std::chrono::steady_clock;
using ociembedded::Value;
constexpr int kTransactions = 100;  // per process
constexpr int kMaxProcesses = 8;

std::filesystem::path Dir() {
  return std::filesystem::temp_directory_path() / ("lock-bench-" + std::to_string(::getpid()));
}

std::unique_ptr<ociembedded::Session> LogOn(ociembedded::Server& server) {
  ociembedded::LogonRequest r;
  r.user = r.password = "bench";
  return server.Logon(r).session;
}

// Made once; no connection stays open, so that the processes forked later share nothing.
void CreateDatabase() {
  static bool done = false;
  if (done) return;
  done = true;
  std::filesystem::create_directories(Dir());
  ociembedded::EngineConfig cfg;
  cfg.data_dir = Dir().string();
  cfg.lock_wait_ms = 600000;
  ociembedded::SetConfig(cfg);
  ociembedded::Server::CreateDatabase("bench", "bench", "bench");
  auto server = ociembedded::Server::Attach("bench");
  auto s = LogOn(*server);
  s->Prepare("create table counter (id number primary key, v number)")->Execute({});
  auto ins = s->Prepare("insert into counter values (:1, 0)");
  for (int i = 0; i <= kMaxProcesses; ++i) ins->Execute({Value::Integer(i)});
  s->Commit();
}

// One process's loop; writes each transaction's wait in microseconds to `fd`.
[[noreturn]] void Worker(int row, int fd) {
  std::vector<int64_t> waits;
  {
    auto server = ociembedded::Server::Attach("bench");
    auto s = LogOn(*server);
    auto sel = s->Prepare("select v from counter where id = :1 for update");
    auto upd = s->Prepare("update counter set v = :1 where id = :2");
    ociembedded::Row r;
    for (int i = 0; i < kTransactions; ++i) {
      auto start = Clock::now();
      sel->Execute({Value::Integer(row)});
      sel->Fetch(r);
      upd->Execute({Value::Integer(r[0].AsInteger() + 1), Value::Integer(row)});
      waits.push_back(
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
      s->Commit();
    }
  }
  const char* p = reinterpret_cast<const char*>(waits.data());
  size_t left = waits.size() * sizeof(int64_t);
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n <= 0) _exit(1);
    p += n;
    left -= static_cast<size_t>(n);
  }
  _exit(0);
}

void Contention(benchmark::State& state) {
  CreateDatabase();
  const int processes = static_cast<int>(state.range(0));
  const bool own_rows = state.range(1) != 0;
  std::vector<int64_t> waits;
  double seconds = 0;
  for (auto _ : state) {
    std::vector<pid_t> pids;
    std::vector<int> pipes;
    auto start = Clock::now();
    for (int p = 0; p < processes; ++p) {
      int fds[2];
      if (pipe(fds) != 0) state.SkipWithError("pipe");
      pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        Worker(own_rows ? p + 1 : 0, fds[1]);
      }
      close(fds[1]);
      pids.push_back(pid);
      pipes.push_back(fds[0]);
    }
    for (int fd : pipes) {
      int64_t w;
      while (read(fd, &w, sizeof w) == static_cast<ssize_t>(sizeof w)) waits.push_back(w);
      close(fd);
    }
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    seconds += elapsed;
    state.SetIterationTime(elapsed);
  }
  std::sort(waits.begin(), waits.end());
  if (waits.empty()) return;
  state.counters["tps"] = static_cast<double>(waits.size()) / seconds;
  state.counters["wait_max_ms"] = static_cast<double>(waits.back()) / 1000.0;
  state.counters["wait_p99_ms"] = static_cast<double>(waits[waits.size() * 99 / 100]) / 1000.0;
}

// Baseline: one process alone (args 1, 1); then 2, 4 and 8 on one row (x, 0) and own rows (x, 1).
BENCHMARK(Contention)
    ->ArgNames({"processes", "own_rows"})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({8, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
