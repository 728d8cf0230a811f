// Throughput of the sampling loop: points per second and TSC ticks per point for the plain
// six-byte loop, the sampler (one thread scalar, one thread vector, all threads) and, for
// comparison, the same loop in IEEE doubles with the same generator.
//
// tsc_per_point counts time-stamp-counter ticks; the TSC runs at the processor's nominal clock
// (tsc_ghz, measured at start-up against the steady clock), so it is cycles at that clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "estimator/random_source.hpp"
#include "estimator/sampler.hpp"
#include "estimator/sampling_loop.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace mcpi {
namespace {

std::uint64_t ticks() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

double tick_rate_ghz() {
  static const double rate = [] {
    const auto start_time = std::chrono::steady_clock::now();
    const std::uint64_t start = ticks();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::uint64_t end = ticks();
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start_time;
    return static_cast<double>(end - start) / elapsed.count();
  }();
  return rate;
}

std::int32_t count_hits_double(std::uint32_t seed, std::int32_t n) {
  std::int32_t hits = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double x = next_seed(seed) / 4294967296.0 * 2.0;
    const double y = next_seed(seed) / 4294967296.0 * 2.0;
    hits += (x - 1.0) * (x - 1.0) + (y - 1.0) * (y - 1.0) <= 1.0;
  }
  return hits;
}

template <typename Count>
void run_points(benchmark::State& state, std::int32_t points, Count count) {
  std::uint32_t seed = 0x9E3779B9u;
  const std::uint64_t start = ticks();
  for (auto _ : state) {
    benchmark::DoNotOptimize(count(seed, points));
    ++seed;
  }
  const std::uint64_t elapsed = ticks() - start;
  const double total = static_cast<double>(state.iterations()) * points;
  state.counters["points"] = benchmark::Counter(static_cast<double>(points),
                                                benchmark::Counter::kIsIterationInvariantRate);
  state.counters["tsc_per_point"] = static_cast<double>(elapsed) / total;
  state.counters["tsc_ghz"] = tick_rate_ghz();
}

void BM_PlainLoop(benchmark::State& state) {
  run_points(state, 1 << 20,
             [](std::uint32_t s, std::int32_t n) { return count_hits_plain(s, n).hits; });
}

void BM_DoubleLoop(benchmark::State& state) {
  run_points(state, 1 << 22, count_hits_double);
}

void BM_SamplerScalarOneThread(benchmark::State& state) {
  run_points(state, 1 << 24, [](std::uint32_t s, std::int32_t n) {
    return count_hits(s, n, {.threads = 1, .kernel = SamplerKernel::scalar}).hits;
  });
}

void BM_SamplerSimdOneThread(benchmark::State& state) {
  run_points(state, 1 << 26, [](std::uint32_t s, std::int32_t n) {
    return count_hits(s, n, {.threads = 1, .kernel = SamplerKernel::simd}).hits;
  });
}

void BM_SamplerAllThreads(benchmark::State& state) {
  state.counters["threads"] = std::thread::hardware_concurrency();
  run_points(state, INT32_MAX,
             [](std::uint32_t s, std::int32_t n) { return count_hits(s, n).hits; });
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamplerScalarOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamplerSimdOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamplerAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mcpi

BENCHMARK_MAIN();
