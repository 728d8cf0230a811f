#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "estimator/jump_ahead.hpp"
#include "estimator/point_classifier.hpp"
#include "estimator/sampler.hpp"
#include "estimator/sampler_kernel.hpp"
#include "estimator/sampling_loop.hpp"

namespace mcpi {
namespace {

std::uint32_t seed_after_steps(std::uint32_t seed, std::uint64_t steps) {
  for (std::uint64_t k = 0; k < steps; ++k)
    next_seed(seed);
  return seed;
}

struct RunCase {
  std::uint32_t seed;
  std::int32_t n;
  std::int32_t hits;
};

// Runs with a fixed rand_seed in place of the clock.
const RunCase listed_runs[] = {
    {0, 1, 0},        {0, 10, 8}, {0, 100, 81},      {0, 1000, 801},
    {0, 10000, 7829}, {1, 7, 5},  {305419896, 3, 1}, {2796574515, 1, 1},
    {0, -5, 0},       {0, 0, 0},  {7, INT32_MIN, 0},
};

TEST(PlainLoop, ListedRuns) {
  for (const RunCase& c : listed_runs) {
    const HitCount result = count_hits_plain(c.seed, c.n);
    EXPECT_EQ(result.hits, c.hits) << c.seed << " " << c.n;
    EXPECT_EQ(result.final_seed, seed_after_steps(c.seed, c.n > 0 ? 2 * std::uint64_t(c.n) : 0))
        << c.seed << " " << c.n;
    EXPECT_FALSE(result.interrupted);
  }
}

TEST(PlainLoop, ListedPoints) {
  // From seed 0 the first point is (2^-31, about 0.0628): outside.
  EXPECT_FALSE(point_inside_plain(1));
  // From seed 2796574515 the point is (1.0, 1.0 + 2^-31): inside.
  EXPECT_EQ(seed_after(2796574515u), centre_seed);
  EXPECT_TRUE(point_inside_plain(centre_seed));
}

TEST(Sampler, ListedRunsOnEveryPath) {
  for (const SamplerKernel kernel :
       {SamplerKernel::automatic, SamplerKernel::scalar, SamplerKernel::simd}) {
    for (const RunCase& c : listed_runs) {
      const HitCount result = count_hits(c.seed, c.n, {.threads = 0, .kernel = kernel});
      const HitCount plain = count_hits_plain(c.seed, c.n);
      EXPECT_EQ(result.hits, c.hits) << c.seed << " " << c.n;
      EXPECT_EQ(result.final_seed, plain.final_seed) << c.seed << " " << c.n;
      EXPECT_FALSE(result.interrupted);
    }
  }
}

// Random (seed, n) pairs, n up to 10^7: the sampler equals the plain loop for each kernel and
// every thread count, so the sum depends on neither the split nor the vector width.
TEST(Sampler, EqualsPlainLoopForRandomRuns) {
  std::mt19937_64 random(2024);
  std::vector<std::int32_t> sizes = {1, 2, 31, 32, 33, 63, 64, 65, 127, 129, 1000, 4097};
  std::uniform_real_distribution<double> log_size(0.0, 7.0);
  for (int k = 0; k < 10; ++k)
    sizes.push_back(static_cast<std::int32_t>(std::pow(10.0, log_size(random))));
  sizes.push_back(3'000'000);  // several chunks, several workers
  sizes.push_back(10'000'000);
  for (const std::int32_t n : sizes) {
    const auto seed = static_cast<std::uint32_t>(random());
    const HitCount plain = count_hits_plain(seed, n);
    for (const SamplerKernel kernel : {SamplerKernel::scalar, SamplerKernel::simd}) {
      for (const unsigned threads : {1u, 2u, 3u, 5u, 16u}) {
        const HitCount fast = count_hits(seed, n, {.threads = threads, .kernel = kernel});
        ASSERT_EQ(fast.hits, plain.hits)
            << "seed " << seed << " n " << n << " threads " << threads << " kernel " << int(kernel);
        ASSERT_EQ(fast.final_seed, plain.final_seed) << "seed " << seed << " n " << n;
      }
    }
  }
}

// How many of the points from x-seed t on the coarse test leaves open: the fixture below must
// reach the kernels' correction path.
int coarse_undecided(std::uint32_t t, std::uint32_t points) {
  int undecided = 0;
  for (std::uint32_t k = 0; k < points; ++k, t = seed_after(seed_after(t))) {
    const std::int32_t c = coarse_excess(t);
    undecided += !coarse_surely_outside(c) && !coarse_surely_inside(c);
  }
  return undecided;
}

// Every vector target compiled in and supported here (AVX2, SSE4, ... and the emulated one),
// forced in turn, against the scalar kernel: every tail length, and long runs that take the
// correction path.
TEST(SamplerKernel, EveryVectorTargetEqualsScalar) {
  const std::uint32_t long_run = 200'000;
  ASSERT_GT(coarse_undecided(0x9E3779B9u, long_run), 10);
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    SCOPED_TRACE(hwy::TargetName(target));
    for (std::uint32_t points = 0; points <= 300; ++points) {
      const std::uint32_t t = 0x12345678u + 977 * points;
      ASSERT_EQ(count_inside_simd(t, points), count_inside_scalar(t, points)) << points;
    }
    for (const std::uint32_t t : {0x9E3779B9u, 0u, 1u, centre_seed, 0xFFFFFFFFu}) {
      ASSERT_EQ(count_inside_simd(t, long_run), count_inside_scalar(t, long_run)) << t;
    }
  }
  hwy::SetSupportedTargetsForTest(0);
}

// The coarse test never decides wrongly; the exhaustive sweep checks every seed.
TEST(PointClassifier, CoarseTestIsSound) {
  std::mt19937 random(5);
  for (int k = 0; k < 2'000'000; ++k) {
    const std::uint32_t t =
        k < 70000 ? static_cast<std::uint32_t>(k) : static_cast<std::uint32_t>(random());
    const std::int32_t c = coarse_excess(t);
    if (coarse_surely_inside(c)) {
      ASSERT_TRUE(point_inside_exact(t)) << t;
    }
    if (coarse_surely_outside(c)) {
      ASSERT_FALSE(point_inside_exact(t)) << t;
    }
  }
}

TEST(PointClassifier, AgreesWithSixByteOperations) {
  std::mt19937 random(3);
  for (int k = 0; k < 1'000'000; ++k) {
    const auto t = static_cast<std::uint32_t>(random());
    ASSERT_EQ(point_inside(t), point_inside_plain(t)) << t;
    ASSERT_EQ(point_inside_exact(t), point_inside_plain(t)) << t;
  }
}

TEST(PointClassifier, SquaredDistanceAtTheEdges) {
  EXPECT_EQ(squared_distance(centre_seed), 1u);  // (1.0, 1.0 + 2^-31)
  // t = 0: dx = -2^31, dy = 1 - 2^31.
  EXPECT_EQ(squared_distance(0), (std::uint64_t{1} << 62) + ((std::uint64_t{1} << 31) - 1) *
                                                                ((std::uint64_t{1} << 31) - 1));
  EXPECT_TRUE(within_rounding_bound(squared_radius + rounding_bound));
  EXPECT_TRUE(within_rounding_bound(squared_radius - rounding_bound));
  EXPECT_FALSE(within_rounding_bound(squared_radius + rounding_bound + 1));
  EXPECT_FALSE(within_rounding_bound(squared_radius - rounding_bound - 1));
}

}  // namespace
}  // namespace mcpi
