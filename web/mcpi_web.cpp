// What the page computes beside the program, for its picture of a run: the seed that a command
// line gives, the seed of a clock reading, the N that the program read from the typed lines, the
// run's first points as the generator made them and the classifier decided them, the numbers of
// points of the running estimate, and the hit count after any number of points. Each is the program's own code; the page calls them in an instance of
// the module of its own, beside the instance that runs the program.
#include <emscripten.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "cli/command_line.hpp"
#include "cli/script_run.hpp"
#include "estimator/estimator.hpp"
#include "estimator/point_classifier.hpp"
#include "estimator/random_source.hpp"
#include "estimator/sampler.hpp"
#include "platform/cp866_utf16.hpp"
#include "platform/memory_platform.hpp"

using namespace mcpi;

extern "C" {

// The seed that seed_from_clock sets for the reading h:m:s.cs.
EMSCRIPTEN_KEEPALIVE std::uint32_t mcpi_web_seed_from_time(std::uint32_t hours,
                                                           std::uint32_t minutes,
                                                           std::uint32_t seconds,
                                                           std::uint32_t hundredths) {
  return seed_from_time(static_cast<std::uint8_t>(hours), static_cast<std::uint8_t>(minutes),
                        static_cast<std::uint8_t>(seconds), static_cast<std::uint8_t>(hundredths));
}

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
| The program's input statement over the typed text `units` (count UTF-16 units, turned into
| CP866 bytes as the platform turns them): N, or 0 with *error the error number (106) when the
| text is not a number the program accepts.
*----------------------------------------------------------------------------------------------*/
EMSCRIPTEN_KEEPALIVE std::int32_t mcpi_web_read_n(const char16_t* units, std::uint32_t count,
                                                  std::uint32_t* error) {
  std::string bytes(count, '\0');
  utf16_to_cp866(std::span(units, count),
                 std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  MemoryPlatform platform(bytes);
  Runtime runtime(platform);
  open_standard_streams(runtime);
  const std::int32_t n = input_statement(runtime);
  *error = runtime.io_result;
  return n;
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

// The hits among the first n points of the run from rand_seed = seed.
EMSCRIPTEN_KEEPALIVE std::int32_t mcpi_web_hits(std::uint32_t seed, std::int32_t n) {
  return count_hits(seed, n).hits;
}

}  // extern "C"
