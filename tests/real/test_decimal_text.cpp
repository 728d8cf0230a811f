// Decimal text: the factors of ten, the digit string and the fixed-point text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decimal_model.hpp"
#include "exact_model.hpp"
#include "real/decimal_text.hpp"
#include "real_generators.hpp"
#include "real_test_util.hpp"
#include "support/failure_log.hpp"

namespace mcpi {
namespace {

using test::hex;
using test::u128;

// The Real6 nearest to p / q (both positive), from exact integers.
Real6 nearest_ratio(u128 p, u128 q) {
  // Shifting p to exactly 126 bits keeps it inside the 128-bit integer and leaves the quotient
  // long enough to round. For pi, p has 69 bits and q = 10^20 has 67, so the quotient still has
  // about 60 bits, well over the 40 that are kept.
  const int shift = 126 - bit_length(p);
  // The division drops its remainder, which can't change the result: round_exact only asks whether
  // the dropped bits reach one half, and a lost tail never decides that.
  return *test::round_exact({false, (p << shift) / q, -shift});
}

// n may be at most 38, since 10^39 no longer fits in 128 bits.
u128 power_of_ten(int n) {
  u128 p = 1;
  while (n-- > 0)
    p *= 10;
  return p;
}

// Values below 2^40 are exact and longer ones are rounded to 40 significant bits. The dereference
// relies on v being in range, which 10^38 still is.
Real6 nearest_integer(u128 v) {
  return *test::round_exact({false, v, 0});
}
// Goes through the library's own division, so the operand is the rounded Real6 quotient, unlike
// nearest_ratio, which works from exact integers.
Real6 quotient(std::int32_t a, std::int32_t b) {
  return *real_div_core(real_from_int32(a), real_from_int32(b));
}
Real6 negated(Real6 x) {
  return Real6{x.bits ^ Real6::sign_mask};
}
// (m / 2^39) * 2^(e - 129) with m the full 40-bit significand.
Real6 make(std::uint64_t m, int e) {
  // For example, m = 3 * 2^38 with e = 130 is 1.5 * 2 = 3, and adding 16 to m adds 16 * 2^-38 =
  // 2^-34.
  return Real6::from_fields(false, static_cast<std::uint8_t>(e), m);
}

// Aligns to the right; a text already wider than the field is returned whole, never cut.
std::string pad(std::string_view text, int width) {
  const int spaces = width - static_cast<int>(text.size());
  return std::string(spaces > 0 ? static_cast<std::size_t>(spaces) : 0, ' ') + std::string(text);
}

std::string digits_of(Real6 x, int& n) {
  DigitBuffer buffer;
  // A position that real_to_digits leaves unwritten stays 'x' and so shows up in the comparisons.
  buffer.fill('x');
  n = real_to_digits(x, buffer);
  EXPECT_EQ(buffer[12], 0);
  return std::string(buffer.data(), 12);
}

TEST(PowerOfTen, TableEntriesAreTheNearestValues) {
  // Entry i stands for 10^(4i), so the ten entries reach 10^36; the powers between them need up to
  // three further multiplications by ten.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(hex(power_of_ten_table[static_cast<std::size_t>(i)]),
              hex(nearest_integer(power_of_ten(4 * i))))
        << "10^" << 4 * i;
  }
}

TEST(PowerOfTen, FactorIsNearestExceptFor22And30And35) {
  for (int k = 0; k <= 38; ++k) {
    const Real6 nearest = nearest_integer(power_of_ten(k));
    Real6 expected = nearest;
    // The exponent is the low byte, so 0x100 is one unit in the last place of the fraction. These
    // three powers are off by one unit because each multiplication by ten rounds again: 10^22 is
    // the entry for 10^20 times ten, twice.
    if (k == 22) expected = Real6{nearest.bits - 0x100};
    if (k == 30 || k == 35) expected = test::next_away_from_zero(nearest);
    const ScaleResult r = scale_by_power_of_ten(real_one, k);
    ASSERT_EQ(r.status, ScaleStatus::ok);
    EXPECT_EQ(hex(r.value), hex(expected)) << "10^" << k;
  }
}

