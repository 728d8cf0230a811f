// A deliberately plain model of the Real6 operations: each value is an exact integer times a
// power of two, results are formed exactly in 128-bit integers and rounded once. It shares no
// code with the operations under test but the 128-bit integer type.
#pragma once

#include <cstdint>
#include <optional>

#include "real/real6.hpp"
#include "real/uint128.hpp"

namespace mcpi::test {

using u128 = uint128;

// magnitude * 2^power, with a sign. A nonzero Real6 is m * 2^(e - 168).
struct Exact {
  bool negative = false;
  u128 magnitude = 0;
  int power = 0;
};

inline Exact exact_of(Real6 r) {
  if (r.exponent() == 0) return {};
  const std::uint64_t m =
      ((r.bits >> 8) & ((std::uint64_t{1} << 39) - 1)) | (std::uint64_t{1} << 39);
  return {(r.bits >> 47) != 0, m, static_cast<int>(r.exponent()) - 168};
}

// Rounds to 40 significant bits, to nearest with ties away from zero; below 2^-128 after
// rounding gives zero, above the largest value gives std::nullopt.
inline std::optional<Real6> round_exact(Exact v) {
  if (v.magnitude == 0) return Real6{};
  u128 m = v.magnitude;
  int power = v.power;
  const int length = bit_length(m);
  if (length > 40) {
    const int drop = length - 40;
    const u128 rest = m & ((u128{1} << drop) - 1);
    m >>= drop;
    power += drop;
    if (rest >= (u128{1} << (drop - 1))) ++m;
    if (m == (u128{1} << 40)) {
      m >>= 1;
      ++power;
    }
  } else {
    m <<= 40 - length;
    power -= 40 - length;
  }
  const int e = power + 168;
  if (e < 1) return Real6{};
  if (e > 255) return std::nullopt;
  const auto f = static_cast<std::uint64_t>(m) - (std::uint64_t{1} << 39);
  return Real6{(v.negative ? std::uint64_t{1} << 47 : 0) | (f << 8) |
               static_cast<std::uint64_t>(e)};
}

// The exact a + b (b's sign flipped for a - b). A term more than 88 binary places below the
// other is replaced by its top bits plus a sticky one: that keeps every rounding decision.
inline Exact exact_sum(Exact a, Exact b) {
  if (a.magnitude == 0) return b;
  if (b.magnitude == 0) return a;
  if (a.power < b.power) std::swap(a, b);  // a has the higher power
  int gap = a.power - b.power;
  if (gap > 80) {
    const int drop = gap - 80;
    const bool lost = drop >= 128 || (b.magnitude & ((u128{1} << drop) - 1)) != 0;
    b.magnitude = drop >= 128 ? 0 : b.magnitude >> drop;
    if (lost) b.magnitude |= 1;
    b.power += drop;
    gap = 80;
  }
  const u128 big = a.magnitude << gap;
  Exact r;
  r.power = b.power;
  if (a.negative == b.negative) {
    r.negative = a.negative;
    r.magnitude = big + b.magnitude;
  } else if (big >= b.magnitude) {
    r.negative = a.negative;
    r.magnitude = big - b.magnitude;
  } else {
    r.negative = b.negative;
    r.magnitude = b.magnitude - big;
  }
  return r;
}

// v with every part below 2^unit_power dropped (towards zero).
inline Exact truncate_below(Exact v, int unit_power) {
  if (v.magnitude == 0 || v.power >= unit_power) return v;
  const int drop = unit_power - v.power;
  return {v.negative, drop >= 128 ? 0 : v.magnitude >> drop, unit_power};
}

// a + b as the addition defines it, b being the addend with its sign already set. A zero right
// operand gives the left as it stands, a zero left operand the right. The operand with the
// smaller exponent byte counts only when the exponents lie within 40 of each other, and then
// only its part at or above the lowest place of the larger operand's working form: the unit of
// its guard byte, 2^(e - 176). Of the sum, a nonzero magnitude below 2^-128 is zero before any
// rounding; the rest is rounded once.
inline std::optional<Real6> model_add(Real6 a, Real6 b) {
  if (b.exponent() == 0) return a;
  if (a.exponent() == 0) return b;
  const Real6 larger = b.exponent() > a.exponent() ? b : a;
  const Real6 smaller = b.exponent() > a.exponent() ? a : b;
  if (larger.exponent() - smaller.exponent() > 40) return larger;
  const Exact kept = truncate_below(exact_of(smaller), larger.exponent() - 176);
  const Exact sum = exact_sum(exact_of(larger), kept);
  if (sum.magnitude == 0) return Real6{};
  if (bit_length(sum.magnitude) - 1 + sum.power < -128) return Real6{};
  return round_exact(sum);
}

inline Exact exact_product(Exact a, Exact b) {
  if (a.magnitude == 0 || b.magnitude == 0) return {};
  return {a.negative != b.negative, a.magnitude * b.magnitude, a.power + b.power};
}

// floor of the quotient to 80 fraction bits and more; ties cannot hide below it because a
// tie-away rounding only asks whether the rest reaches one half.
inline Exact exact_quotient(Exact a, Exact b) {
  if (a.magnitude == 0) return {};
  return {a.negative != b.negative, (a.magnitude << 80) / b.magnitude, a.power - b.power - 80};
}

// The value one unit in the last place further from zero.
inline Real6 next_away_from_zero(Real6 r) {
  const std::uint64_t sign = r.bits & (std::uint64_t{1} << 47);
  const std::uint64_t key = (static_cast<std::uint64_t>(r.exponent()) << 39) | r.fraction();
  const std::uint64_t next = key + 1;
  return Real6{sign | ((next & ((std::uint64_t{1} << 39) - 1)) << 8) | (next >> 39)};
}

// -1, 0, 1: the exact ordering, except that differing sign bits decide first.
inline int exact_order(Real6 a, Real6 b) {
  const bool sa = (a.bits >> 47) != 0;
  const bool sb = (b.bits >> 47) != 0;
  if (sa != sb) return sa ? -1 : 1;
  Exact x = exact_of(a);
  Exact y = exact_of(b);
  x.negative = false;
  y.negative = false;
  int magnitude_order;
  if (x.magnitude == 0 || y.magnitude == 0) {
    magnitude_order = (x.magnitude != 0) - (y.magnitude != 0);
  } else if (x.power - y.power > 60) {
    magnitude_order = 1;
  } else if (y.power - x.power > 60) {
    magnitude_order = -1;
  } else {
    const int low = std::min(x.power, y.power);
    const u128 xs = x.magnitude << (x.power - low);
    const u128 ys = y.magnitude << (y.power - low);
    magnitude_order = (xs > ys) - (xs < ys);
  }
  return sa ? -magnitude_order : magnitude_order;
}

}  // namespace mcpi::test
