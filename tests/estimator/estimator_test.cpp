// Whole runs of the estimator on the scripted platform with a fixed clock.
#include "estimator/estimator.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "real/decimal_text.hpp"
#include "real/real_arith.hpp"
#include "real/real_test_util.hpp"
#include "support/expected_prompt.hpp"
#include "support/fake_platform.hpp"

namespace mcpi {
namespace {

using test::FakePlatform;
using test::run_until_end;

const std::string& prompt = test::prompt_cp866;

struct ProgramRun {
  FakePlatform platform;
  Runtime runtime{platform};
  EstimatorVariables variables{};
  std::uint8_t status = 0;

  void go(std::optional<std::uint32_t> seed = std::nullopt) {
    status = run_until_end([&] { run_estimator(runtime, variables, seed); });
  }
};

TimeOfDay clock_for_seed(std::uint32_t seed) {
  return {static_cast<std::uint8_t>(seed >> 8 & 0xFF), static_cast<std::uint8_t>(seed & 0xFF),
          static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16 & 0xFF)};
}

struct KnownRun {
  TimeOfDay clock;
  const char* reply;
  std::int32_t hits;
  const char* estimate_bytes;  // storage order, hex; empty: not checked
  const char* line;
};

void PrintTo(const KnownRun& k, std::ostream* os) {
  *os << "reply " << k.reply;
}

class KnownRuns : public ::testing::TestWithParam<KnownRun> {};

TEST_P(KnownRuns, FileOutputIsOneWriteOfPromptAndLineAtTheEnd) {
  const KnownRun& k = GetParam();
  ProgramRun run;
  run.platform.clock = k.clock;
  run.platform.queue_input(std::string(k.reply) + "\r\n");
  run.go();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.variables.hits, k.hits);
  if (*k.estimate_bytes != '\0') {
    EXPECT_EQ(run.variables.estimate, test::real_hex(k.estimate_bytes))
        << test::hex(run.variables.estimate);
  }
  ASSERT_EQ(run.platform.writes.size(), 1u);
  EXPECT_EQ(run.platform.writes[0], prompt + k.line + "\r\n");
  EXPECT_EQ(run.platform.writes[0].size(), 47u);
  EXPECT_TRUE(run.platform.raw.empty());
}

TEST_P(KnownRuns, TerminalOutputIsOneWritePerStatement) {
  const KnownRun& k = GetParam();
  ProgramRun run;
  run.platform.output_is_device = true;
  run.platform.clock = k.clock;
  run.platform.queue_input(std::string(k.reply) + "\r\n");
  run.platform.queue_input("\r\n");
  run.go();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.platform.writes, (std::vector<std::string>{prompt, std::string(k.line) + "\r\n"}));
  EXPECT_EQ(run.platform.reads, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    FixedClock, KnownRuns,
    ::testing::Values(KnownRun{{0, 0, 0, 0}, "1", 0, "000000000000", "PI=  0.00000000000"},
                      KnownRun{{0, 0, 0, 0}, "10", 8, "82CDCCCCCC4C", "PI=  3.20000000000"},
                      KnownRun{{0, 0, 0, 0}, "100", 81, "82C3F5285C4F", "PI=  3.24000000000"},
                      KnownRun{{0, 0, 0, 0}, "1000", 801, "", "PI=  3.20400000000"},
                      KnownRun{{0, 0, 0, 0}, "10000", 7829, "820A68226C48", "PI=  3.13160000000"},
                      KnownRun{{0, 1, 0, 0}, "7", 5, "82DBB66DDB36", "PI=  2.85714285710"},
                      KnownRun{clock_for_seed(305419896), "3", 1, "", "PI=  1.33333333330"},
                      KnownRun{{0, 0, 0, 0}, "-5", 0, "000000000000", "PI=  0.00000000000"},
                      KnownRun{{0, 0, 0, 0}, "  $A ", 8, "82CDCCCCCC4C", "PI=  3.20000000000"}));

std::string report(int number, Location site) {
  char text[40];
  std::snprintf(text, sizeof text, "Runtime error %03d at 0000:%04X.\r\n", number,
                static_cast<unsigned>(site));
  return text;
}

struct BadReply {
  const char* input;
  std::uint8_t status;
  Location site;
};

void PrintTo(const BadReply& b, std::ostream* os) {
  *os << "status " << int(b.status);
}

