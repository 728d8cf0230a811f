// The sampler's costs: points per second of the plain six-byte loop and of the exact kernel,
// and the time of one count_hits query in its worst case (both ends at a block's middle, or a
// direct count of block_points points) and for random (seed, N) with N up to 2^31 - 1.
//
// Run it on one core, e.g. `taskset -c 0 build/release/bench/bench_sampler`.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "estimator/cycle_position.hpp"
#include "estimator/prefix_table.hpp"
#include "estimator/sampler.hpp"
#include "estimator/sampler_kernel.hpp"
#include "estimator/sampling_loop.hpp"

namespace mcpi {
namespace {

void BM_PlainLoop(benchmark::State& state) {
  std::uint32_t seed = 0x9E3779B9u;
  constexpr std::int32_t points = 1 << 16;
  for (auto _ : state)
    benchmark::DoNotOptimize(count_hits_plain(seed++, points));
  state.SetItemsProcessed(state.iterations() * points);
}

void BM_Kernel(benchmark::State& state) {
  std::uint32_t seed = 0x9E3779B9u;
  constexpr std::uint32_t points = block_points;
  for (auto _ : state)
    benchmark::DoNotOptimize(count_inside(seed++, points));
  state.SetItemsProcessed(state.iterations() * points);
}

// Seeds whose first x-seed lies at a block's middle, in either class and anywhere on the cycle.
std::vector<std::uint32_t> seeds_at_block_middles() {
  std::mt19937 random(7);
  std::vector<std::uint32_t> seeds;
  for (int k = 0; k < 256; ++k) {
    const std::uint64_t block = random() % (class_blocks - 1);
    const std::uint64_t index = block * block_points + block_points / 2;
    seeds.push_back(state_at(static_cast<std::uint32_t>(2 * index + (k & 1) - 1)));
  }
  return seeds;
}

// Both ends count block_points / 2 points each; N is a whole number of blocks, so the end
// lies at a block's middle too. range(0): the number of blocks (large ones wrap often).
void BM_CountHitsWorstCase(benchmark::State& state) {
  const std::vector<std::uint32_t> seeds = seeds_at_block_middles();
  const auto n = static_cast<std::int32_t>(state.range(0) * block_points);
  std::size_t k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(count_hits(seeds[k++ % seeds.size()], n));
}

void BM_CountHitsDirectLongest(benchmark::State& state) {
  std::uint32_t seed = 0x9E3779B9u;
  for (auto _ : state)
    benchmark::DoNotOptimize(count_hits(seed++, static_cast<std::int32_t>(block_points)));
}

void BM_CountHitsRandom(benchmark::State& state) {
  std::mt19937 random(11);
  std::vector<std::pair<std::uint32_t, std::int32_t>> runs;
  for (int k = 0; k < 4096; ++k)
    runs.emplace_back(static_cast<std::uint32_t>(random()),
                      static_cast<std::int32_t>(1 + random() % 0x7FFFFFFFu));
  std::size_t k = 0;
  for (auto _ : state) {
    const auto& [seed, n] = runs[k++ % runs.size()];
    benchmark::DoNotOptimize(count_hits(seed, n));
  }
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kernel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountHitsWorstCase)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(2)
    ->Arg(class_blocks / 2)
    ->Arg(class_blocks - 2);
BENCHMARK(BM_CountHitsDirectLongest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountHitsRandom)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mcpi

BENCHMARK_MAIN();
