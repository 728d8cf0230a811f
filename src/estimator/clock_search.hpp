// The search from a printed result back to the times of day whose seed gives it: every one of
// the day's 8,640,000 hundredths of a second is run with the printed N, counted by count_hits,
// and each tick whose hit count can give the line is confirmed by writing its estimate's digits
// as the dialogue writes them. No tick is skipped; a caller splits the day into slices, each
// searched on its own, so that threads or workers share it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "estimator/sampler.hpp"
#include "platform/platform.hpp"

namespace mcpi {

// The hundredths of a second in a day: ticks 0 (00:00:00.00) to 8,639,999 (23:59:59.99).
inline constexpr std::int32_t ticks_per_day = 8'640'000;

// The time of day of a tick in [0, ticks_per_day).
TimeOfDay time_of_tick(std::int32_t tick);

// The seed that seed_from_time makes from the time of day of a tick.
std::uint32_t seed_of_tick(std::int32_t tick);

// The length of the estimate as the dialogue writes it: one digit, a point, 11 decimals.
inline constexpr std::size_t result_length = 13;

// What a search looks for: N, and the hit counts (from least_hits to most_hits) whose estimate
// prints as the result given.
struct ClockTarget {
  std::int32_t points = 1;
  std::int32_t least_hits = 0;
  std::int32_t most_hits = 0;
  std::array<char, result_length> digits{};  // "d.ddddddddddd"
  std::string_view result() const { return {digits.data(), digits.size()}; }
};

// Whether RESULT has one of the forms an estimate is printed in: its thirteen characters,
// "d.ddddddddddd", or its whole line, "PI=  d.ddddddddddd".
bool well_formed_result(std::string_view result);

/*----------------------------------------------------------------------------
| The target for RESULT, an estimate as the dialogue prints it: its thirteen
| characters ("3.14159600000"), or its whole line as printed ("PI=  " and
| those thirteen). None for any other text, and none when no hit count of an
| N-point run, 0 to N, gives that estimate; points must be 1 or more.
|
| The hit counts are found near h = D * N / (4 * 10^11), where D is the
| number that the twelve digits of RESULT spell. The estimate of h hits is
| 4h / N rounded once to 40 bits (an error below 4 * 2^-40), and its digits
| are the scaled value truncated to twelve digits and rounded at the last
| printed one, off by less than 10^-10 in all. So a hit count that prints as
| RESULT lies within N / 4 * 2 * 10^-10 < 0.11 of D * N / (4 * 10^11), for
| N < 2^31, and the hit counts from floor of that - 2 to + 3 are tried; the
| ones whose digits equal RESULT's are the target's.
*----------------------------------------------------------------------------*/
std::optional<ClockTarget> clock_target(std::int32_t points, std::string_view result);

// Whether the estimate of `hits` hits among the target's N points prints as its result,
// written the dialogue's way (estimate_of, then format_fixed with its decimals).
bool prints_result(const ClockTarget& target, std::int32_t hits);

/*----------------------------------------------------------------------------
| Calls found(tick, hits) for each tick in [first, last), 0 <= first <= last
| <= ticks_per_day, whose run of the target's N points prints its result
| line, in increasing order of tick. Every tick is counted with count_hits;
| a count in the target's range is confirmed by prints_result. Allocates
| nothing; the cost is one count per tick.
*----------------------------------------------------------------------------*/
template <class Found>
void search_clock(const ClockTarget& target, std::int32_t first, std::int32_t last, Found&& found) {
  for (std::int32_t tick = first; tick < last; ++tick) {
    const std::int32_t hits = count_hits(seed_of_tick(tick), target.points).hits;
    if (hits < target.least_hits || hits > target.most_hits) continue;
    if (prints_result(target, hits)) found(tick, hits);
  }
}

}  // namespace mcpi