class BadReplies : public ::testing::TestWithParam<BadReply> {};

TEST_P(BadReplies, EndWithTheReportAndNoResultLine) {
  const BadReply& b = GetParam();
  ProgramRun run;
  run.platform.queue_input(b.input);
  run.go();
  EXPECT_EQ(run.status, b.status);
  EXPECT_EQ(run.platform.output, prompt);
  EXPECT_EQ(run.platform.raw, report(b.status, b.site));
}

INSTANTIATE_TEST_SUITE_P(Replies, BadReplies,
                         ::testing::Values(BadReply{"0\r\n", 200, Location::estimate_division},
                                           BadReply{"", 200, Location::estimate_division},
                                           BadReply{"\x1a", 200, Location::estimate_division},
                                           BadReply{"abc\r\n", 106, Location::input_statement},
                                           BadReply{"2147483648\r\n", 106,
                                                    Location::input_statement},
                                           BadReply{"1.5\r\n", 106, Location::input_statement}));

TEST(Estimator, RestOfTheReplyLineIsDiscardedAndTheFinalStatementReadsAnotherLine) {
  ProgramRun run;
  run.platform.output_is_device = true;
  run.platform.queue_input("12 34\r\n");
  run.platform.queue_input("anything\r\n");
  run.go();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.variables.n, 12);
  EXPECT_EQ(run.platform.reads, 2u);
}

TEST(Estimator, PromptIsHandedOnBeforeTheProgramReads) {
  ProgramRun run;
  run.platform.output_is_device = true;
  run.platform.queue_read_break();
  run.go();
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.platform.writes, std::vector<std::string>{prompt});
  EXPECT_TRUE(run.platform.raw.empty());
}

// The seed comes from the clock before the prompt: a break inside the clock read ends the run
// before any byte has reached the platform, on a terminal and to a file.
TEST(Estimator, ClockIsReadBeforeThePromptIsWritten) {
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "file");
    ProgramRun run;
    run.platform.output_is_device = terminal;
    run.platform.break_in_time_of_day = true;
    run.platform.queue_input("10\r\n");
    run.go();
    EXPECT_EQ(run.status, 255);
    EXPECT_TRUE(run.platform.writes.empty());
    EXPECT_TRUE(run.platform.raw.empty());
    EXPECT_EQ(run.platform.reads, 0u);
  }
}

// A given seed (from --seed, or the one --clock makes) starts the generator and the clock is
// not read at all, so no break can end the run in a clock read before the prompt. The lines are
// those of the runs at the clocks that give these seeds; the fake's clock gives another seed.
TEST(Estimator, GivenSeedIsUsedWithoutReadingTheClock) {
  struct Case {
    std::uint32_t seed;
    const char* reply;
    const char* line;
  };
  for (const bool terminal : {true, false}) {
    for (const Case& c : {Case{0, "10", "PI=  3.20000000000"}, Case{1, "7", "PI=  2.85714285710"},
                          Case{305419896, "3", "PI=  1.33333333330"}}) {
      SCOPED_TRACE(testing::Message() << (terminal ? "terminal" : "file") << ", seed " << c.seed);
      ProgramRun run;
      run.platform.output_is_device = terminal;
      run.platform.clock = {12, 34, 56, 78};
      run.platform.clock_forbidden = true;
      run.platform.queue_input(std::string(c.reply) + "\r\n");
      run.platform.queue_input("\r\n");
      run.go(c.seed);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.platform.output, prompt + c.line + "\r\n");
    }
  }
}

// The variables are zero when the program starts, whatever they held before.
TEST(Estimator, VariablesStartAtZero) {
  ProgramRun run;
  run.variables = {.n = 7, .hits = 5, .estimate = real_one, .rand_seed = 9};
  run.platform.queue_read_break();
  run.go();
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.variables.n, 0);
  EXPECT_EQ(run.variables.hits, 0);
  EXPECT_EQ(run.variables.estimate, real_zero);
}

// The count makes no platform call: a break that arrives during it is taken at the next one,
// here the read of the last line, and the waiting output is written.
TEST(Estimator, KeyboardBreakAfterTheCountIsTakenAtTheNextPlatformCall) {
  ProgramRun run;
  run.platform.queue_input("2147483647\r\n");
  run.platform.queue_read_break();
  run.go();
  EXPECT_EQ(run.status, 255);
  ASSERT_EQ(run.platform.output.size(), 47u);
  EXPECT_EQ(run.platform.output.substr(0, 27), prompt);
  EXPECT_EQ(run.platform.output.substr(27, 5), "PI=  ");
  EXPECT_TRUE(run.platform.raw.empty());
}

