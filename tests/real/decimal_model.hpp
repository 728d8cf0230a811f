// A model of the decimal text: the digits of the scaled value from exact integers, and the
// fixed-point text built from them on strings. Used by the decimal-text tests and the fuzz target.
#pragma once

#include <cstddef>
#include <string>

#include "exact_model.hpp"
#include "real/power_of_ten.hpp"
#include "real/real6.hpp"
#include "real/real_arith.hpp"

namespace mcpi::test {

// The model of the digits: v is the magnitude scaled with the cores, with the factor built from
// the table by multiplications by ten; the digits are floor(v * 10^11) from exact integers.
inline std::string model_digits(Real6 x, int& n) {
  if (x.is_zero()) {
    n = 0;
    return "000000000000";
  }
  const Real6 a{x.bits & ~Real6::sign_mask};
  const int estimate = (a.exponent() - 128) * 77 + 5;
  int t = estimate >= 0 ? estimate / 256 : -((-estimate + 255) / 256);
  if (t < -38) t = -38;
  const int k = t < 0 ? -t : t;
  Real6 factor = power_of_ten_table[static_cast<std::size_t>(k / 4)];
  for (int i = 0; i < k % 4; ++i)
    factor = *real_mul_core(factor, real_from_int32(10));
  Real6 v = t <= 0 ? *real_mul_core(a, factor) : *real_div_core(a, factor);
  n = t;
  if (real_cmp(v, real_one) == RealOrder::less) {
    v = *real_mul_core(v, real_from_int32(10));
    n = t - 1;
  }
  const test::Exact e = test::exact_of(v);
  const u128 scaled = (e.magnitude * u128{100000000000}) >> -e.power;
  std::string s = std::to_string(static_cast<unsigned long long>(scaled));
  return s;
}

// The fixed-point text from the digit string, built on strings: round half up to the kept
// count, then place the point in the zero-padded integer of scaled units.
inline std::string model_text(bool negative, const std::string& digits, int n, int d) {
  d = d < 0 ? 0 : (d > 11 ? 11 : d);
  const int keep = d + n + 1;
  std::string units = "0";  // the value in units of 10^-d
  if (keep >= 0) {
    const int kept = keep > 11 ? 11 : keep;
    std::string s = digits.substr(0, static_cast<std::size_t>(kept));
    if (digits[static_cast<std::size_t>(kept)] >= '5') {
      int j = kept - 1;
      while (j >= 0 && s[static_cast<std::size_t>(j)] == '9')
        s[static_cast<std::size_t>(j--)] = '0';
      if (j < 0) {
        s.insert(s.begin(), '1');
      } else {
        ++s[static_cast<std::size_t>(j)];
      }
    } else if (s.empty()) {
      s.assign(1, '0');
    }
    // s holds the digits down to the place 10^(n + 1 - kept); append zeros down to 10^-d.
    units = s + std::string(static_cast<std::size_t>(keep - kept), '0');
    while (units.size() > 1 && units[0] == '0')
      units.erase(0, 1);
  }
  if (units.size() < static_cast<std::size_t>(d) + 1) {
    units.insert(0, static_cast<std::size_t>(d) + 1 - units.size(), '0');
  }
  std::string text = negative ? "-" : "";
  text += units.substr(0, units.size() - static_cast<std::size_t>(d));
  if (d > 0) {
    text += '.';
    text += units.substr(units.size() - static_cast<std::size_t>(d));
  }
  return text;
}

}  // namespace mcpi::test
