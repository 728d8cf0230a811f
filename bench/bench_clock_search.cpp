// The search of the day for a result line (mcpi --find-clock): seconds for the whole day at
// N = 1000 and N = 1000000 on 1, 2, 4, 8 and 15 threads, the matches written to /dev/null
// as the program writes them, and microseconds per tick of one slice on one thread. Wall-clock
// time: the threads' work is what is measured (docs/performance.md).
//
// The whole table takes some minutes; one row, e.g.
// `build/release/bench/bench_clock_search --benchmark_filter='Day/1000000/15'`.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

#include "cli/clock_search_run.hpp"
#include "estimator/clock_search.hpp"

namespace mcpi {
namespace {

// A line that many times of the day print for N points: the estimate nearest to pi.
std::optional<ClockTarget> typical_target(std::int32_t points) {
  return clock_target(points, points == 1000 ? "3.14000000000" : "3.14159600000");
}

void BM_Day(benchmark::State& state) {
  const auto points = static_cast<std::int32_t>(state.range(0));
  std::FILE* sink = std::fopen("/dev/null", "w");
  const std::optional<ClockTarget> target = typical_target(points);
  if (sink == nullptr || !target) {
    state.SkipWithError("no /dev/null or no target");
    return;
  }
  ClockSearchRequest request{.target = *target,
                             .format = OutputFormat::text,
                             .jobs = static_cast<std::int32_t>(state.range(1)),
                             .progress = false};
  for (auto _ : state)
    benchmark::DoNotOptimize(run_clock_search(request, sink, stderr));
  state.SetItemsProcessed(state.iterations() * ticks_per_day);
  std::fclose(sink);
}

BENCHMARK(BM_Day)
    ->ArgsProduct({{1000, 1000000}, {1, 2, 4, 8, 15}})
    ->ArgNames({"N", "threads"})
    ->UseRealTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_Slice(benchmark::State& state) {
  const auto points = static_cast<std::int32_t>(state.range(0));
  const std::optional<ClockTarget> target = typical_target(points);
  if (!target) {
    state.SkipWithError("no target");
    return;
  }
  std::int32_t first = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    search_clock(*target, first, first + slice_ticks, [&](std::int32_t, std::int32_t) { ++found; });
    first = (first + slice_ticks) % ticks_per_day;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * slice_ticks);
}

BENCHMARK(BM_Slice)->Arg(1000)->Arg(1000000)->ArgName("N")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mcpi

BENCHMARK_MAIN();
