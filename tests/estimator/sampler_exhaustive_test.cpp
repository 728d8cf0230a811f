// Every generator state: the classifier against the six-byte operations for all 2^32 x-seeds,
// and the sampler over both orbits of x-seeds against the six-byte totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "estimator/jump_ahead.hpp"
#include "estimator/point_classifier.hpp"
#include "estimator/sampler.hpp"
#include "estimator/sampling_loop.hpp"

namespace mcpi {
namespace {

constexpr std::uint64_t all_seeds = std::uint64_t{1} << 32;

struct SweepPart {
  std::uint64_t first_difference = all_seeds;  // the smallest t where the decisions differ
  std::uint64_t within_bound = 0;
  std::uint64_t nearest = UINT64_MAX;  // min |E - 2^62| in units of 2^-62
  std::uint64_t inside_even = 0;       // six-byte hits over even, odd x-seeds
  std::uint64_t inside_odd = 0;
};

void sweep(std::uint64_t begin, std::uint64_t end, SweepPart& part) {
  for (std::uint64_t s = begin; s < end; ++s) {
    const auto t = static_cast<std::uint32_t>(s);
    const bool plain = point_inside_plain(t);
    const std::uint64_t e = squared_distance(t);
    const std::int32_t c = coarse_excess(t);
    const bool agree = point_inside(t) == plain && point_inside_exact(t) == plain &&
                       (!coarse_surely_inside(c) || plain) && (!coarse_surely_outside(c) || !plain);
    if (!agree) {
      part.first_difference = s;
      return;
    }
    const std::uint64_t distance = e > squared_radius ? e - squared_radius : squared_radius - e;
    part.nearest = std::min(part.nearest, distance);
    part.within_bound += within_rounding_bound(e);
    ((t & 1) != 0 ? part.inside_odd : part.inside_even) += plain;
  }
}

TEST(Exhaustive, ClassifierEqualsSixByteOperationsForEverySeed) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  constexpr std::uint64_t slices = 4096;
  std::vector<SweepPart> parts(slices);
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned k = 0; k < threads; ++k) {
    workers.emplace_back([&] {
      for (std::uint64_t slice; (slice = next.fetch_add(1)) < slices;) {
        sweep(slice * (all_seeds / slices), (slice + 1) * (all_seeds / slices), parts[slice]);
      }
    });
  }
  for (std::thread& worker : workers)
    worker.join();

  SweepPart total;
  for (const SweepPart& part : parts) {
    if (part.first_difference != all_seeds) {
      std::printf("first difference at t = %llu (0x%08llX)\n",
                  static_cast<unsigned long long>(part.first_difference),
                  static_cast<unsigned long long>(part.first_difference));
      FAIL() << "the classifier differs from the six-byte operations at t = "
             << part.first_difference;
    }
    total.within_bound += part.within_bound;
    total.nearest = std::min(total.nearest, part.nearest);
    total.inside_even += part.inside_even;
    total.inside_odd += part.inside_odd;
  }
  std::printf("seeds within the rounding bound (%llu units of 2^-62): %llu\n",
              static_cast<unsigned long long>(rounding_bound),
              static_cast<unsigned long long>(total.within_bound));
  std::printf("smallest distance from the circle: %llu units of 2^-62\n",
              static_cast<unsigned long long>(total.nearest));
  std::printf("six-byte hits: %llu of the even x-seeds, %llu of the odd\n",
              static_cast<unsigned long long>(total.inside_even),
              static_cast<unsigned long long>(total.inside_odd));
  RecordProperty("within_bound", std::to_string(total.within_bound));
  RecordProperty("nearest", std::to_string(total.nearest));
  EXPECT_EQ(total.within_bound, 0u) << "the kernels rely on no seed lying within the bound";

  // The x-seeds of a run step by two generator steps, so a run of 2^31 - 1 points from seed
  // 0x26B05733 (x-seeds 0, 2, ...) meets every even x-seed but one, the one just before 0 on
  // that orbit; from seed 0 (x-seeds 1, ...), every odd x-seed but 0x26B05733.
  const std::uint32_t last_even = apply(jump_ahead(all_seeds - 2), 0);
  const std::uint32_t last_odd = 0x26B05733;
  ASSERT_EQ(seed_after(last_odd), 0u);
  for (const SamplerKernel kernel : {SamplerKernel::simd, SamplerKernel::scalar}) {
    const HitCount even = count_hits(0x26B05733, INT32_MAX, {.kernel = kernel});
    const HitCount odd = count_hits(0, INT32_MAX, {.kernel = kernel});
    EXPECT_EQ(even.hits + point_inside_plain(last_even), total.inside_even);
    EXPECT_EQ(odd.hits + point_inside_plain(last_odd), total.inside_odd);
    EXPECT_EQ(even.final_seed, apply(jump_ahead(all_seeds - 2), 0x26B05733u));
  }
}

}  // namespace
}  // namespace mcpi
