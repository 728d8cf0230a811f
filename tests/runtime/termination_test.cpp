#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.hpp"
#include "support/console.hpp"

namespace mcpi::test {
namespace {

using Strings = std::vector<std::string>;
using Termination = Console;

TEST_F(Termination, HaltWritesPendingFileOutputAndNoReport) {
  start(false);
  write("abc");
  end_write(runtime, out());
  EXPECT_TRUE(platform.writes.empty());
  EXPECT_EQ(run_until_end([&] { halt(runtime, 0); }), 0);
  EXPECT_EQ(platform.writes, (Strings{"abc"}));
  EXPECT_EQ(platform.raw, "");
  EXPECT_TRUE(platform.notifications_given_back);
  EXPECT_EQ(in().mode, StreamMode::closed);
  EXPECT_EQ(out().mode, StreamMode::closed);
}

TEST_F(Termination, HaltCodeLeavesAsItsLowByteWithoutReport) {
  start(true);
  EXPECT_EQ(run_until_end([&] { halt(runtime, 0x1234); }), 0x34);
  EXPECT_EQ(runtime.exit_code, 0x1234);
  EXPECT_EQ(platform.raw, "");
}

TEST_F(Termination, CheckIoWithoutErrorReturns) {
  start(true);
  check_io(runtime, Location::prompt_statement);
  EXPECT_EQ(runtime.io_result, 0);
  EXPECT_FALSE(platform.status.has_value());
}

struct ReportCase {
  std::uint16_t number;
  std::uint16_t offset;
  const char* report;
  std::uint8_t status;
};

TEST_F(Termination, ReportDigitsAndLocation) {
  for (const ReportCase& c : {
           ReportCase{106, 0x0067, "Runtime error 106 at 0000:0067.\r\n", 106},
           ReportCase{2, 0x0046, "Runtime error 002 at 0000:0046.\r\n", 2},
           ReportCase{291, 0x0131, "Runtime error 035 at 0000:0131.\r\n", 35},
           ReportCase{200, 0xABCD, "Runtime error 200 at 0000:ABCD.\r\n", 200},
           ReportCase{256, 0xF00F, "Runtime error 000 at 0000:F00F.\r\n", 0},
       }) {
    SCOPED_TRACE(c.number);
    StartedRuntime row;
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    rt.io_result = c.number;
    EXPECT_EQ(run_until_end([&] { check_io(rt, static_cast<Location>(c.offset)); }), c.status);
    EXPECT_EQ(p.raw, c.report);
    EXPECT_EQ(p.raw.size(), 33u);
    EXPECT_EQ(p.diagnostic, "");
    EXPECT_EQ(rt.io_result, c.number);
    EXPECT_EQ(rt.exit_code, c.number);
    EXPECT_EQ(rt.error_location, (ErrorLocation{0, c.offset}));
  }
}

// A report that standard output refuses goes whole to standard error, and standard output gets
// nothing after the refused byte; the status stays. On the normal end this holds for the report
// of a failed close too.
TEST_F(Termination, RefusedReportGoesToStandardError) {
  struct Case {
    const char* name;
    std::size_t refused_from;
    bool failed_close;
    const char* raw;
    const char* diagnostic;
    std::uint8_t status;
  };
  for (const Case& c : {
           Case{"first byte", 0, false, "", "Runtime error 106 at 0000:0067.\r\n", 106},
           Case{"tenth byte", 9, false, "Runtime e", "Runtime error 106 at 0000:0067.\r\n", 106},
           Case{"failed close", 0, true, "", "Runtime error 028 at 0000:0198.\r\n", 28},
       }) {
    SCOPED_TRACE(c.name);
    FakePlatform p;
    Runtime rt{p};
    p.refuse_raw_from = c.refused_from;
    start_up(rt);
    write_text(rt, rt.standard_output, "x", 0);
    if (c.failed_close) p.script_write(0, {WriteStep::Kind::error, 28});
    const std::uint8_t status = run_until_end([&] {
      if (!c.failed_close) run_error(rt, 106, Location::input_statement);
      halt(rt, 0);
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(p.raw, c.raw);
    EXPECT_EQ(p.diagnostic, c.diagnostic);
    EXPECT_EQ(p.writes, (Strings{"x"}));
  }
}

TEST_F(Termination, RunErrorWritesPendingOutputBeforeTheReport) {
  start(false);
  write("PI=");
  EXPECT_EQ(run_until_end(
                [&] { run_error(runtime, error_division_by_zero, Location::estimate_division); }),
            200);
  EXPECT_EQ(platform.console(), "PI=Runtime error 200 at 0000:0131.\r\n");
  EXPECT_TRUE(platform.notifications_given_back);
}

// A pending I/O error does not keep the close from handing on what was waiting.
TEST_F(Termination, PendingOutputIsWrittenDespiteTheIoError) {
  start(false);
  write("abc");
  runtime.io_result = 106;
  EXPECT_EQ(run_until_end([&] { check_io(runtime, Location::input_statement); }), 106);
  EXPECT_EQ(platform.console(), "abcRuntime error 106 at 0000:0067.\r\n");
}

TEST_F(Termination, KeyboardBreakWhileWaitingForInput) {
  start(false);
  write("prompt");
  end_write(runtime, out());
  platform.queue_read_break();
  EXPECT_EQ(run_until_end([&] { end_read_line(runtime, in()); }), 255);
  EXPECT_EQ(platform.writes, (Strings{"prompt"}));
  EXPECT_EQ(platform.raw, "");
  EXPECT_EQ(runtime.exit_code, 255);
  EXPECT_EQ(runtime.error_location, ErrorLocation{});
  EXPECT_TRUE(platform.notifications_given_back);
}

// A break at the start of the final write, before any byte went out: a normal end or a run-time
// error enters the sequence again with 255, which writes the waiting bytes and no report; a run
// already ending for a break declines it, and the write goes on. Either way the bytes reach the
// platform once.
TEST_F(Termination, KeyboardBreakDuringTheFinalWrite) {
  enum class First { halt, run_error, keyboard_break };
  struct Case {
    const char* name;
    First first;
    std::uint16_t io_result;
  };
  for (const Case& c : {
           Case{"halt", First::halt, error_stream_not_open},  // the second close of input
           Case{"run_error", First::run_error, error_stream_not_open},
           Case{"keyboard_break", First::keyboard_break, 0},
       }) {
    SCOPED_TRACE(c.name);
    StartedRuntime row;
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    write_text(rt, rt.standard_output, "waiting", 0);
    p.queue_read_break();
    p.script_write(0, {WriteStep::Kind::keyboard_break, 0});
    const std::uint8_t status = run_until_end([&] {
      if (c.first == First::keyboard_break) end_read_line(rt, rt.standard_input);
      if (c.first == First::run_error) run_error(rt, 106, Location::input_statement);
      halt(rt, 0);
    });
    EXPECT_EQ(status, 255);
    EXPECT_EQ(p.output, "waiting");
    EXPECT_EQ(p.raw, "");
    EXPECT_EQ(rt.io_result, c.io_result);
    EXPECT_EQ(rt.standard_output.mode, StreamMode::closed);
    EXPECT_TRUE(p.notifications_given_back);
  }
}

// A break that comes after part of a write went out: the rest is written by the termination
// sequence, once and in order, whether the write was a terminal's statement, a file's close, or
// the close of a run already ending for a break (which declines it).
TEST_F(Termination, KeyboardBreakAfterPartOfAWriteLeavesTheRestToBeWritten) {
  enum class When { prompt_on_terminal, close_of_file, close_after_break };
  struct Case {
    const char* name;
    When when;
    std::size_t call;  // the write call the break cuts
    std::uint16_t written;
    std::vector<std::string> writes;  // what each write call that went on was offered
  };
  const std::string text = std::string(140, 'a') + "0123456789";  // 150 bytes
  const std::string tail = text.substr(128);
  for (const Case& c : {
           Case{"prompt on a terminal",
                When::prompt_on_terminal,
                1,
                5,
                {text.substr(0, 128), tail, tail.substr(5)}},
           Case{"close of a file",
                When::close_of_file,
                1,
                12,
                {text.substr(0, 128), tail, tail.substr(12)}},
           Case{"close after a break",
                When::close_after_break,
                1,
                21,
                {text.substr(0, 128), tail, tail.substr(21)}},
       }) {
    SCOPED_TRACE(c.name);
    StartedRuntime row(c.when == When::prompt_on_terminal);
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    p.script_write(c.call, {WriteStep::Kind::break_after_part, c.written});
    if (c.when == When::close_after_break) p.queue_read_break();
    const std::uint8_t status = run_until_end([&] {
      write_text(rt, rt.standard_output, text, 0);
      end_write(rt, rt.standard_output);
      end_read_line(rt, rt.standard_input);
      halt(rt, 0);
    });
    EXPECT_EQ(status, 255);
    EXPECT_EQ(p.output, text);
    EXPECT_EQ(p.writes, c.writes);
    EXPECT_EQ(p.raw, "");
    EXPECT_EQ(rt.error_location, ErrorLocation{});
  }
}

TEST_F(Termination, DeviceFaultDuringTheResultLine) {
  platform.script_write(0, {WriteStep::Kind::device_fault, 9});
  start(true);
  write("PI=");
  end_write_line(runtime, out());
  EXPECT_EQ(runtime.io_result, 159);
  EXPECT_EQ(run_until_end([&] { check_io(runtime, Location::result_statement); }), 159);
  EXPECT_EQ(platform.raw, "Runtime error 159 at 0000:0168.\r\n");
}

TEST_F(Termination, DeviceFaultNumbers) {
  for (const auto& [code, number] :
       {std::pair{0, 150}, {9, 159}, {31, 181}, {32, 150}, {255, 181}}) {
    EXPECT_EQ(runtime.on_device_fault(static_cast<std::uint8_t>(code)), number) << code;
  }
}

// On the normal end a failing close of standard_output must not end with status 0.
TEST_F(Termination, FailedCloseOnTheNormalEndBecomesTheStatus) {
  struct Case {
    const char* name;
    WriteStep step;
    std::uint8_t status;
    const char* report;
  };
  for (const Case& c : {
           Case{"error", {WriteStep::Kind::error, 28}, 28, "Runtime error 028 at 0000:0198.\r\n"},
           Case{"short",
                {WriteStep::Kind::short_count, 10},
                101,
                "Runtime error 101 at 0000:0198.\r\n"},
           Case{"fault",
                {WriteStep::Kind::device_fault, 2},
                152,
                "Runtime error 152 at 0000:0198.\r\n"},
       }) {
    SCOPED_TRACE(c.name);
    StartedRuntime row;
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    write_text(rt, rt.standard_output, std::string(150, 'x'), 0);
    p.script_write(1, c.step);  // the last write, at close
    EXPECT_EQ(run_until_end([&] { halt(rt, 0); }), c.status);
    EXPECT_EQ(p.writes.size(), 2u);
    EXPECT_EQ(p.raw, c.report);
  }
}

TEST_F(Termination, FailedCloseKeepsTheStatusOfAnErrorOrABreak) {
  start(false);
  write("x");
  platform.script_write(0, {WriteStep::Kind::error, 28});
  EXPECT_EQ(run_until_end([&] { run_error(runtime, 205, Location::hits_scale); }), 205);
  EXPECT_EQ(platform.raw, "Runtime error 205 at 0000:0110.\r\n");
}

// Only the normal end, halt with 0, takes the close's failure as its status.
TEST_F(Termination, FailedCloseKeepsTheCodeOfAHaltWithAnotherCode) {
  start(false);
  write("x");
  platform.script_write(0, {WriteStep::Kind::error, 28});
  EXPECT_EQ(run_until_end([&] { halt(runtime, 7); }), 7);
  EXPECT_EQ(platform.writes, (Strings{"x"}));
  EXPECT_EQ(platform.raw, "");
}

TEST_F(Termination, FailedCloseAfterAnEarlierErrorIsNotReported) {
  start(false);
  write("x");
  runtime.io_result = 5;
  platform.script_write(0, {WriteStep::Kind::error, 28});
  EXPECT_EQ(run_until_end([&] { halt(runtime, 0); }), 0);
  EXPECT_EQ(platform.raw, "");
}

TEST_F(Termination, KeyboardBreakKeeps255WhenTheCloseFails) {
  start(false);
  write("x");
  platform.queue_read_break();
  platform.script_write(0, {WriteStep::Kind::error, 28});
  EXPECT_EQ(run_until_end([&] { end_read_line(runtime, in()); }), 255);
  EXPECT_EQ(platform.raw, "");
}

}  // namespace
}  // namespace mcpi::test
