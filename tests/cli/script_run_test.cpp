// The fields of a run's records against the manual, and the numbers of points of a series:
// their count, ends, order and spacing on a log scale.
#include "cli/script_run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace mcpi {
namespace {

#ifdef MCPI_MANUAL
// The field names of each list that the manual's section "Records" gives (".TP" then ".B name"),
// in their order; a paragraph (".PP") ends a list.
std::vector<std::vector<std::string>> manual_field_lists() {
  std::ifstream manual(MCPI_MANUAL);
  std::vector<std::vector<std::string>> lists;
  bool in_records = false;
  bool after_tp = false;
  bool in_list = false;
  for (std::string line; std::getline(manual, line);) {
    if (line.starts_with(".SS ")) in_records = line == ".SS Records";
    if (!in_records) continue;
    if (line == ".PP") in_list = false;
    if (after_tp && line.starts_with(".B ")) {
      if (!in_list) lists.emplace_back();
      in_list = true;
      lists.back().push_back(line.substr(3));
    }
    after_tp = line == ".TP";
  }
  return lists;
}

std::vector<std::string> names_of(std::span<const FieldSpec> fields) {
  std::vector<std::string> names;
  for (const FieldSpec& field : fields)
    names.emplace_back(field.name);
  return names;
}

TEST(RecordFields, AreTheManualsListsInTheirOrder) {
  const std::vector<std::vector<std::string>> lists = manual_field_lists();
  ASSERT_EQ(lists.size(), 2u) << "the manual's lists of fields in " MCPI_MANUAL;
  EXPECT_EQ(lists[0], names_of(result_fields));
  EXPECT_EQ(lists[1], names_of(series_fields));
}
#endif

TEST(Log2Fixed, IsTheTruncatedLogWith32FractionalBits) {
  // floor(log2(m) * 2^32), computed to 60 digits.
  const struct {
    std::uint32_t m;
    std::uint64_t log;
  } cases[] = {
      {1, 0},
      {2, 1ull << 32},
      {3, 6807362105},
      {5, 9972605231},
      {10, 14267572527},
      {1000000, 85605435163},
      {1u << 30, 30ull << 32},
      {2147483646, 133143986170},
      {2147483647, 133143986173},
  };
  for (const auto& c : cases)
    EXPECT_EQ(log2_fixed(c.m), c.log) << c.m;
}

std::vector<std::int32_t> series_of(std::int32_t n, std::int32_t k) {
  SeriesPoints points(n, k);
  std::vector<std::int32_t> values;
  for (std::int32_t i = 0; i < points.size(); ++i)
    values.push_back(points.next());
  return values;
}

TEST(SeriesPoints, SmallSeriesAreTheseValues) {
  EXPECT_EQ(series_of(1, 10000), std::vector<std::int32_t>{1});
  EXPECT_EQ(series_of(1000, 1), std::vector<std::int32_t>{1000});
  EXPECT_EQ(series_of(1000, 2), (std::vector<std::int32_t>{1, 1000}));
  EXPECT_EQ(series_of(1000, 4), (std::vector<std::int32_t>{1, 10, 100, 1000}));
  EXPECT_EQ(series_of(5, 12), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  // 100^(i/6) is 1, 2.15, 4.64, 10, 21.5, 46.4, 100, each rounded up.
  EXPECT_EQ(series_of(100, 7), (std::vector<std::int32_t>{1, 3, 5, 10, 22, 47, 100}));
}

// min(K, N) values from 1 to N, strictly increasing; each is the smallest whole number at
// or above N^(i/(K'-1)), unless it had to be raised past the value before it or lowered to
// leave room for the values after it.
TEST(SeriesPoints, SpreadEvenlyOnALogScaleFromOneToN) {
  const struct {
    std::int32_t n;
    std::int32_t k;
  } cases[] = {{2, 10000},       {9999, 10000},      {10000, 10000},   {10001, 10000},
               {1000000, 10000}, {1000000, 37},      {65536, 17},      {2147483647, 10000},
               {2147483647, 2},  {2147483647, 9999}, {123456789, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "N=" << c.n << " K=" << c.k);
    const std::vector<std::int32_t> values = series_of(c.n, c.k);
    const auto count = static_cast<std::int32_t>(values.size());
    ASSERT_EQ(count, std::min(c.n, c.k));
    EXPECT_EQ(values.front(), 1);
    EXPECT_EQ(values.back(), c.n);
    for (std::int32_t i = 1; i < count; ++i) {
      ASSERT_GT(values[i], values[i - 1]) << i;
      const double ideal = std::pow(double(c.n), double(i) / (count - 1));
      const bool raised = values[i] == values[i - 1] + 1;
      const bool lowered = values[i] == c.n - (count - 1 - i);
      if (!lowered) {
        EXPECT_GE(values[i], ideal * (1 - 1e-9)) << i;
      }
      if (!raised) {
        EXPECT_LT(values[i] - 1, ideal * (1 + 1e-9)) << i;
      }
    }
  }
}

}  // namespace
}  // namespace mcpi
