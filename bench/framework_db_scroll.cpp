// Scrolling an in-memory record set with Next under a 25-buffer link: the cost of a step must not
// depend on the number of records. BM_Next runs 10^3 and 10^6 records; BM_NextRatio measures
// both in the same run and reports ratio = step(10^6) / step(10^3) (the target is at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "framework/db/data_link.h"
#include "framework/db/data_source.h"
#include "framework/db/field.h"
#include "framework/db/memory_dataset.h"

namespace {

struct Scroller {
  TMemoryDataSet ds{nullptr};
  TDataSource source{nullptr};
  TDataLink link;

  explicit Scroller(int records) {
    ds.FieldDefs().Add("ID", ftInteger);
    ds.FieldDefs().Add("NAME", ftString, 20);
    ds.Open();
    TField* id = ds.FieldByName("ID");
    TField* name = ds.FieldByName("NAME");
    for (int i = 0; i < records; ++i) {
      ds.Append();
      id->SetAsInteger(i);
      name->SetAsString("record");
      ds.Post();
    }
    source.SetDataSet(&ds);
    link.SetBufferCount(25);
    link.SetDataSource(&source);
    ds.First();
  }
  ~Scroller() {
    link.SetDataSource(nullptr);
    ds.Close();
  }
  void Step() {
    ds.Next();
    if (ds.Eof()) ds.First();
  }
};

void BM_Next(benchmark::State& state) {
  Scroller s(static_cast<int>(state.range(0)));
  for (auto _ : state) s.Step();
}
BENCHMARK(BM_Next)->Arg(1000)->Arg(1000000);

double NanosPerStep(Scroller& s, int steps) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) s.Step();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
             .count() /
         steps;
}

void BM_NextRatio(benchmark::State& state) {
  Scroller small(1000);
  Scroller big(1000000);
  double ratio = 0;
  for (auto _ : state) {
    // The big set is walked over a stretch far from its start, the small one wraps around.
    const double base = NanosPerStep(small, 200000);
    const double large = NanosPerStep(big, 200000);
    ratio = large / base;
  }
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_NextRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
