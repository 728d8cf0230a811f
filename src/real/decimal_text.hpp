// Decimal text of a Real6: the twelve truncated digits of the value scaled into [1, 10), and the
// fixed-point text rounded half up on that digit string. Integer arithmetic only, no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "real/power_of_ten.hpp"
#include "real/real6.hpp"
#include "real/real_arith.hpp"

namespace mcpi {

// Positions 0-11: ASCII digits; position 12: 0. A 0 at any position ends the digits.
using DigitBuffer = std::array<char, 13>;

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

/*----------------------------------------------------------------------------
| Fills buffer with the first twelve digits of x's magnitude, truncated, and
| returns the decimal exponent n: the digits d0..d11 stand for
| d0.d1...d11 * 10^n. The digits are those of floor(v * 10^11), where v is
| the magnitude scaled into [1, 10) with Real6 rounding: scaled by 10^-t for
| the estimate t from the exponent byte, then times ten once if below 1.
| Zero gives twelve "0" and n = 0. Never fails: v stays within 0.29..9.91
| before the last step, so neither overflow nor underflow can arise.
*----------------------------------------------------------------------------*/
std::int16_t real_to_digits(Real6 x, DigitBuffer& buffer);

// Text of at most 52 characters in a 64-character buffer.
struct FixedText {
  std::array<char, 64> chars;
  std::uint8_t length;
  std::string_view view() const { return {chars.data(), length}; }
};

/*----------------------------------------------------------------------------
| x in fixed-point notation with the given number of decimals (above 11 acts
| as 11, below 0 as 0): "-" when the sign bit is set (even if every digit is
| "0"), the integer part ("0" when below 1), then "." and the decimals when
| there are any. The digit string of real_to_digits is rounded once, half up,
| at the last decimal place; at most 11 significant digits are shown and the
| places after them are "0".
*----------------------------------------------------------------------------*/
FixedText format_fixed(Real6 x, std::int16_t decimals);

}  // namespace mcpi
