#pragma once
// The main of a Google Benchmark program on the engine: the engine set up, the benchmarks the
// command line names run, then `after` (a summary, if any) before the library shuts down.

#include <benchmark/benchmark.h>

#include "platform/host/set_up.h"

namespace llbench {

inline int runBenchmarks(int argc, char** argv, void (*after)() = nullptr) {
  ll::setUpEngine();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (after) after();
  benchmark::Shutdown();
  return 0;
}

}  // namespace llbench
