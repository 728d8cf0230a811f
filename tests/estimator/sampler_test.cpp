#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "estimator/cycle_position.hpp"
#include "estimator/jump_ahead.hpp"
#include "estimator/point_classifier.hpp"
#include "estimator/prefix_table.hpp"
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
  }
}

TEST(PlainLoop, ListedPoints) {
  // From seed 0 the first point is (2^-31, about 0.0628): outside.
  EXPECT_FALSE(point_inside_plain(1));
  // From seed 2796574515 the point is (1.0, 1.0 + 2^-31): inside.
  EXPECT_EQ(seed_after(2796574515u), centre_seed);
  EXPECT_TRUE(point_inside_plain(centre_seed));
}

TEST(CyclePosition, IsTheInverseOfTheStateAtAPosition) {
  EXPECT_EQ(state_at(0), 0u);
  EXPECT_EQ(state_at(1), 1u);
  EXPECT_EQ(seed_after(state_at(0xFFFFFFFFu)), 0u);  // the cycle closes
  std::mt19937 random(12);
  std::vector<std::uint32_t> positions = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
  for (int k = 0; k < 2000; ++k)
    positions.push_back(static_cast<std::uint32_t>(random()));
  for (const std::uint32_t p : positions) {
    ASSERT_EQ(cycle_position(state_at(p)), p);
    const auto state = static_cast<std::uint32_t>(random());
    ASSERT_EQ(state_at(cycle_position(state)), state);
    ASSERT_EQ(cycle_position(seed_after(state)), cycle_position(state) + 1);
  }
}

// Every tail length of the four-stream kernel, against one point at a time.
TEST(SamplerKernel, EqualsOnePointAtATime) {
  for (const std::uint32_t first : {0u, 1u, centre_seed, 0xFFFFFFFFu, 0x9E3779B9u}) {
    std::uint32_t t = first;
    std::uint32_t inside = 0;
    for (std::uint32_t points = 0; points <= 600; ++points) {
      ASSERT_EQ(count_inside(first, points), inside) << first << " " << points;
      inside += point_inside_exact(t);
      t = seed_after(seed_after(t));
    }
  }
}

