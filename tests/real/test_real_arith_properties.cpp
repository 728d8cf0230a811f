// The Real6 operations against the exact model over seeded random operands: uniform bit
// patterns and the places where the rules bite (alignment distances, cancellation, the ends of
// the range, ties on the guard byte).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "exact_model.hpp"
#include "real/real_arith.hpp"
#include "real_generators.hpp"
#include "real_test_util.hpp"
#include "support/failure_log.hpp"

namespace mcpi {
namespace {

using test::Exact;
using test::exact_of;
using test::hex;
using test::RealGenerator;

using test::FailureLog;

using PairMaker = std::function<std::pair<Real6, Real6>(RealGenerator&)>;

// Operand pairs for addition and subtraction.
std::pair<Real6, Real6> add_pair(RealGenerator& g) {
  static constexpr int distances[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 39, 40, 41, 42};
  switch (g.range(0, 4)) {
    case 0:
      return {g.any_pattern(), g.any_pattern()};
    case 1: {  // exponent difference where alignment, truncation and the d >= 41 rule meet
      const int d = distances[g.range(0, 13)];
      const int e = g.range(1 + d, 255);
      Real6 a = g.with_exponent(e);
      Real6 b = g.with_exponent(e - d);
      return g.coin() ? std::pair{a, b} : std::pair{b, a};
    }
    case 2: {  // cancellation: near-equal magnitudes of opposite signs
      const int e = g.range(1, 255);
      Real6 a = g.with_exponent(e);
      const int e2 = test::clamp_exponent(e + g.range(-1, 1));
      std::uint64_t f = a.fraction();
      f = g.coin() ? f + (std::uint64_t{1} << g.range(0, 38))
                   : f - (std::uint64_t{1} << g.range(0, 38));
      Real6 b = Real6::from_fields(!a.negative(), static_cast<std::uint8_t>(e2), f);
      return {a, b};
    }
    case 3: {  // the ends of the range
      const int lo = g.coin() ? 1 : 247;
      return {g.with_exponent(g.range(lo, lo + 8)), g.with_exponent(g.range(lo, lo + 8))};
    }
    default:
      return {g.structured(), g.structured()};
  }
}

// Operand pairs for multiplication and division; `sum` picks exponents whose result lands near
// 2^-128 or near the largest value (for division pass the exponent difference).
std::pair<Real6, Real6> product_pair(RealGenerator& g, bool division) {
  switch (g.range(0, 3)) {
    case 0:
      return {g.any_pattern(), g.any_pattern()};
    case 1: {
      // Result exponent x = ea + eb - 128 (mul) or ea - eb + 129 (div) near 0 or 255.
      const int x = g.coin() ? g.range(-2, 3) : g.range(252, 257);
      for (;;) {
        const int ea = g.range(1, 255);
        const int eb = division ? ea + 129 - x : x + 128 - ea;
        if (eb >= 1 && eb <= 255) return {g.with_exponent(ea), g.with_exponent(eb)};
      }
    }
    case 2: {  // one short significand: many exact ties on the guard byte
      const int top = g.range(1, 8);
      Real6 shortened = Real6::from_fields(g.coin(), static_cast<std::uint8_t>(g.range(100, 160)),
                                           g.bits(top) << (39 - top));
      Real6 other = g.with_exponent(g.range(100, 160));
      return g.coin() ? std::pair{shortened, other} : std::pair{other, shortened};
    }
    default:
      return {g.structured(), g.structured()};
  }
}

// Addition and subtraction against the model of the dropping alignment, exactly; and, as a
// check on that model from the other side, within the stated distance of the exact sum: equal
// to it rounded, or (opposite signs, exponents 9 or more apart) one unit further from zero, or
// zero for a difference below 2^-128.
TEST(RealArithProperties, AddAndSubAgainstTheModel) {
  FailureLog log;
  test::for_each_case(
      0x5EED0001, test::case_count(3'000'000), [&](RealGenerator& g, std::uint64_t i) {
        const auto operands = add_pair(g);
        const Real6 a = operands.first;
        const Real6 b0 = operands.second;
        const bool subtract = (i & 1) != 0;
        const Real6 b = subtract ? Real6{b0.bits ^ Real6::sign_mask} : b0;  // the addend
        const std::optional<Real6> got = subtract ? real_sub_core(a, b0) : real_add_core(a, b0);
        const auto line = [&] {
          return std::string(subtract ? "sub " : "add ") + hex(a) + ", " + hex(b0) + " => " +
                 hex(got);
        };
        const std::optional<Real6> want = test::model_add(a, b);
        if (!log.check(got == want, [&] { return line() + ", expected " + hex(want); })) return;
        if (a.is_zero() || b.is_zero()) return;
        const std::optional<Real6> nearest =
            test::round_exact(test::exact_sum(exact_of(a), exact_of(b)));
        const bool opposite = a.negative() != b.negative();
        const int d = std::abs(a.exponent() - b.exponent());
        const bool further = got && nearest && *got == test::next_away_from_zero(*nearest);
        const bool tiny = got && got->is_zero() && nearest && nearest->exponent() <= 1;
        log.check(got == nearest || (opposite && ((d >= 9 && further) || tiny)),
                  [&] { return line() + ", not within a unit of the exact sum " + hex(nearest); });
      });
}

TEST(RealArithProperties, MulAndSqrAgainstExactProduct) {
  FailureLog log;
  test::for_each_case(
      0x5EED0002, test::case_count(3'000'000), [&](RealGenerator& g, std::uint64_t i) {
        const auto operands = product_pair(g, false);
        const Real6 a = operands.first;
        Real6 b = operands.second;
        if ((i & 7) == 0) b = a;
        const std::optional<Real6> got = real_mul_core(a, b);
        const std::optional<Real6> want =
            test::round_exact(test::exact_product(exact_of(a), exact_of(b)));
        log.check(got == want, [&] {
          return "mul " + hex(a) + ", " + hex(b) + " => " + hex(got) + ", expected " + hex(want);
        });
        if (a == b) {
          log.check(real_sqr_core(a) == want, [&] {
            return "sqr " + hex(a) + " => " + hex(real_sqr_core(a)) + ", expected " + hex(want);
          });
        }
      });
}

TEST(RealArithProperties, DivAgainstExactQuotient) {
  FailureLog log;
  test::for_each_case(
      0x5EED0003, test::case_count(2'000'000), [&](RealGenerator& g, std::uint64_t) {
        const auto operands = product_pair(g, true);
        const Real6 a = operands.first;
        const Real6 b = operands.second;
        if (b.is_zero()) return;
        const std::optional<Real6> got = real_div_core(a, b);
        const std::optional<Real6> want =
            test::round_exact(test::exact_quotient(exact_of(a), exact_of(b)));
        log.check(got == want, [&] {
          return "div " + hex(a) + ", " + hex(b) + " => " + hex(got) + ", expected " + hex(want);
        });
      });
}

TEST(RealArithProperties, CmpAgreesWithExactOrder) {
  FailureLog log;
  test::for_each_case(0x5EED0004, test::case_count(1'000'000),
                      [&](RealGenerator& g, std::uint64_t i) {
                        Real6 a = g.any_pattern();
                        Real6 b = g.any_pattern();
                        switch (i % 4) {
                          case 1:  // same exponent byte, nearby fractions
                            b = Real6::from_fields(g.coin() ? a.negative() : !a.negative(),
                                                   a.exponent(), a.fraction() + g.bits(2) - 1);
                            break;
                          case 2:
                            b = a;
                            break;
                          case 3:  // zeros of either sign against anything
                            a = Real6{g.bits(48) & ~std::uint64_t{0xFF}};
                            break;
                          default:
                            break;
                        }
                        const int want = test::exact_order(a, b);
                        const int got = static_cast<int>(real_cmp(a, b));
                        log.check(got == want, [&] {
                          return "cmp " + hex(a) + ", " + hex(b) + " => " + std::to_string(got) +
                                 ", expected " + std::to_string(want);
                        });
                      });
}

TEST(RealArithProperties, FromInt32IsExact) {
  FailureLog log;
  test::for_each_case(0x5EED0005, test::case_count(200'000), [&](RealGenerator& g, std::uint64_t) {
    const auto u = static_cast<std::uint32_t>(g.bits(32)) >> g.range(0, 31);
    const auto v = static_cast<std::int32_t>(g.coin() ? 0u - u : u);
    const Real6 got = real_from_int32(v);
    const Exact e = exact_of(got);
    const long long back =
        (e.negative ? -1LL : 1LL) *
        (e.magnitude == 0
             ? 0LL
             : static_cast<long long>(static_cast<std::uint64_t>(e.magnitude >> -e.power)));
    const bool exact = e.magnitude == 0 || ((e.magnitude & ((test::u128{1} << -e.power) - 1)) == 0);
    log.check(exact && back == v && (got.bits & 0xFF00) == 0,
              [&] { return "from_int32 " + std::to_string(v) + " => " + hex(got); });
  });
}

// The shards of a long run together draw every case once, each case the same as in a run of
// them all.
TEST(RealArithProperties, ShardsTogetherDrawEveryCaseOnce) {
  const std::uint64_t count = 5 * test::case_block + 17;
  const auto draws = [&](const char* shard) {
    std::map<std::uint64_t, std::vector<std::uint64_t>> drawn;  // case => its draws
    test::for_each_case(0xCA5E, count, test::parse_case_shard(shard),
                        [&](RealGenerator& g, std::uint64_t i) { drawn[i].push_back(g.bits(48)); });
    return drawn;
  };
  const auto whole = draws(nullptr);
  ASSERT_EQ(whole.size(), count);
  EXPECT_EQ(whole.rbegin()->first, count - 1);
  EXPECT_NE(whole.at(0), whole.at(test::case_block));  // each block draws its own cases
  std::map<std::uint64_t, std::vector<std::uint64_t>> joined;
  for (const char* shard : {"0/4", "1/4", "2/4", "3/4"}) {
    for (const auto& [i, drawn] : draws(shard)) {
      auto& all = joined[i];
      all.insert(all.end(), drawn.begin(), drawn.end());
    }
  }
  EXPECT_TRUE(joined == whole);
  EXPECT_TRUE(draws("4/4") == whole);  // a shard past the count names none: all cases
}

}  // namespace
}  // namespace mcpi
