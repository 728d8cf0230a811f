// The command line of mcpi, read as GNU programs read theirs: --help (-h) and --version are
// answered wherever they stand, --help first; --seed=S and --clock=HH:MM:SS.hh fix the
// generator's seed for a run that can be repeated; any other argument is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mcpi {

struct CommandLine {
  enum class Action { run, help, version, refuse };
  Action action = Action::run;
  // For a run: the seed given by --seed or --clock (the later one counts); none when the
  // seed comes from the time of day, as in a run without options.
  std::optional<std::uint32_t> seed;
  // For a refusal: what is wrong, a line without the program's name and line end.
  std::string complaint;
};

// Reads the arguments that follow the program's name.
CommandLine read_command_line(std::span<const char* const> arguments);

// The answers to --help and --version, each ending in a line end.
extern const char* const help_text;
extern const char* const version_text;

}  // namespace mcpi
