// The built mcpi, run as a user runs it: on pipes, files, devices and a pseudo-terminal, with
// good and bad input, failing devices and signals.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "child_process.hpp"
#include "program_output.hpp"
#include "support/emulator.hpp"
#include "support/expected_prompt.hpp"

namespace mcpi::e2e {
namespace {

const std::string mcpi = MCPI_PROGRAM;
const std::vector<std::string> mcpi_alone = test::program_command(mcpi);
using test::prompt_cp866;
using test::prompt_latin;
using test::prompt_utf8;
// Stands for any result line "PI=  d.ddddddddddd" CR LF with an estimate from 0 to 4.
const std::string result_line = "<result line>";

using test::at_division;
using test::at_input;
using test::at_output_close;
using test::at_prompt;
using test::is_result_line;
using test::report;
using test::starts_with_result_line;

// Signals sent while the program waits for N: a burst, and two a few microseconds apart.
Signal interrupts(int count, std::chrono::microseconds gap) {
  return {SIGINT, std::chrono::milliseconds(300), "", count, gap};
}

struct Ending {
  const char* name;
  Input input;
  Output output;
  Signal signal;
  int status;                  // exit status; negative: the signal that must end it
  std::string after_prompt;    // what follows the prompt, or result_line; "-": output not seen
  std::string error_output{};  // what standard error receives
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

class HowMcpiEnds : public ::testing::TestWithParam<Ending> {};

using I = Input::Kind;
using O = Output::Kind;

TEST_P(HowMcpiEnds, WithItsStatusAndItsBytes) {
  const Ending& e = GetParam();
  const Result r = run(mcpi_alone, e.input, e.output, std::chrono::seconds(30), e.signal);
  EXPECT_FALSE(r.exit.timed_out);
  EXPECT_FALSE(r.exit.core_dumped);
  if (e.status >= 0) {
    ASSERT_TRUE(r.exit.exited) << "ended by signal " << r.exit.signal;
    EXPECT_EQ(r.exit.status, e.status);
  } else {
    ASSERT_FALSE(r.exit.exited) << "exited with " << r.exit.status;
    EXPECT_EQ(r.exit.signal, -e.status);
  }
  if (e.after_prompt != "-") {
    // A terminal under the C locale shows the prompt in Latin letters.
    const bool terminal = e.output.kind == O::slow_terminal || e.output.kind == O::terminal_master;
    const std::string& prompt = terminal ? prompt_latin : prompt_cp866;
    ASSERT_GE(r.output.size(), prompt.size());
    EXPECT_EQ(r.output.substr(0, prompt.size()), prompt);
    const std::string rest = r.output.substr(prompt.size());
    if (e.after_prompt == result_line) {
      EXPECT_TRUE(is_result_line(rest)) << rest.substr(0, 80);
    } else {
      EXPECT_EQ(rest, e.after_prompt);
    }
  }
  EXPECT_EQ(r.error_output, e.error_output);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, HowMcpiEnds,
    ::testing::Values(
        Ending{"normal", {I::bytes, "1000\r\n"}, {O::file, ""}, {}, 0, result_line},
        Ending{"negative", {I::bytes, "-5\r\n"}, {O::file, ""}, {}, 0, "PI=  0.00000000000\r\n"},
        Ending{"lf_line_ends", {I::bytes, "250\n\n"}, {O::pipe, ""}, {}, 0, result_line},
        Ending{"letters", {I::bytes, "abc\r\n"}, {O::file, ""}, {}, 106, report(106, at_input)},
        Ending{"too_large",
               {I::bytes, "2147483648\r\n"},
               {O::file, ""},
               {},
               106,
               report(106, at_input)},
        Ending{"fraction", {I::bytes, "1.5\r\n"}, {O::pipe, ""}, {}, 106, report(106, at_input)},
        Ending{"zero", {I::bytes, "0\r\n"}, {O::file, ""}, {}, 200, report(200, at_division)},
        Ending{"empty", {I::bytes, ""}, {O::file, ""}, {}, 200, report(200, at_division)},
        Ending{"end_of_text",
               {I::bytes,
                "\x1a"
                "5\r\n"},
               {O::pipe, ""},
               {},
               200,
               report(200, at_division)},
        Ending{"nul_bytes",
               {I::bytes, std::string("\0\0 12\0 9\r\n", 10)},
               {O::pipe, ""},
               {},
               0,
               result_line},
        Ending{"ten_megabyte_line",
               {I::bytes, "7 " + std::string(10 << 20, 'x')},
               {O::pipe, ""},
               {},
               0,
               result_line},
        Ending{"ten_megabyte_number",
               {I::bytes, std::string(10 << 20, '1')},
               {O::pipe, ""},
               {},
               106,
               report(106, at_input)},
        // Standard output refuses the report, so it goes to standard error.
        Ending{"output_full_device",
               {I::bytes, "5\r\n"},
               {O::path, "/dev/full"},
               {},
               28,
               "-",
               report(28, at_prompt)},
        Ending{"output_closed",
               {I::bytes, "5\r\n"},
               {O::closed, ""},
               {},
               9,
               "-",
               report(9, at_output_close)},
        Ending{"output_reader_gone",
               {I::bytes, "5\r\n"},
               {O::broken_pipe, ""},
               {},
               32,
               "-",
               report(32, at_output_close)},
        Ending{"output_slow_terminal",
               {I::bytes, "1000\r\n\r\n"},
               {O::slow_terminal, ""},
               {},
               0,
               result_line},
        // The master side of a pseudo-terminal is read and written where it is: a new one opened
        // in its name would be another terminal.
        Ending{"output_a_terminal_master",
               {I::bytes, "1000\r\n\r\n"},
               {O::terminal_master, ""},
               {},
               0,
               result_line},
        Ending{"input_a_terminal_master",
               {I::terminal_master, "1000\n\n"},
               {O::pipe, ""},
               {},
               0,
               result_line},
        // A raw terminal sends Enter as CR, and a CR LF there is one line end: after it the
        // program waits for the last line, which the break ends.
        Ending{"input_a_terminal_master_cr_lf",
               {I::terminal_master, "1000\r\n"},
               {O::pipe, ""},
               {SIGINT, std::chrono::milliseconds(300), ""},
               255,
               result_line},
        Ending{"input_closed", {I::closed, ""}, {O::file, ""}, {}, 9, report(9, at_input)},
        Ending{"input_a_directory", {I::path, "/"}, {O::file, ""}, {}, 21, report(21, at_input)},
        Ending{"interrupt_while_waiting",
               {I::held_open, ""},
               {O::file, ""},
               {SIGINT, std::chrono::milliseconds(300), ""},
               255,
               ""},
        Ending{"interrupt_burst_while_waiting",
               {I::held_open, ""},
               {O::file, ""},
               interrupts(1000, std::chrono::microseconds(0)),
               255,
               ""},
        // The final write waits on the full pipe when the break comes; the 47 bytes follow the
        // pipe's earlier contents once it drains.
        Ending{"interrupt_while_output_waits_on_a_full_pipe",
               {I::bytes, "1000\r\n\r\n"},
               {O::full_pipe, ""},
               {SIGINT, std::chrono::milliseconds(300), ""},
               255,
               result_line},
        Ending{"two_interrupts_50us_apart",
               {I::held_open, ""},
               {O::file, ""},
               interrupts(2, std::chrono::microseconds(50)),
               255,
               ""},
        Ending{"terminate_while_waiting",
               {I::held_open, ""},
               {O::file, ""},
               {SIGTERM, std::chrono::milliseconds(300), ""},
               -SIGTERM,
               "-"},
        Ending{"hang_up_while_waiting",
               {I::held_open, ""},
               {O::file, ""},
               {SIGHUP, std::chrono::milliseconds(300), ""},
               -SIGHUP,
               "-"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mcpi, KeyboardBreakAfterTheLargestCountStillWritesTheWaitingOutput) {
  // The count for the largest N takes microseconds and makes no platform call, so the break
  // comes at the wait for the last line: the 47 bytes waiting for the file are written, and
  // nothing else.
  const Result r = run(mcpi_alone, {I::held_open, "2147483647\r\n"}, {O::file, ""},
                       std::chrono::seconds(30), {SIGINT, std::chrono::milliseconds(150), ""});
  ASSERT_TRUE(r.exit.exited) << "signal " << r.exit.signal;
  EXPECT_EQ(r.exit.status, 255);
  ASSERT_EQ(r.output.size(), 47u);
  EXPECT_EQ(r.output.substr(0, 27), prompt_cp866);
  EXPECT_TRUE(is_result_line(r.output.substr(27)));
}

TEST(Mcpi, KeyboardBreakTogetherWithTheLastLineStillWritesTheWaitingOutput) {
  // Ctrl-C and the last line arrive together while the program waits for that line: the break
  // is taken before the line is read, and the 47 waiting bytes are written.
  const Result r = run(mcpi_alone, {I::held_open, "10\r\n"}, {O::pipe, ""},
                       std::chrono::seconds(30), {SIGINT, std::chrono::milliseconds(200), "\r\n"});
  ASSERT_TRUE(r.exit.exited) << "signal " << r.exit.signal;
  EXPECT_EQ(r.exit.status, 255);
  ASSERT_EQ(r.output.size(), 47u);
  EXPECT_TRUE(is_result_line(r.output.substr(27)));
}

TEST(Mcpi, KeyboardBreakIgnoredAtStartStaysIgnored) {
  // Started with SIGINT ignored (as a job that must outlive Ctrl-C is started), the program
  // keeps it so: a SIGINT while it waits for N changes nothing, and the reply is answered.
  std::vector<std::string> immune = {"/bin/sh", "-c", "trap '' INT; exec \"$0\" \"$@\""};
  immune.insert(immune.end(), mcpi_alone.begin(), mcpi_alone.end());
  const Result r = run(immune, {I::held_open, ""}, {O::pipe, ""}, std::chrono::seconds(30),
                       {SIGINT, std::chrono::milliseconds(300), "10\r\n\r\n"});
  ASSERT_TRUE(r.exit.exited) << "signal " << r.exit.signal;
  EXPECT_EQ(r.exit.status, 0);
  ASSERT_EQ(r.output.size(), 47u);
  EXPECT_EQ(r.output.substr(0, 27), prompt_cp866);
  EXPECT_TRUE(is_result_line(r.output.substr(27))) << r.output.substr(27);
  EXPECT_EQ(r.error_output, "");
}

TEST(Mcpi, LargestNLiesNearPi) {
  const Result r =
      run(mcpi_alone, {I::bytes, "2147483647\r\n"}, {O::pipe, ""}, std::chrono::seconds(120));
  ASSERT_TRUE(r.exit.exited);
  EXPECT_EQ(r.exit.status, 0);
  ASSERT_EQ(r.output.size(), 47u);
  EXPECT_EQ(r.output.substr(27, 10), "PI=  3.141") << r.output.substr(27);
}

TEST(Mcpi, RefusedFinalWriteToAFileIsNotASuccess) {
  // A file size limit of 0 refuses the close's write of all 47 bytes with EFBIG (27), and the
  // program ends with that number rather than by the signal the limit raises.
  std::vector<std::string> limited = {"/bin/sh", "-c", "ulimit -f 0; exec \"$0\" \"$@\""};
  limited.insert(limited.end(), mcpi_alone.begin(), mcpi_alone.end());
  const Result r = run(limited, {I::bytes, "1000\r\n"}, {O::file, ""});
  ASSERT_TRUE(r.exit.exited) << "signal " << r.exit.signal;
  EXPECT_EQ(r.exit.status, 27);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.error_output, report(27, at_output_close));
}

// When standard error refuses the report too, nothing can be written anywhere: the program still
// ends with the error's number, not by a signal.
TEST(Mcpi, BothOutputStreamsRefusingStillGiveTheStatus) {
  struct Case {
    const char* name;
    Output output;
    const char* error_redirection;
    int status;
  };
  for (const Case& c : {Case{"/dev/full", {O::path, "/dev/full"}, "2>/dev/full", 28},
                        Case{"closed", {O::closed, ""}, "2>&-", 9}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {"/bin/sh", "-c",
                                     std::string("exec \"$0\" \"$@\" ") + c.error_redirection};
    argv.insert(argv.end(), mcpi_alone.begin(), mcpi_alone.end());
    const Result r = run(argv, {I::bytes, "5\r\n\r\n"}, c.output);
    ASSERT_TRUE(r.exit.exited) << "signal " << r.exit.signal;
    EXPECT_EQ(r.exit.status, c.status);
    EXPECT_EQ(r.error_output, "");
  }
}

// The program with a shim preloaded that puts a break or a failing write at one exact system
// call. The shim needs a loader that honours LD_PRELOAD: the system's, or a target's own that
// starts a cross build's programs; under an emulator they run without it.
bool shim_unavailable() {
  return !std::string_view(MCPI_EMULATOR).empty() && !MCPI_EMULATOR_PRELOADS;
}

// How the program can reach its descriptors through /proc: as usual, refused (as another user's
// terminal refuses it), or not at all (an empty /proc).
enum class Proc { present, refused, absent };

std::vector<std::string> shim_environment(const char* script, Proc proc = Proc::present) {
  const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
  return {std::string("LD_PRELOAD=") + MCPI_SYSCALL_SHIM,
          std::string("MCPI_SHIM=") + script + (proc == Proc::refused ? " refuse_reopen" : ""),
          // a sanitized program must not insist on coming first in the preload order
          std::string("ASAN_OPTIONS=") + (sanitizer_options ? sanitizer_options : "") +
              ":verify_asan_link_order=0"};
}

// The words that run the rest of a command line with an empty /proc: in new user and mount
// namespaces, with a tmpfs mounted over /proc.
const std::vector<std::string> without_proc = {"/usr/bin/unshare", "-rm", "/bin/sh", "-c",
                                               "mount -t tmpfs none /proc && exec \"$0\" \"$@\""};

// Why a run without /proc cannot be made here, or empty when it can.
std::string no_empty_proc() {
#if defined(__SANITIZE_ADDRESS__)
  return "the address sanitizer's run-time reads /proc/self/maps";
#else
  std::vector<std::string> argv = without_proc;
  argv.insert(argv.end(), {"/bin/sh", "-c", "test ! -e /proc/self"});
  const Result r = run(argv, {Input::Kind::bytes, ""}, {Output::Kind::pipe, ""});
  if (r.exit.exited && r.exit.status == 0) return "";
  return "this kernel or sandbox does not let unshare -rm mount over /proc: " + r.error_output;
#endif
}

// Why a run with few descriptors allowed cannot be made here, or empty when it can: the
// sanitizers' run-time opens descriptors of its own (a pipe to test whether memory can be read).
std::string no_descriptor_limit() {
#if defined(__SANITIZE_ADDRESS__)
  return "the sanitizers' run-time needs descriptors of its own";
#else
  return "";
#endif
}

struct AtOneCall {
  const char* name;
  const char* shim;
  Input input;
  Output output;
  int status;
  std::string output_bytes;  // result_line: the prompt and a result line
  std::string error_output{};
  Proc proc = Proc::present;
  Signal signal{};
  // With a signal: the most time from the signal to the end, and how many runs must keep it.
  std::chrono::milliseconds within{0};
  int runs = 1;
};

void PrintTo(const AtOneCall& c, std::ostream* os) {
  *os << c.name;
}

class McpiAtOneCall : public ::testing::TestWithParam<AtOneCall> {};

TEST_P(McpiAtOneCall, EndsWithItsStatusAndItsBytes) {
  if (shim_unavailable()) GTEST_SKIP() << "the shim needs the system's loader";
  const AtOneCall& c = GetParam();
  if (std::string_view(c.shim).find("descriptors=") != std::string_view::npos &&
      !no_descriptor_limit().empty()) {
    GTEST_SKIP() << no_descriptor_limit();
  }
  std::vector<std::string> argv;
  if (c.proc == Proc::absent) {
    const std::string reason = no_empty_proc();
    if (!reason.empty()) GTEST_SKIP() << reason;
    argv = without_proc;
  }
  argv.push_back("/usr/bin/env");
  for (std::string& word : shim_environment(c.shim, c.proc))
    argv.push_back(std::move(word));
  argv.push_back(mcpi);
  for (int run_number = 1; run_number <= c.runs; ++run_number) {
    SCOPED_TRACE("run " + std::to_string(run_number));
    const Result r = run(argv, c.input, c.output, std::chrono::seconds(10), c.signal);
    ASSERT_TRUE(r.exit.exited) << "signal " << r.exit.signal << " timed out " << r.exit.timed_out;
    EXPECT_EQ(r.exit.status, c.status);
    if (c.output_bytes == result_line) {
      ASSERT_EQ(r.output.size(), 47u) << r.output;
      EXPECT_EQ(r.output.substr(0, 27), prompt_cp866);
      EXPECT_TRUE(is_result_line(r.output.substr(27))) << r.output.substr(27);
    } else {
      EXPECT_EQ(r.output, c.output_bytes);
    }
    EXPECT_EQ(r.error_output, c.error_output);
    if (c.within.count() > 0) {
      EXPECT_LT(r.signal_to_end, c.within);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shim, McpiAtOneCall,
    ::testing::Values(
        // The break comes as the read of both lines returns: the close's write delivers it
        // before any byte goes out, and the termination sequence writes all that waited.
        AtOneCall{"break_after_the_last_read",
                  "break_after_read",
                  {I::bytes, "1000\r\n\r\n"},
                  {O::file, ""},
                  255,
                  result_line},
        AtOneCall{"break_after_reading_letters",
                  "break_after_read",
                  {I::bytes, "abc\r\n"},
                  {O::pipe, ""},
                  255,
                  prompt_cp866},
        // The break comes after 10 of the 47 bytes went out: the rest follows, once.
        AtOneCall{"break_after_a_partial_write",
                  "short_then_break=10",
                  {I::bytes, "1000\r\n\r\n"},
                  {O::file, ""},
                  255,
                  result_line},
        // The disk fills after 10 of the 47 bytes: the error's own number, not a short write.
        AtOneCall{"file_full_after_a_partial_write",
                  "short_then_errno=10,28",
                  {I::bytes, "1000\r\n\r\n"},
                  {O::file, ""},
                  28,
                  prompt_cp866.substr(0, 10) + report(28, at_output_close)},
        AtOneCall{"write_that_takes_nothing",
                  "zero_writes",
                  {I::bytes, "1000\r\n\r\n"},
                  {O::file, ""},
                  101,
                  "",
                  report(101, at_output_close)},
        // The break comes after the last Enter, as the close's write returns: 255, as for a
        // break before that write, and as on a terminal, which has nothing left to write.
        AtOneCall{"break_after_the_final_write",
                  "break_after_write",
                  {I::bytes, "1000\r\n\r\n"},
                  {O::pipe, ""},
                  255,
                  result_line},
        // The same break a moment later, once the write has returned and breaks are held.
        AtOneCall{"break_held_after_the_final_write",
                  "held_break_after_write",
                  {I::bytes, "1000\r\n\r\n"},
                  {O::pipe, ""},
                  255,
                  result_line},
        // A parent left the shared pipe non-blocking: a read with nothing there waits for the
        // line (SIGWINCH, which the program ignores, only times the last line's arrival).
        AtOneCall{"input_pipe_non_blocking",
                  "nonblocking_input",
                  {I::held_open, "1000\r\n"},
                  {O::pipe, ""},
                  0,
                  result_line,
                  "",
                  Proc::present,
                  {SIGWINCH, std::chrono::milliseconds(300), "\r\n"}},
        // No descriptor is free for the program's own copy of standard input or for one at end
        // of file: the break still ends the read under way.
        AtOneCall{"break_at_the_prompt_without_a_free_descriptor",
                  "descriptors=3",
                  {I::held_open, ""},
                  {O::pipe, ""},
                  255,
                  prompt_cp866,
                  "",
                  Proc::present,
                  {SIGINT, std::chrono::milliseconds(300), ""}},
        // Another reader of the same pipe takes the line that the read was about to get, and the
        // break comes before the read: it must not wait for more input, whether or not the
        // program could open the pipe anew through /proc.
        AtOneCall{"input_taken_by_another_reader",
                  "take_then_break",
                  {I::held_open, "1000\r\n"},
                  {O::pipe, ""},
                  255,
                  prompt_cp866},
        // Two descriptors free: enough for both the copy and the one at end of file.
        AtOneCall{"input_taken_by_another_reader_with_two_descriptors_free",
                  "take_then_break descriptors=5",
                  {I::held_open, "1000\r\n"},
                  {O::pipe, ""},
                  255,
                  prompt_cp866},
        AtOneCall{"input_taken_by_another_reader_with_proc_refused",
                  "take_then_break",
                  {I::held_open, "1000\r\n"},
                  {O::pipe, ""},
                  255,
                  prompt_cp866,
                  "",
                  Proc::refused},
        AtOneCall{"input_taken_by_another_reader_without_proc",
                  "take_then_break",
                  {I::held_open, "1000\r\n"},
                  {O::pipe, ""},
                  255,
                  prompt_cp866,
                  "",
                  Proc::absent},
        // A socket shared with another reader that takes the line: the program waits for more,
        // and a break ends the wait at once.
        AtOneCall{"socket_input_taken_by_another_reader",
                  "take_before_read",
                  {I::socket, "1000\r\n"},
                  {O::pipe, ""},
                  255,
                  prompt_cp866,
                  "",
                  Proc::present,
                  {.number = SIGINT, .after_reply = "taken"},
                  std::chrono::seconds(1),
                  20}),
    [](const auto& info) { return std::string(info.param.name); });

// The command line: --help, -h and --version are answered on standard output where they stand,
// unless an option before them is wrong; any other argument is refused on standard error with
// status 2, before anything is read (standard input is held open, so a read would wait) or
// written.
struct CommandLine {
  const char* name;
  std::vector<std::string> argv;
  Output output;
  int status;
  std::string output_start;  // the start of standard output
  std::string error_output = {};
};

void PrintTo(const CommandLine& c, std::ostream* os) {
  *os << c.name;
}

class McpiCommandLine : public ::testing::TestWithParam<CommandLine> {};

TEST_P(McpiCommandLine, IsAnsweredOrRefused) {
  const CommandLine& c = GetParam();
  std::vector<std::string> argv = test::program_command(c.argv.front());
  argv.insert(argv.end(), c.argv.begin() + 1, c.argv.end());
  // mcpi must not read; mcpi-vectors answers one line.
  const Input input =
      c.argv.front() == mcpi ? Input{I::held_open, ""} : Input{I::bytes, "next_seed 0\n"};
  const Result r = run(argv, input, c.output, std::chrono::seconds(20));
  ASSERT_FALSE(r.exit.timed_out);
  ASSERT_TRUE(r.exit.exited) << "signal " << r.exit.signal;
  EXPECT_EQ(r.exit.status, c.status);
  EXPECT_EQ(r.output.substr(0, c.output_start.size()), c.output_start) << r.output;
  if (c.output_start.empty()) {
    EXPECT_EQ(r.output, "");
  }
  if (c.status != 1) {
    EXPECT_EQ(r.error_output, c.error_output);
  }
}

const std::string vectors = MCPI_VECTORS_PROGRAM;
const Output to_pipe{O::pipe, ""};
const Output to_file{O::file, ""};
const Output to_full_device{O::path, "/dev/full"};
const Output closed_output{O::closed, ""};
const std::string mcpi_usage = "Usage: mcpi [--seed=S | --clock=HH:MM:SS.hh]\n";
const std::string version_answer =
    "mcpi " MCPI_VERSION
    "\n"
    "Copyright (C) 2026 The mcpi developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

std::string refusal(const std::string& complaint) {
  return "mcpi: " + complaint + "\nTry 'mcpi --help' for more information.\n";
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, McpiCommandLine,
    ::testing::Values(
        CommandLine{"help", {mcpi, "--help"}, to_pipe, 0, mcpi_usage},
        CommandLine{"short_help", {mcpi, "-h"}, to_file, 0, mcpi_usage},
        CommandLine{"help_after_argument", {mcpi, "1000", "--help"}, to_pipe, 0, mcpi_usage},
        CommandLine{"bad_option_before_help",
                    {mcpi, "--bogus", "--help"},
                    to_pipe,
                    2,
                    "",
                    refusal("unrecognized option '--bogus'")},
        CommandLine{"version_before_help", {mcpi, "--version", "-h"}, to_pipe, 0, version_answer},
        CommandLine{"control_characters_escaped",
                    {mcpi, "\x1B]0;TITLE\a"},
                    to_pipe,
                    2,
                    "",
                    refusal("unexpected argument '\\033]0;TITLE\\a'")},
        CommandLine{"version", {mcpi, "--version"}, to_pipe, 0, version_answer},
        CommandLine{
            "version_after_seed", {mcpi, "--seed=1", "--version"}, to_file, 0, version_answer},
        CommandLine{"unknown_short_option",
                    {mcpi, "-v"},
                    to_pipe,
                    2,
                    "",
                    refusal("unrecognized option '-v'")},
        CommandLine{"unknown_option",
                    {mcpi, "--verison"},
                    to_file,
                    2,
                    "",
                    refusal("unrecognized option '--verison'")},
        CommandLine{"number_argument",
                    {mcpi, "1000"},
                    to_pipe,
                    2,
                    "",
                    refusal("unexpected argument '1000'; to estimate from 1000 points, use "
                            "'mcpi -n 1000'")},
        CommandLine{
            "empty_argument", {mcpi, ""}, to_file, 2, "", refusal("unexpected argument ''")},
        CommandLine{"seed_out_of_range",
                    {mcpi, "--seed=4294967296"},
                    to_pipe,
                    2,
                    "",
                    refusal("invalid seed '4294967296'; S is a whole number from 0 to 4294967295")},
        CommandLine{"clock_out_of_range",
                    {mcpi, "--clock=24:00:00.00"},
                    to_pipe,
                    2,
                    "",
                    refusal("invalid clock '24:00:00.00'; the time is HH:MM:SS.hh, from "
                            "00:00:00.00 to 23:59:59.99")},
        CommandLine{"refused_with_output_closed",
                    {mcpi, "--seed"},
                    closed_output,
                    2,
                    "",
                    refusal("option '--seed' requires an argument")},
        CommandLine{"help_to_full_device", {mcpi, "--help"}, to_full_device, 1, ""},
        CommandLine{"version_to_closed_output", {mcpi, "--version"}, closed_output, 1, ""},
        CommandLine{"vectors_help",
                    {vectors, "--help"},
                    to_pipe,
                    0,
                    "Usage: mcpi-vectors [--help | --version] < requests\n"},
        CommandLine{"vectors_short_help", {vectors, "-h"}, to_pipe, 0, "Usage: mcpi-vectors"},
        CommandLine{"vectors_help_to_full_device", {vectors, "--help"}, to_full_device, 1, ""},
        CommandLine{"vectors_answers_to_full_device", {vectors}, to_full_device, 1, ""},
        CommandLine{"vectors_answers_to_closed_output", {vectors}, closed_output, 1, ""},
        CommandLine{"vectors_unknown_option",
                    {vectors, "--verbose"},
                    to_pipe,
                    2,
                    "",
                    "usage: mcpi-vectors [--help | --version] < requests\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(McpiHelp, FitsEightyColumnsAndNamesEveryOptionAndTheManual) {
  std::vector<std::string> argv = test::program_command(mcpi);
  argv.push_back("--help");
  const Result r = run(argv, {I::held_open, ""}, to_pipe);
  ASSERT_TRUE(r.exit.exited);
  EXPECT_EQ(r.exit.status, 0);
  std::size_t start = 0;
  while (start < r.output.size()) {
    const std::size_t end = r.output.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the last line has no line end";
    const std::string line = r.output.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << line;
    for (const char c : line)
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
    start = end + 1;
  }
  for (const char* item : {"--seed=S", "--clock=HH:MM:SS.hh", "-n, --points=N", "--format=FORMAT",
                           "--series=K", "-h, --help", "--version", "lone LF", "man mcpi"})
    EXPECT_NE(r.output.find(item), std::string::npos) << item;
}

// A run with a given seed is the one that mcpi-vectors computes for that seed: its answer to
// "estimate SEED N" ends with the result line in quotes.
std::string vectors_result_line(const std::string& request) {
  const Result r = run(test::program_command(vectors), {I::bytes, request + "\n"}, to_pipe);
  const std::size_t open = r.output.find('"');
  const std::size_t close = r.output.rfind('"');
  if (!r.exit.exited || r.exit.status != 0 || open == close) return "no answer: " + r.output;
  return r.output.substr(open + 1, close - open - 1) + "\r\n";
}

std::string vectors_seed_from_clock(const std::string& h_m_s_cs) {
  const Result r = run(test::program_command(vectors),
                       {I::bytes, "seed_from_clock " + h_m_s_cs + "\n"}, to_pipe);
  return r.output.substr(0, r.output.find('\n'));
}

struct GivenSeed {
  std::string option;        // --seed=S or --clock=HH:MM:SS.hh
  std::string vectors_seed;  // SEED for mcpi-vectors, or the clock as "H M S CS"
  std::string n;
  std::string line = {};  // the result line where the source gives it; else mcpi-vectors' only
};

TEST(McpiGivenSeed, RunsAsMcpiVectorsEstimatesThatSeed) {
  const GivenSeed cases[] = {
      {"--seed=0", "0", "1", "PI=  0.00000000000\r\n"},
      {"--seed=0", "0", "10", "PI=  3.20000000000\r\n"},
      {"--seed=0", "0", "10000", "PI=  3.13160000000\r\n"},
      {"--seed=1", "1", "7", "PI=  2.85714285710\r\n"},
      {"--seed=305419896", "305419896", "3", "PI=  1.33333333330\r\n"},
      {"--seed=2796574515", "2796574515", "1", "PI=  4.00000000000\r\n"},
      {"--seed=77", "77", "-5", "PI=  0.00000000000\r\n"},
      {"--seed=123456789", "123456789", "1000000"},
      {"--seed=4294967295", "4294967295", "2147483647"},
      {"--seed=0", "0", "2147483647"},
      {"--clock=00:00:00.00", "0 0 0 0", "10", "PI=  3.20000000000\r\n"},
      {"--clock=12:34:56.78", "12 34 56 78", "1000"},
      {"--clock=23:59:59.99", "23 59 59 99", "2147483647"},
      {"--clock=07:05:03.01", "7 5 3 1", "65536"},
  };
  for (const GivenSeed& c : cases) {
    SCOPED_TRACE(c.option + " N=" + c.n);
    const bool clock = c.option.starts_with("--clock=");
    const std::string seed = clock ? vectors_seed_from_clock(c.vectors_seed) : c.vectors_seed;
    const std::string expected = vectors_result_line("estimate " + seed + " " + c.n);
    if (!c.line.empty()) {
      EXPECT_EQ(expected, c.line);
    }

    std::vector<std::string> argv = test::program_command(mcpi);
    argv.push_back(c.option);
    const Result r = run(argv, {I::bytes, c.n + "\r\n"}, to_pipe, std::chrono::seconds(60));
    ASSERT_TRUE(r.exit.exited) << "signal " << r.exit.signal;
    EXPECT_EQ(r.exit.status, 0);
    EXPECT_EQ(r.output, prompt_cp866 + expected);
  }
}

std::vector<std::string> utf8_terminal() {
  return {"LC_ALL=C.UTF-8", "TERM=dumb"};
}

// On a terminal the program's CR LF reaches the screen as CR CR LF.
bool shows_result_line(const std::string& screen) {
  const std::size_t at = screen.find("PI=  ");
  return at != std::string::npos &&
         starts_with_result_line(std::string_view(screen).substr(at), "\r\r\n");
}

TEST(McpiOnATerminal, ShowsThePromptInRussianThenTheResultAndWaitsForEnter) {
  Terminal t(mcpi_alone, utf8_terminal());
  ASSERT_TRUE(t.wait_for(prompt_utf8)) << t.screen();
  t.type("1000\r");
  ASSERT_TRUE(t.wait_for("PI=  ")) << t.screen();
  ASSERT_TRUE(t.wait_for("\r\r\n", std::chrono::seconds(5))) << t.screen();
  EXPECT_TRUE(t.running());
  t.type("\r");
  const Exit e = t.wait();
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.status, 0);
  EXPECT_TRUE(shows_result_line(t.screen())) << t.screen();
}

// The whole screen of a run with a given seed under each locale: the prompt in the locale's
// character set, or spelt in Latin letters where it has no Cyrillic, then the echo of N, the
// result line (its CR LF reaches the screen as CR CR LF) and the echo of the last Enter.
TEST(McpiOnATerminal, ShowsThePromptInTheLocalesCharacterSet) {
  struct Case {
    const char* locale;
    std::string prompt;
  };
  std::vector<Case> cases = {
      {"C", prompt_latin}, {"POSIX", prompt_latin}, {"C.UTF-8", prompt_utf8}};
#if MCPI_TEST_LOCALES_MADE
  // Compiled by the test set-up (LOCPATH); a cross build's emulated C library cannot convert
  // to these, so they run on the host's own build.
  cases.insert(cases.end(), {{"ru_RU.UTF-8", prompt_utf8},
                             {"ru_RU.KOI8-R", test::prompt_koi8_r},
                             {"ru_RU.CP1251", test::prompt_cp1251},
                             {"ru_RU.ISO-8859-5", test::prompt_iso_8859_5}});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    std::vector<std::string> argv = mcpi_alone;
    argv.push_back("--seed=0");
    std::vector<std::string> environment = {std::string("LC_ALL=") + c.locale, "TERM=dumb"};
#if MCPI_TEST_LOCALES_MADE
    environment.push_back("LOCPATH=" MCPI_TEST_LOCALES);
#endif
    Terminal t(argv, environment);
    ASSERT_TRUE(t.wait_for(c.prompt)) << t.screen();
    t.type("10\r");
    ASSERT_TRUE(t.wait_for("\r\r\n")) << t.screen();
    t.type("\r");
    const Exit e = t.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(t.screen(), c.prompt + "10\r\nPI=  3.20000000000\r\r\n\r\n");
  }
}

TEST(McpiOnATerminal, EndOfInputAtThePromptIsAZeroN) {
  Terminal t(mcpi_alone, utf8_terminal());
  ASSERT_TRUE(t.wait_for(prompt_utf8)) << t.screen();
  // The number's read and then its line's read each take one end of input (Ctrl-D).
  t.type("\x04");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(t.running());
  t.type("\x04");
  const Exit e = t.wait();
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.status, 200);
  EXPECT_NE(t.screen().find("Runtime error 200 at 0000:0131."), std::string::npos) << t.screen();
}

TEST(McpiOnATerminal, KeyboardBreakAtEitherWaitEndsWith255AndNoReport) {
  enum class When { waiting_for_n, waiting_for_enter };
  for (When when : {When::waiting_for_n, When::waiting_for_enter}) {
    Terminal t(mcpi_alone, utf8_terminal());
    ASSERT_TRUE(t.wait_for(prompt_utf8)) << t.screen();
    if (when == When::waiting_for_enter) {
      t.type("10\r");
      ASSERT_TRUE(t.wait_for("PI=  ")) << t.screen();
    }
    t.type("\x03");
    const Exit e = t.wait();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.status, 255) << static_cast<int>(when);
    EXPECT_EQ(t.screen().find("Runtime error"), std::string::npos);
  }
}

// The terminal's output is stopped (Ctrl-S), so the result line's write waits; the break ends
// the run at once, and the termination sequence writes the line once the output resumes
// (Ctrl-Q). The break is sent as kill(1) does: a typed Ctrl-C would also restart the output and
// discard what the terminal holds.
TEST(McpiOnATerminal, KeyboardBreakWhileOutputWaitsOnAStoppedTerminalWritesItOnceResumed) {
  Terminal t(mcpi_alone, utf8_terminal());
  ASSERT_TRUE(t.wait_for(prompt_utf8)) << t.screen();
  t.type("\x13");
  t.type("10\r");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.interrupt();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(t.running());
  t.type("\x11");
  const Exit e = t.wait();
  ASSERT_TRUE(e.exited) << "signal " << e.signal << " timed out " << e.timed_out;
  EXPECT_EQ(e.status, 255);
  const std::string& screen = t.screen();
  const std::size_t line = screen.find("PI=  ");
  ASSERT_NE(line, std::string::npos) << screen;
  EXPECT_EQ(screen.substr(0, line), prompt_utf8 + "10\r\n");
  EXPECT_TRUE(starts_with_result_line(std::string_view(screen).substr(line), "\r\r\n"))
      << screen.substr(line);
  EXPECT_EQ(screen.size(), line + 21) << screen.substr(line);
}

// A Ctrl-C that discards the typed line as the read starts (the shim does both once the line is
// there): the read must not wait for another line with the break held, also where the terminal
// cannot be opened anew through /proc (another user's terminal).
TEST(McpiOnATerminal, CtrlCThatDiscardsTheLineJustSeenEndsTheRunAtOnce) {
  if (shim_unavailable()) GTEST_SKIP() << "the shim needs the system's loader";
  for (const Proc proc : {Proc::present, Proc::refused}) {
    SCOPED_TRACE(proc == Proc::refused ? "/proc refused" : "/proc present");
    std::vector<std::string> environment = utf8_terminal();
    for (std::string& word : shim_environment("discard_before_read", proc))
      environment.push_back(std::move(word));
    Terminal t(mcpi_alone, environment);
    ASSERT_TRUE(t.wait_for(prompt_utf8)) << t.screen();
    t.type("1000\r");
    const Exit e = t.wait(std::chrono::seconds(5));
    ASSERT_TRUE(e.exited) << "signal " << e.signal << " timed out " << e.timed_out;
    EXPECT_EQ(e.status, 255);
    EXPECT_EQ(t.screen(), prompt_utf8 + "1000\r\n");
  }
}

// A break as the read of the last Enter returns, before the notifications are given back: 255,
// although a terminal has nothing left to write (a pipe's last write delivers it; see
// break_after_the_final_write).
TEST(McpiOnATerminal, KeyboardBreakJustAfterTheLastEnterEndsWith255) {
  if (shim_unavailable()) GTEST_SKIP() << "the shim needs the system's loader";
  std::vector<std::string> environment = utf8_terminal();
  for (std::string& word : shim_environment("break_after_read=2"))
    environment.push_back(std::move(word));
  Terminal t(mcpi_alone, environment);
  ASSERT_TRUE(t.wait_for(prompt_utf8)) << t.screen();
  t.type("1000\r");
  ASSERT_TRUE(t.wait_for("\r\r\n")) << t.screen();
  t.type("\r");
  const Exit e = t.wait();
  ASSERT_TRUE(e.exited) << "signal " << e.signal << " timed out " << e.timed_out;
  EXPECT_EQ(e.status, 255);
  EXPECT_TRUE(shows_result_line(t.screen())) << t.screen();
  EXPECT_EQ(t.screen().find("Runtime error"), std::string::npos);
}

// A break after the first k bytes of the prompt's terminal form went out, for every k: in the
// middle of a letter, at a boundary between letters, before a letter of several bytes. The
// termination sequence writes the rest, and the terminal shows the prompt once, whole: no byte
// written twice, none lost. The forms take one to two bytes in UTF-8 and in the Latin spelling,
// one in KOI8-R.
TEST(McpiOnATerminal, KeyboardBreakAfterAnyPartOfThePromptLeavesThePromptWhole) {
  if (shim_unavailable()) GTEST_SKIP() << "the shim needs the system's loader";
  struct Case {
    const char* locale;
    std::string prompt;
  };
  std::vector<Case> cases = {{"C.UTF-8", prompt_utf8}, {"C", prompt_latin}};
#if MCPI_TEST_LOCALES_MADE
  cases.push_back({"ru_RU.KOI8-R", test::prompt_koi8_r});
#endif
  for (const Case& c : cases) {
    // The whole prompt is one write, so a cut after all of it would never come.
    for (std::size_t k = 1; k < c.prompt.size(); ++k) {
      SCOPED_TRACE(testing::Message() << c.locale << ", break after " << k << " bytes");
      std::vector<std::string> environment = {std::string("LC_ALL=") + c.locale, "TERM=dumb"};
#if MCPI_TEST_LOCALES_MADE
      environment.push_back("LOCPATH=" MCPI_TEST_LOCALES);
#endif
      const std::string script = "short_then_break=" + std::to_string(k);
      for (std::string& word : shim_environment(script.c_str()))
        environment.push_back(std::move(word));
      Terminal t(mcpi_alone, environment);
      const Exit e = t.wait(std::chrono::seconds(3));
      ASSERT_TRUE(e.exited) << "signal " << e.signal << " timed out " << e.timed_out;
      EXPECT_EQ(e.status, 255);
      EXPECT_EQ(t.screen(), c.prompt);
    }
  }
}

// A terminal write that fails after part of it went out (10 bytes, then EIO): the run stops at
// the prompt statement with the device-fault number and its report.
TEST(McpiOnATerminal, DeviceErrorAfterAPartialWriteIsReported) {
  if (shim_unavailable()) GTEST_SKIP() << "the shim needs the system's loader";
  struct Case {
    const char* locale;
    std::string shown;  // the first 10 bytes the terminal shows of the prompt
  };
  for (const Case& c :
       {Case{"C", prompt_latin.substr(0, 10)}, Case{"C.UTF-8", prompt_utf8.substr(0, 10)}}) {
    SCOPED_TRACE(c.locale);
    std::vector<std::string> environment = {std::string("LC_ALL=") + c.locale, "TERM=dumb"};
    for (std::string& word : shim_environment("short_then_errno=10,5"))
      environment.push_back(std::move(word));
    Terminal t(mcpi_alone, environment);
    const Exit e = t.wait(std::chrono::seconds(3));
    ASSERT_TRUE(e.exited) << "signal " << e.signal << " timed out " << e.timed_out;
    EXPECT_EQ(e.status, 162);
    EXPECT_EQ(t.screen(), c.shown + "Runtime error 162 at 0000:0046.\r\r\n");
  }
}

}  // namespace
}  // namespace mcpi::e2e
