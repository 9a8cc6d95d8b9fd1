// The benchmarks run on the headless backend: a virtual clock (no sleeping, no vsync), no
// display, no audio device, so a frame costs what the program and the layer do for it and
// nothing more.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

int main(int argc, char **argv) {
  // The backend is chosen before main runs (static objects use the layer), so the variable
  // must be in the environment from the start.
  if (std::getenv("TB_HEADLESS") == nullptr) {
    setenv("TB_HEADLESS", "1", 1);
    execv("/proc/self/exe", argv);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
