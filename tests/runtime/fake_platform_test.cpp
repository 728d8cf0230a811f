/*
 * Checks the scripted platform that the runtime tests run on. Reads take queued steps in order,
 * writes follow a script keyed by call number, and a keyboard break ends the run with status 255.
 * The last test needs a started runtime, because the break has to pass through the termination
 * sequence.
 */
#include "support/fake_platform.hpp"

#include <gtest/gtest.h>

#include <array>

#include "runtime/runtime.hpp"
#include "support/console.hpp"

namespace mcpi::test {
namespace {

TEST(FakePlatform, ReadsAnswerInOrderAndSplitLongSteps) {
  FakePlatform p;
  p.queue_input("abcdef");
  p.queue_end_of_input();
  p.queue_read_error(5);
  std::array<std::uint8_t, 4> buffer{};
  // One queued step of six bytes exceeds the four-byte buffer, so it is delivered as "abcd" and
  // then "ef".
  EXPECT_EQ(p.read(handle_input, buffer).count, 4);
  const TransferResult rest = p.read(handle_input, buffer);
  EXPECT_EQ(rest.count, 2);
  EXPECT_EQ(buffer[0], 'e');
  EXPECT_EQ(p.read(handle_input, buffer).count, 0);
  EXPECT_EQ(p.read(handle_input, buffer).error, 5);
  EXPECT_EQ(p.read(handle_input, buffer).count, 0);  // queue empty: end of input
  EXPECT_EQ(p.reads, 5u);
  EXPECT_EQ(p.delivered, 6u);
}

TEST(FakePlatform, ScriptedWritesCountEveryCall) {
  FakePlatform p;
  // Write calls are numbered from 0, so the unscripted first call still takes all three bytes.
  p.script_write(1, {WriteStep::Kind::short_count, 1});
  p.script_write(2, {WriteStep::Kind::error, 28});
  const std::array<std::uint8_t, 3> bytes{'x', 'y', 'z'};
  EXPECT_EQ(p.write(handle_output, bytes).count, 3);
  EXPECT_EQ(p.write(handle_output, bytes).count, 1);
  EXPECT_EQ(p.write(handle_output, bytes).error, 28);
  EXPECT_EQ(p.writes.size(), 3u);
  EXPECT_EQ(p.output, "xyzx");
}

TEST(FakePlatform, BreakInTheClockReadEndsTheProgram) {
  StartedRuntime row;
  FakePlatform& p = row.platform;
  p.break_in_time_of_day = true;
  EXPECT_EQ(run_until_end([&] { p.time_of_day(); }), 255);
  EXPECT_EQ(p.status, 255);
  EXPECT_TRUE(p.notifications_given_back);
}

}  // namespace
}  // namespace mcpi::test
