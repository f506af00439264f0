// The BLOB codec on 1 MB each of Polish text, random bytes, zeros, a period-2 pattern and a
// run-heavy pattern, compressing and expanding, against zlib at level 6 on the same bytes in the
// same run (interleaved, and timed in thread CPU time, so that other work on a shared machine
// changes neither ratio much). Counters: `ratio_zlib` (codec time
// over zlib time), `vs_text` (this input's codec time over the text's; the target is at most 10),
// `code_size` (code bytes over input bytes) and `zlib_size` (zlib's).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <time.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "framework/core/streams.h"
#include "oracle/dataset/blob_compression.h"

namespace {

constexpr std::size_t kSize = 1 << 20;

enum TInput { inText, inRandom, inZeros, inPeriod2, inRuns };

std::string Make(TInput Input) {
  std::mt19937 gen(7);
  std::string s;
  switch (Input) {
    case inText: {
      static const char* const words[] = {
          "Rozwiązanie ", "zadania ", "zajęcia ", "przedmiot ", "plik ", "źródłowy ", "treść ",
          "wynik ",       "ćwiczeń ", "łączy ",   "się ",       "z ",    "bazą ",     "danych\r\n"};
      while (s.size() < kSize) s += words[gen() % std::size(words)];
      break;
    }
    case inRandom:
      while (s.size() < kSize) s += static_cast<char>(gen());
      break;
    case inZeros:
      s.assign(kSize, '\0');
      break;
    case inPeriod2:
      while (s.size() < kSize) s += "ab";
      break;
    case inRuns:
      while (s.size() < kSize) s.append(1 + gen() % 200, static_cast<char>('a' + gen() % 4));
      break;
  }
  s.resize(kSize);
  return s;
}

const std::string& Input(TInput Kind) {
  static std::map<TInput, std::string> inputs;
  auto it = inputs.find(Kind);
  if (it == inputs.end()) it = inputs.emplace(Kind, Make(Kind)).first;
  return it->second;
}

std::string Compress(const std::string& Plain) {
  TMemoryStream source, dest;
  source.WriteBuffer(Plain.data(), std::int64_t(Plain.size()));
  source.Seek(0, soBeginning);
  CompressBlob(source, dest);
  return std::string(dest.Memory(), std::size_t(dest.Size()));
}

std::string Decompress(const std::string& Code) {
  TMemoryStream source, dest;
  source.WriteBuffer(Code.data(), std::int64_t(Code.size()));
  source.Seek(0, soBeginning);
  DecompressBlob(source, dest);
  return std::string(dest.Memory(), std::size_t(dest.Size()));
}

std::string ZCompress(const std::string& Plain) {
  uLongf size = compressBound(uLong(Plain.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(Plain.data()), uLong(Plain.size()), 6);
  out.resize(size);
  return out;
}

std::string ZDecompress(const std::string& Code, std::size_t Size) {
  std::string out(Size, '\0');
  uLongf size = uLongf(Size);
  uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(Code.data()), uLong(Code.size()));
  return out;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The codec's time for the text, per direction, so that every input can be set against it.
std::map<bool, double>& TextTimes() {
  static std::map<bool, double> times;
  return times;
}

void Run(benchmark::State& state, TInput Kind, bool Expand) {
  const std::string& plain = Input(Kind);
  const std::string code = Compress(plain);
  const std::string zcode = ZCompress(plain);
  double ours = 0, zlib = 0;
  for (auto _ : state) {
    const double t0 = CpuSeconds();
    benchmark::DoNotOptimize(Expand ? Decompress(code) : Compress(plain));
    const double t1 = CpuSeconds();
    benchmark::DoNotOptimize(Expand ? ZDecompress(zcode, plain.size()) : ZCompress(plain));
    const double t2 = CpuSeconds();
    ours += t1 - t0;
    zlib += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  const double n = double(state.iterations());
  if (Kind == inText) TextTimes()[Expand] = ours / n;
  state.counters["ratio_zlib"] = zlib > 0 ? ours / zlib : 0;
  if (TextTimes().count(Expand)) state.counters["vs_text"] = ours / n / TextTimes()[Expand];
  state.counters["code_size"] = double(code.size()) / double(plain.size());
  state.counters["zlib_size"] = double(zcode.size()) / double(plain.size());
  state.SetBytesProcessed(state.iterations() * std::int64_t(plain.size()));
}

void BM_Compress(benchmark::State& state) { Run(state, TInput(state.range(0)), false); }
void BM_Decompress(benchmark::State& state) { Run(state, TInput(state.range(0)), true); }

}  // namespace

// Text first in each group: the others are set against it.
BENCHMARK(BM_Compress)
    ->ArgName("input")
    ->DenseRange(inText, inRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Decompress)
    ->ArgName("input")
    ->DenseRange(inText, inRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

BENCHMARK_MAIN();