// A break or a failing write at the exact platform call of each instant that can cost output:
// the read of the last line, the first write after it, a write that waits on a stopped terminal
// or a full pipe after part of it went out, and a write that fails after part of it went out.
// A break writes every byte still waiting, once; a failure is reported with its own number.
TEST(Estimator, BreakOrFailureAtEachInstantOfAWriteKeepsOrReportsTheOutput) {
  const std::string line = "PI=  3.20400000000\r\n";  // N = 1000 at the clock's zero
  struct Case {
    const char* name;
    bool terminal;
    std::vector<const char*> lines;  // nullptr: a break in that read
    std::size_t write_call;
    test::WriteStep step;
    std::uint8_t status;
    std::string output;  // the bytes the platform accepted
    std::string raw;
  };
  using K = test::WriteStep::Kind;
  for (const Case& c : {
           Case{"break as the last read waits, output a file",
                false,
                {"1000\r\n", nullptr},
                9,
                {},
                255,
                prompt + line,
                ""},
           Case{"break as the result line starts to wait on a terminal",
                true,
                {"1000\r\n"},
                1,
                {K::keyboard_break},
                255,
                prompt + line,
                ""},
           Case{"break after the last read, at the final write",
                false,
                {"1000\r\n", "\r\n"},
                0,
                {K::keyboard_break},
                255,
                prompt + line,
                ""},
           Case{"break after reading letters, at the final write",
                false,
                {"abc\r\n"},
                0,
                {K::keyboard_break},
                255,
                prompt,
                ""},
           Case{"break while the result line waits on a stopped terminal",
                true,
                {"1000\r\n"},
                1,
                {K::break_after_part, 7},
                255,
                prompt + line,
                ""},
           Case{"break while the final write waits on a full pipe",
                false,
                {"1000\r\n", "\r\n"},
                0,
                {K::break_after_part, 30},
                255,
                prompt + line,
                ""},
           Case{"device error after 10 bytes of the prompt on a terminal",
                true,
                {"1000\r\n", "\r\n"},
                0,
                {K::device_fault, 12, 10},
                162,
                prompt.substr(0, 10),
                report(162, Location::prompt_statement)},
           Case{"disk full after 10 bytes of the final write",
                false,
                {"1000\r\n", "\r\n"},
                0,
                {K::error, 28, 10},
                28,
                prompt.substr(0, 10),
                report(28, Location::output_close)},
       }) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.platform.output_is_device = c.terminal;
    for (const char* text : c.lines) {
      if (text == nullptr) {
        run.platform.queue_read_break();
      } else {
        run.platform.queue_input(text);
      }
    }
    run.platform.script_write(c.write_call, c.step);
    run.go();
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.platform.output, c.output);
    EXPECT_EQ(run.platform.raw, c.raw);
  }
}

TEST(Estimator, FailedResultWriteOnATerminalStopsAtTheResultStatement) {
  ProgramRun run;
  run.platform.output_is_device = true;
  run.platform.queue_input("10\r\n");
  run.platform.script_write(1, {test::WriteStep::Kind::device_fault, 9});
  run.go();
  EXPECT_EQ(run.status, 159);
  EXPECT_EQ(run.platform.raw, report(159, Location::result_statement));
}

TEST(Estimator, FourTimesHitsIsExactBeyondThirtyTwoBits) {
  FakePlatform platform;
  Runtime runtime(platform);
  // 4 x hits fits: the bytes are those of the 32-bit product.
  for (std::int32_t hits : {0, 1, 8, 7829, 536870911}) {
    EXPECT_EQ(real_mul_core(real_from_int32(hits), real_four), real_from_int32(4 * hits));
  }
  // 4 x hits does not fit: the estimate still lies near pi.
  const Real6 e = estimate_pi(runtime, 1686629713, 2147483647);
  DigitBuffer digits{};
  EXPECT_EQ(real_to_digits(e, digits), 0);
  EXPECT_EQ(std::string(digits.data(), 4), "3141");
}

}  // namespace
}  // namespace mcpi
