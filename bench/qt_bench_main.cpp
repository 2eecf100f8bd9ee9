// main() of the benchmarks that need a Qt application (the offscreen one of the sample
// table) around Google Benchmark.
#include <benchmark/benchmark.h>

#include "sample_table.h"

int main(int argc, char** argv) {
  quorral::SampleApplication app(argv[0]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
