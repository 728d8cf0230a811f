// Real6: the six-byte real number.
//
// Storage order, read as one unsigned 48-bit little-endian integer:
//   bits 0-7   exponent byte e, biased by 129; e = 0 means the value is zero
//   bits 8-46  the 39-bit fraction f (the leading 1 of the significand is implied)
//   bit  47    sign, 1 = negative
// Value for e != 0: (-1)^sign * (2^39 + f) / 2^39 * 2^(e - 129).
// Zero is always six zero bytes; every operation that yields zero yields exactly that.
#pragma once

#include <array>
#include <cstdint>

namespace mcpi {

struct Real6 {
  std::uint64_t bits = 0;  // the 48-bit pattern; bits 48-63 are always 0

  static constexpr std::uint64_t pattern_mask = (std::uint64_t{1} << 48) - 1;
  static constexpr std::uint64_t sign_mask = std::uint64_t{1} << 47;
  static constexpr std::uint64_t fraction_mask = ((std::uint64_t{1} << 39) - 1) << 8;

  constexpr std::uint8_t exponent() const { return static_cast<std::uint8_t>(bits & 0xFF); }
  constexpr bool is_zero() const { return exponent() == 0; }
  constexpr bool negative() const { return (bits & sign_mask) != 0; }
  // The 39-bit stored fraction f.
  constexpr std::uint64_t fraction() const { return (bits & fraction_mask) >> 8; }
  // The 40-bit significand m = 2^39 + f (meaningful only for a nonzero value).
  constexpr std::uint64_t significand() const { return fraction() | (std::uint64_t{1} << 39); }

  static constexpr Real6 from_bytes(const std::array<std::uint8_t, 6>& b) {
    std::uint64_t v = 0;
    for (int i = 5; i >= 0; --i)
      v = (v << 8) | b[static_cast<std::size_t>(i)];
    return Real6{v};
  }
  constexpr std::array<std::uint8_t, 6> bytes() const {
    std::array<std::uint8_t, 6> b{};
    for (std::size_t i = 0; i < 6; ++i)
      b[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return b;
  }
  // Assembles a value from its fields; f is the 39-bit fraction.
  static constexpr Real6 from_fields(bool negative, std::uint8_t exponent, std::uint64_t f) {
    return Real6{(negative ? sign_mask : 0) | ((f << 8) & fraction_mask) | exponent};
  }

  friend constexpr bool operator==(Real6, Real6) = default;
};

inline constexpr Real6 real_zero{};
inline constexpr Real6 real_one = Real6::from_fields(false, 129, 0);
inline constexpr Real6 real_two = Real6::from_fields(false, 130, 0);
inline constexpr Real6 real_four = Real6::from_fields(false, 131, 0);

}  // namespace mcpi
