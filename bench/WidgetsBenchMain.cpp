// The main of the benchmark programs that need windows: the application object lives on
// main's stack, so it is gone before the static destructors run, and Qt's own clean-up runs
// while the application still stands.
#include <benchmark/benchmark.h>

#include "bench/BenchApplication.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int qtArgc = 1;
  BenchApplication app(qtArgc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
