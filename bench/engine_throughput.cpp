// Engine throughput against raw SQLite in the same run: a 100 000-row select and a prepared
// single-row insert re-executed 100 000 times in one transaction. Compare the pairs' times
// (targets: select at most 1.5x, insert at most 2x the raw figure).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "embedded/engine/engine_config.h"
#include "embedded/engine/server.h"
#include "embedded/engine/session.h"
#include "embedded/engine/statement.h"

namespace {

// Row count for both seeded tables and for each insert run.
constexpr int kRows = 100000;

// Holds both databases, the engine's and a plain SQLite file in the same temporary directory,
// filled with the same 100 000 rows.
struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<ociembedded::Server> server;
  std::unique_ptr<ociembedded::Session> session;
  sqlite3* raw = nullptr;

  Fixture() {
    // The process id keeps concurrent runs from sharing a directory.
    dir = std::filesystem::temp_directory_path() / ("engine-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ociembedded::EngineConfig cfg;
    cfg.data_dir = dir.string();
    // The configuration is set before the database is created, so the engine keeps its files in
    // dir.
    ociembedded::SetConfig(cfg);
    ociembedded::Server::CreateDatabase("bench", "bench", "bench");
    server = ociembedded::Server::Attach("bench");
    ociembedded::LogonRequest r;
    r.user = r.password = "bench";
    session = server->Logon(r).session;
    session->Prepare("create table t (id number(10), name varchar2(40), amount number(12,2))")
        ->Execute({});
    auto ins = session->Prepare("insert into t values (:1, :2, :3)");
    // Row i gets the name "name i" and the amount i * 1.25; for example, row 4 gets 5.00.
    for (int i = 0; i < kRows; ++i)
      ins->Execute({ociembedded::Value::Integer(i),
                    ociembedded::Value::Text("name " + std::to_string(i)),
                    ociembedded::Value::Real(i * 1.25)});
    session->Commit();
    sqlite3_open((dir / "raw.db").c_str(), &raw);
    // Table t has an extra rowid key, so its data columns are i, name and amount; u starts empty
    // as the insert target.
    sqlite3_exec(raw,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, i NUMERIC, name TEXT, "
                 "amount NUMERIC);"
                 "CREATE TABLE u(id INTEGER PRIMARY KEY AUTOINCREMENT, i NUMERIC, name TEXT, "
                 "amount NUMERIC);",
                 nullptr, nullptr, nullptr);
    // One explicit transaction around the seed rows, so SQLite does not commit after each row.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st;
    sqlite3_prepare_v2(raw, "INSERT INTO t(i, name, amount) VALUES (?, ?, ?)", -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
      std::string name = "name " + std::to_string(i);
      sqlite3_bind_int64(st, 1, i);
      // SQLITE_TRANSIENT makes SQLite copy the text, since name is destroyed at the end of each
      // pass.
      sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, i * 1.25);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    // u is created after the seeding, so it holds no rows when the insert benchmarks start.
    session->Prepare("create table u (id number(10), name varchar2(40), amount number(12,2))")
        ->Execute({});
  }
  ~Fixture() {
    // The session goes before the server it was logged on to, and the directory is removed only
    // after the SQLite handle is closed.
    session.reset();
    server.reset();
    sqlite3_close(raw);
    std::filesystem::remove_all(dir);
  }
};

Fixture& F() {
  // Built on the first call, which comes before any timed loop, so seeding is not measured.
  static Fixture f;
  return f;
}

void RawSelect(benchmark::State& state) {
  sqlite3_stmt* st;
  sqlite3_prepare_v2(F().raw, "SELECT i, name, amount FROM t", -1, &st, nullptr);
  for (auto _ : state) {
    int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int64(st, 0);
      std::string name(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                       sqlite3_column_bytes(st, 1));
      benchmark::DoNotOptimize(name);
      benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
    }
    // Resetting rewinds the statement, so the next iteration scans all rows again.
    sqlite3_reset(st);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(st);
}

void EngineSelect(benchmark::State& state) {
  auto st = F().session->Prepare("select id, name, amount from t");
  ociembedded::Row row;
  for (auto _ : state) {
    // Re-executing restarts the result set each iteration; only the first column is summed.
    st->Execute({});
    int64_t sum = 0;
    while (st->Fetch(row)) sum += row[0].AsInteger();
    benchmark::DoNotOptimize(sum);
  }
}

void RawInsert(benchmark::State& state) {
  sqlite3_stmt* st;
  sqlite3_prepare_v2(F().raw, "INSERT INTO u(i, name, amount) VALUES (?, ?, ?)", -1, &st, nullptr);
  for (auto _ : state) {
    sqlite3_exec(F().raw, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i) {
      sqlite3_bind_int64(st, 1, i);
      // A literal outlives the statement, so SQLITE_STATIC lets SQLite use it without copying.
      sqlite3_bind_text(st, 2, "some name", -1, SQLITE_STATIC);
      sqlite3_bind_double(st, 3, 12.5);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    // Rolling back leaves u empty, so every iteration inserts into the same empty table.
    sqlite3_exec(F().raw, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(st);
}

void EngineInsert(benchmark::State& state) {
  auto st = F().session->Prepare("insert into u values (:1, :2, :3)");
  std::vector<ociembedded::Value> in{ociembedded::Value::Integer(0),
                                     ociembedded::Value::Text("some name"),
                                     ociembedded::Value::Real(12.5)};
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) {
      // Only the id changes between executions; name and amount keep the values set once above.
      in[0] = ociembedded::Value::Integer(i);
      st->Execute(in);
    }
    // Undoes the 100 000 rows, in the same way as the raw insert's rollback.
    F().session->Rollback();
  }
}

BENCHMARK(RawSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(RawInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineInsert)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
