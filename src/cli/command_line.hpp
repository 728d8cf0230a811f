// The command line of mcpi, read as GNU programs read theirs: --help (-h) and --version are
// answered wherever they stand, --help first; --seed=S and --clock=HH:MM:SS.hh fix the
// generator's seed for a run that can be repeated; any other argument is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

namespace mcpi {

struct CommandLine {
  enum class Action { run, help, version, refuse };
  // What is wrong with a refused command line; the first thing wrong is the one given.
  enum class Complaint {
    none,
    unrecognized_option,  // subject: the argument
    unexpected_argument,  // subject: the argument
    needless_value,       // subject: the option's name, e.g. --help=1
    missing_value,        // subject: the option's name, e.g. a last --seed
    bad_seed,             // subject: the value
    bad_clock,            // subject: the value
  };

  Action action = Action::run;
  // For a run: the seed given by --seed or --clock (the later one counts); none when the
  // seed comes from the time of day, as in a run without options.
  std::optional<std::uint32_t> seed;
  Complaint complaint = Complaint::none;
  std::string_view subject;  // a part of an argument, or an option's name
};

// Reads the arguments that follow the program's name. Nothing is allocated: the subject of a
// complaint points into the arguments.
CommandLine read_command_line(std::span<const char* const> arguments);

// Writes a refusal to `stream`: "mcpi: ", the complaint, a line end, and the line that points
// to --help.
void write_refusal(std::FILE* stream, const CommandLine& command);

// The answers to --help and --version, each ending in a line end.
extern const char* const help_text;
extern const char* const version_text;

}  // namespace mcpi
