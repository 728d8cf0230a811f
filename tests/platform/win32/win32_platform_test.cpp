// The Win32 platform for real: the probe runs with standard input and output a pipe, a disk
// file, NUL, no handle, or a pipe whose reader has gone, and reports on standard error. What a
// console adds (UTF-16 text, typed lines, Ctrl-C and Ctrl-Break during a console read) is
// checked by the console tests, win32_console_cases.txt beside the end-to-end tests.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/expected_prompt.hpp"
#include "win32_child.hpp"

namespace {

using mcpi::test::ChildInput;
using mcpi::test::ChildOptions;
using mcpi::test::ChildOutput;
using mcpi::test::ChildResult;
using mcpi::test::run_child;

const std::string& prompt_bytes = mcpi::test::prompt_cp866;

ChildResult probe(const std::vector<std::string>& arguments, ChildOptions options = {}) {
  ChildResult result = run_child(MCPI_WIN32_PROBE, arguments, options);
  EXPECT_FALSE(result.timed_out) << result.error;
  return result;
}

TEST(Win32Platform, DeviceOrFileDecidedByWhatStandardOutputIs) {
  const struct {
    ChildOutput output;
    const char* answer;
  } cases[] = {{ChildOutput::pipe, "file"},
               {ChildOutput::file, "file"},
               {ChildOutput::null_device, "device"},
               {ChildOutput::none, "file"}};
  for (const auto& c : cases) {
    ChildOptions options;
    options.output = c.output;
    EXPECT_EQ(probe({"is-device"}, options).error, std::string(c.answer) + "\n")
        << static_cast<int>(c.output);
  }
}

TEST(Win32Platform, PipedAndFileInputPassUnchangedThenEndOfInput) {
  for (const ChildInput input : {ChildInput::pipe, ChildInput::file}) {
    ChildOptions options;
    options.input = input;
    options.input_bytes = std::string("1\n\x82\r\n\0z", 7);
    const ChildResult result = probe({"read", "128", "2"}, options);
    // A pipe whose writer has gone reads as the end of input, not as ERROR_BROKEN_PIPE.
    EXPECT_EQ(result.error, "31 0a 82 0d 0a 00 7a\n\n") << static_cast<int>(input);
    EXPECT_EQ(result.status, 0u);
  }
}

TEST(Win32Platform, ReadGivesAtMostTheBytesAsked) {
  ChildOptions options;
  options.input = ChildInput::file;
  options.input_bytes = "12345";
  EXPECT_EQ(probe({"read", "3", "3"}, options).error, "31 32 33\n34 35\n\n");
}

TEST(Win32Platform, NullDeviceInputIsAtItsEnd) {
  ChildOptions options;
  options.input = ChildInput::null_device;
  EXPECT_EQ(probe({"read", "128", "1"}, options).error, "\n");
}

TEST(Win32Platform, PromptBytesReachAPipeAFileAndNulUnchanged) {
  for (const ChildOutput output :
       {ChildOutput::pipe, ChildOutput::file, ChildOutput::null_device}) {
    ChildOptions options;
    options.output = output;
    const ChildResult result = probe({"prompt"}, options);
    EXPECT_EQ(result.error, "wrote 27\n") << static_cast<int>(output);
    if (output != ChildOutput::null_device) {
      EXPECT_EQ(result.output, prompt_bytes);
    }
  }
}

// The refused calls give GetLastError's number: an absent handle is ERROR_INVALID_HANDLE (6),
// a pipe whose reader has gone ERROR_NO_DATA (232; wine says ERROR_PIPE_NOT_CONNECTED, 233).
TEST(Win32Platform, RefusedCallsGiveTheSystemsErrorNumber) {
  ChildOptions no_output;
  no_output.output = ChildOutput::none;
  EXPECT_EQ(probe({"prompt"}, no_output).error, "error 6\n");

  ChildOptions no_input;
  no_input.input = ChildInput::none;
  EXPECT_EQ(probe({"read", "128", "1"}, no_input).error, "error 6\n");

  ChildOptions broken;
  broken.output = ChildOutput::broken_pipe;
  const std::string answer = probe({"prompt"}, broken).error;
  EXPECT_TRUE(answer == "error 232\n" || answer == "error 233\n") << answer;
}

// A handle scripted call by call. A write that fails after part of the bytes went out, in an
// earlier call or in the failing call itself, gives the failure's error and not the count of
// what went out; a handle that takes the bytes in pieces gets them all; one that takes nothing
// without failing ends the write short.
TEST(Win32Platform, WriteGivesTheErrorOfAHandleThatFailsAfterTakingPart) {
  const struct {
    const char* script;
    const char* report;
  } cases[] = {
      {"10/0,0/112", "error 112\ncalls 2\n"}, {"10/0,5/233", "error 233\ncalls 2\n"},
      {"10/232", "error 232\ncalls 1\n"},     {"10/0,0/256", "error 31\ncalls 2\n"},
      {"10/0,17/0", "wrote 27\ncalls 2\n"},   {"10/0,0/0", "wrote 10\ncalls 2\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(probe({"scripted-write", c.script}).error, c.report) << c.script;
  }
}

TEST(Win32Platform, RunTimeErrorReportFollowsTheOutputAndEndsTheProcessWithItsNumber) {
  for (const ChildOutput output : {ChildOutput::pipe, ChildOutput::file}) {
    ChildOptions options;
    options.output = output;
    const ChildResult result = probe({"report", "106"}, options);
    EXPECT_EQ(result.output, prompt_bytes + "Runtime error 106 at 0000:0046.\r\n");
    EXPECT_EQ(result.status, 106u);
  }
  EXPECT_EQ(probe({"report", "291"}).status, 35u);
}

TEST(Win32Platform, TimeOfDayIsTheLocalTimeInHundredths) {
  EXPECT_EQ(probe({"clock"}).error, "clock agrees\n");
}

// The probe sends itself a console control event while no call waits; the next read delivers
// it: status 255, no report, and the read does not come back. A process started as a new group
// has Ctrl-C ignored, and keeps ignoring it. (Wine raises no Ctrl-Break, whose path is the same.)
TEST(Win32Platform, KeyboardBreakIsDeliveredByTheNextCallUnlessIgnoredAtStart) {
  const struct {
    const char* kind;
    bool new_group;
    const char* report;
    std::uint32_t status;
  } cases[] = {
      {"c", false, "sent\n", 255},
      {"c", true, "sent\nread returned\n", 0},
  };
  for (const auto& c : cases) {
    ChildOptions options;
    options.new_console = true;
    options.new_process_group = c.new_group;
    options.input_bytes = "1\r\n";
    const ChildResult result = probe({"break", c.kind}, options);
    EXPECT_EQ(result.error, c.report) << c.kind << c.new_group;
    EXPECT_EQ(result.status, c.status) << c.kind << c.new_group;
    EXPECT_EQ(result.output, "") << c.kind << c.new_group;
  }
}

// After the notifications are given back the program is ending with its own status: a Ctrl-C
// then must not end it with the default handler's. A break the program declines lets the
// interrupted read go on and give its bytes.
TEST(Win32Platform, BreakAfterGiveBackIsDroppedAndADeclinedBreakLetsTheReadGoOn) {
  ChildOptions options;
  options.new_console = true;
  options.input_bytes = "1\r\n";
  const ChildResult after = probe({"break-after-give-back"}, options);
  EXPECT_EQ(after.error, "sent\n");
  EXPECT_EQ(after.status, 7u);

  const ChildResult declined = probe({"declined-break"}, options);
  EXPECT_EQ(declined.error, "sent\ndeclined 1\n31 0d 0a\n");
  EXPECT_EQ(declined.status, 0u);
}

}  // namespace
