// The spread of a script run's estimate: every digit the correctly rounded value of the formula.
#include "cli/spread.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace mcpi {
namespace {

// "d.ddddddddddd" in units of 10^-11.
std::uint64_t units_of(const std::string& text) {
  std::uint64_t units = 0;
  for (const char c : text)
    if (c != '.') units = units * 10 + static_cast<std::uint64_t>(c - '0');
  return units;
}

// Expected values from an exact model in rational arithmetic: sqrt(h (n - h) / n) bracketed to
// 60 decimals by an integer square root, the formula evaluated at both ends of the bracket, each
// rounded to 11 decimals (halfway to even), and a case kept only where both ends agree or the
// root is exact. Most rows lie within 10^-6 of the last decimal's unit from a halfway point,
// where a computation in double precision gives the neighbouring digit.
TEST(SpreadOf, IsTheFormulaRoundedToElevenDecimals) {
  const struct {
    std::int32_t hits, n;
    const char *standard_error, *low, *high;
  } cases[] = {
      // Ends: no spread; 0 and 4 reached by the clamps.
      {0, 1, "0.00000000000", "0.00000000000", "0.00000000000"},
      {1, 1, "0.00000000000", "4.00000000000", "4.00000000000"},
      {0, 2147483647, "0.00000000000", "0.00000000000", "0.00000000000"},
      {2147483647, 2147483647, "0.00000000000", "4.00000000000", "4.00000000000"},
      {1, 3, "1.08866210790", "0.00000000000", "3.46711106482"},
      {2, 3, "1.08866210790", "0.53288893518", "4.00000000000"},
      // Exact roots; at 2^26 points each value lies halfway and goes to the even digit.
      {1000, 2000, "0.04472135955", "1.91234613528", "2.08765386472"},
      {33554432, 67108864, "0.00024414062", "1.99952148438", "2.00047851562"},
      // Next to a halfway point.
      {2262, 2849, "0.03031005109", "3.11644347572", "3.23525887598"},
      {841, 1057, "0.04961036061", "3.08535593541", "3.27982854898"},
      {66163, 84451, "0.00566948353", "3.12268137305", "3.14490574847"},
      {64580399, 82244893, "0.00018113298", "3.14052809777", "3.14123813907"},
      {51688, 65565, "0.00638108531", "3.14088283866", "3.16589669310"},
      {12869, 16532, "0.01292000722", "3.08839563415", "3.13904206244"},
      {400465049, 509879935, "0.00007272415", "3.14149941605", "3.14178449470"},
      {56601, 71658, "0.00608757388", "3.14757601660", "3.17143930619"},
      {8482, 10731, "0.01571605575", "3.13087764152", "3.19248458008"},
      {1415163065, 1801749274, "0.00003868520", "3.14167777262", "3.14182941862"},
      {47385, 59830, "0.00663742123", "3.15496658620", "3.18098527742"},
      {42949, 55289, "0.00708330589", "3.09335324129", "3.12111980036"},
      // The largest N.
      {1686629713, 2147483647, "0.00003543698", "3.14152319845", "3.14166211141"},
      {1073741823, 2147483647, "0.00004315837", "1.99991540866", "2.00008458948"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hits << " of " << c.n);
    const Spread spread = spread_of(c.hits, c.n);
    EXPECT_EQ(spread.standard_error, units_of(c.standard_error));
    EXPECT_EQ(spread.low, units_of(c.low));
    EXPECT_EQ(spread.high, units_of(c.high));
  }
}

}  // namespace
}  // namespace mcpi
