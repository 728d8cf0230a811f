// The command line of mcpi, read as GNU programs read theirs: options in order, the first wrong
// one refused and --help (-h) or --version answered where it stands; --seed=S and
// --clock=HH:MM:SS.hh fix the generator's seed for a run that can be repeated; --points=N (-n N)
// asks for one estimate without the dialogue, with --format and --series for its output;
// --find-clock=RESULT with it lists the times of day whose run prints RESULT; any other argument
// is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "estimator/clock_search.hpp"
#include "platform/platform.hpp"

namespace mcpi {

enum class OptionId { help, version, seed, clock, points, format, series, find_clock, jobs, quiet };

// One option as the user meets it. The help, the parser and the shells' completions all read
// this one table.
struct OptionSpec {
  OptionId id;
  std::string_view name;                      // the long name with its "--"
  char short_name;                            // the letter after "-", or 0
  std::string_view value;                     // the value's name ("N"), empty for no value
  std::span<const std::string_view> choices;  // the values a shell offers; empty: any
  std::string_view summary;                   // one line, for the shells
};

std::span<const OptionSpec> option_table();

// What --format asks for.
enum class OutputFormat { text, json, csv };

inline constexpr std::int32_t series_limit = 10000;
inline constexpr std::int32_t jobs_limit = 1024;

struct CommandLine {
  // run: the dialogue; script: one estimate for --points, without the dialogue; find_clock:
  // the times of day whose run of --points prints --find-clock's result.
  enum class Action { run, script, find_clock, help, version, refuse };
  // What is wrong with a refused command line; the first thing wrong is the one given.
  enum class Complaint {
    none,
    unrecognized_option,     // subject: the argument
    ambiguous_option,        // subject: the name as given, e.g. --se
    unexpected_argument,     // subject: the argument
    bare_number,             // subject: the only argument, a number that -n takes
    needless_value,          // subject: the option's name, e.g. --help=1
    missing_value,           // subject: the option's name, e.g. a last --seed
    bad_seed,                // subject: the value
    bad_clock,               // subject: the value
    bad_points,              // subject: the value
    bad_format,              // subject: the value
    bad_series,              // subject: the value
    needs_points,            // subject: the option's name, --format, --series or --find-clock
    bad_result,              // subject: the value of --find-clock
    unprintable_result,      // subject: the value of --find-clock; points: N
    bad_jobs,                // subject: the value
    needs_find_clock,        // subject: the option's name, --jobs or --quiet
    excluded_by_find_clock,  // subject: the option's name, --seed, --clock or --series
  };

  Action action = Action::run;
  // The seed given by --seed or --clock (the later one counts); none when the seed comes from
  // the time of day, as in a run without options.
  std::optional<std::uint32_t> seed;
  // The time of day that --clock gave, when the seed is that one's.
  std::optional<TimeOfDay> clock;
  // For a script run: N, the format, and K of --series (0: no series).
  std::int32_t points = 0;
  OutputFormat format = OutputFormat::text;
  std::int32_t series = 0;
  // For a search: what it looks for (from --find-clock and --points), the threads (0: one per
  // usable core) and whether a terminal is spared the progress line and the summary.
  std::string_view result;  // as given, empty when there is no --find-clock
  ClockTarget target;
  std::int32_t jobs = 0;
  bool quiet = false;
  Complaint complaint = Complaint::none;
  std::string_view subject;  // a part of an argument, or an option's name
};

// Reads the arguments that follow the program's name. Nothing is allocated: the subject of a
// complaint points into the arguments.
CommandLine read_command_line(std::span<const char* const> arguments);

class Messages;

// Writes a refusal to `stream`: "mcpi: ", the complaint, a line end, and the line that points
// to --help, in the user's language.
void write_refusal(std::FILE* stream, const CommandLine& command, const Messages& messages);

// Write the answers to --help and --version in the user's language, each ending in a line end;
// whether all of it went out.
bool write_help(std::FILE* stream, const Messages& messages);
bool write_version(std::FILE* stream, const Messages& messages);

}  // namespace mcpi
