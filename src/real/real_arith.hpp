// The arithmetic of Real6: addition, subtraction, multiplication, squaring, division, comparison
// and conversion from a 32-bit integer, all as integer arithmetic on the stored fields.
//
// Every arithmetic result is built as a sign, an exponent value x (a plain integer that may leave
// 1..255) and a 48-bit working significand W = m * 2^8 with bit 47 set, whose low byte is the
// guard byte; round_and_pack then rounds on the guard byte alone (halfway away from zero) and
// decides zero and overflow. A core returns std::nullopt for the overflow outcome; the
// program-level operations turn that into run-time error 205.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "real/real6.hpp"

namespace mcpi {

enum class RealOrder : std::int8_t { less = -1, equal = 0, greater = 1 };

namespace real_detail {

inline constexpr std::uint64_t working_one = std::uint64_t{1} << 47;  // bit 47: the implied 1
inline constexpr std::uint64_t working_limit = std::uint64_t{1} << 48;

/*----------------------------------------------------------------------------
| The working significand W = m * 2^8 of a nonzero value: bit 47 is the
| implied 1, bits 8-46 the stored fraction, bits 0-7 (the guard byte) zero.
| Since the fraction sits at bits 8-46 of the stored pattern too, this is a
| mask and an or.
*----------------------------------------------------------------------------*/
constexpr std::uint64_t working_significand(Real6 a) {
  return (a.bits & Real6::fraction_mask) | working_one;
}

/*----------------------------------------------------------------------------
| Shifts the working significand w right by d bits (0 <= d <= 40) and throws
| away every bit that falls below bit 0. Unlike a jamming shift, no sticky bit
| records that something was lost: the operand is truncated before the
| addition, so a subtraction may round to the neighbour one unit further from
| zero than the exact difference would. Results depend on that truncation.
*----------------------------------------------------------------------------*/
constexpr std::uint64_t shift_right_drop(std::uint64_t w, int d) {
  return w >> d;
}

/*----------------------------------------------------------------------------
| Rounds the working significand w (2^47 <= w < 2^48) on its guard byte and
| packs it with the sign and the exponent value x. Adds 128 to w; if that
| reaches 2^48 the significand becomes 2^47 and x grows by 1. Bits 8-46 of w
| are the stored fraction. A guard byte of exactly 128 rounds away from zero.
| The range tests look at x after rounding: x <= 0 gives zero (six zero
| bytes, whatever the sign), x > 255 gives the overflow outcome.
*----------------------------------------------------------------------------*/
constexpr std::optional<Real6> round_and_pack(bool negative, int x, std::uint64_t w) {
  w += 128;
  if (w >= working_limit) {
    w = working_one;
    ++x;
  }
  if (x <= 0) return real_zero;
  if (x > 255) return std::nullopt;
  return Real6{(negative ? Real6::sign_mask : 0) | (w & Real6::fraction_mask) |
               static_cast<std::uint64_t>(x)};
}

/*----------------------------------------------------------------------------
| Adds a and b with the signs they carry (real_sub passes b with its sign
| flipped). A zero right operand gives the left operand as it stands, six
| bytes unchanged; otherwise a zero left operand gives the right one. B is
| the operand with the larger exponent byte, d the exponent difference: for
| d >= 41 the result is B unchanged. Otherwise A is aligned with
| shift_right_drop. Opposite signs whose normalisation takes x down to 0
| give zero before any rounding; round_and_pack's x <= 0 test is that
| decision, since rounding cannot carry there: with d >= 2 the difference
| needs at most one place of normalisation while x is at least 3, so x can
| reach 0 only for d <= 1, where the difference has a zero guard byte.
*----------------------------------------------------------------------------*/
constexpr std::optional<Real6> add_signed(Real6 a, Real6 b) {
  if (b.is_zero()) return a;
  if (a.is_zero()) return b;
  Real6 big = a;
  Real6 small = b;
  if (b.exponent() > a.exponent()) {
    big = b;
    small = a;
  }
  const int d = big.exponent() - small.exponent();
  if (d >= 41) return big;
  const std::uint64_t wb = working_significand(big);
  const std::uint64_t wa = shift_right_drop(working_significand(small), d);
  int x = big.exponent();
  if (big.negative() == small.negative()) {
    std::uint64_t s = wb + wa;
    if (s >= working_limit) {
      s >>= 1;
      ++x;
    }
    return round_and_pack(big.negative(), x, s);
  }
  const bool negative = wb >= wa ? big.negative() : small.negative();
  std::uint64_t s = wb >= wa ? wb - wa : wa - wb;
  if (s == 0) return real_zero;
  const int shift = std::countl_zero(s) - 16;
  return round_and_pack(negative, x - shift, s << shift);
}

}  // namespace real_detail

/*----------------------------------------------------------------------------
| a + b. The exact sum rounded to nearest on the guard byte when the signs
| agree or the exponents differ by at most 8; with opposite signs and a larger
| difference, possibly one unit further from zero (see shift_right_drop).
| 0 + 0 is the left operand's six bytes as they stand. x + (-x) is zero.
| std::nullopt: the rounded result lies above the largest value.
*----------------------------------------------------------------------------*/
constexpr std::optional<Real6> real_add_core(Real6 a, Real6 b) {
  return real_detail::add_signed(a, b);
}

/*----------------------------------------------------------------------------
| a - b: real_add_core of a and b with b's sign bit flipped, so 0 - b is b
| with its sign flipped and a - 0 is a unchanged.
*----------------------------------------------------------------------------*/
constexpr std::optional<Real6> real_sub_core(Real6 a, Real6 b) {
  return real_detail::add_signed(a, Real6{b.bits ^ Real6::sign_mask});
}

/*----------------------------------------------------------------------------
| a * b: the exact product rounded to 40 significant bits, to nearest with
| halfway cases away from zero; zero when the rounded exponent byte would be
| below 1 (so a product just below 2^-128 that rounds up is kept); a zero
| operand gives zero whatever the other's sign. P is the top 48 bits of the
| 96-bit product of the working significands, i.e. floor(m(a) * m(b) / 2^32).
| When one significand has its low 24 bits zero, a 64-bit product gives the
| same P. Otherwise P is formed from 64-bit partial products, which every
| target has: with m(b) = h * 2^24 + l, m(a) * h < 2^56 and m(a) * l < 2^64.
| std::nullopt: overflow.
*----------------------------------------------------------------------------*/
constexpr std::optional<Real6> real_mul_core(Real6 a, Real6 b) {
  if (a.is_zero() || b.is_zero()) return real_zero;
  const bool negative = a.negative() != b.negative();
  int x = a.exponent() + b.exponent() - 128;
  const std::uint64_t ma = a.significand();
  const std::uint64_t mb = b.significand();
  std::uint64_t p;
  if ((mb & 0xFFFFFF) == 0) {
    p = (ma * (mb >> 24)) >> 8;
  } else if ((ma & 0xFFFFFF) == 0) {
    p = (mb * (ma >> 24)) >> 8;
  } else {
    const std::uint64_t high = ma * (mb >> 24);      // times 2^24
    const std::uint64_t low = ma * (mb & 0xFFFFFF);  // times 1
    // high * 2^24 = (high >> 8) * 2^32 + (high & 0xFF) * 2^24; the parts below 2^32 are added
    // apart so that no sum leaves 64 bits.
    p = (high >> 8) + (low >> 32) + ((((high & 0xFF) << 24) + (low & 0xFFFFFFFF)) >> 32);
  }
  const int low = p < real_detail::working_one ? 1 : 0;
  return real_detail::round_and_pack(negative, x - low, p << low);
}

/*----------------------------------------------------------------------------
| a * a, identical to real_mul_core(a, a); never negative.
*----------------------------------------------------------------------------*/
constexpr std::optional<Real6> real_sqr_core(Real6 a) {
  return real_mul_core(a, a);
}

/*----------------------------------------------------------------------------
| a / b for a nonzero divisor b (the caller tests for zero first). Q is
| floor(m(a) * 2^41 / m(b)), the first 42 quotient bits with the remainder
| never rounded in; the result is the exact quotient rounded to 40 bits to
| nearest (a tie cannot occur), zero when the rounded exponent byte would be
| below 1. A zero dividend gives zero. std::nullopt: overflow. Q comes from
| two 64-bit divisions, which every target has: m(a) * 2^20 = q * m(b) + r
| with r < m(b) < 2^40 gives Q = q * 2^21 + floor(r * 2^21 / m(b)).
*----------------------------------------------------------------------------*/
constexpr std::optional<Real6> real_div_core(Real6 a, Real6 b) {
  if (a.is_zero()) return real_zero;
  const bool negative = a.negative() != b.negative();
  int x = a.exponent() - b.exponent() + 129;
  const std::uint64_t ma = a.significand() << 20;
  const std::uint64_t mb = b.significand();
  const std::uint64_t q = ((ma / mb) << 21) + (((ma % mb) << 21) / mb);
  std::uint64_t p = q << 6;
  if (p < real_detail::working_one) {
    p <<= 1;
    --x;
  }
  return real_detail::round_and_pack(negative, x, p);
}

/*----------------------------------------------------------------------------
| The ordering of a against b. Sign bits decide first, so a zero whose sign
| bit is set orders below one whose sign bit is clear. Magnitudes order by
| exponent byte, then by the 39-bit fraction; two zeros (exponent byte 0) are
| equal whatever their other bytes. Both negative reverses the order.
*----------------------------------------------------------------------------*/
constexpr RealOrder real_cmp(Real6 a, Real6 b) {
  if (a.negative() != b.negative()) return a.negative() ? RealOrder::less : RealOrder::greater;
  RealOrder order = RealOrder::equal;
  if (a.exponent() != b.exponent()) {
    order = a.exponent() < b.exponent() ? RealOrder::less : RealOrder::greater;
  } else if (!a.is_zero() && a.fraction() != b.fraction()) {
    order = a.fraction() < b.fraction() ? RealOrder::less : RealOrder::greater;
  }
  if (a.negative()) order = static_cast<RealOrder>(-static_cast<int>(order));
  return order;
}

/*----------------------------------------------------------------------------
| The Real6 equal to n; every 32-bit integer converts exactly (-2^31 too).
| 0 gives six zero bytes. The lowest fraction byte is always 0.
*----------------------------------------------------------------------------*/
constexpr Real6 real_from_int32(std::int32_t n) {
  if (n == 0) return real_zero;
  const std::uint32_t magnitude =
      n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  const int k = 31 - std::countl_zero(magnitude);
  const std::uint64_t m = std::uint64_t{magnitude} << (39 - k);
  return Real6::from_fields(n < 0, static_cast<std::uint8_t>(129 + k), m);
}

}  // namespace mcpi
