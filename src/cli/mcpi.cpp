// mcpi: the estimator on this system's platform. Reads no environment of its own and no files:
// only standard input and the clock. The command line can ask for help, the version, or a
// fixed seed (command_line.hpp); a run without arguments is the dialogue alone.
#include <cstdint>
#include <cstdio>
#include <span>

#include "cli/command_line.hpp"
#include "cli/program_variables.hpp"
#include "estimator/estimator.hpp"
#include "platform/command_text.hpp"
#include "platform/system_platform.hpp"

namespace {
mcpi::SystemPlatform platform;
mcpi::Runtime runtime{platform};

// Writes text to standard output; status 0, or 1 with a line on standard error when the text
// cannot be written.
int answer(const char* text) {
  if (mcpi::write_command_text(stdout, text)) return 0;
  std::perror("mcpi: standard output");
  return 1;
}

// Ends a command line that is no run with its status, the way a run ends, so that a page
// learns it as it learns a run's.
[[noreturn]] void finish(int status) {
  platform.end_process(static_cast<std::uint8_t>(status));
}
}  // namespace

mcpi::EstimatorVariables mcpi::program_variables;

int main(int argc, char** argv) {
  const mcpi::CommandArguments arguments(argc, argv);
  const mcpi::CommandLine command = mcpi::read_command_line(arguments.after_name());
  switch (command.action) {
    case mcpi::CommandLine::Action::help:
      finish(answer(mcpi::help_text));
    case mcpi::CommandLine::Action::version:
      finish(answer(mcpi::version_text));
    case mcpi::CommandLine::Action::refuse:
      mcpi::write_refusal(stderr, command);
      finish(2);
    case mcpi::CommandLine::Action::run:
      break;
  }
  mcpi::run_estimator(runtime, mcpi::program_variables, command.seed);
}
