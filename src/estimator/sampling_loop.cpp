/*
 * Threads one running seed through two draws per point and counts the points that inside_circle
 * accepts.
 */
#include "estimator/sampling_loop.hpp"

namespace mcpi {

HitCount count_hits_plain(std::uint32_t seed, std::int32_t n) {
  HitCount result{.hits = 0, .final_seed = seed};
  const std::int32_t bound = n;
  if (bound < 1) return result;
  std::uint32_t rand_seed = seed;
  for (std::int32_t i = 1;; ++i) {
    // Each draw advances rand_seed, so x must come before y to match point_inside_plain.
    const Real6 x = real_mul_core(random_unit(rand_seed), real_two).value();
    const Real6 y = real_mul_core(random_unit(rand_seed), real_two).value();
    if (inside_circle(x, y)) ++result.hits;
    if (i == bound) break;
  }
  result.final_seed = rand_seed;
  return result;
}

}  // namespace mcpi
