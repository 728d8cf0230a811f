// The built mcpi searching the day with --find-clock: the time that made a line is found, each
// time found replays that line in the dialogue, the output is the same on one thread and on
// many, and how a search ends: its statuses, a failed write, the progress line on a terminal
// and not in a pipe, Ctrl-C.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "program_output.hpp"
#include "support/emulator.hpp"

namespace mcpi::e2e {
namespace {

using I = Input::Kind;
using O = Output::Kind;

const std::string mcpi = MCPI_PROGRAM;

Result run_mcpi(const std::vector<std::string>& arguments, const Output& output = {O::pipe, ""},
                Signal send = {}) {
  std::vector<std::string> argv = test::program_command(mcpi);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run(argv, {I::held_open, ""}, output, std::chrono::seconds(60), send);
}

using test::lines_of;

// The result line that the dialogue prints for N points at a time of day, without its CR LF.
std::string dialogue_line(const std::string& points, const std::string& clock) {
  std::vector<std::string> argv = test::program_command(mcpi);
  argv.push_back("--clock=" + clock);
  const Result r = run(argv, {I::bytes, points + "\r\n\r\n"}, {O::pipe, ""});
  EXPECT_TRUE(r.exit.exited && r.exit.status == 0) << clock;
  const std::size_t at = r.output.find("PI=");
  if (at == std::string::npos || !r.output.ends_with("\r\n")) return "no line: " + r.output;
  return r.output.substr(at, r.output.size() - at - 2);
}

// HH:MM:SS.hh to the seed that the time of day makes: s * 2^24 + cs * 2^16 + h * 2^8 + m.
std::string seed_of(const std::string& clock) {
  const auto field = [&](std::size_t at) { return std::stoul(clock.substr(at, 2)); };
  return std::to_string(field(6) << 24 | field(9) << 16 | field(0) << 8 | field(3));
}

// For a few runs of the dialogue, the search for its line finds its time, and the times it
// finds, first, last and between, replay that line.
TEST(McpiFindClock, FindsTheTimeThatMadeTheLineAndEachTimeReplaysIt) {
  const struct {
    std::string points;
    std::string clock;
  } runs[] = {{"500", "12:34:56.78"}, {"100", "23:59:59.99"}, {"100", "00:00:00.00"}};
  for (const auto& made : runs) {
    SCOPED_TRACE(made.points + " " + made.clock);
    const std::string line = dialogue_line(made.points, made.clock);
    const Result r = run_mcpi({"--find-clock=" + line, "-n", made.points});
    ASSERT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.status, 0);
    EXPECT_EQ(r.error_output, "");
    const std::vector<std::string> times = lines_of(r.output);
    ASSERT_FALSE(times.empty());
    EXPECT_NE(std::find(times.begin(), times.end(), made.clock), times.end());
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_EQ(std::adjacent_find(times.begin(), times.end()), times.end());
    for (const std::size_t i :
         {std::size_t{0}, times.size() / 3, times.size() / 2, times.size() - 1})
      EXPECT_EQ(dialogue_line(made.points, times[i]), line) << times[i];
  }
}

// The matches are written in time order whatever the threads: the same bytes from one thread
// as from fifteen, in every format.
TEST(McpiFindClock, TheOutputIsTheSameOnOneThreadAndOnFifteen) {
  for (const std::string format : {"text", "json", "csv"}) {
    SCOPED_TRACE(format);
    const std::vector<std::string> search = {"-n", "20", "--find-clock=4.00000000000",
                                             "--format=" + format};
    std::vector<std::string> one = search;
    one.push_back("--jobs=1");
    std::vector<std::string> fifteen = search;
    fifteen.push_back("-j15");
    const Result a = run_mcpi(one);
    const Result b = run_mcpi(fifteen);
    ASSERT_TRUE(a.exit.exited && b.exit.exited);
    EXPECT_EQ(a.exit.status, 0);
    EXPECT_EQ(b.exit.status, 0);
    EXPECT_GT(a.output.size(), 10000u);
    EXPECT_TRUE(a.output == b.output) << "the outputs differ";
  }
}

// A JSON or CSV match holds the fields of a run for scripts at that time, with the same values.
TEST(McpiFindClock, JsonAndCsvHoldTheFieldsOfTheRunAtEachTime) {
  const Result json = run_mcpi({"-n", "100", "--find-clock=3.76000000000", "--format=json"});
  const Result csv = run_mcpi({"-n", "100", "--find-clock=PI=  3.76000000000", "--format=csv"});
  const Result text = run_mcpi({"-n", "100", "--find-clock=3.76000000000"});
  const std::vector<std::string> times = lines_of(text.output);
  const std::vector<std::string> objects = lines_of(json.output);
  const std::vector<std::string> rows = lines_of(csv.output);
  ASSERT_GE(times.size(), 3u);
  ASSERT_EQ(objects.size(), times.size());
  ASSERT_EQ(rows.size(), times.size() + 1);
  EXPECT_EQ(rows[0], "seed,clock,points,hits,estimate");
  for (std::size_t i = 0; i < times.size(); ++i) {
    const std::string seed = seed_of(times[i]);
    EXPECT_EQ(objects[i], "{\"seed\":" + seed + ",\"clock\":\"" + times[i] +
                              "\",\"points\":100,\"hits\":94,\"estimate\":3.76000000000}");
    EXPECT_EQ(rows[i + 1], seed + "," + times[i] + ",100,94,3.76000000000");
  }
  // The run for scripts at the first time gives the same seed, hits and estimate.
  const Result replay = run_mcpi({"-n", "100", "--clock=" + times[0], "--format=csv"});
  EXPECT_EQ(lines_of(replay.output)[1].substr(0, rows[1].size()), rows[1]);
}

TEST(McpiFindClock, StatusZeroWithMatchesOneWithoutTwoForABadCommandLine) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    bool any_output;
  } cases[] = {
      {{"-n", "100", "--find-clock=3.76000000000"}, 0, true},
      // All 100 points inside the circle: no time of the day gives it.
      {{"-n", "100", "--find-clock=4.00000000000"}, 1, false},
      {{"-n", "100", "--find-clock=4.00000000000", "--format=csv"}, 1, true},
      {{"-n", "100", "--find-clock=3.76"}, 2, false},
      {{"-n", "100", "--find-clock=3.76000000001"}, 2, false},
      {{"-n", "0", "--find-clock=0.00000000000"}, 2, false},
      {{"--find-clock=3.76000000000"}, 2, false},
      {{"-n", "100", "--find-clock=3.76000000000", "--jobs=0"}, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const Result r = run_mcpi(c.arguments);
    ASSERT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.status, c.status);
    EXPECT_EQ(!r.output.empty(), c.any_output) << r.output;
    EXPECT_EQ(r.error_output.empty(), c.status != 2) << r.error_output;
  }
}

