// An unsigned 128-bit integer for the computations that need more than 64 bits (the exact powers
// of ten behind the decimal table, the tests' exact model): the compiler's own type where it has
// one, and elsewhere (32-bit targets) Uint128Pair, two 64-bit halves with the operations those
// computations use, wrapping modulo 2^128 like the built-in type.
#pragma once

#include <bit>
#include <cstdint>

namespace mcpi {

class Uint128Pair {
 public:
  constexpr Uint128Pair() = default;
  // Not explicit: converts from a 64-bit integer as the built-in type does.
  constexpr Uint128Pair(std::uint64_t low) : low_(low) {}
  static constexpr Uint128Pair from_halves(std::uint64_t high, std::uint64_t low) {
    Uint128Pair v;
    v.high_ = high;
    v.low_ = low;
    return v;
  }
  constexpr std::uint64_t high() const { return high_; }
  constexpr std::uint64_t low() const { return low_; }
  explicit constexpr operator std::uint64_t() const { return low_; }

  friend constexpr bool operator==(Uint128Pair a, Uint128Pair b) = default;
  friend constexpr bool operator<(Uint128Pair a, Uint128Pair b) {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }
  friend constexpr bool operator>(Uint128Pair a, Uint128Pair b) { return b < a; }
  friend constexpr bool operator<=(Uint128Pair a, Uint128Pair b) { return !(b < a); }
  friend constexpr bool operator>=(Uint128Pair a, Uint128Pair b) { return !(a < b); }

  friend constexpr Uint128Pair operator+(Uint128Pair a, Uint128Pair b) {
    const std::uint64_t low = a.low_ + b.low_;
    return from_halves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  friend constexpr Uint128Pair operator-(Uint128Pair a, Uint128Pair b) {
    return from_halves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_);
  }
  // The low 128 bits of the product: the full 128-bit product of the low halves, from four
  // 32-bit partial products, plus the cross terms that reach the high half.
  friend constexpr Uint128Pair operator*(Uint128Pair a, Uint128Pair b) {
    const std::uint64_t a0 = a.low_ & 0xFFFFFFFF;
    const std::uint64_t a1 = a.low_ >> 32;
    const std::uint64_t b0 = b.low_ & 0xFFFFFFFF;
    const std::uint64_t b1 = b.low_ >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
    const std::uint64_t low = (middle << 32) | (p00 & 0xFFFFFFFF);
    const std::uint64_t high =
        a1 * b1 + (p01 >> 32) + (p10 >> 32) + (middle >> 32) + a.low_ * b.high_ + a.high_ * b.low_;
    return from_halves(high, low);
  }
  // Shift-and-subtract division, one quotient bit per step. The divisor must not be zero.
  friend constexpr Uint128Pair operator/(Uint128Pair a, Uint128Pair b) {
    Uint128Pair quotient;
    Uint128Pair rest;
    // After the top k bits of a, rest < 2^k, so doubling it never leaves 128 bits.
    for (int bit = 127; bit >= 0; --bit) {
      rest = (rest << 1) | ((a >> bit) & 1);
      if (rest >= b) {
        rest = rest - b;
        quotient = quotient | (Uint128Pair{1} << bit);
      }
    }
    return quotient;
  }

  friend constexpr Uint128Pair operator&(Uint128Pair a, Uint128Pair b) {
    return from_halves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr Uint128Pair operator|(Uint128Pair a, Uint128Pair b) {
    return from_halves(a.high_ | b.high_, a.low_ | b.low_);
  }
  // Shifts by 0 to 127 places, as for the built-in type.
  friend constexpr Uint128Pair operator<<(Uint128Pair a, int n) {
    if (n == 0) return a;
    if (n >= 64) return from_halves(a.low_ << (n - 64), 0);
    return from_halves((a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n);
  }
  friend constexpr Uint128Pair operator>>(Uint128Pair a, int n) {
    if (n == 0) return a;
    if (n >= 64) return from_halves(0, a.high_ >> (n - 64));
    return from_halves(a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n)));
  }

  constexpr Uint128Pair& operator+=(Uint128Pair b) { return *this = *this + b; }
  constexpr Uint128Pair& operator-=(Uint128Pair b) { return *this = *this - b; }
  constexpr Uint128Pair& operator*=(Uint128Pair b) { return *this = *this * b; }
  constexpr Uint128Pair& operator|=(Uint128Pair b) { return *this = *this | b; }
  constexpr Uint128Pair& operator<<=(int n) { return *this = *this << n; }
  constexpr Uint128Pair& operator>>=(int n) { return *this = *this >> n; }
  constexpr Uint128Pair& operator++() { return *this += 1; }

 private:
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 uint128;
#else
using uint128 = Uint128Pair;
#endif

// The number of significant bits of v: 0 for zero.
constexpr int bit_length(uint128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  const auto low = static_cast<std::uint64_t>(v);
  return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
}

}  // namespace mcpi
