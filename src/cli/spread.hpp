// The spread of a script run's estimate: its standard error and its 95 % interval, each the
// correctly rounded value of its formula, decided in integer arithmetic so that every machine
// and compiler gives the same digits.
#pragma once

#include <cstdint>

namespace mcpi {

// The spread's values are whole numbers of this unit, 10^-11: the estimate's last decimal.
inline constexpr std::uint64_t spread_units_per_one = 100000000000;

struct Spread {
  std::uint64_t standard_error = 0;
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};

/*----------------------------------------------------------------------------
| For `hits` h of `n` points (n >= 1, 0 <= h <= n) and p = h / n:
|   standard error  4 sqrt(p (1 - p) / n)
|   low             max(0, 4p - 1.96 x standard error)
|   high            min(4, 4p + 1.96 x standard error)
| each exact value rounded to the nearest multiple of 10^-11, a value
| halfway between two of them to the even one. 1.96 is exactly 49/25.
*----------------------------------------------------------------------------*/
Spread spread_of(std::int32_t hits, std::int32_t n);

}  // namespace mcpi
