#include "cli/spread.hpp"

#include <array>
#include <compare>

namespace mcpi {
namespace {

// An unsigned integer of 256 bits, in 32-bit limbs so that every target multiplies it the same
// way; the largest value formed below is under 2^183.
class Wide {
 public:
  explicit Wide(std::uint64_t value)
      : limbs_{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)} {}

  // The product modulo 2^256.
  friend Wide operator*(const Wide& a, const Wide& b) {
    Wide product(0);
    for (std::size_t i = 0; i < size; ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; i + j < size; ++j) {
        const std::uint64_t t =
            std::uint64_t{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j] + carry;
        product.limbs_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
    }
    return product;
  }
  // The difference, for a >= b.
  friend Wide operator-(const Wide& a, const Wide& b) {
    Wide difference(0);
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint64_t t = std::uint64_t{a.limbs_[i]} - b.limbs_[i] - borrow;
      difference.limbs_[i] = static_cast<std::uint32_t>(t);
      borrow = t >> 63;
    }
    return difference;
  }
  friend std::strong_ordering operator<=>(const Wide& a, const Wide& b) {
    for (std::size_t i = size; i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    return std::strong_ordering::equal;
  }
  friend bool operator==(const Wide& a, const Wide& b) = default;

 private:
  static constexpr std::size_t size = 8;
  std::array<std::uint32_t, size> limbs_{};
};

Wide square(const Wide& x) {
  return x * x;
}

/*----------------------------------------------------------------------------
| A value of the form 4 (A h + B sqrt(u / n)) / (C n), with u = h (n - h):
| p (1 - p) / n is u / n^3, so the standard error is A = 0, B = 1, C = 1,
| and 4p -+ 1.96 standard errors is A = 25, B = -+49, C = 25.
*----------------------------------------------------------------------------*/
struct Formula {
  std::uint64_t a;
  std::int64_t b;
  std::uint64_t c;
};

constexpr Formula standard_error_formula{0, 1, 1};
constexpr Formula low_formula{25, -49, 25};
constexpr Formula high_formula{25, 49, 25};

/*----------------------------------------------------------------------------
| How value x 10^11 compares with m - 1/2, for m >= 1. Multiplied by 2 C n
| (> 0) the comparison is of X + S w with Y, where X = 8 D A h,
| w = 8 D |B| sqrt(u / n) >= 0, S the sign of B, Y = (2m - 1) C n, D = 10^11.
| Where the sign is not plain from X - Y alone, w is compared with |X - Y|
| by their squares times n: (8 D B)^2 u against (X - Y)^2 n, both exact.
*----------------------------------------------------------------------------*/
std::strong_ordering compare_with_half_below(const Formula& f, std::uint64_t h, std::uint64_t n,
                                             std::uint64_t m) {
  const std::uint64_t eight_d = 8 * spread_units_per_one;
  const Wide x = Wide(eight_d * f.a) * Wide(h);
  const Wide y = Wide(2 * m - 1) * Wide(f.c * n);
  const std::uint64_t b_size = eight_d * static_cast<std::uint64_t>(f.b < 0 ? -f.b : f.b);
  const Wide w_squared_n = square(Wide(b_size)) * Wide(h * (n - h));
  const Wide zero(0);
  if (f.b >= 0) {
    if (x >= y) return w_squared_n == zero ? x <=> y : std::strong_ordering::greater;
    return w_squared_n <=> square(y - x) * Wide(n);
  }
  if (x <= y) return w_squared_n == zero ? x <=> y : std::strong_ordering::less;
  return square(x - y) * Wide(n) <=> w_squared_n;
}

// The formula's value in units of 10^-11, rounded to the nearest, halfway to even, within
// 0 to 4: the largest m from 0 to 4 x 10^11 whose m - 1/2 the value reaches (m = 0 stands for
// every value), found by halving the range.
std::uint64_t rounded_units(const Formula& f, std::uint64_t h, std::uint64_t n) {
  std::uint64_t low = 0;
  std::uint64_t high = 4 * spread_units_per_one;
  while (low < high) {
    const std::uint64_t middle = low + (high - low + 1) / 2;
    if (compare_with_half_below(f, h, n, middle) >= 0) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (low % 2 == 1 && compare_with_half_below(f, h, n, low) == 0) --low;
  return low;
}

}  // namespace

Spread spread_of(std::int32_t hits, std::int32_t n) {
  const auto h = static_cast<std::uint64_t>(hits);
  const auto points = static_cast<std::uint64_t>(n);
  return {rounded_units(standard_error_formula, h, points), rounded_units(low_formula, h, points),
          rounded_units(high_formula, h, points)};
}

}  // namespace mcpi
