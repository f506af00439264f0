// The BLOB codec on 1 MB of text, compressing and expanding, against a plain copy of the same
// bytes. Each iteration times both, interleaved, so machine load affects them alike; read the
// "ratio" counter: codec time over copy time (bytes_per_second is the codec's plain-side rate).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "oracle/dataset/blob_compression.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string& Text() {
  static const std::string text = [] {
    static const char* const words[] = {"record ", "set ",     "field ", "value ",     "the ",
                                        "BLOB ",   "session ", "query ", "commit\r\n", "of ",
                                        "a ",      "stored ",  "row ",   "column ",    "and "};
    std::mt19937 gen(1);
    std::string s;
    while (s.size() < (1 << 20)) s += words[gen() % std::size(words)];
    s.resize(1 << 20);
    return s;
  }();
  return text;
}

double CopyRun(const std::string& bytes, std::vector<char>& target) {
  auto start = Clock::now();
  std::memcpy(target.data(), bytes.data(), bytes.size());
  benchmark::DoNotOptimize(target.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

template <class Codec>
void RunAgainstCopy(benchmark::State& state, const std::string& input, Codec codec) {
  std::vector<char> target(Text().size());
  double codec_total = 0, copy_total = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    codec(input);
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    copy_total += CopyRun(Text(), target);
    codec_total += t;
    state.SetIterationTime(t);
  }
  state.counters["ratio"] = codec_total / copy_total;
  state.SetBytesProcessed(state.iterations() * std::int64_t(Text().size()));
}

void BM_CompressText(benchmark::State& state) {
  RunAgainstCopy(state, Text(), [](const std::string& plain) {
    TStringStream source(plain), dest;
    CompressBlob(source, dest);
    benchmark::DoNotOptimize(dest.Memory());
  });
  TStringStream source(Text()), dest;
  CompressBlob(source, dest);
  state.counters["code_size_ratio"] = double(dest.Size()) / double(Text().size());
}

void BM_DecompressText(benchmark::State& state) {
  TStringStream source(Text()), code;
  CompressBlob(source, code);
  RunAgainstCopy(state, code.DataString(), [](const std::string& packed) {
    TStringStream source(packed), dest;
    DecompressBlob(source, dest);
    benchmark::DoNotOptimize(dest.Memory());
  });
}

}  // namespace

BENCHMARK(BM_CompressText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
