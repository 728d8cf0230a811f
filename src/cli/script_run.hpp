// A run for scripts: one estimate from N points given on the command line, written as text,
// JSON or CSV, or the running estimate at chosen numbers of points. No prompt, no input, no
// wait; the output is ASCII with LF line ends.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "cli/command_line.hpp"
#include "cli/script_record.hpp"
#include "platform/platform.hpp"

namespace mcpi {

struct ScriptRequest {
  std::int32_t points = 1;  // N, 1 to 2147483647
  OutputFormat format = OutputFormat::text;
  std::int32_t series = 0;  // K, 1 to series_limit; 0: the estimate alone
  std::uint32_t seed = 0;
  std::optional<TimeOfDay> clock;  // the time of day the seed was made from, when it was
};

// The fields of a run's result, in their order: the seed and the clock it was made from (none
// when the seed was given), N and its hits, the estimate in the dialogue's digits, its standard
// error and its 95 % interval (spread.hpp). The text format writes the estimate alone.
inline constexpr std::array<FieldSpec, 8> result_fields = {{
    {"seed", false},
    {"clock", false},
    {"points", false},
    {"hits", false},
    {"estimate", true},
    {"standard_error", false},
    {"ci95_low", false},
    {"ci95_high", false},
}};

// The fields of a row of a series: n, its hits and its estimate, then the run's seed and clock.
// The text format writes "n estimate".
inline constexpr std::array<FieldSpec, 5> series_fields = {{
    {"n", true},
    {"hits", false},
    {"estimate", true},
    {"seed", false},
    {"clock", false},
}};

// The estimate of `hits` hits among n points, in the dialogue's digits.
FieldValue estimate_field(std::int32_t hits, std::int32_t n);
// The time of day a seed was made from, HH:MM:SS.hh; none when the seed was given.
FieldValue clock_field(const std::optional<TimeOfDay>& clock);

/*----------------------------------------------------------------------------
| The numbers of points of a series: min(K, N) values, strictly increasing,
| the first 1 and the last N, spread evenly on a log scale. Value i of K'
| (0-based, K' >= 2) is the smallest m whose log2, in 32-bit fixed point, is
| at least i / (K' - 1) of log2 N's, raised to one above the value before it
| and lowered to leave room for the values after it. Integer arithmetic only,
| so every machine gives the same values.
*----------------------------------------------------------------------------*/
class SeriesPoints {
 public:
  SeriesPoints(std::int32_t n, std::int32_t k);
  // The number of values.
  std::int32_t size() const { return count_; }
  // Value i, for i from 0 to size() - 1 in increasing order: each call takes the one before.
  std::int32_t next();

 private:
  std::int32_t n_;
  std::int32_t count_;
  std::int32_t index_ = 0;
  std::int32_t last_ = 0;
  std::uint64_t log_n_;
};

// log2 m in fixed point with 32 fractional bits, truncated, for m >= 1; strictly increasing up
// to 2^31.
std::uint64_t log2_fixed(std::uint32_t m);

// Writes the request's output to `out` and returns the status: 0 when all of it went out;
// 1, with "mcpi: write error: <reason>" on `error`, when a write failed.
int run_script(const ScriptRequest& request, std::FILE* out, std::FILE* error);

}  // namespace mcpi
