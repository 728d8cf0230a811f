/*
 * Runs one script request: it counts hits for the seed, turns the counts into field values and
 * passes them to the record encoders, either once with the spread or once per row of a series.
 * SeriesPoints picks the rows' n with integer logarithms. Write failures surface only at the end,
 * when run_script finishes the output and chooses the status.
 */
#include "cli/script_run.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>

#include "cli/messages.hpp"
#include "cli/spread.hpp"
#include "estimator/estimator.hpp"
#include "estimator/sampler.hpp"
#include "real/decimal_text.hpp"
#include "real/uint128.hpp"

namespace mcpi {
namespace {

constexpr std::size_t spread_decimals = 11;

// A value of the spread in its units of 10^-11, with its 11 decimals.
FieldValue spread_field(std::uint64_t units) {
  std::array<char, 24> text{};
  const auto whole_end = std::to_chars(text.begin(), text.end(), units / spread_units_per_one).ptr;
  *whole_end = '.';
  std::uint64_t fraction = units % spread_units_per_one;
  // Fills the decimals from the last to the first, which keeps leading zeros: 1642000000 units
  // have whole part 0 and give "0.01642000000".
  for (std::size_t i = spread_decimals; i > 0; --i) {
    whole_end[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  const auto size = static_cast<std::size_t>(whole_end - text.data()) + 1 + spread_decimals;
  return FieldValue::number(std::string_view(text.data(), size));
}

void write_result(ScriptOutput& out, const ScriptRequest& request) {
  const std::int32_t hits = count_hits(request.seed, request.points).hits;
  const Spread spread = spread_of(hits, request.points);
  write_header(out, request.format, result_fields);
  // The values must follow the order of result_fields; the encoders match them by position alone.
  write_record(
      out, request.format, result_fields,
      {FieldValue::number(std::int64_t{request.seed}), clock_field(request.clock),
       FieldValue::number(std::int64_t{request.points}), FieldValue::number(std::int64_t{hits}),
       estimate_field(hits, request.points), spread_field(spread.standard_error),
       spread_field(spread.low), spread_field(spread.high)});
}

void write_series(ScriptOutput& out, const ScriptRequest& request) {
  write_header(out, request.format, series_fields);
  const FieldValue seed = FieldValue::number(std::int64_t{request.seed});
  const FieldValue clock = clock_field(request.clock);
  SeriesPoints points(request.points, request.series);
  for (std::int32_t i = 0; i < points.size(); ++i) {
    const std::int32_t n = points.next();
    // Each row counts again from the same seed, carrying nothing over from the row before.
    const std::int32_t hits = count_hits(request.seed, n).hits;
    write_record(out, request.format, series_fields,
                 {FieldValue::number(std::int64_t{n}), FieldValue::number(std::int64_t{hits}),
                  estimate_field(hits, n), seed, clock});
  }
}

}  // namespace

FieldValue estimate_field(std::int32_t hits, std::int32_t n) {
  return FieldValue::number(format_fixed(estimate_of(hits, n), estimate_decimals).view());
}

FieldValue clock_field(const std::optional<TimeOfDay>& clock) {
  if (!clock) return FieldValue::none();
  const std::array<std::uint8_t, 4> parts = {clock->hours, clock->minutes, clock->seconds,
                                             clock->hundredths};
  std::array<char, 11> text{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    text[3 * i] = static_cast<char>('0' + parts[i] / 10);
    text[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    // Separators land at 2, 5 and 8; the last pair has none, as index 11 is past the end.
    if (i < 3) text[3 * i + 2] = i < 2 ? ':' : '.';
  }
  return FieldValue::string(std::string_view(text.data(), text.size()));
}

std::uint64_t log2_fixed(std::uint32_t m) {
  const int e = static_cast<int>(std::bit_width(m)) - 1;
  // m / 2^e in [1, 2), with 62 fractional bits; each squaring gives the next bit of the log.
  std::uint64_t x = std::uint64_t{m} << (62 - e);
  std::uint64_t fraction = 0;
  for (int bit = 31; bit >= 0; --bit) {
    // x stays below 2^63, so the shifted square fits 64 bits. For m = 3, x starts as 1.5; its
    // square 2.25 reaches 2, so bit 31 is set and x becomes 1.125.
    x = static_cast<std::uint64_t>((uint128(x) * uint128(x)) >> 62);
    if (x >= std::uint64_t{1} << 63) {
      x >>= 1;
      fraction |= std::uint64_t{1} << bit;
    }
  }
  return std::uint64_t(e) << 32 | fraction;
}

SeriesPoints::SeriesPoints(std::int32_t n, std::int32_t k)
    : n_(n), count_(k < n ? k : n), log_n_(log2_fixed(static_cast<std::uint32_t>(n))) {}

std::int32_t SeriesPoints::next() {
  const std::int32_t i = index_++;
  // The last value is N itself; returning here also avoids dividing by zero when there is just one
  // value.
  if (i + 1 >= count_) return last_ = n_;
  const std::uint64_t target =
      log_n_ * static_cast<std::uint64_t>(i) / static_cast<std::uint64_t>(count_ - 1);
  // A guess from floating point, then the exact rule decides.
  const double guess = std::ceil(std::exp2(static_cast<double>(target) / 4294967296.0));
  auto m = static_cast<std::uint32_t>(std::fmin(std::fmax(guess, 1.0), double(n_)));
  // Stepping down and then up ends at the smallest m that reaches the target, however the platform
  // rounds exp2.
  while (m > 1 && log2_fixed(m - 1) >= target)
    --m;
  while (log2_fixed(m) < target)
    ++m;
  std::int32_t value = static_cast<std::int32_t>(m);
  // Small targets can share an m. For N = 10 and K = 8, value 2 is found as 2 again and raised to
  // 3; the series is 1, 2, 3, 4, 5, 6, 8, 10.
  if (value <= last_) value = last_ + 1;
  const std::int32_t room = n_ - (count_ - 1 - i);
  if (value > room) value = room;
  return last_ = value;
}

int run_script(const ScriptRequest& request, std::FILE* out, std::FILE* error) {
  ScriptOutput output(out);
  if (request.series > 0) {
    write_series(output, request);
  } else {
    write_result(output, request);
  }
  // Must come before the status is chosen, since buffered bytes may still fail to go out.
  const int failure = output.finish();
  if (failure == 0) return 0;
  Messages().report_error(error, N_("write error: %s"), failure);
  return 1;
}

}  // namespace mcpi
