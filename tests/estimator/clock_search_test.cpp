// The search from a result line back to the times of day: the day's ticks and their seeds, the
// hit counts a result stands for, and the search against the plain loop run tick by tick.
#include "estimator/clock_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "estimator/estimator.hpp"
#include "estimator/random_source.hpp"
#include "estimator/sampling_loop.hpp"
#include "real/decimal_text.hpp"

namespace mcpi {
namespace {

std::string printed(std::int32_t hits, std::int32_t n) {
  return std::string(format_fixed(estimate_of(hits, n), estimate_decimals).view());
}

std::int32_t tick_of(int h, int m, int s, int cs) {
  return ((h * 60 + m) * 60 + s) * 100 + cs;
}

std::vector<std::int32_t> search(const ClockTarget& target, std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> ticks;
  search_clock(target, first, last, [&](std::int32_t tick, std::int32_t hits) {
    EXPECT_EQ(printed(hits, target.points), target.result()) << tick;
    ticks.push_back(tick);
  });
  return ticks;
}

struct TickCase {
  std::int32_t tick;
  TimeOfDay time;
  std::uint32_t seed;
};

TEST(ClockTicks, ListedTimes) {
  const TickCase cases[] = {
      {0, {0, 0, 0, 0}, 0},
      {tick_of(12, 34, 56, 78), {12, 34, 56, 78}, 0x384E0C22},
      {ticks_per_day - 1, {23, 59, 59, 99}, 0x3B63173B},
      {99, {0, 0, 0, 99}, 0x00630000},
      {100, {0, 0, 1, 0}, 0x01000000},
      {6000, {0, 1, 0, 0}, 0x00000001},
      {360000, {1, 0, 0, 0}, 0x00000100},
  };
  for (const TickCase& c : cases) {
    const TimeOfDay t = time_of_tick(c.tick);
    EXPECT_EQ(t.hours, c.time.hours) << c.tick;
    EXPECT_EQ(t.minutes, c.time.minutes) << c.tick;
    EXPECT_EQ(t.seconds, c.time.seconds) << c.tick;
    EXPECT_EQ(t.hundredths, c.time.hundredths) << c.tick;
    EXPECT_EQ(seed_of_tick(c.tick), c.seed) << c.tick;
  }
}

// The ticks in order are the day's times in order, each once; a seed's bytes give its time back.
TEST(ClockTicks, EveryTickIsItsOwnTimeOfDay) {
  for (std::int32_t tick = 0; tick < ticks_per_day; ++tick) {
    const TimeOfDay t = time_of_tick(tick);
    ASSERT_LE(t.hours, 23);
    ASSERT_LE(t.minutes, 59);
    ASSERT_LE(t.seconds, 59);
    ASSERT_LE(t.hundredths, 99);
    ASSERT_EQ(tick_of(t.hours, t.minutes, t.seconds, t.hundredths), tick);
    const std::uint32_t seed = seed_of_tick(tick);
    ASSERT_EQ(seed & 0xFF, t.minutes) << tick;
    ASSERT_EQ(seed >> 8 & 0xFF, t.hours) << tick;
    ASSERT_EQ(seed >> 16 & 0xFF, t.hundredths) << tick;
    ASSERT_EQ(seed >> 24, t.seconds) << tick;
  }
}

// For every small N and every hit count, the target of its printed line holds exactly the hit
// counts that print it, found by trying them all.
TEST(ClockTarget, HoldsEveryHitCountThatPrintsTheResult) {
  for (std::int32_t n = 1; n <= 300; ++n) {
    std::vector<std::string> lines;
    for (std::int32_t h = 0; h <= n; ++h)
      lines.push_back(printed(h, n));
    for (const std::string& result : lines) {
      const std::optional<ClockTarget> target = clock_target(n, result);
      ASSERT_TRUE(target) << n << " " << result;
      for (std::int32_t other = 0; other <= n; ++other) {
        const bool in_range = other >= target->least_hits && other <= target->most_hits;
        ASSERT_EQ(lines[std::size_t(other)] == result, in_range)
            << n << " " << result << " " << other;
      }
    }
  }
}

// For large N the neighbours are tried: a hit count is always in its own line's target.
TEST(ClockTarget, FindsTheHitCountOfLargeRuns) {
  std::mt19937 random(42);
  std::vector<std::int32_t> sizes = {1'000'000, 999'999, 2'147'483'647, 2'147'483'646,
                                     1'073'741'824};
  for (int k = 0; k < 200; ++k)
    sizes.push_back(static_cast<std::int32_t>(random() % 2'147'483'647u) + 1);
  for (const std::int32_t n : sizes) {
    std::vector<std::int32_t> hits = {0, 1, n - 1, n, n / 2, n / 4 * 3};
    for (int k = 0; k < 20; ++k)
      hits.push_back(static_cast<std::int32_t>(random() % (std::uint32_t(n) + 1)));
    for (const std::int32_t h : hits) {
      const std::string result = printed(h, n);
      const std::optional<ClockTarget> target = clock_target(n, "PI=  " + result);
      ASSERT_TRUE(target) << n << " " << h;
      EXPECT_LE(target->least_hits, h) << n << " " << result;
      EXPECT_GE(target->most_hits, h) << n << " " << result;
      for (std::int64_t other = target->least_hits; other <= target->most_hits; ++other)
        EXPECT_EQ(printed(static_cast<std::int32_t>(other), n), result) << n << " " << other;
    }
  }
}

struct RefusedCase {
  std::int32_t points;
  const char* result;
};

TEST(ClockTarget, RefusesWhatNoRunPrints) {
  const RefusedCase cases[] = {
      {1'000'000, "3.1415960000"},
      {1'000'000, "3.141596000000"},
      {1'000'000, "3,14159600000"},
      {1'000'000, "+3.1415960000"},
      {1'000'000, "PI= 3.14159600000"},
      {1'000'000, "PI=  3.14159600000\r"},
      {1'000'000, " 3.14159600000"},
      {1'000'000, "PI=   3.14159600000"},
      {1'000'000, ""},
      {1'000'000, "PI=  "},
      {1'000'000, "3.14159600001"},
      {1'000'000, "4.00000400000"},
      {1'000'000, "5.00000000000"},
      {1'000'000, "9.99999999999"},
      {7, "2.85714285714"},
      {3, "1.33333333333"},
      {10, "3.10000000000"},
      {0, "0.00000000000"},
      {-5, "0.00000000000"},
      {1, "2.00000000000"},
      {1'000'000, "3.1415960000a"},
      {1'000'000, "3:14159600000"},
  };
  for (const RefusedCase& c : cases)
    EXPECT_FALSE(clock_target(c.points, c.result)) << c.points << " '" << c.result << "'";
}

struct AcceptedCase {
  std::int32_t points;
  const char* result;
  std::int32_t hits;
};

// The listed runs of the estimator, by their printed estimate.
TEST(ClockTarget, ListedResults) {
  const AcceptedCase cases[] = {
      {10, "3.20000000000", 8},
      {100, "PI=  3.24000000000", 81},
      {1000, "3.20400000000", 801},
      {10000, "3.13160000000", 7829},
      {7, "2.85714285710", 5},
      {3, "PI=  1.33333333330", 1},
      {1, "4.00000000000", 1},
      {1, "0.00000000000", 0},
      {1000000, "3.14159600000", 785399},
  };
  for (const AcceptedCase& c : cases) {
    const std::optional<ClockTarget> target = clock_target(c.points, c.result);
    ASSERT_TRUE(target) << c.result;
    EXPECT_EQ(target->points, c.points);
    EXPECT_EQ(target->least_hits, c.hits) << c.result;
    EXPECT_EQ(target->most_hits, c.hits) << c.result;
  }
}

// Runs work(0) to work(parts - 1), each on a thread of its own where a thread can start, and
// one after the other where none can (the web build's tests run without threads).
template <class Work>
void run_parts(std::size_t parts, const Work& work) {
  std::vector<std::thread> threads;
  for (std::size_t part = 0; part < parts; ++part) {
    try {
      threads.emplace_back(work, part);
    } catch (const std::system_error&) {
      work(part);
    }
  }
  for (std::thread& thread : threads)
    thread.join();
}

// The plain loop's hit count at every tick of the day.
std::vector<std::int8_t> plain_hits_all_day(std::int32_t n) {
  std::vector<std::int8_t> hits(ticks_per_day);
  constexpr std::size_t parts = 8;
  run_parts(parts, [&hits, n](std::size_t part) {
    for (auto tick = static_cast<std::int32_t>(part); tick < ticks_per_day;
         tick += static_cast<std::int32_t>(parts))
      hits[std::size_t(tick)] =
          static_cast<std::int8_t>(count_hits_plain(seed_of_tick(tick), n).hits);
  });
  return hits;
}

// A whole day of two-point runs by the plain loop, against the search over slices of the day
// that meet at arbitrary ticks, each slice on a thread of its own. The line is the
// last tick's; two points give three lines, one per hit count.
TEST(SearchClock, FindsWhatThePlainLoopFindsAllDay) {
  constexpr std::int32_t n = 2;
  ASSERT_EQ(std::set<std::string>({printed(0, n), printed(1, n), printed(2, n)}).size(), 3u);
  const std::vector<std::int8_t> hits = plain_hits_all_day(n);
  std::vector<std::int32_t> expected;
  for (std::int32_t tick = 0; tick < ticks_per_day; ++tick)
    if (hits[std::size_t(tick)] == hits.back()) expected.push_back(tick);

  const std::optional<ClockTarget> target = clock_target(n, printed(hits.back(), n));
  ASSERT_TRUE(target);
  const std::int32_t edges[] = {0, 1, 99, 100, 4'529'678, 8'639'998, ticks_per_day};
  std::vector<std::vector<std::int32_t>> slices(std::size(edges) - 1);
  run_parts(slices.size(),
            [&](std::size_t i) { slices[i] = search(*target, edges[i], edges[i + 1]); });
  std::vector<std::int32_t> sliced;
  for (const std::vector<std::int32_t>& slice : slices)
    sliced.insert(sliced.end(), slice.begin(), slice.end());
  EXPECT_EQ(sliced, expected);
}

struct MadeCase {
  std::int32_t points;
  std::int32_t tick;
};

// The time that made a line is among the times its search finds near it, and every time found
// there makes the line by the plain loop.
TEST(SearchClock, FindsTheTimeThatMadeALine) {
  const MadeCase cases[] = {
      {1'000'000, tick_of(12, 34, 56, 78)},
      {1000, 0},
      {7, ticks_per_day - 1},
      {65'536, tick_of(8, 15, 0, 0)},
      {123'457, tick_of(23, 59, 50, 0)},
  };
  for (const MadeCase& c : cases) {
    const std::string line =
        printed(count_hits_plain(seed_of_tick(c.tick), c.points).hits, c.points);
    const std::optional<ClockTarget> target = clock_target(c.points, "PI=  " + line);
    ASSERT_TRUE(target) << line;
    const std::int32_t first = std::max(c.tick - 3000, 0);
    const std::int32_t last = std::min(c.tick + 3000, ticks_per_day);
    const std::vector<std::int32_t> found = search(*target, first, last);
    EXPECT_NE(std::find(found.begin(), found.end(), c.tick), found.end()) << line;
    for (const std::int32_t tick : found)
      EXPECT_EQ(printed(count_hits_plain(seed_of_tick(tick), c.points).hits, c.points), line)
          << tick;
  }
}

}  // namespace
}  // namespace mcpi