TEST(PointClassifier, AgreesWithSixByteOperations) {
  std::mt19937 random(3);
  for (int k = 0; k < 1'000'000; ++k) {
    const auto t = static_cast<std::uint32_t>(random());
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

// The committed table against the kernel for the first, the last (short) and random blocks of
// both classes, and its group entries against the block sums; the exhaustive test checks every
// entry.
TEST(PrefixTable, SampledBlocksAndEveryGroupAgree) {
  std::mt19937 random(99);
  for (std::uint32_t r = 0; r < 2; ++r) {
    std::vector<std::uint32_t> blocks = {0, 1, class_blocks - 2, class_blocks - 1};
    for (int k = 0; k < 40; ++k)
      blocks.push_back(static_cast<std::uint32_t>(random() % class_blocks));
    for (const std::uint32_t block : blocks) {
      const auto position = static_cast<std::uint32_t>(2 * std::uint64_t{block} * block_points + r);
      ASSERT_EQ(prefix_table[r][block / group_blocks].block_inside[block % group_blocks],
                count_inside(state_at(position), block_length(block)))
          << "class " << r << " block " << block;
    }
    std::uint32_t below = 0;
    for (std::uint32_t g = 0; g < class_groups; ++g) {
      ASSERT_EQ(prefix_table[r][g].inside_below, below) << "class " << r << " group " << g;
      for (std::uint32_t k = 0; k < group_blocks; ++k) {
        const std::uint32_t block = g * group_blocks + k;
        if (block >= class_blocks) {
          ASSERT_EQ(prefix_table[r][g].block_inside[k], 0u);
        }
        below += prefix_table[r][g].block_inside[k];
      }
    }
  }
  EXPECT_LT(block_length(class_blocks - 1), block_points);
  EXPECT_EQ(std::uint64_t{class_blocks - 1} * block_points + block_length(class_blocks - 1),
            class_points);
}

// The run counted point by point with the kernel: the existing counting path, which the
// exhaustive test proves equal to the six-byte loop.
HitCount count_directly(std::uint32_t seed, std::int32_t n) {
  if (n < 1) return {.hits = 0, .final_seed = seed};
  const auto points = static_cast<std::uint32_t>(n);
  return {.hits = static_cast<std::int32_t>(count_inside(seed_after(seed), points)),
          .final_seed = apply(jump_ahead(2 * std::uint64_t{points}), seed)};
}

TEST(Sampler, ListedRuns) {
  for (const RunCase& c : listed_runs) {
    const HitCount result = count_hits(c.seed, c.n);
    EXPECT_EQ(result.hits, c.hits) << c.seed << " " << c.n;
    EXPECT_EQ(result.final_seed, count_hits_plain(c.seed, c.n).final_seed) << c.seed << " " << c.n;
  }
}

// Random (seed, n) pairs, n log-uniform up to 4 million, against direct counting; the shorter
// ones also against the six-byte loop, final seed included.
TEST(Sampler, EqualsDirectCountingForRandomRuns) {
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> log_size(0.0, std::log(4.0e6));
  for (int k = 0; k < 300; ++k) {
    const auto seed = static_cast<std::uint32_t>(random());
    const auto n = static_cast<std::int32_t>(std::exp(log_size(random)));
    const HitCount fast = count_hits(seed, n);
    const HitCount direct = count_directly(seed, n);
    ASSERT_EQ(fast.hits, direct.hits) << "seed " << seed << " n " << n;
    ASSERT_EQ(fast.final_seed, direct.final_seed) << "seed " << seed << " n " << n;
    if (n <= 200'000) {
      const HitCount plain = count_hits_plain(seed, n);
      ASSERT_EQ(fast.hits, plain.hits) << "seed " << seed << " n " << n;
      ASSERT_EQ(fast.final_seed, plain.final_seed) << "seed " << seed << " n " << n;
    }
  }
}

// The seed whose run draws its first x-seed at index `index` of class r.
std::uint32_t seed_for_first_index(std::uint32_t r, std::uint64_t index) {
  return state_at(static_cast<std::uint32_t>(2 * index + r - 1));
}

struct BoundaryCase {
  const char* what;
  std::uint64_t first;  // index of the first x-seed in its class
  std::int32_t n;
};

// Runs that start or end on a block edge, on either side of a block's middle (where the count
// switches to the other edge), at the class's end and across it, and at the size where the
// direct count gives way to the table.
TEST(Sampler, BlockBoundaries) {
  constexpr std::uint64_t b = block_points;
  constexpr std::uint64_t h = block_points / 2;
  constexpr std::uint64_t last = std::uint64_t{class_blocks - 1} * block_points;  // short block
  constexpr std::uint64_t end = class_points;
  const auto n = [](std::uint64_t points) { return static_cast<std::int32_t>(points); };
  const BoundaryCase cases[] = {
      {"starts on an edge", 7 * b, n(3 * b + 5)},
      {"ends on an edge", 7 * b + 11, n(5 * b - 11)},
      {"starts and ends on edges", 2 * b, n(4 * b)},
      {"one whole block", 9 * b, n(b)},
      {"one block and one point", 9 * b, n(b + 1)},
      {"one point short of two blocks", 9 * b + 1, n(2 * b - 1)},
      {"inside one block", 3 * b + 100, 500},
      {"both ends at a block's middle", 5 * b + h, n(2 * b)},
      {"both ends one past the middle", 5 * b + h + 1, n(2 * b)},
      {"both ends one before the middle", 5 * b + h - 1, n(2 * b)},
      {"from the first index", 0, n(2 * b + 3)},
      {"into the short last block", last - 2 * b - 7, n(2 * b + 20)},
      {"ends at the class's end", end - 3 * b - 1, n(3 * b + 1)},
      {"ends at the class's last index", end - 3 * b - 1, n(3 * b)},
      {"wraps by one", end - 3 * b, n(3 * b + 1)},
      {"from the last index across the wrap", end - 1, n(2 * b + 9)},
      {"wraps onto a block edge", end - b - 3, n(b + 3 + 2 * b)},
      {"wraps from the short block's middle", last + block_length(class_blocks - 1) / 2, n(3 * b)},
  };
  for (std::uint32_t r = 0; r < 2; ++r) {
    for (const BoundaryCase& c : cases) {
      const std::uint32_t seed = seed_for_first_index(r, c.first);
      ASSERT_EQ(cycle_position(seed) + 1, static_cast<std::uint32_t>(2 * c.first + r));
      const HitCount fast = count_hits(seed, c.n);
      const HitCount plain = count_hits_plain(seed, c.n);
      EXPECT_EQ(fast.hits, plain.hits) << c.what << ", class " << r;
      EXPECT_EQ(fast.final_seed, plain.final_seed) << c.what << ", class " << r;
    }
  }
  // The first x-seed at position 2^32 - 1, and at position 0 from the seed before state 0.
  for (const std::uint32_t seed : {state_at(0xFFFFFFFEu), state_at(0xFFFFFFFFu)}) {
    for (const std::int32_t points : {1, n(b), n(b + 1), n(3 * b)}) {
      EXPECT_EQ(count_hits(seed, points).hits, count_hits_plain(seed, points).hits)
          << seed << " " << points;
    }
  }
}

}  // namespace
}  // namespace mcpi
