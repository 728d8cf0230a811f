// Decimal text of a Real6: the twelve truncated digits of the value scaled into [1, 10), and the
// fixed-point text rounded half up on that digit string. Integer arithmetic only, no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "real/power_of_ten.hpp"
#include "real/real6.hpp"
#include "real/real_arith.hpp"

namespace mcpi {

// Positions 0-11: ASCII digits; position 12: 0. A 0 at any position ends the digits.
using DigitBuffer = std::array<char, 13>;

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
