#include "estimator/clock_search.hpp"

#include <algorithm>
#include <cmath>

#include "estimator/estimator.hpp"
#include "estimator/random_source.hpp"
#include "real/decimal_text.hpp"

namespace mcpi {
namespace {

constexpr std::string_view line_label = "PI=  ";

// The number that the twelve digits of "d.ddddddddddd" spell; none for any other text.
std::optional<std::int64_t> result_digits(std::string_view result) {
  if (result.size() != result_length || result[1] != '.') return std::nullopt;
  std::int64_t value = 0;
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (i == 1) continue;
    if (result[i] < '0' || result[i] > '9') return std::nullopt;
    value = value * 10 + (result[i] - '0');
  }
  return value;
}

// RESULT without the label of its line, if it has one.
std::string_view without_label(std::string_view result) {
  if (result.starts_with(line_label)) result.remove_prefix(line_label.size());
  return result;
}

}  // namespace

bool well_formed_result(std::string_view result) {
  return result_digits(without_label(result)).has_value();
}

TimeOfDay time_of_tick(std::int32_t tick) {
  return TimeOfDay{
      static_cast<std::uint8_t>(tick / 360'000), static_cast<std::uint8_t>(tick / 6'000 % 60),
      static_cast<std::uint8_t>(tick / 100 % 60), static_cast<std::uint8_t>(tick % 100)};
}

std::uint32_t seed_of_tick(std::int32_t tick) {
  const TimeOfDay t = time_of_tick(tick);
  return seed_from_time(t.hours, t.minutes, t.seconds, t.hundredths);
}

bool prints_result(const ClockTarget& target, std::int32_t hits) {
  return format_fixed(estimate_of(hits, target.points), estimate_decimals).view() ==
         target.result();
}

std::optional<ClockTarget> clock_target(std::int32_t points, std::string_view result) {
  result = without_label(result);
  const std::optional<std::int64_t> digits = result_digits(result);
  if (!digits || points < 1) return std::nullopt;

  ClockTarget target;
  target.points = points;
  std::copy(result.begin(), result.end(), target.digits.begin());
  // D * N / (4 * 10^11) in double: off by far less than one from the exact quotient, which the
  // window of hit counts tried around it absorbs.
  const double centre = std::floor(static_cast<double>(*digits) * points / 4e11);
  const auto low = static_cast<std::int64_t>(std::max(centre - 2, 0.0));
  const auto high = static_cast<std::int64_t>(std::min(centre + 3, double(points)));
  bool any = false;
  for (std::int64_t h = low; h <= high; ++h) {
    const auto hits = static_cast<std::int32_t>(h);
    if (!prints_result(target, hits)) continue;
    if (!any) target.least_hits = hits;
    target.most_hits = hits;
    any = true;
  }
  if (!any) return std::nullopt;
  return target;
}

}  // namespace mcpi
