// What the benchmarks of the Qt layers share: a QApplication on the offscreen platform around
// the benchmark run (scenes are dropped by Cleanup before it goes), and the CPU time this thread
// spends on a step, so that a ratio does not depend on what else the machine does.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <ctime>
#include <functional>

#include "framework/core/module_state.h"

inline double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

template <class Fn>
double MicrosPer(int N, Fn&& F) {
  const double start = ThreadMicros();
  for (int i = 0; i < N; ++i) F();
  return (ThreadMicros() - start) / N;
}

inline int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& Cleanup) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Cleanup();
  ShutdownModules();
  return 0;
}
