// The page's view of the program, each through the program's own code. In the instance that runs
// the program: what the run holds (its seed, N, the hit count). In an instance of its own whose
// program never runs: whether the program takes a command line and the seed it gives, the first
// points of a run as the generator made them and the classifier decided them, the numbers of
// points of the running estimate, and the hit count after any number of points, for the pictures.
// In the search's workers, each an instance of its own: the times of day in a slice of the day
// whose run prints a given line.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "cli/command_line.hpp"
#include "cli/program_variables.hpp"
#include "cli/script_run.hpp"
#include "estimator/clock_search.hpp"
#include "estimator/estimator.hpp"
#include "estimator/point_classifier.hpp"
#include "estimator/prefix_table.hpp"
#include "estimator/random_source.hpp"
#include "estimator/sampler.hpp"
#include "runtime/int_input.hpp"

using namespace mcpi;

extern "C" {

/*----------------------------------------------------------------------------------------------
| The seed that the program's command line `arguments` (count strings, the program's name not
| among them) gives its run, read as the program reads it: 1 with *seed set when --seed or
| --clock gives one, 0 when the run is seeded from the clock, -1 when the command line is no
| run (refused, or --help or --version).
*----------------------------------------------------------------------------------------------*/
EMSCRIPTEN_KEEPALIVE std::int32_t mcpi_web_given_seed(const char* const* arguments,
                                                      std::uint32_t count, std::uint32_t* seed) {
  const CommandLine command = read_command_line(std::span(arguments, count));
  if (command.action != CommandLine::Action::run) return -1;
  if (!command.seed) return 0;
  *seed = *command.seed;
  return 1;
}

/*----------------------------------------------------------------------------------------------
| What the running program holds, into out[0..2]: its generator's state, N and the hit count.
| The page reads them from the instance that runs the program: when the program first reads,
| the generator holds the run's seed; once the result is written, N and the hits are the run's.
*----------------------------------------------------------------------------------------------*/
EMSCRIPTEN_KEEPALIVE void mcpi_web_run(std::uint32_t* out) {
  out[0] = program_variables.rand_seed;
  out[1] = static_cast<std::uint32_t>(program_variables.n);
  out[2] = static_cast<std::uint32_t>(program_variables.hits);
}

/*----------------------------------------------------------------------------------------------
| The first `count` points of the run from rand_seed = seed: the seed each coordinate was drawn
| from (the coordinate is that seed / 2^31) and whether the classifier puts the point inside
| or on the circle (1) or outside (0).
*----------------------------------------------------------------------------------------------*/
EMSCRIPTEN_KEEPALIVE void mcpi_web_points(std::uint32_t seed, std::uint32_t count,
                                          std::uint32_t* x_seeds, std::uint32_t* y_seeds,
                                          std::uint8_t* inside) {
  std::uint32_t rand_seed = seed;
  for (std::uint32_t i = 0; i < count; ++i) {
    x_seeds[i] = next_seed(rand_seed);
    y_seeds[i] = next_seed(rand_seed);
    inside[i] = point_inside_exact(x_seeds[i]) ? 1 : 0;
  }
}

// The numbers of points at which the running estimate of a run of n points is shown: those of
// `mcpi --series=k`, min(k, n) of them into values. Returns their count.
EMSCRIPTEN_KEEPALIVE std::int32_t mcpi_web_series(std::int32_t n, std::int32_t k,
                                                  std::int32_t* values) {
  SeriesPoints points(n, k);
  for (std::int32_t i = 0; i < points.size(); ++i)
    values[i] = points.next();
  return points.size();
}

// Whether the hits among n points are read off the prefix-count table, which the instance must
// then hold or wait for (mcpi_web_table.cpp); and the table's size in bytes.
EMSCRIPTEN_KEEPALIVE std::int32_t mcpi_web_needs_table(std::int32_t n) {
  return n > static_cast<std::int32_t>(block_points) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE std::uint32_t mcpi_web_table_bytes() {
  return sizeof(PrefixGroups);
}

// The hits among the first n points of the run from rand_seed = seed. The instance holds the
// prefix-count table when mcpi_web_needs_table(n).
EMSCRIPTEN_KEEPALIVE std::int32_t mcpi_web_hits(std::uint32_t seed, std::int32_t n) {
  return count_hits(seed, n).hits;
}

/*----------------------------------------------------------------------------------------------
| The search of one slice of the day, the ticks (hundredths of a second from 00:00:00.00) from
| first up to but not including end, 0 <= first <= end <= 8,640,000 (first = end searches
| none): every time whose run of N points prints the line `result` (the estimate as printed,
| or the whole line "PI=  d.ddddddddddd"). N is the text `points`, read as the dialogue reads
| its number. Returns the number of times found, the first `capacity` of them into found[] in
| time order; -1 when N is not a whole number from 1 to 2147483647, -2 when no run of N points
| prints the line, -3 for a slice outside the day.
*----------------------------------------------------------------------------------------------*/
EMSCRIPTEN_KEEPALIVE std::int32_t mcpi_web_find_clock(const char* points, const char* result,
                                                      std::int32_t first, std::int32_t end,
                                                      std::int32_t* found, std::int32_t capacity) {
  const std::size_t length = std::strlen(points);
  if (length < 1 || length > int_token_capacity) return -1;
  const std::optional<std::int32_t> n =
      parse_int32(std::span(reinterpret_cast<const std::uint8_t*>(points), length));
  if (!n || *n < 1) return -1;
  const std::optional<ClockTarget> target = clock_target(*n, result);
  if (!target) return -2;
  if (first < 0 || first > end || end > ticks_per_day) return -3;
  std::int32_t count = 0;
  search_clock(*target, first, end, [&](std::int32_t tick, std::int32_t) {
    if (count < capacity) found[count] = tick;
    ++count;
  });
  return count;
}

}  // extern "C"
