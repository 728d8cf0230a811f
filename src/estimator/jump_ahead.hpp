// Jump-ahead for the random source: k generator steps as one affine map
// seed -> A_k * seed + C_k (mod 2^32), found by repeated squaring in O(log k).
//
// The sampler finds the states at block edges and the final seed of a run this way, so every
// point is decided from exactly the seed the one-at-a-time loop would give it.
#pragma once

#include <cstdint>

#include "estimator/random_source.hpp"

namespace mcpi {

struct JumpAhead {
  std::uint32_t multiplier = 1;  // A_k; always odd
  std::uint32_t increment = 0;   // C_k

  friend constexpr bool operator==(JumpAhead, JumpAhead) = default;
};

/*----------------------------------------------------------------------------
| The seed after the jump: A * seed + C mod 2^32.
*----------------------------------------------------------------------------*/
constexpr std::uint32_t apply(JumpAhead jump, std::uint32_t seed) {
  return jump.multiplier * seed + jump.increment;
}

/*----------------------------------------------------------------------------
| The map that applies first, then then: (A2*A1, A2*C1 + C2).
*----------------------------------------------------------------------------*/
constexpr JumpAhead compose(JumpAhead first, JumpAhead then) {
  return {then.multiplier * first.multiplier, then.multiplier * first.increment + then.increment};
}

/*----------------------------------------------------------------------------
| The map of `steps` generator steps; 0 steps is the identity. The period is
| 2^32, so only the low 32 bits of steps matter.
*----------------------------------------------------------------------------*/
constexpr JumpAhead jump_ahead(std::uint64_t steps) {
  JumpAhead result{};
  JumpAhead power{rand_multiplier, rand_increment};
  for (; steps != 0; steps >>= 1) {
    if ((steps & 1) != 0) result = compose(result, power);
    power = compose(power, power);
  }
  return result;
}

}  // namespace mcpi
