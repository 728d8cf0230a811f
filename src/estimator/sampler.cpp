#include "estimator/sampler.hpp"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "estimator/jump_ahead.hpp"
#include "estimator/sampler_kernel.hpp"

namespace mcpi {
namespace {

// A chunk takes about a millisecond on one core with the scalar kernel, a fraction of that
// with the vector kernel: short enough to share the points evenly among the workers.
constexpr std::uint64_t chunk_points = std::uint64_t{1} << 20;
// Each further worker must have at least this much to do, so a small run stays on one thread.
constexpr std::uint64_t points_per_worker = std::uint64_t{1} << 21;

using CountKernel = std::uint32_t (*)(std::uint32_t first_x_seed, std::uint32_t points);

// The work shared by the workers of one run; lives on the caller's stack.
struct SampleRun {
  CountKernel kernel;
  std::uint32_t first_x_seed;
  std::uint64_t points;
  std::uint64_t chunks;
  std::atomic<std::uint64_t> next_chunk{0};
  std::atomic<std::uint64_t> hits{0};

  void work() {
    std::uint64_t inside = 0;
    for (;;) {
      const std::uint64_t chunk = next_chunk.fetch_add(1, std::memory_order_relaxed);
      if (chunk >= chunks) break;
      const std::uint64_t start = chunk * chunk_points;
      const std::uint64_t length = std::min(chunk_points, points - start);
      const std::uint32_t x_seed = apply(jump_ahead(2 * start), first_x_seed);
      inside += kernel(x_seed, static_cast<std::uint32_t>(length));
    }
    hits.fetch_add(inside, std::memory_order_relaxed);
  }
};

unsigned worker_count(unsigned requested, std::uint64_t points) {
  unsigned threads = requested != 0 ? requested : std::thread::hardware_concurrency();
  threads = std::max(threads, 1u);
  const std::uint64_t useful = std::max<std::uint64_t>(points / points_per_worker, 1);
  return static_cast<unsigned>(std::min<std::uint64_t>(threads, useful));
}

}  // namespace

HitCount count_hits(std::uint32_t seed, std::int32_t n, const SamplerOptions& options) {
  HitCount result{.hits = 0, .final_seed = seed};
  if (n < 1) return result;
  const auto points = static_cast<std::uint64_t>(n);

  SampleRun run{
      .kernel = options.kernel == SamplerKernel::scalar ? &count_inside_scalar : &count_inside_simd,
      .first_x_seed = seed_after(seed),
      .points = points,
      .chunks = (points + chunk_points - 1) / chunk_points,
  };

  const unsigned workers = worker_count(options.threads, points);
  std::vector<std::thread> helpers;
  helpers.reserve(workers - 1);
  for (unsigned k = 1; k < workers; ++k) {
    try {
      helpers.emplace_back([&run] { run.work(); });
    } catch (const std::system_error&) {
      break;  // fewer threads: the others take the remaining chunks
    }
  }
  run.work();
  for (std::thread& helper : helpers)
    helper.join();

  result.hits = static_cast<std::int32_t>(run.hits.load());
  result.final_seed = apply(jump_ahead(2 * points), seed);
  return result;
}

}  // namespace mcpi