TEST(ScaleByPowerOfTen, Outcomes) {
  // A power beyond 38 either way is a failure whatever the operand, while a result too large for
  // Real6 is reported as overflow. A result too small is no error: it gives zero with status ok.
  EXPECT_EQ(scale_by_power_of_ten(real_one, 39).status, ScaleStatus::failure);
  EXPECT_EQ(scale_by_power_of_ten(real_one, -39).status, ScaleStatus::failure);
  EXPECT_EQ(scale_by_power_of_ten(test::largest, 1).status, ScaleStatus::overflow);
  const ScaleResult under = scale_by_power_of_ten(test::smallest, -1);
  EXPECT_EQ(under.status, ScaleStatus::ok);
  EXPECT_EQ(under.value, real_zero);
  const Real6 x = quotient(24, 7);
  EXPECT_EQ(scale_by_power_of_ten(x, 0).value, x);
  // Negative powers divide by the positive factor. Multiplying by a rounded reciprocal could give
  // a different last bit.
  EXPECT_EQ(scale_by_power_of_ten(real_one, -38).value,
            *real_div_core(real_one, power_of_ten_factor(38)));
  EXPECT_EQ(scale_by_power_of_ten(negated(x), 3).value,
            *real_mul_core(negated(x), power_of_ten_factor(3)));
  // 10^38 / 10^38, built the same way on both sides.
  EXPECT_EQ(scale_by_power_of_ten(power_of_ten_factor(38), -38).value, real_one);
}

TEST(RealTimesTen, EqualsMultiplicationByTen) {
  EXPECT_EQ(real_times_ten(real_zero), real_zero);
  EXPECT_EQ(real_times_ten(test::largest), std::nullopt);
  EXPECT_EQ(hex(real_times_ten(real_from_int32(3))), hex(real_from_int32(30)));
  EXPECT_EQ(real_times_ten(negated(real_one)), real_from_int32(10));
  test::RealGenerator g(0x7E4);
  const Real6 ten = real_from_int32(10);
  for (int i = 0; i < 300'000; ++i) {
    // The sign is cleared because real_times_ten returns a positive result even for -1, as checked
    // above, whereas real_mul_core keeps the sign. Comparing the optionals also makes both agree
    // on which operands overflow.
    const Real6 x{g.structured().bits & ~Real6::sign_mask};
    ASSERT_EQ(real_times_ten(x), real_mul_core(x, ten)) << hex(x);
  }
}

TEST(RealToDigits, ListedCases) {
  struct Case {
    const char* what;
    Real6 x;
    const char* digits;
    int n;
  };
  // Digits are cut off, not rounded, and n is the decimal exponent of the first one. The Real6
  // nearest to 0.0005 lies just below it, hence 499999999999 with n = -4. The sign has no
  // influence.
  const std::vector<Case> cases = {
      {"zero", real_zero, "000000000000", 0},
      {"smallest", test::smallest, "293873587705", -39},
      {"largest", test::largest, "170141183460", 38},
      {"nearest 10^22", nearest_integer(power_of_ten(22)), "100000000000", 22},
      {"24/7", quotient(24, 7), "342857142857", 0},
      {"-24/7", negated(quotient(24, 7)), "342857142857", 0},
      {"494034816/598917718", quotient(494034816, 598917718), "824879279994", -1},
      {"nearest 0.0005", nearest_ratio(5, 10000), "499999999999", -4},
      {"1 - 2^-40: times ten rounds to 10 - 2^-36", test::real_hex("80 FF FF FF FF 7F"),
       "999999999998", -1},
  };
  for (const Case& c : cases) {
    int n = 0;
    EXPECT_EQ(digits_of(c.x, n), c.digits) << c.what;
    EXPECT_EQ(n, c.n) << c.what;
  }
}

