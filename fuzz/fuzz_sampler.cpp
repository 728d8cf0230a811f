// Fuzz target: count_hits against direct counting, point by point with point_inside_exact, over
// a bounded stretch of every run. Runs of at most full_limit points are compared whole, hits and
// final seed, and the shortest also with the six-byte loop. A longer run of N points is compared
// at both ends: count(S, N) - count(S, N - k) must be the direct count of its last k points and
// count(S, N) - count(S', N - k), S' the seed k points on, that of its first k, for k up to
// two blocks; its final seed must be that of the run from S' and k points past that of the run
// of N - k points.
//
// Input layout: a mode byte; fields a and b (32 bits each); field c (16 bits). Mode & 3 places
// the run: 0, seed a and N = b (any int32); 1, the first x-seed at block edge a / 2 (of
// class_blocks + 1, the last being the class's end) plus (c mod 17) - 8 indices, in class a & 1;
// 2, seed a and a run that ends at block edge b (mod class_blocks + 1) plus (c mod 17) - 8;
// 3, the first x-seed within four blocks before the class's end (a mod 4 * block_points). Mode
// bit 2 makes N short (at most full_limit, some below 1); otherwise modes 1 and 3 take N from
// the low 31 bits of b. Field c also gives k.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "estimator/cycle_position.hpp"
#include "estimator/jump_ahead.hpp"
#include "estimator/point_classifier.hpp"
#include "estimator/prefix_table.hpp"
#include "estimator/sampler.hpp"
#include "estimator/sampling_loop.hpp"
#include "fuzz_check.hpp"

namespace {

using mcpi::fuzz::check;

constexpr std::uint32_t full_limit = 2 * mcpi::block_points + 64;
constexpr std::uint32_t plain_limit = 300;

// Inside x-seeds among `points` points from seed, one at a time.
std::int32_t count_directly(std::uint32_t seed, std::uint32_t points) {
  std::int32_t inside = 0;
  std::uint32_t rand_seed = seed;
  for (std::uint32_t k = 0; k < points; ++k) {
    inside += mcpi::point_inside_exact(mcpi::next_seed(rand_seed));
    mcpi::next_seed(rand_seed);
  }
  return inside;
}

std::uint32_t steps_after(std::uint32_t seed, std::uint64_t steps) {
  for (std::uint64_t k = 0; k < steps; ++k)
    mcpi::next_seed(seed);
  return seed;
}

// The seed whose run draws its first x-seed at index `index` (mod 2^31) of class r.
std::uint32_t seed_for_first_index(std::uint32_t r, std::int64_t index) {
  const auto wrapped = static_cast<std::uint64_t>(index) % mcpi::class_points;
  return mcpi::state_at(static_cast<std::uint32_t>(2 * wrapped + r - 1));
}

std::int64_t edge_index(std::uint32_t field) {
  return std::min<std::int64_t>(std::int64_t{field % (mcpi::class_blocks + 1)} * mcpi::block_points,
                                mcpi::class_points);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mcpi::fuzz::FuzzInput in(data, size);
  const std::uint8_t mode = in.byte();
  const std::uint32_t a = in.u32();
  const std::uint32_t b = in.u32();
  const std::uint16_t c = in.u16();
  const std::int64_t offset = static_cast<std::int64_t>(c % 17u) - 8;

  std::uint32_t seed = a;
  auto n = static_cast<std::int32_t>(b & 0x7FFFFFFFu);
  switch (mode & 3u) {
    case 0:
      n = static_cast<std::int32_t>(b);
      break;
    case 1:
      seed = seed_for_first_index(a & 1, edge_index(a >> 1) + offset);
      break;
    case 2: {
      const std::uint32_t first = mcpi::cycle_position(a) + 1;
      const std::int64_t end = edge_index(b) + offset;
      const auto length = static_cast<std::uint64_t>(end - (first >> 1)) % mcpi::class_points;
      n = static_cast<std::int32_t>(length);
      break;
    }
    default:
      seed = seed_for_first_index(a & 1, static_cast<std::int64_t>(mcpi::class_points) - 1 -
                                             a / 2 % (4 * mcpi::block_points));
      break;
  }
  if ((mode & 4u) != 0) n = static_cast<std::int32_t>(b % (full_limit + 17)) - 16;

  const mcpi::HitCount fast = mcpi::count_hits(seed, n);
  if (n < 1) {
    check(fast.hits == 0 && fast.final_seed == seed, "a run of N < 1 draws nothing");
    return 0;
  }
  const auto points = static_cast<std::uint32_t>(n);
  if (points <= full_limit) {
    check(fast.hits == count_directly(seed, points), "hits equal direct counting");
    check(fast.final_seed == steps_after(seed, 2 * std::uint64_t{points}),
          "final_seed is 2N steps on");
    if (points <= plain_limit) {
      const mcpi::HitCount plain = mcpi::count_hits_plain(seed, n);
      check(fast.hits == plain.hits && fast.final_seed == plain.final_seed,
            "a short run equals the six-byte loop");
    }
    return 0;
  }

  const std::uint32_t k = 1 + c % std::min<std::uint32_t>(points - 1, 2 * mcpi::block_points);
  const auto rest = static_cast<std::int32_t>(points - k);
  const mcpi::HitCount without_tail = mcpi::count_hits(seed, rest);
  check(fast.hits - without_tail.hits == count_directly(without_tail.final_seed, k),
        "the last k points equal direct counting");
  check(fast.final_seed == steps_after(without_tail.final_seed, 2 * std::uint64_t{k}),
        "final_seed is 2k steps past that of N - k points");
  const std::uint32_t later_seed = steps_after(seed, 2 * std::uint64_t{k});
  const mcpi::HitCount without_head = mcpi::count_hits(later_seed, rest);
  check(fast.hits - without_head.hits == count_directly(seed, k),
        "the first k points equal direct counting");
  check(fast.final_seed == without_head.final_seed, "the run from k points on ends alike");
  return 0;
}
