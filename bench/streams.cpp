// TMemoryStream under many small writes (the way stored blocks and LOB buffers are built), against
// a std::vector<char> doing the same appends. Each iteration times both, interleaved, so machine
// load affects them alike; read the "ratio" counter: stream time over vector time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "framework/core/streams.h"

namespace {

constexpr int kBlocks = 1 << 14;
using Clock = std::chrono::steady_clock;

double StreamRun(const char* block, int block_size) {
  auto start = Clock::now();
  TMemoryStream s;
  for (int i = 0; i < kBlocks; ++i) s.WriteBuffer(block, block_size);
  benchmark::DoNotOptimize(s.Memory());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double VectorRun(const char* block, int block_size) {
  auto start = Clock::now();
  std::vector<char> v;
  for (int i = 0; i < kBlocks; ++i) v.insert(v.end(), block, block + block_size);
  benchmark::DoNotOptimize(v.data());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_MemoryStreamSmallWrites(benchmark::State& state) {
  const int block_size = static_cast<int>(state.range(0));
  char block[64];
  std::memset(block, 'x', sizeof block);
  double stream_total = 0, vector_total = 0;
  for (auto _ : state) {
    double stream = StreamRun(block, block_size);
    vector_total += VectorRun(block, block_size);
    stream_total += stream;
    state.SetIterationTime(stream);
  }
  state.counters["ratio"] = stream_total / vector_total;
  state.SetBytesProcessed(state.iterations() * kBlocks * block_size);
}

}  // namespace

BENCHMARK(BM_MemoryStreamSmallWrites)->Arg(1)->Arg(8)->Arg(64)->UseManualTime();
BENCHMARK_MAIN();