TEST(FormatFixed, ListedCases) {
  struct Case {
    const char* what;
    Real6 x;
    int width;
    int decimals;
    const char* text;
  };
  // The 21-digit numerator exceeds 64 bits, so it is assembled in u128.
  const Real6 pi = nearest_ratio(u128{314159265358979323ULL} * 1000 + 846, power_of_ten(20));
  const Real6 half = test::real_hex("80 00 00 00 00 00");
  // At most 11 digits are kept, and the next one rounds them half up. For 24/7 the digits
  // 342857142857 become 34285714286, and a zero fills the eleventh decimal. Decimals are held to
  // 0..11, and a negative value keeps its minus sign even when it rounds to zero.
  const std::vector<Case> cases = {
      {"24/7", quotient(24, 7), 15, 11, "  3.42857142860"},
      {"pi", pi, 15, 11, "  3.14159265360"},
      {"0", real_zero, 15, 11, "  0.00000000000"},
      {"4", real_four, 15, 11, "  4.00000000000"},
      {"2/3", quotient(2, 3), 15, 11, "  0.66666666667"},
      {"1/3", quotient(1, 3), 15, 11, "  0.33333333333"},
      {"4/2147483647", quotient(4, 2147483647), 15, 11, "  0.00000000186"},
      {"3 + 2^-34", make((std::uint64_t{3} << 38) + 16, 130), 15, 11, "  3.00000000010"},
      {"3 + 2^-35", make((std::uint64_t{3} << 38) + 8, 130), 15, 11, "  3.00000000000"},
      {"10 - 2^-36", make((std::uint64_t{10} << 36) - 1, 132), 15, 11, " 10.00000000000"},
      {"1 - 2^-40", test::real_hex("80 FF FF FF FF 7F"), 15, 11, "  1.00000000000"},
      {"3141592/1000000", quotient(3141592, 1000000), 15, 11, "  3.14159200000"},
      {"494034816/598917718", quotient(494034816, 598917718), 15, 11, "  0.82487927999"},
      {"nearest 5e-12", nearest_ratio(5, power_of_ten(12)), 15, 11, "  0.00000000001"},
      {"nearest 4e-13", nearest_ratio(4, power_of_ten(13)), 15, 11, "  0.00000000000"},
      {"-1e-12", negated(nearest_ratio(1, power_of_ten(12))), 15, 11, " -0.00000000000"},
      {"-24/7", negated(quotient(24, 7)), 15, 11, " -3.42857142860"},
      {"-24/7 width 13", negated(quotient(24, 7)), 13, 11, "-3.42857142860"},
      {"123456789012345", nearest_integer(123456789012345), 15, 11, "123456789010000.00000000000"},
      {"largest", test::largest, 15, 11, "170141183460000000000000000000000000000.00000000000"},
      {"smallest", test::smallest, 15, 11, "  0.00000000000"},
      {"0.5", half, 0, 0, "1"},
      {"1.5", test::real_hex("81 00 00 00 00 40"), 0, 0, "2"},
      {"2.5", test::real_hex("82 00 00 00 00 20"), 0, 0, "3"},
      {"-2.5", test::real_hex("82 00 00 00 00 A0"), 0, 0, "-3"},
      {"0.4", nearest_ratio(2, 5), 0, 0, "0"},
      {"-0.4", negated(nearest_ratio(2, 5)), 0, 0, "-0"},
      {"0.125", test::real_hex("7E 00 00 00 00 00"), 0, 2, "0.13"},
      {"0.375", test::real_hex("7F 00 00 00 00 40"), 0, 2, "0.38"},
      {"nearest 0.0005", nearest_ratio(5, 10000), 0, 3, "0.000"},
      {"24/7, 13 decimals", quotient(24, 7), 15, 13, "  3.42857142860"},
      {"24/7, 0 decimals", quotient(24, 7), 15, 0, "              3"},
      {"24/7, negative decimals act as 0", quotient(24, 7), 0, -3, "3"},
      {"0.096, 1 decimal: carry below 1", nearest_ratio(96, 1000), 0, 1, "0.1"},
      {"9.5, 0 decimals: carry adds a digit", test::real_hex("84 00 00 00 00 18"), 0, 0, "10"},
      {"0.04, 0 decimals: no digit reaches", nearest_ratio(1, 25), 0, 0, "0"},
      {"largest, 0 decimals", test::largest, 0, 0, "170141183460000000000000000000000000000"},
      {"-largest", negated(test::largest), 0, 11,
       "-170141183460000000000000000000000000000.00000000000"},
  };
  for (const Case& c : cases) {
    // format_fixed takes no width, so pad supplies the field the expected texts are written for.
    const FixedText t = format_fixed(c.x, static_cast<std::int16_t>(c.decimals));
    EXPECT_EQ(pad(t.view(), c.width), c.text) << c.what << " (" << hex(c.x) << ")";
  }
}

