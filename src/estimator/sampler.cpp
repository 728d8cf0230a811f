#include "estimator/sampler.hpp"

#include "estimator/cycle_position.hpp"
#include "estimator/jump_ahead.hpp"
#include "estimator/prefix_table.hpp"
#include "estimator/sampler_kernel.hpp"

namespace mcpi {
namespace {

// Inside x-seeds of class r below block edge `edge` (0 .. class_blocks).
std::uint32_t inside_below_edge(const PrefixGroups& table, std::uint32_t r, std::uint32_t edge) {
  const BlockGroup& group = table[r][edge / group_blocks];
  std::uint32_t below = group.inside_below;
  for (std::uint32_t k = 0; k < edge % group_blocks; ++k)
    below += group.block_inside[k];
  return below;
}

// The points of class r at indices [first, first + points), first <= 2^31.
std::uint32_t count_from(std::uint32_t r, std::uint64_t first, std::uint32_t points) {
  if (points == 0) return 0;
  return count_inside(state_at(static_cast<std::uint32_t>(2 * first + r)), points);
}

// Inside x-seeds of class r at indices below `index` (0 .. 2^31), counted from the nearer block
// edge: at most block_points / 2 points directly. Index 2^31 is the last block's upper edge, so
// it takes that edge's entry with no point between.
std::uint32_t inside_below(const PrefixGroups& table, std::uint32_t r, std::uint64_t index) {
  const auto block = static_cast<std::uint32_t>(index / block_points);
  const std::uint64_t start = std::uint64_t{block} * block_points;
  const auto offset = static_cast<std::uint32_t>(index - start);
  const std::uint32_t length = block_length(block);
  if (offset <= length / 2)
    return inside_below_edge(table, r, block) + count_from(r, start, offset);
  return inside_below_edge(table, r, block + 1) - count_from(r, index, length - offset);
}

}  // namespace

HitCount count_hits(std::uint32_t seed, std::int32_t n) {
  HitCount result{.hits = 0, .final_seed = seed};
  if (n < 1) return result;
  const auto points = static_cast<std::uint32_t>(n);
  result.final_seed = apply(jump_ahead(2 * std::uint64_t{points}), seed);
  if (points <= block_points) {
    result.hits = static_cast<std::int32_t>(count_inside(seed_after(seed), points));
    return result;
  }

  const std::uint32_t first = cycle_position(seed) + 1;  // the first x-seed's position
  const std::uint32_t r = first & 1;
  const std::uint64_t begin = first >> 1;
  const std::uint64_t end = begin + points;
  const PrefixGroups& table = prefix_table_in_use();
  std::uint32_t hits = 0;
  if (end <= class_points) {
    hits = inside_below(table, r, end) - inside_below(table, r, begin);
  } else {
    hits = inside_below(table, r, class_points) - inside_below(table, r, begin) +
           inside_below(table, r, end - class_points);
  }
  result.hits = static_cast<std::int32_t>(hits);
  return result;
}

}  // namespace mcpi
