// Seeded generators of Real6 operands in the manner of floating-point test suites: exponent
// choices crossed with significand patterns, plus plain random bit patterns.
#pragma once

#include <algorithm>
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

// The cases of a property test come in blocks of case_block, each drawn from its own generator
// seeded by the test's seed and the block's number, so a case is the same whichever blocks a
// run takes. MCPI_CASE_SHARD=k/n takes the blocks whose number is k mod n (default 0/1, all):
// n processes with k = 0 to n - 1 together run every case once.
inline constexpr std::uint64_t case_block = 1 << 16;

struct CaseShard {
  std::uint64_t index = 0;
  std::uint64_t count = 1;
};

// The shard that `text` ("k/n") names; all cases for nullptr or a text that names none.
inline CaseShard parse_case_shard(const char* text) {
  CaseShard shard;
  if (text == nullptr) return shard;
  char* slash = nullptr;
  const unsigned long long k = std::strtoull(text, &slash, 10);
  if (slash == nullptr || *slash != '/') return shard;
  const unsigned long long n = std::strtoull(slash + 1, nullptr, 10);
  if (n == 0 || k >= n) return shard;
  return {k, n};
}

inline CaseShard case_shard() {
  return parse_case_shard(std::getenv("MCPI_CASE_SHARD"));
}

// Calls body(generator, i) for every case i in [0, count) of `shard`, in order.
template <class Body>
void for_each_case(std::uint64_t seed, std::uint64_t count, CaseShard shard, Body body) {
  for (std::uint64_t block = shard.index; block * case_block < count; block += shard.count) {
    RealGenerator g(seed ^ (block * 0x9E3779B97F4A7C15u));
    const std::uint64_t end = std::min(count, (block + 1) * case_block);
    for (std::uint64_t i = block * case_block; i < end; ++i)
      body(g, i);
  }
}

// The same for this run's shard (MCPI_CASE_SHARD).
template <class Body>
void for_each_case(std::uint64_t seed, std::uint64_t count, Body body) {
  for_each_case(seed, count, case_shard(), body);
}

inline int clamp_exponent(int e) {
  return e < 1 ? 1 : (e > 255 ? 255 : e);
}

}  // namespace mcpi::test
