// The run of --find-clock: the whole day searched on several threads for the times whose seed
// gives a printed result line, the matches written in time order as text, JSON or CSV, and on
// a terminal a progress line on standard error, erased at the end, then a summary.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "cli/command_line.hpp"
#include "cli/script_record.hpp"
#include "estimator/clock_search.hpp"

namespace mcpi {

struct ClockSearchRequest {
  ClockTarget target;
  OutputFormat format = OutputFormat::text;
  std::int32_t jobs = 1;  // threads that count, 1 or more
  bool progress = false;  // draw the progress line and the summary on standard error
};

// The fields of a match, those of a run's result that it has, in their order: the seed, the
// time of day it is made from, N, the hits and the estimate. The text format writes the time.
inline constexpr std::array<FieldSpec, 5> clock_fields = {{
    {"seed", false},
    {"clock", true},
    {"points", false},
    {"hits", false},
    {"estimate", false},
}};

// The ticks of one slice of the day: the day is searched a slice at a time, each slice by one
// thread, and its matches are written once every slice before it is.
inline constexpr std::int32_t slice_ticks = 6'000;  // one minute

/*----------------------------------------------------------------------------
| Searches every tick of the day and writes each match to `out` as it
| comes, in time order whatever thread found it. Returns the status: 0 when
| a time matched, 1 when none did, 2 with "mcpi: write error: <reason>" on
| `error` when a write failed, which stops the search. With
| request.progress, `error` shows the share done and the time left a few
| times a second, and at the end one summary line in its place.
*----------------------------------------------------------------------------*/
int run_clock_search(const ClockSearchRequest& request, std::FILE* out, std::FILE* error);

}  // namespace mcpi
