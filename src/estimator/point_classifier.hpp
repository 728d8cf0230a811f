// The exact point classifier: decides a point from its x-seed alone, in integers.
//
// A point is drawn from two consecutive seeds, t for x and seed_after(t) for y, so the seed t
// decides it. With dx = t - 2^31 and dy = seed_after(t) - 2^31 (both in [-2^31, 2^31)), the
// point's exact squared distance from the centre is E / 2^62 with E = dx^2 + dy^2, a 64-bit
// integer (at most 2^63). Below, u stands for the unit 2^-62 of E.
//
// How far the loop's six-byte operations move E:
//   x := random_unit * 2.0   t / 2^32 is exact (Real6 holds 32 significant bits), and the
//                            product by 2.0 has significand product m * 2^39: no bit is lost.
//                            x = t * 2^-31.
//   x - 1.0                  x has no bit below 2^-31. Aligned to the exponent of 1.0, bit 0
//                            of the working significand weighs 2^-47; t's lowest bit lands at
//                            bit 16 for every t >= 1 (x >= 2^-31, shift d <= 31), so the
//                            alignment drops nothing even for the tiniest x; t = 0 gives
//                            0 - 1.0 = -1. The difference dx * 2^-31 has at most 32
//                            significant bits: exact. Likewise y - 1.0. Error 0.
//   (x - 1)^2                dx^2 * 2^-62 = Dx u rounded to 40 significant bits, to nearest:
//                            off by at most half a unit, 2^(k-40) u for 2^k <= Dx < 2^(k+1),
//                            so by less than Dx * 2^-40 u (or exactly 0). Likewise Dy.
//   sum                      F = Rx + Ry lies within (Dx + Dy) * 2^-40 = E * 2^-40 of E,
//                            strictly unless F = E. The sum of two non-negative values is
//                            rounded to nearest, halfway up.
//   compare with 1.0         1.0 = 2^62 u is a Real6 and its upper neighbour is 2^62 + 2^23;
//                            the midpoint 2^62 + 2^22 rounds up. So s <= 1.0 exactly when
//                            F < 2^62 + 2^22.
// Hence E <= 2^62 gives F < 2^62 + 2^22: inside, as in exact arithmetic. E >= 2^62 + 2^23 + 1
// gives F > E - E * 2^-40 > 2^62 + 2^22: outside, as in exact arithmetic. The six-byte decision
// can differ from E <= 2^62 only when 2^62 < E <= 2^62 + 2^23: rounding_bound = 2^23 u, one
// unit in the last place of 1.0, taken on both sides of the circle.
//
// The sweep over all 2^32 seeds (test label `exhaustive`) finds no t with |E - 2^62| within
// the bound (0 seeds): the nearest point lies 1'601'814'745 u from the circle, about 191 times
// the bound. So the integer comparison alone equals the six-byte loop for every seed, and the
// sampler's kernel and prefix-count table use it with no six-byte fallback.
#pragma once

#include <cstdint>

#include "estimator/random_source.hpp"

namespace mcpi {

inline constexpr std::uint64_t squared_radius = std::uint64_t{1} << 62;  // 1.0 in units of 2^-62
inline constexpr std::uint64_t rounding_bound = std::uint64_t{1} << 23;  // 2^-39 in the same units
inline constexpr std::uint32_t centre_seed = std::uint32_t{1} << 31;     // the seed of 1.0

/*----------------------------------------------------------------------------
| The offset of a coordinate from the centre in units of 2^-31: seed - 2^31,
| as a signed value in [-2^31, 2^31). Flipping the top bit is that subtraction;
| the conversion to signed keeps the bits (modulo 2^32, as C++20 defines it).
*----------------------------------------------------------------------------*/
constexpr std::int32_t centred(std::uint32_t seed) {
  return static_cast<std::int32_t>(seed ^ centre_seed);
}

/*----------------------------------------------------------------------------
| E = dx^2 + dy^2 for the point of x-seed t: its exact squared distance from
| the centre in units of 2^-62; at most 2^63, so it fits 64 bits.
*----------------------------------------------------------------------------*/
constexpr std::uint64_t squared_distance(std::uint32_t t) {
  const std::int64_t dx = centred(t);
  const std::int64_t dy = centred(seed_after(t));
  return static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dy * dy);
}

/*----------------------------------------------------------------------------
| The integer decision: inside or on the circle when E <= 2^62. Equal to the
| six-byte loop for every t outside the rounding band, and, as the sweep over
| all seeds shows, for every t.
*----------------------------------------------------------------------------*/
constexpr bool point_inside_exact(std::uint32_t t) {
  return squared_distance(t) <= squared_radius;
}

/*----------------------------------------------------------------------------
| Whether E lies within rounding_bound of the circle, where only the six-byte
| operations themselves can decide.
*----------------------------------------------------------------------------*/
constexpr bool within_rounding_bound(std::uint64_t e) {
  return (e > squared_radius ? e - squared_radius : squared_radius - e) <= rounding_bound;
}

}  // namespace mcpi
