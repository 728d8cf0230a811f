// Seeded generators of Real6 operands in the manner of floating-point test suites: exponent
// choices crossed with significand patterns, plus plain random bit patterns.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>

#include "real/real6.hpp"

namespace mcpi::test {

// Cases per property test are multiplied by MCPI_REAL_CASE_FACTOR (default 1).
inline std::uint64_t case_count(std::uint64_t base) {
  const char* factor = std::getenv("MCPI_REAL_CASE_FACTOR");
  const long f = factor != nullptr ? std::strtol(factor, nullptr, 10) : 1;
  return base * static_cast<std::uint64_t>(f > 0 ? f : 1);
}

class RealGenerator {
 public:
  explicit RealGenerator(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t bits(int n) { return n == 0 ? 0 : rng_() >> (64 - n); }
  int range(int lo, int hi) {
    return lo + static_cast<int>(rng_() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool coin() { return (rng_() >> 63) != 0; }

  Real6 any_pattern() { return Real6{bits(48)}; }

  // A 39-bit fraction: zero, all ones, all ones minus one, one bit, a run of ones, a short
  // significand (only the top bits used), an exact low part, or random.
  std::uint64_t fraction() {
    constexpr std::uint64_t all = (std::uint64_t{1} << 39) - 1;
    switch (range(0, 9)) {
      case 0:
        return 0;
      case 1:
        return all;
      case 2:
        return all - 1;
      case 3:
        return std::uint64_t{1} << range(0, 38);
      case 4: {
        const int lo = range(0, 38);
        const int len = range(1, 39 - lo);
        return ((std::uint64_t{1} << len) - 1) << lo;
      }
      case 5: {
        const int top = range(1, 16);
        return bits(top) << (39 - top);
      }
      case 6:
        return all ^ (std::uint64_t{1} << range(0, 38));
      case 7:
        return (bits(39) & ~std::uint64_t{0xFF}) | (std::uint64_t{1} << range(0, 7));
      default:
        return bits(39);
    }
  }

  Real6 with_exponent(int e) {
    return Real6::from_fields(coin(), static_cast<std::uint8_t>(e), fraction());
  }
  Real6 structured() { return with_exponent(range(1, 255)); }

 private:
  std::mt19937_64 rng_;
};

inline int clamp_exponent(int e) {
  return e < 1 ? 1 : (e > 255 ? 255 : e);
}

}  // namespace mcpi::test
