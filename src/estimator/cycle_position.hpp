// Positions on the generator's cycle.
//
// The increment is odd and multiplier - 1 is a multiple of 4, so the generator has full period:
// its 2^32 states form one cycle. Position 0 is state 0, and the state at position p is the
// one p steps after it. A run with seed S draws its x-seeds at positions pos(S) + 1, + 3, ...,
// so its hits can be read off counts kept per position.
#pragma once

#include <cstdint>

#include "estimator/jump_ahead.hpp"

namespace mcpi {

/*----------------------------------------------------------------------------
| The state at the position: p steps from state 0.
*----------------------------------------------------------------------------*/
constexpr std::uint32_t state_at(std::uint32_t position) {
  return apply(jump_ahead(position), 0);
}

/*----------------------------------------------------------------------------
| The position of a state: the number of steps from state 0 to it, found bit
| by bit. The jump of 2^k steps is x -> A x + C with A = 1 mod 2^(k+2) (the
| multiplier is 1 mod 4) and C an odd multiple of 2^k, so it keeps the bits
| of a state below bit k and flips bit k. In round k the current state agrees
| with the target below bit k; when bit k differs, that jump mends it and sets
| bit k of the distance. The jumps come from squaring (multiplier, increment).
*----------------------------------------------------------------------------*/
constexpr std::uint32_t cycle_position(std::uint32_t state) {
  std::uint32_t position = 0;
  std::uint32_t current = 0;
  JumpAhead power{rand_multiplier, rand_increment};
  for (int k = 0; k < 32; ++k) {
    const std::uint32_t bit = std::uint32_t{1} << k;
    if (((current ^ state) & bit) != 0) {
      current = apply(power, current);
      position |= bit;
    }
    power = compose(power, power);
  }
  return position;
}

}  // namespace mcpi