// Every exponent byte with the extreme significands: the scaled value lands in [1, 10), so the
// first digit is 1 to 9, and n stays within -39..38.
TEST(RealToDigits, EveryExponentScalesIntoRange) {
  constexpr std::uint64_t all = (std::uint64_t{1} << 39) - 1;
  for (int e = 1; e <= 255; ++e) {
    for (std::uint64_t f : {std::uint64_t{0}, all, all >> 1, std::uint64_t{1}}) {
      const Real6 x = Real6::from_fields(false, static_cast<std::uint8_t>(e), f);
      int n = 0;
      const std::string digits = digits_of(x, n);
      EXPECT_TRUE(digits[0] >= '1' && digits[0] <= '9') << hex(x) << " => " << digits;
      // The lower end comes from the smallest exponent: the power is limited to -38, 2^-128 *
      // 10^38 is about 0.29, and one more multiplication by ten brings n to -39.
      EXPECT_TRUE(n >= -39 && n <= 38) << hex(x) << " => " << n;
      for (char c : digits)
        ASSERT_TRUE(c >= '0' && c <= '9') << hex(x);
    }
  }
}

TEST(DecimalTextProperties, DigitsAndTextAgainstModel) {
  test::RealGenerator g(0xD161);
  test::FailureLog log;
  const std::uint64_t cases = test::case_count(200'000);
  for (std::uint64_t i = 0; i < cases; ++i) {
    // Odd cases take any 48 bits, including a zero exponent byte; even ones have exponents 1 to
    // 255 with chosen fraction patterns.
    const Real6 x = (i & 1) != 0 ? g.any_pattern() : g.structured();
    int n = 0;
    int model_n = 0;
    const std::string digits = digits_of(x, n);
    const std::string expected_digits = test::model_digits(x, model_n);
    // The text model below starts from these digits, so after a mismatch its comparison would mean
    // little. Skipping it also skips the draw of d, which shifts the operands of all later cases.
    if (!log.check(digits == expected_digits && n == model_n, [&] {
          return "digits " + hex(x) + " => " + digits + " " + std::to_string(n) + ", expected " +
                 expected_digits + " " + std::to_string(model_n);
        })) {
      continue;
    }
    // Goes up to 13 so that the limit of 11 decimals is exercised too.
    const int d = g.range(0, 13);
    const std::string text(format_fixed(x, static_cast<std::int16_t>(d)).view());
    const std::string expected = test::model_text(x.negative(), digits, n, d);
    // The longest text has 52 characters: a sign, 39 integer digits (n = 38), the point and 11
    // decimals.
    const bool well_formed =
        text.size() <= 52 && text.find_first_not_of("-0123456789.") == std::string::npos;
    log.check(text == expected && well_formed, [&] {
      return "format " + hex(x) + " " + std::to_string(d) + " => \"" + text + "\", expected \"" +
             expected + "\"";
    });
  }
}

}  // namespace
}  // namespace mcpi
