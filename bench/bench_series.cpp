// The running estimate for scripts: the time of --series=10000 at N = 2147483647, the values
// of n, their counts and their rows in JSON, written to /dev/null through stdio as the program
// writes them. The whole process adds only its start-up (docs/performance.md).
//
// Run it on one core, e.g. `taskset -c 0 build/release/bench/bench_series`.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "cli/script_run.hpp"

namespace mcpi {
namespace {

void BM_Series(benchmark::State& state) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink == nullptr) {
    state.SkipWithError("no /dev/null");
    return;
  }
  ScriptRequest request;
  request.points = 2147483647;
  request.series = static_cast<std::int32_t>(state.range(0));
  request.format = OutputFormat::json;
  request.seed = 0x9E3779B9u;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run_script(request, sink, stderr));
    ++request.seed;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::fclose(sink);
}

BENCHMARK(BM_Series)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mcpi

BENCHMARK_MAIN();
