// mcpi: the estimator on this system's platform. Reads no environment of its own and no files:
// only standard input and the clock, and, for what it says for itself (never in the dialogue),
// the user's language and its catalogue (messages.hpp). The command line can ask for help, the
// version, a fixed seed, one estimate for scripts, or the times of day whose run prints a
// result (command_line.hpp); a run without arguments is the dialogue alone. A page hands the
// program the arguments of its seed field.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <span>

#include "cli/clock_search_run.hpp"
#include "cli/command_line.hpp"
#include "cli/messages.hpp"
#include "cli/program_variables.hpp"
#include "cli/script_run.hpp"
#include "estimator/estimator.hpp"
#include "estimator/random_source.hpp"
#include "platform/system_platform.hpp"

static_assert(mcpi::SystemSupply<mcpi::SystemPlatform, mcpi::CommandArguments>,
              "the build's system supplies what platform/system.hpp lists");

namespace {
mcpi::SystemPlatform platform;
mcpi::Runtime runtime{platform};

// Writes the help or the version to standard output in the user's language; status 0, or 1
// with a line on standard error when the text cannot be written.
int answer(bool (*write)(std::FILE*, const mcpi::Messages&)) {
  const mcpi::Messages messages;
  if (write(stdout, messages)) return 0;
  messages.report_error(stderr, mcpi::N_("standard output: %s"), errno);
  return 1;
}

// The way out of a run that is no dialogue (help, version, a refusal, a run for scripts, a
// search of the day), as halt is a dialogue's: the run has decided its status and flushed all
// it wrote through the C library's streams (a search has joined its threads), and the process
// ends through the platform, as a dialogue's does, so that a page learns the status as it
// learns a dialogue's.
[[noreturn]] void end_with_status(int status) {
  platform.end_process(static_cast<std::uint8_t>(status));
}

// One estimate for scripts: the seed given, or the one the time of day makes now.
int run_for_script(const mcpi::CommandLine& command) {
  mcpi::prepare_script_streams();
  mcpi::ScriptRequest request{.points = command.points,
                              .format = command.format,
                              .series = command.series,
                              .seed = command.seed.value_or(0),
                              .clock = command.clock};
  if (!command.seed) {
    const mcpi::TimeOfDay t = platform.time_of_day();
    request.seed = mcpi::seed_from_time(t.hours, t.minutes, t.seconds, t.hundredths);
    request.clock = t;
  }
  return mcpi::run_script(request, stdout, stderr);
}

// The search for the times of day that print a result: on every usable core unless --jobs
// says otherwise, with its progress where a person watches standard error.
int run_for_search(const mcpi::CommandLine& command) {
  mcpi::prepare_script_streams();
  const std::int32_t jobs = command.jobs > 0 ? command.jobs : mcpi::usable_cores();
  const mcpi::ClockSearchRequest request{
      .target = command.target,
      .format = command.format,
      .jobs = std::min(jobs, mcpi::thread_limit()),
      .progress = !command.quiet && mcpi::standard_error_is_terminal()};
  return mcpi::run_clock_search(request, stdout, stderr);
}
}  // namespace

mcpi::EstimatorVariables mcpi::program_variables;

int main(int argc, char** argv) {
  const mcpi::CommandArguments arguments(argc, argv);
  const mcpi::CommandLine command = mcpi::read_command_line(arguments.after_name());
  switch (command.action) {
    case mcpi::CommandLine::Action::help:
      end_with_status(answer(mcpi::write_help));
    case mcpi::CommandLine::Action::version:
      end_with_status(answer(mcpi::write_version));
    case mcpi::CommandLine::Action::refuse:
      mcpi::write_refusal(stderr, command, mcpi::Messages());
      end_with_status(2);
    case mcpi::CommandLine::Action::script:
      end_with_status(run_for_script(command));
    case mcpi::CommandLine::Action::find_clock:
      end_with_status(run_for_search(command));
    case mcpi::CommandLine::Action::run:
      break;
  }
  mcpi::run_estimator(runtime, mcpi::program_variables, command.seed);
}
