// Powers of ten in Real6: power_of_ten_table, the Real6 nearest to 10^(4i) for i = 0..9, derived
// at compile time from the exact integer powers; multiplying by ten; and scaling by 10^k with
// the factors built from the table, as the decimal text does it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "real/real6.hpp"
#include "real/real_arith.hpp"
#include "real/uint128.hpp"

namespace mcpi {

namespace real_detail {

/*----------------------------------------------------------------------------
| The Real6 nearest to the positive integer v (v < 2^127), to nearest with
| halfway cases away from zero.
*----------------------------------------------------------------------------*/
constexpr Real6 nearest_real_of_integer(uint128 v) {
  const int length = bit_length(v);
  uint128 m = v;
  int exponent = 128 + length;
  if (length > 40) {
    const int drop = length - 40;
    m = (v + (uint128{1} << (drop - 1))) >> drop;
    if (m >> 40 != 0) {
      m >>= 1;
      ++exponent;
    }
  } else {
    m <<= 40 - length;
  }
  return Real6::from_fields(false, static_cast<std::uint8_t>(exponent),
                            static_cast<std::uint64_t>(m));
}

// True when v lies exactly halfway between two neighbouring Real6 values.
constexpr bool is_halfway_integer(uint128 v) {
  const int length = bit_length(v);
  if (length <= 40) return false;
  const int drop = length - 40;
  return (v & ((uint128{1} << drop) - 1)) == (uint128{1} << (drop - 1));
}

constexpr uint128 exact_power_of_ten(int n) {
  uint128 p = 1;
  for (int i = 0; i < n; ++i)
    p *= 10;
  return p;
}

}  // namespace real_detail

/*----------------------------------------------------------------------------
| Entry i is the Real6 nearest to 10^(4i): 1, 10^4, ..., 10^36. Entries 0 to
| 4 are exact; no entry is a halfway case.
*----------------------------------------------------------------------------*/
inline constexpr std::array<Real6, 10> power_of_ten_table = [] {
  std::array<Real6, 10> table{};
  for (int i = 0; i < 10; ++i) {
    table[static_cast<std::size_t>(i)] =
        real_detail::nearest_real_of_integer(real_detail::exact_power_of_ten(4 * i));
  }
  return table;
}();

static_assert([] {
  for (int i = 0; i < 10; ++i) {
    if (real_detail::is_halfway_integer(real_detail::exact_power_of_ten(4 * i))) return false;
  }
  return true;
}());
static_assert(power_of_ten_table[0] == real_one);
static_assert(power_of_ten_table[1] == Real6::from_bytes({0x8E, 0x00, 0x00, 0x00, 0x40, 0x1C}));
static_assert(power_of_ten_table[9] == Real6::from_bytes({0xF8, 0xC9, 0x7B, 0xCE, 0x97, 0x40}));

/*----------------------------------------------------------------------------
| 10 * x for x not negative, as 8 * (x + x/4) with one rounding: equal to
| real_mul_core(x, 10). Zero gives x unchanged. The sign bit of the result
| is clear. std::nullopt: overflow.
*----------------------------------------------------------------------------*/
constexpr std::optional<Real6> real_times_ten(Real6 x) {
  if (x.is_zero()) return x;
  const std::uint64_t w = real_detail::working_significand(x);
  std::uint64_t s = w + (w >> 2);
  int e = x.exponent() + 3;
  if (s >= real_detail::working_limit) {
    s >>= 1;
    ++e;
  }
  return real_detail::round_and_pack(false, e, s);
}

/*----------------------------------------------------------------------------
| The factor for 10^n, 0 <= n <= 38: power_of_ten_table[n / 4] times ten
| n % 4 times, rounding at each step. It is the Real6 nearest to 10^n except
| for n = 22 (one unit below) and n = 30, 35 (one unit above).
*----------------------------------------------------------------------------*/
constexpr Real6 power_of_ten_factor(int n) {
  Real6 p = power_of_ten_table[static_cast<std::size_t>(n / 4)];
  for (int i = 0; i < n % 4; ++i)
    p = *real_times_ten(p);
  return p;
}

enum class ScaleStatus : std::uint8_t { ok, failure, overflow };

struct ScaleResult {
  ScaleStatus status;
  Real6 value;  // meaningful only when status is ok
};

/*----------------------------------------------------------------------------
| x * 10^k for k >= 0 (real_mul_core by the factor), x / 10^-k for k < 0
| (real_div_core by the factor). failure when k < -38 or k > 38, nothing
| computed; overflow when the core overflows.
*----------------------------------------------------------------------------*/
constexpr ScaleResult scale_by_power_of_ten(Real6 x, int k) {
  if (k < -38 || k > 38) return {ScaleStatus::failure, real_zero};
  const Real6 p = power_of_ten_factor(k < 0 ? -k : k);
  const std::optional<Real6> r = k >= 0 ? real_mul_core(x, p) : real_div_core(x, p);
  if (!r) return {ScaleStatus::overflow, real_zero};
  return {ScaleStatus::ok, *r};
}

}  // namespace mcpi
