// Listed cases of the Real6 operations, bytes in storage order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "real/real_arith.hpp"
#include "real_test_util.hpp"

namespace mcpi {
namespace {

using test::hex;
using test::real_hex;

enum class Op { add, sub, mul, div };

struct BinaryCase {
  const char* what;
  Op op;
  Real6 a;
  Real6 b;
  const char* expected;  // storage-order bytes, or "overflow"
};

// All four cores return an optional, so a table row can expect an overflow of any operation.
std::optional<Real6> apply(Op op, Real6 a, Real6 b) {
  switch (op) {
    case Op::add:
      return real_add_core(a, b);
    case Op::sub:
      return real_sub_core(a, b);
    case Op::mul:
      return real_mul_core(a, b);
    case Op::div:
      return real_div_core(a, b);
  }
  // Reached only by a value outside the four enumerators; it would show as "overflow" in the
  // comparison.
  return std::nullopt;
}

// Works on the bits alone, so neg(real_zero) is a zero with its sign set, which the comparison
// test relies on.
Real6 neg(Real6 x) {
  return Real6{x.bits ^ Real6::sign_mask};
}
Real6 n(std::int32_t v) {
  return real_from_int32(v);
}

const Real6 one = real_one;
// Exponent byte 0x59 is 89, and 89 - 129 = -40. One unit in the last place of 1 is 2^-39, so this
// is exactly half a unit there.
const Real6 two_m40 = real_hex("59 00 00 00 00 00");
const Real6 largest = test::largest;
const Real6 smallest = test::smallest;

// Parsing and printing the expected bytes again puts them in the same form as the result.
// "overflow" has to be picked out first, since real_hex would read its letters as digits.
std::string expected_text(const char* e) {
  return std::string(e) == "overflow" ? e : hex(real_hex(e));
}

TEST(RealArith, ListedBinaryCases) {
  // Ties round away from zero: 1 + 2^-40 goes up one unit. Alignment in a subtraction drops low
  // bits before rounding: in 1.5 - (2^-40 + 2^-60) the 2^-60 is lost, and the remaining tie goes
  // back up to 1.5. The largest value is 2^127 - 2^87, so adding 2^86, half a unit, overflows,
  // while 2^85 changes nothing. Products are judged against the range after rounding: 2^-128 * (1
  // - 2^-78) rounds up to 2^-128 and is kept, whereas a difference just below 2^-128 becomes zero.
  const std::vector<BinaryCase> cases = {
      {"1 + 2", Op::add, one, real_two, "82 00 00 00 00 40"},
      {"1 + 2^-40 halfway up", Op::add, one, two_m40, "81 01 00 00 00 00"},
      {"-1 + -2^-40", Op::add, neg(one), neg(two_m40), "81 01 00 00 00 80"},
      {"1 + 2^-41, d = 41", Op::add, one, real_hex("58 00 00 00 00 00"), "81 00 00 00 00 00"},
      {"1 + 1.5*2^-40, d = 40", Op::add, one, real_hex("59 00 00 00 00 40"), "81 01 00 00 00 00"},
      {"(2 - 2^-39) + 2^-39 carries", Op::add, real_hex("81 FF FF FF FF 7F"),
       real_hex("5A 00 00 00 00 00"), "82 00 00 00 00 00"},
      {"largest + largest", Op::add, largest, largest, "overflow"},
      {"largest + 2^86", Op::add, largest, real_hex("D7 00 00 00 00 00"), "overflow"},
      {"largest + 2^85", Op::add, largest, real_hex("D6 00 00 00 00 00"), "FF FF FF FF FF 7F"},
      {"3 + -3", Op::add, n(3), n(-3), "00 00 00 00 00 00"},
      {"-smallest + smallest", Op::add, neg(smallest), smallest, "00 00 00 00 00 00"},
      {"2^-40 + 1, left is smaller", Op::add, two_m40, one, "81 01 00 00 00 00"},
      {"1 - 2^-40 exact", Op::sub, one, two_m40, "80 FF FF FF FF 7F"},
      {"1 - 2^-41", Op::sub, one, real_hex("58 00 00 00 00 00"), "81 00 00 00 00 00"},
      {"1 - 1.5*2^-41 keeps 1", Op::sub, one, real_hex("58 00 00 00 00 40"), "81 00 00 00 00 00"},
      {"1.5 - (2^-40 + 2^-60) one unit high", Op::sub, real_hex("81 00 00 00 00 40"),
       real_hex("59 00 00 08 00 00"), "81 00 00 00 00 40"},
      {"2^-41 - 1, B is the right operand", Op::sub, real_hex("58 00 00 00 00 00"), one,
       "81 00 00 00 00 80"},
      {"1.5*2^-128 - smallest", Op::sub, real_hex("01 00 00 00 00 40"), smallest,
       "00 00 00 00 00 00"},
      {"2^-127 - (1 + 2^-39)*2^-128", Op::sub, real_hex("02 00 00 00 00 00"),
       real_hex("01 01 00 00 00 00"), "00 00 00 00 00 00"},
      {"2^-127 - smallest", Op::sub, real_hex("02 00 00 00 00 00"), smallest, "01 00 00 00 00 00"},
      {"0 - 1", Op::sub, real_zero, one, "81 00 00 00 00 80"},
      {"1 - 0", Op::sub, one, real_zero, "81 00 00 00 00 00"},
      {"0 - 0", Op::sub, real_zero, real_zero, "00 00 00 00 00 00"},
      {"-1 - -1", Op::sub, neg(one), neg(one), "00 00 00 00 00 00"},
      {"largest - -largest", Op::sub, largest, neg(largest), "overflow"},
      {"3 * (1 + 2^-39) halfway up", Op::mul, n(3), real_hex("81 01 00 00 00 00"),
       "82 02 00 00 00 40"},
      {"-3 * (1 + 2^-39)", Op::mul, n(-3), real_hex("81 01 00 00 00 00"), "82 02 00 00 00 C0"},
      {"(1 + 2^-39) * -3, short path on the right", Op::mul, real_hex("81 01 00 00 00 00"), n(-3),
       "82 02 00 00 00 C0"},
      {"2^-64 * 2^-64", Op::mul, real_hex("41 00 00 00 00 00"), real_hex("41 00 00 00 00 00"),
       "01 00 00 00 00 00"},
      {"2^-64 * 2^-65", Op::mul, real_hex("41 00 00 00 00 00"), real_hex("40 00 00 00 00 00"),
       "00 00 00 00 00 00"},
      {"rounding lifts into range", Op::mul, real_hex("01 01 00 00 00 00"),
       real_hex("80 FE FF FF FF 7F"), "01 00 00 00 00 00"},
      {"(1 + 2^-39)*2^-128 * 0.5", Op::mul, real_hex("01 01 00 00 00 00"),
       real_hex("80 00 00 00 00 00"), "00 00 00 00 00 00"},
      {"2^63 * 2^63", Op::mul, real_hex("C0 00 00 00 00 00"), real_hex("C0 00 00 00 00 00"),
       "FF 00 00 00 00 00"},
      {"2^64 * 2^64", Op::mul, real_hex("C1 00 00 00 00 00"), real_hex("C1 00 00 00 00 00"),
       "overflow"},
      {"largest * (1 + 2^-39)", Op::mul, largest, real_hex("81 01 00 00 00 00"), "overflow"},
      {"largest * 1", Op::mul, largest, one, "FF FF FF FF FF 7F"},
      {"0 * -5", Op::mul, real_zero, n(-5), "00 00 00 00 00 00"},
      {"-5 * 0", Op::mul, n(-5), real_zero, "00 00 00 00 00 00"},
      {"1 / 3", Op::div, one, n(3), "7F AB AA AA AA 2A"},
      {"(1/3) / 3 is not nearest 1/9", Op::div, real_hex("7F AB AA AA AA 2A"), n(3),
       "7D 8F E3 38 8E 63"},
      {"32 / 10", Op::div, n(32), n(10), "82 CD CC CC CC 4C"},
      {"3141592 / 1000000", Op::div, real_hex("96 00 00 60 BF 3F"), real_hex("94 00 00 00 24 74"),
       "82 58 E4 D7 0F 49"},
      {"-6 / 3", Op::div, n(-6), n(3), "82 00 00 00 00 80"},
      {"0 / 7", Op::div, real_zero, n(7), "00 00 00 00 00 00"},
      {"0 / -7", Op::div, real_zero, n(-7), "00 00 00 00 00 00"},
      {"smallest / 2", Op::div, smallest, real_two, "00 00 00 00 00 00"},
      {"2^-127 / 2", Op::div, real_hex("02 00 00 00 00 00"), real_two, "01 00 00 00 00 00"},
      {"largest / 0.5", Op::div, largest, real_hex("80 00 00 00 00 00"), "overflow"},
      {"largest / largest", Op::div, largest, largest, "81 00 00 00 00 00"},
      {"smallest / largest", Op::div, smallest, largest, "00 00 00 00 00 00"},
  };
  for (const BinaryCase& c : cases) {
    // Both sides are compared as text, so an overflow needs no special handling and a mismatch
    // prints readable bytes.
    EXPECT_EQ(hex(apply(c.op, c.a, c.b)), expected_text(c.expected))
        << c.what << ": " << hex(c.a) << ", " << hex(c.b);
  }
}

// Exponent byte 0 alone makes a value zero, whatever the sign and fraction hold. With two zeros
// the left one comes back without being tidied up, in subtraction as well. With one zero the other
// operand is the result, negated when it is the one subtracted. Products and quotients of a zero
// give the plain real_zero instead.
TEST(RealArith, SumOfTwoZerosIsTheLeftOperandAsItStands) {
  const Real6 odd_zero{0x8000123456'00};  // exponent byte 0, other bytes set
  EXPECT_EQ(real_add_core(odd_zero, real_zero), odd_zero);
  EXPECT_EQ(real_sub_core(odd_zero, real_zero), odd_zero);
  EXPECT_EQ(real_add_core(real_zero, odd_zero), real_zero);
  EXPECT_EQ(real_sub_core(real_zero, odd_zero), real_zero);
  EXPECT_EQ(real_add_core(one, odd_zero), one);
  EXPECT_EQ(real_add_core(odd_zero, one), one);
  EXPECT_EQ(real_sub_core(odd_zero, one), neg(one));
  EXPECT_EQ(real_mul_core(odd_zero, one), real_zero);
  EXPECT_EQ(real_div_core(odd_zero, one), real_zero);
}

// Squares follow the range rules of products: 2^-64 squared is just 2^-128, 2^-65 squared drops to
// zero and 2^64 squared overflows. The last case is -(1 + 2^-39), whose square 1 + 2^-38 + 2^-78
// loses its final term and is positive.
TEST(RealArith, SquareIsTheProductWithItself) {
  EXPECT_EQ(hex(real_sqr_core(n(-3))), "84 00 00 00 00 10");
  EXPECT_EQ(hex(real_sqr_core(real_hex("41 00 00 00 00 00"))), "01 00 00 00 00 00");
  EXPECT_EQ(hex(real_sqr_core(real_hex("40 00 00 00 00 00"))), "00 00 00 00 00 00");
  EXPECT_EQ(hex(real_sqr_core(real_hex("C1 00 00 00 00 00"))), "overflow");
  EXPECT_EQ(hex(real_sqr_core(real_hex("81 01 00 00 00 80"))), "81 02 00 00 00 00");
}

TEST(RealArith, Compare) {
  struct Case {
    Real6 a, b;
    RealOrder expected;
  };
  // A zero with a clear sign but leftover fraction bits; it has to compare equal to real_zero.
  const Real6 odd_zero{0x0000FFFFFF'00};
  // The sign decides first, even between zeros, so a zero with its sign set is less than
  // real_zero. The exponent decides before the fraction: 2 is greater than 2 - 2^-39 although its
  // fraction is all zeros. As the exponent sits in the lowest byte, comparing the raw bits as
  // integers would get this pair wrong.
  const std::vector<Case> cases = {
      {one, one, RealOrder::equal},
      {one, real_hex("81 01 00 00 00 00"), RealOrder::less},
      {neg(one), real_hex("81 01 00 00 00 80"), RealOrder::greater},
      {n(-2), n(-1), RealOrder::less},
      {real_zero, n(-1), RealOrder::greater},
      {real_zero, smallest, RealOrder::less},
      {real_zero, real_zero, RealOrder::equal},
      {real_zero, odd_zero, RealOrder::equal},
      {neg(real_zero), real_zero, RealOrder::less},
      {largest, neg(largest), RealOrder::greater},
      {real_hex("82 00 00 00 00 00"), real_hex("81 FF FF FF FF 7F"), RealOrder::greater},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(real_cmp(c.a, c.b), c.expected) << hex(c.a) << " against " << hex(c.b);
  }
}

// Every int32 fits the 40-bit significand, so these bytes are exact. For 10 the exponent byte is
// 0x84, giving 2^3, and the top byte 0x20 adds a quarter: 8 * 1.25 = 10.
TEST(RealArith, FromInt32) {
  struct Case {
    std::int32_t n;
    const char* expected;
  };
  // The lowest int32 is written as -2147483647 - 1 because 2147483648 does not fit an int. It has
  // no positive counterpart in int32, so a conversion that negated it in that type would overflow.
  const std::vector<Case> cases = {
      {0, "00 00 00 00 00 00"},          {1, "81 00 00 00 00 00"},
      {-1, "81 00 00 00 00 80"},         {10, "84 00 00 00 00 20"},
      {65535, "90 00 00 00 FF 7F"},      {-65536, "91 00 00 00 00 80"},
      {1000000, "94 00 00 00 24 74"},    {3141592, "96 00 00 60 BF 3F"},
      {2147483647, "9F 00 FE FF FF 7F"}, {-2147483647 - 1, "A0 00 00 00 00 80"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hex(real_from_int32(c.n)), c.expected) << c.n;
}

// The cores are usable in constant expressions.
static_assert(real_add_core(real_one, real_one) == real_two);
// The compiler evaluates this, so a core that stops being constexpr, or has undefined behaviour on
// this path, breaks the build before a test can run.
static_assert(real_mul_core(real_two, real_two) == real_four);
static_assert(real_cmp(real_one, real_two) == RealOrder::less);

}  // namespace
}  // namespace mcpi
