// The two-halves 128-bit integer that 32-bit targets use: against the compiler's own 128-bit
// type where there is one, and against products and quotients worked out by hand everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "real/uint128.hpp"

namespace mcpi {
namespace {

using Pair = Uint128Pair;

// Each half is padded to 16 digits, so two values print alike exactly when they are equal, and a
// failed comparison shows both in full. The text takes 33 characters and the terminator, within
// the 40 reserved.
std::string hex(Pair v) {
  char text[40];
  std::snprintf(text, sizeof text, "%016llx_%016llx", static_cast<unsigned long long>(v.high()),
                static_cast<unsigned long long>(v.low()));
  return text;
}

// The high half comes first, as in the printed form: halves(1, 0) is 2^64.
Pair halves(std::uint64_t high, std::uint64_t low) {
  return Pair::from_halves(high, low);
}

// Operands at the edges of the halves and of their 32-bit quarters, and a few without pattern.
std::vector<Pair> operands() {
  // Seven high halves times eight low halves give 56 values, so a loop over pairs covers 3136.
  // Zero is among them, so a caller that divides has to skip it.
  const std::uint64_t ones = ~std::uint64_t{0};
  std::vector<Pair> v;
  for (std::uint64_t high :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0xFFFFFFFF}, std::uint64_t{1} << 32,
        std::uint64_t{1} << 63, ones, std::uint64_t{0x0123456789ABCDEF}}) {
    for (std::uint64_t low : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{3},
                              std::uint64_t{0xFFFFFFFF}, std::uint64_t{1} << 32,
                              std::uint64_t{1} << 63, ones, std::uint64_t{0xFEDCBA9876543210}}) {
      v.push_back(halves(high, low));
    }
  }
  return v;
}

TEST(Uint128Pair, WorkedExamples) {
  const std::uint64_t ones = ~std::uint64_t{0};
  struct Case {
    const char* what;
    Pair got;
    Pair expected;
  };
  // The operations run while this table is built. In the first row, (2^64 - 1)^2 = 2^128 - 2^65 +
  // 1, which leaves 2^64 - 2 in the high half and 1 in the low. In the shift across the halves,
  // the digit 2 leaves 0x12 and becomes the top digit of the low half.
  const Case cases[] = {
      {"(2^64 - 1)^2", Pair{ones} * Pair{ones}, halves(ones - 1, 1)},
      {"2^64 * 2^63 wraps to 2^127", halves(1, 0) * Pair{std::uint64_t{1} << 63},
       halves(std::uint64_t{1} << 63, 0)},
      {"2^128 - 1 times 2^128 - 1 is 1", halves(ones, ones) * halves(ones, ones), Pair{1}},
      {"carry into the high half", Pair{ones} + 1, halves(1, 0)},
      {"borrow from the high half", halves(1, 0) - 1, Pair{ones}},
      {"0 - 1 wraps", Pair{0} - 1, halves(ones, ones)},
      {"(2^128 - 1) / 3", halves(ones, ones) / 3, halves(0x5555555555555555, 0x5555555555555555)},
      {"10^36 / 10^18", halves(0x00C097CE7BC90715, 0xB34B9F1000000000) / 1000000000000000000,
       Pair{1000000000000000000}},
      {"a divisor above 2^127", halves(ones, ones) / halves(std::uint64_t{1} << 63, 1), Pair{1}},
      {"a divisor above the dividend", Pair{5} / Pair{6}, Pair{0}},
      {"1 << 64", Pair{1} << 64, halves(1, 0)},
      {"1 << 127", Pair{1} << 127, halves(std::uint64_t{1} << 63, 0)},
      {"across the halves >> 4", halves(0x12, 0x3400000000000000) >> 4,
       halves(0x1, 0x2340000000000000)},
      {"2^127 >> 127", halves(std::uint64_t{1} << 63, 0) >> 127, Pair{1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(c.got), hex(c.expected)) << c.what;
  }
  // The length is the index of the highest set bit plus one, and 0 for zero; 2^64 and 2^64 - 1 lie
  // on either side of the boundary between the halves.
  EXPECT_EQ(bit_length(uint128{0}), 0);
  EXPECT_EQ(bit_length(uint128{1} << 64), 65);
  EXPECT_EQ(bit_length((uint128{1} << 64) - 1), 64);
}

// a = (a / b) * b + r with r < b, for every pair of operands with b nonzero.
TEST(Uint128Pair, QuotientAndRestMakeTheDividend) {
  const std::vector<Pair> v = operands();
  for (const Pair a : v) {
    for (const Pair b : v) {
      if (b == 0) continue;
      const Pair q = a / b;
      // The subtraction wraps, so a quotient that is too large can show as a huge rest: for 1 / 3,
      // a quotient of 1 would give 2^128 - 2, which is not below 3.
      const Pair r = a - q * b;
      EXPECT_TRUE(r < b) << hex(a) << " / " << hex(b) << " => " << hex(q);
    }
  }
}

#ifdef __SIZEOF_INT128__
// The type is not standard C++; __extension__ keeps pedantic builds from warning about it.
__extension__ typedef unsigned __int128 native;

Pair pair_of(native v) {
  return halves(static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v));
}

TEST(Uint128Pair, AgreesWithTheBuiltInType) {
  const std::vector<Pair> v = operands();
  for (const Pair a : v) {
    // Widening comes before the shift, since shifting a 64-bit value by 64 is undefined.
    const native x = (native{a.high()} << 64) | a.low();
    for (const Pair b : v) {
      const native y = (native{b.high()} << 64) | b.low();
      const std::string in = hex(a) + ", " + hex(b);
      EXPECT_EQ(hex(a + b), hex(pair_of(x + y))) << "+ " << in;
      EXPECT_EQ(hex(a - b), hex(pair_of(x - y))) << "- " << in;
      EXPECT_EQ(hex(a * b), hex(pair_of(x * y))) << "* " << in;
      // Division by zero is undefined for the built-in type.
      if (y != 0) {
        EXPECT_EQ(hex(a / b), hex(pair_of(x / y))) << "/ " << in;
      }
      EXPECT_EQ(hex(a & b), hex(pair_of(x & y))) << "& " << in;
      EXPECT_EQ(hex(a | b), hex(pair_of(x | y))) << "| " << in;
      EXPECT_EQ(a < b, x < y) << "< " << in;
      EXPECT_EQ(a == b, x == y) << "== " << in;
    }
    // The counts surround the 32-bit and 64-bit boundaries and stop at 127, because a shift by 128
    // is undefined for the built-in type.
    for (int n : {0, 1, 31, 32, 63, 64, 65, 100, 127}) {
      EXPECT_EQ(hex(a << n), hex(pair_of(x << n))) << hex(a) << " << " << n;
      EXPECT_EQ(hex(a >> n), hex(pair_of(x >> n))) << hex(a) << " >> " << n;
    }
  }
}
#endif

}  // namespace
}  // namespace mcpi
