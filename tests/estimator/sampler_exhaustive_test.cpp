// Every generator state: the classifier against the six-byte operations for all 2^32 x-seeds,
// the prefix-count table regenerated over every position and compared entry by entry and as
// source text, and the longest runs against direct counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "estimator/jump_ahead.hpp"
#include "estimator/point_classifier.hpp"
#include "estimator/prefix_table.hpp"
#include "estimator/prefix_table_build.hpp"
#include "estimator/sampler.hpp"
#include "estimator/sampler_kernel.hpp"
#include "estimator/sampling_loop.hpp"

namespace mcpi {
namespace {

constexpr std::uint64_t all_seeds = std::uint64_t{1} << 32;

// Runs work(k) for k in [0, items) on every core.
void parallel_for(std::uint64_t items, const std::function<void(std::uint64_t)>& work) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> next{0};
  const auto run = [&] {
    for (std::uint64_t k; (k = next.fetch_add(1)) < items;)
      work(k);
  };
  std::vector<std::thread> workers;
  for (unsigned k = 1; k < threads; ++k)
    workers.emplace_back(run);
  run();
  for (std::thread& worker : workers)
    worker.join();
}

struct SweepPart {
  std::uint64_t first_difference = all_seeds;  // the smallest t where the decisions differ
  std::uint64_t within_bound = 0;
  std::uint64_t nearest = UINT64_MAX;  // min |E - 2^62| in units of 2^-62
  std::uint64_t inside[2] = {0, 0};    // six-byte hits over even, odd x-seeds
};

void sweep(std::uint64_t begin, std::uint64_t end, SweepPart& part) {
  for (std::uint64_t s = begin; s < end; ++s) {
    const auto t = static_cast<std::uint32_t>(s);
    const bool plain = point_inside_plain(t);
    const std::uint64_t e = squared_distance(t);
    if ((e <= squared_radius) != plain) {
      part.first_difference = s;
      return;
    }
    const std::uint64_t distance = e > squared_radius ? e - squared_radius : squared_radius - e;
    part.nearest = std::min(part.nearest, distance);
    part.within_bound += within_rounding_bound(e);
    part.inside[t & 1] += plain;
  }
}

// The inside count of a whole parity class according to the committed table.
std::uint64_t table_class_total(int r) {
  const BlockGroup& last = prefix_table[r][class_groups - 1];
  std::uint64_t total = last.inside_below;
  for (const std::uint16_t inside : last.block_inside)
    total += inside;
  return total;
}

// The state parity alternates with every step and state 0 sits at position 0, so the parity of
// a position is that of its state: class r of the table holds the x-seeds t with t & 1 = r, and
// its total must equal the six-byte hits over those seeds.
TEST(Exhaustive, ClassifierEqualsSixByteOperationsForEverySeed) {
  constexpr std::uint64_t slices = 4096;
  std::vector<SweepPart> parts(slices);
  parallel_for(slices, [&](std::uint64_t slice) {
    sweep(slice * (all_seeds / slices), (slice + 1) * (all_seeds / slices), parts[slice]);
  });

  SweepPart total;
  for (const SweepPart& part : parts) {
    if (part.first_difference != all_seeds) {
      FAIL() << "the classifier differs from the six-byte operations at t = "
             << part.first_difference;
    }
    total.within_bound += part.within_bound;
    total.nearest = std::min(total.nearest, part.nearest);
    total.inside[0] += part.inside[0];
    total.inside[1] += part.inside[1];
  }
  std::printf("seeds within the rounding bound (%llu units of 2^-62): %llu\n",
              static_cast<unsigned long long>(rounding_bound),
              static_cast<unsigned long long>(total.within_bound));
  std::printf("smallest distance from the circle: %llu units of 2^-62\n",
              static_cast<unsigned long long>(total.nearest));
  std::printf("six-byte hits: %llu of the even x-seeds, %llu of the odd\n",
              static_cast<unsigned long long>(total.inside[0]),
              static_cast<unsigned long long>(total.inside[1]));
  RecordProperty("within_bound", std::to_string(total.within_bound));
  RecordProperty("nearest", std::to_string(total.nearest));
  EXPECT_EQ(total.within_bound, 0u) << "the kernel relies on no seed lying within the bound";
  EXPECT_EQ(table_class_total(0), total.inside[0]);
  EXPECT_EQ(table_class_total(1), total.inside[1]);
}

TEST(Exhaustive, CommittedPrefixTableEqualsTheRegeneratedOne) {
  const PrefixTable table = build_prefix_table();
  for (int r = 0; r < 2; ++r) {
    for (std::uint32_t g = 0; g < class_groups; ++g) {
      const BlockGroup& committed = prefix_table[r][g];
      const BlockGroup& regenerated = table.groups[r][g];
      ASSERT_EQ(committed.inside_below, regenerated.inside_below)
          << "class " << r << " group " << g;
      for (std::uint32_t k = 0; k < group_blocks; ++k) {
        ASSERT_EQ(committed.block_inside[k], regenerated.block_inside[k])
            << "class " << r << " block " << g * group_blocks + k;
      }
    }
  }
  std::ostringstream generated;
  write_prefix_table_source(table, generated);
  std::ifstream file(MCPI_PREFIX_TABLE_SOURCE, std::ios::binary);
  ASSERT_TRUE(file) << MCPI_PREFIX_TABLE_SOURCE;
  std::ostringstream committed;
  committed << file.rdbuf();
  EXPECT_TRUE(committed.str() == generated.str())
      << MCPI_PREFIX_TABLE_SOURCE << " differs from the generator's output; run the target "
      << "update_prefix_table";
}

// Direct counting of n points from seed on every core: the kernel over chunks whose first
// x-seeds come from the jump-ahead.
std::uint64_t count_directly(std::uint32_t seed, std::uint32_t n) {
  constexpr std::uint32_t chunk = 1u << 22;
  const std::uint32_t chunks = (n + chunk - 1) / chunk;
  std::vector<std::uint32_t> inside(chunks);
  parallel_for(chunks, [&](std::uint64_t k) {
    const std::uint64_t first = k * chunk;
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, n - first));
    inside[k] = count_inside(apply(jump_ahead(2 * first + 1), seed), length);
  });
  std::uint64_t total = 0;
  for (const std::uint32_t part : inside)
    total += part;
  return total;
}

TEST(Exhaustive, LongestRunsEqualDirectCounting) {
  for (const std::uint32_t seed : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
    const HitCount fast = count_hits(seed, INT32_MAX);
    EXPECT_EQ(static_cast<std::uint64_t>(fast.hits), count_directly(seed, INT32_MAX)) << seed;
    // 2 * (2^31 - 1) = 2^32 - 2 steps: two steps short of the whole cycle.
    EXPECT_EQ(seed_after(seed_after(fast.final_seed)), seed) << seed;
  }
}

}  // namespace
}  // namespace mcpi
