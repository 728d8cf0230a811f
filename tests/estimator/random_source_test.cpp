/*
 * Checks the random source from its raw seed to the six-byte real it yields. Each draw first steps
 * the 32-bit seed in place and then turns the new seed into a fraction of 2^32, so the caller's
 * seed variable carries the sequence from draw to draw. Clock packing supplies starting seeds, and
 * the jump-ahead maps must land where repeated stepping lands. The random inputs use fixed engine
 * seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "estimator/jump_ahead.hpp"
#include "estimator/random_source.hpp"
#include "real/real6.hpp"

namespace mcpi {
namespace {

using Bytes = std::array<std::uint8_t, 6>;

std::string hex(const Bytes& b) {
  // Twelve digits and the terminating zero.
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return text;
}

TEST(NextSeed, SequenceFromZero) {
  std::uint32_t rand_seed = 0;
  for (const std::uint32_t expected : {1u, 134775814u, 0xDC6DAC1Fu, 0x33DC589Cu}) {
    // The returned seed and the stored one must agree; from the third step on, the product wraps
    // modulo 2^32.
    EXPECT_EQ(next_seed(rand_seed), expected);
    EXPECT_EQ(rand_seed, expected);
  }
}

struct UnitCase {
  std::uint32_t seed_before;
  std::uint32_t seed_after;
  // In storage order, exponent byte first: 0x61 is 97, and 97 - 129 gives 2^-32.
  Bytes value;
};

TEST(RandomUnit, ListedDraws) {
  const UnitCase cases[] = {
      {0, 1, {0x61, 0, 0, 0, 0, 0}},                                   // 2^-32
      {1, 0x08088406, {0x7C, 0x00, 0x60, 0x40, 0x88, 0x00}},           // second draw from 0
      {0x384E0C22, 0xC8D7C4AB, {0x80, 0x00, 0xAB, 0xC4, 0xD7, 0x48}},  // seeded at 12:34:56.78
      {0x26B05733, 0, {0, 0, 0, 0, 0, 0}},                             // zero, six zero bytes
      {0x4D60AE66, 0xFFFFFFFF, {0x80, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}},  // 1 - 2^-32, the largest
  };
  for (const UnitCase& c : cases) {
    std::uint32_t rand_seed = c.seed_before;
    const Real6 value = random_unit(rand_seed);
    EXPECT_EQ(rand_seed, c.seed_after) << std::hex << c.seed_before;
    EXPECT_EQ(hex(value.bytes()), hex(c.value)) << std::hex << c.seed_before;
  }
}

TEST(RandomUnit, AfterZeroComesTheSmallest) {
  std::uint32_t rand_seed = 0x26B05733;
  EXPECT_EQ(random_unit(rand_seed), real_zero);
  EXPECT_EQ(hex(random_unit(rand_seed).bytes()), "610000000000");
  EXPECT_EQ(rand_seed, 1u);
}

// The value is t / 2^32 exactly: the significand shifted back by the exponent gives t again,
// with no bit lost below it.
TEST(RandomUnit, ValueIsSeedOverTwoToThe32) {
  std::mt19937 random(7);
  for (int k = 0; k < 200000; ++k) {
    // The first 32 values put the leading one at every bit position, which random draws would
    // seldom do for small t.
    const std::uint32_t t = k < 32 ? std::uint32_t{1} << k : static_cast<std::uint32_t>(random());
    const Real6 value = unit_from_seed(t);
    ASSERT_FALSE(value.negative());
    // t = 1 has exponent 97 and shift 39; t from 2^31 up has exponent 128 and shift 8.
    const int shift = 136 - value.exponent();
    ASSERT_GE(shift, 8) << t;
    ASSERT_LE(shift, 39) << t;
    ASSERT_EQ(value.significand() >> shift, t) << t;
    ASSERT_EQ(value.significand() & ((std::uint64_t{1} << shift) - 1), 0u) << t;
  }
}

TEST(SeedFromTime, BytesAreMinutesHoursHundredthsSeconds) {
  EXPECT_EQ(seed_from_time(0, 0, 0, 0), 0u);
  EXPECT_EQ(seed_from_time(12, 34, 56, 78), 0x384E0C22u);
  EXPECT_EQ(seed_from_time(23, 59, 59, 99), 0x3B63173Bu);
}

TEST(JumpAhead, EqualsStepping) {
  for (const std::uint32_t start : {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0x384E0C22u}) {
    std::uint32_t stepped = start;
    for (std::uint64_t k = 0; k <= 4096; ++k) {
      // Compared before stepping, so k = 0 must leave start unchanged.
      ASSERT_EQ(apply(jump_ahead(k), start), stepped) << "start " << start << " steps " << k;
      next_seed(stepped);
    }
  }
}

TEST(JumpAhead, ComposesAndHasPeriodTwoToThe32) {
  EXPECT_EQ(jump_ahead(0), (JumpAhead{1, 0}));
  EXPECT_EQ(jump_ahead(std::uint64_t{1} << 32), (JumpAhead{1, 0}));
  // Identity after 2^32 steps but not after 2^31 rules out every shorter period.
  EXPECT_NE(jump_ahead(std::uint64_t{1} << 31), (JumpAhead{1, 0}));
  std::mt19937_64 random(11);
  for (int k = 0; k < 10000; ++k) {
    // Kept to 32 bits, so a + b cannot overflow yet can pass the full period.
    const std::uint64_t a = random() >> 32;
    const std::uint64_t b = random() >> 32;
    ASSERT_EQ(compose(jump_ahead(a), jump_ahead(b)), jump_ahead(a + b)) << a << " " << b;
    ASSERT_EQ(jump_ahead(a).multiplier % 2, 1u);
  }
}

}  // namespace
}  // namespace mcpi
