// The random source: a 32-bit linear congruential generator, seeded once from the time of day,
// that delivers uniform values in [0, 1) as exact Real6 numbers. The clock is read by the
// program (seed_from_clock, estimator.hpp); this header knows only the numbers it gives.
//
// rand_seed is the whole state. The caller owns it (the program keeps one instance) and passes
// it by reference, so a test can run the generator from any state without touching another's.
#pragma once

#include <bit>
#include <cstdint>

#include "real/real6.hpp"

namespace mcpi {

inline constexpr std::uint32_t rand_multiplier = 134775813;  // 0x08088405
inline constexpr std::uint32_t rand_increment = 1;

/*----------------------------------------------------------------------------
| The seed for a clock reading: s * 2^24 + cs * 2^16 + h * 2^8 + m. From the
| least significant byte up: minutes, hours, hundredths, seconds.
*----------------------------------------------------------------------------*/
constexpr std::uint32_t seed_from_time(std::uint8_t hours, std::uint8_t minutes,
                                       std::uint8_t seconds, std::uint8_t hundredths) {
  return std::uint32_t{seconds} << 24 | std::uint32_t{hundredths} << 16 |
         std::uint32_t{hours} << 8 | std::uint32_t{minutes};
}

/*----------------------------------------------------------------------------
| The generator step: seed * 134775813 + 1 mod 2^32, the high part of the
| product dropped. A pure function of the seed, for code that walks the
| sequence without a state variable.
*----------------------------------------------------------------------------*/
constexpr std::uint32_t seed_after(std::uint32_t seed) {
  return seed * rand_multiplier + rand_increment;
}

/*----------------------------------------------------------------------------
| Advances rand_seed by one step and returns the new value.
*----------------------------------------------------------------------------*/
constexpr std::uint32_t next_seed(std::uint32_t& rand_seed) {
  rand_seed = seed_after(rand_seed);
  return rand_seed;
}

/*----------------------------------------------------------------------------
| The Real6 equal to t / 2^32, exactly: t has at most 32 significant bits and
| the significand holds 40. Zero for t = 0; otherwise, with k leading zero
| bits, the exponent byte is 128 - k and the fraction holds the bits of t
| below its leading 1, left-aligned, its lowest byte 0. The largest value is
| 1 - 2^-32; 1.0 never comes out.
*----------------------------------------------------------------------------*/
constexpr Real6 unit_from_seed(std::uint32_t t) {
  if (t == 0) return real_zero;
  const int k = std::countl_zero(t);
  const std::uint32_t shifted = t << k;
  return Real6::from_fields(false, static_cast<std::uint8_t>(128 - k),
                            std::uint64_t{shifted & 0x7FFFFFFFu} << 8);
}

/*----------------------------------------------------------------------------
| Advances rand_seed by one step and returns the new seed / 2^32 as a Real6.
*----------------------------------------------------------------------------*/
constexpr Real6 random_unit(std::uint32_t& rand_seed) {
  return unit_from_seed(next_seed(rand_seed));
}

}  // namespace mcpi