TEST(McpiFindClock, AFailedWriteStopsTheSearchWithStatusTwo) {
  const Result r = run_mcpi({"-n", "20", "--find-clock=4.00000000000"}, {O::path, "/dev/full"});
  ASSERT_TRUE(r.exit.exited);
  EXPECT_EQ(r.exit.status, 2);
  EXPECT_EQ(r.error_output, "mcpi: write error: " + std::string(std::strerror(ENOSPC)) + "\n");
}

// In a pipe standard error stays silent; on a terminal it shows the progress line, erased at
// the end, and the summary.
TEST(McpiFindClock, TheProgressLineShowsOnATerminalOnly) {
  const Result piped = run_mcpi({"-n", "100", "--find-clock=3.76000000000"});
  EXPECT_EQ(piped.error_output, "");
  const std::size_t matches = lines_of(piped.output).size();

  std::vector<std::string> argv = test::program_command(mcpi);
  argv.insert(argv.end(), {"-n", "100", "--find-clock=3.76000000000"});
  Terminal t(argv, {"LC_ALL=C.UTF-8", "TERM=dumb"});
  const Exit e = t.wait(std::chrono::seconds(60));
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.status, 0);
  const std::string& screen = t.screen();
  EXPECT_NE(screen.find("\rsearching the day ["), std::string::npos) << screen;
  // The last line is the summary, after the line erased with blanks.
  const std::string summary =
      "\rmatches: " + std::to_string(matches) + " of the day's 8640000 times (";
  const std::size_t at = screen.rfind(summary);
  ASSERT_NE(at, std::string::npos) << screen;
  EXPECT_TRUE(screen.substr(0, at).ends_with("     ")) << screen;
  EXPECT_TRUE(screen.ends_with(" s\r\n")) << screen;
  EXPECT_EQ(screen.find('\n', at), screen.size() - 1);
  // Every match is on the screen, each on a line of its own.
  for (const std::string& time : lines_of(piped.output))
    EXPECT_NE(screen.find(time + "\r\n"), std::string::npos) << time;

  argv.push_back("--quiet");
  Terminal quiet(argv, {"LC_ALL=C.UTF-8", "TERM=dumb"});
  ASSERT_TRUE(quiet.wait(std::chrono::seconds(60)).exited);
  EXPECT_EQ(quiet.screen(), test::on_terminal(piped.output));
}

TEST(McpiFindClock, InterruptEndsTheSearchAtOnceByTheSignal) {
  const Result r = run_mcpi({"-n", "1000000", "--find-clock=3.14159600000", "-j2"}, {O::pipe, ""},
                            {SIGINT, std::chrono::milliseconds(300) + test::start_allowance()});
  ASSERT_FALSE(r.exit.timed_out);
  EXPECT_FALSE(r.exit.exited) << "status " << r.exit.status;
  EXPECT_EQ(r.exit.signal, SIGINT);
  EXPECT_LT(r.signal_to_end, std::chrono::milliseconds(1000));
}

}  // namespace
}  // namespace mcpi::e2e
