// The plain sampling loop: one point at a time, every coordinate and distance in Real6.
//
// This is the reference the fast sampler must reproduce, hit for hit and seed for seed.
#pragma once

#include <cstdint>

#include "estimator/random_source.hpp"
#include "real/real6.hpp"
#include "real/real_arith.hpp"

namespace mcpi {

struct HitCount {
  std::int32_t hits = 0;
  std::uint32_t final_seed = 0;
};

/*----------------------------------------------------------------------------
| The loop body's decision for the point (x, y), both coordinates already
| scaled to [0, 2): s := (x - 1)^2 + (y - 1)^2, inside when s is not greater
| than 1.0, so a point on the circle counts. Every value lies in [-1, 2], so
| no operation can overflow and the cores' results are always present.
*----------------------------------------------------------------------------*/
constexpr bool inside_circle(Real6 x, Real6 y) {
  const Real6 dx = real_sub_core(x, real_one).value();
  const Real6 dy = real_sub_core(y, real_one).value();
  const Real6 s = real_add_core(real_sqr_core(dx).value(), real_sqr_core(dy).value()).value();
  return real_cmp(s, real_one) != RealOrder::greater;
}

/*----------------------------------------------------------------------------
| The six-byte decision for the point whose x is drawn from seed t (the value
| next_seed returned for it); its y comes from the step after t.
*----------------------------------------------------------------------------*/
constexpr bool point_inside_plain(std::uint32_t t) {
  const Real6 x = real_mul_core(unit_from_seed(t), real_two).value();
  const Real6 y = real_mul_core(unit_from_seed(seed_after(t)), real_two).value();
  return inside_circle(x, y);
}

/*----------------------------------------------------------------------------
| The plain loop, started with rand_seed = seed, for n points. The bound is
| taken once; the equality test at the end of the body lets n = 2^31 - 1 run
| that many times without overflow; n < 1 draws nothing. final_seed is the
| rand_seed the loop leaves behind.
*----------------------------------------------------------------------------*/
HitCount count_hits_plain(std::uint32_t seed, std::int32_t n);

}  // namespace mcpi
