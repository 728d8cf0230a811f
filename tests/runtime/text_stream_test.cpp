/*
 * Checks the buffered text streams: opening, writing, closing and skipping to the end of a line.
 * Output collects in a 128-byte buffer that is handed on when it fills and at close, and on a
 * terminal also at the end of each statement; input refills the same kind of buffer from scripted
 * reads. The functions share runtime.io_result: a pending error stops writes and scans but not a
 * close, and later success does not clear it. Most tests therefore start a runtime, script the
 * platform, make the calls, and compare the writes, the reads and the buffer positions.
 */
#include "runtime/text_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console.hpp"
#include "support/expected_prompt.hpp"

namespace mcpi::test {
namespace {

using Strings = std::vector<std::string>;
using Sizes = std::vector<std::size_t>;

const std::string& prompt = prompt_cp866;
const std::string result_text = "PI=  3.14159265359";

using Streams = Console;

TEST_F(Streams, StartUpOpensBothStandardStreams) {
  start(true);
  EXPECT_TRUE(platform.notifications_taken);
  EXPECT_EQ(in().mode, StreamMode::input);
  EXPECT_EQ(in().handle, handle_input);
  EXPECT_EQ(in().transfer_fn, &read_chunk);
  EXPECT_EQ(in().flush_fn, nullptr);
  EXPECT_EQ(out().mode, StreamMode::output);
  EXPECT_EQ(out().handle, handle_output);
  EXPECT_EQ(out().transfer_fn, &write_device_chunk);
  // On a terminal the flush slot holds the same function as the transfer slot, so end_write hands
  // on a partly filled buffer at once.
  EXPECT_EQ(out().flush_fn, &write_device_chunk);
  EXPECT_EQ(runtime.io_result, 0);
}

TEST_F(Streams, ACopyOfAStreamWritesIntoItsOwnBuffer) {
  start(false);
  write("abc");
  // The copy takes the three waiting bytes with it. If the stream held a pointer to its buffer,
  // "xyz" would land in the original's buffer instead.
  TextStream copy = out();
  write_text(runtime, copy, "xyz", 0);
  const auto waiting = [](const TextStream& s) {
    return std::string(s.buffer.begin(), s.buffer.begin() + s.buffer_pos);
  };
  EXPECT_EQ(waiting(out()), "abc");
  EXPECT_EQ(waiting(copy), "abcxyz");
}

TEST_F(Streams, FileOutputHasNoFlushSlot) {
  start(false);
  EXPECT_EQ(out().transfer_fn, &write_file_chunk);
  // With no flush function, end_write leaves the bytes waiting until the buffer fills or the
  // stream is closed.
  EXPECT_EQ(out().flush_fn, nullptr);
}

// The prompt statement and the result statement, then the close of the termination sequence.
TEST_F(Streams, TerminalGetsEachStatementAtItsEndFileOnlyAtClose) {
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "file");
    StartedRuntime row{terminal};
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    write_text(rt, rt.standard_output, prompt, 0);
    end_write(rt, rt.standard_output);
    EXPECT_EQ(p.writes.size(), terminal ? 1u : 0u);
    write_text(rt, rt.standard_output, result_text, 0);
    end_write_line(rt, rt.standard_output);
    if (terminal) {
      EXPECT_EQ(p.writes, (Strings{prompt, result_text + "\r\n"}));
    } else {
      EXPECT_TRUE(p.writes.empty());
      // The 18 bytes of the result and its CR LF follow the 27 bytes of the prompt: 27 + 18 + 2 =
      // 47, well short of a full buffer.
      EXPECT_EQ(rt.standard_output.buffer_pos, 47);
    }
    close_stream(rt, rt.standard_output);
    if (!terminal) {
      EXPECT_EQ(p.writes, (Strings{prompt + result_text + "\r\n"}));
    }
    EXPECT_EQ(p.output, prompt + result_text + "\r\n");
    EXPECT_EQ(rt.standard_output.mode, StreamMode::closed);
    EXPECT_EQ(rt.io_result, 0);
  }
}

struct WidthCase {
  std::int16_t width;
  std::size_t spaces;
};

// The padding is the width less the text's length, or nothing when that is not positive: 10 - 3
// gives 7 spaces, while 2 and the negative widths leave "PI=" whole. Width 300 needs 297 spaces,
// more than one buffer holds.
TEST_F(Streams, WriteTextRightAlignsInTheWidth) {
  for (const WidthCase c :
       {WidthCase{10, 7}, {3, 0}, {2, 0}, {0, 0}, {-5, 0}, {-32768, 0}, {300, 297}}) {
    SCOPED_TRACE(c.width);
    StartedRuntime row{true};
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    write_text(rt, rt.standard_output, "PI=", c.width);
    end_write(rt, rt.standard_output);
    EXPECT_EQ(p.output, std::string(c.spaces, ' ') + "PI=");
  }
}

TEST_F(Streams, WideTextReachesATerminalInBufferSizedWrites) {
  start(true);
  write("PI=", 300);
  end_write(runtime, out());
  std::vector<std::size_t> sizes;
  for (const std::string& w : platform.writes)
    sizes.push_back(w.size());
  // 297 spaces and 3 letters make 300 bytes: two full buffers as they fill, then 44 bytes at
  // end_write.
  EXPECT_EQ(sizes, (Sizes{128, 128, 44}));
}

TEST_F(Streams, EmptyTextWritesOnlyThePadding) {
  start(true);
  write("", 4);
  write("", 0);
  end_write(runtime, out());
  // Padding is written even for an empty text, and the second call adds nothing to the buffer.
  EXPECT_EQ(platform.writes, (Strings{"    "}));
}

struct FillCase {
  bool terminal;
  std::size_t count;
  std::vector<std::size_t> at_end_write;  // write sizes after end_write
  std::size_t waiting;                    // bytes still in the buffer then
};

TEST_F(Streams, FullBuffersAreHandedOnAtOnce) {
  // A buffer is handed on as soon as its 128th byte arrives, not when a 129th needs room. That is
  // why 128 bytes to a file leave none waiting, while 200 leave 72.
  for (const FillCase& c : {FillCase{true, 128, {128}, 0}, FillCase{true, 129, {128, 1}, 0},
                            FillCase{false, 128, {128}, 0}, FillCase{false, 200, {128}, 72},
                            FillCase{false, 256, {128, 128}, 0}}) {
    SCOPED_TRACE(::testing::Message() << (c.terminal ? "terminal " : "file ") << c.count);
    StartedRuntime row{c.terminal};
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    const std::string bytes(c.count, 'x');
    write_bytes(rt, rt.standard_output,
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    end_write(rt, rt.standard_output);
    std::vector<std::size_t> sizes;
    for (const std::string& w : p.writes)
      sizes.push_back(w.size());
    EXPECT_EQ(sizes, c.at_end_write);
    EXPECT_EQ(rt.standard_output.buffer_pos, c.waiting);
    close_stream(rt, rt.standard_output);
    EXPECT_EQ(p.output.size(), c.count);
    // Closing with an empty buffer makes no write call, so the close adds one only when bytes were
    // waiting.
    EXPECT_EQ(p.writes.size(), c.at_end_write.size() + (c.waiting > 0 ? 1 : 0));
  }
}

TEST_F(Streams, ShortWriteIsAnErrorOnAFileOnly) {
  // 130 bytes that differ from one another, so that a byte offered twice or from the wrong
  // place shows.
  std::string text;
  for (int i = 0; i < 130; ++i)
    text += static_cast<char>(0x21 + i);
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "file");
    FakePlatform p;
    Runtime rt{p};
    // This must be set before start_up, which chooses between the terminal and file transfer
    // functions.
    p.output_is_device = terminal;
    p.script_write(0, {WriteStep::Kind::short_count, 100});
    start_up(rt);
    write_text(rt, rt.standard_output, text, 0);
    EXPECT_EQ(rt.io_result, terminal ? 0 : error_short_file_write);
    // The cut write's bytes are gone; the two after it still went into the emptied buffer.
    EXPECT_EQ(rt.standard_output.buffer_pos, 2);
    close_stream(rt, rt.standard_output);
    // writes records what each call was offered, output what was accepted. The first call is
    // offered 128 bytes and takes 100, so bytes 100 to 127 appear in writes but not in output.
    EXPECT_EQ(p.writes, (Strings{text.substr(0, 128), text.substr(128)}));
    EXPECT_EQ(p.output, text.substr(0, 100) + text.substr(128));
  }
}

TEST_F(Streams, FailedWriteStoresThePlatformNumber) {
  platform.script_write(0, {WriteStep::Kind::error, 28});
  start(true);
  write("abc");
  end_write_line(runtime, out());
  EXPECT_EQ(runtime.io_result, 28);
  // A failed write still empties the buffer, so its bytes are not offered again at close.
  EXPECT_EQ(out().buffer_pos, 0);
  EXPECT_EQ(platform.writes, (Strings{"abc\r\n"}));
}

TEST_F(Streams, PendingErrorStopsWritesButNotTheClose) {
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "file");
    StartedRuntime row{terminal};
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    write_text(rt, rt.standard_output, "old", 0);
    // "old" is already buffered when the error is set, so it alone must survive; "new", the spaces
    // and the line end are dropped before they reach the buffer.
    rt.io_result = 106;
    write_text(rt, rt.standard_output, "new", 8);
    write_spaces(rt, rt.standard_output, 3);
    end_write(rt, rt.standard_output);
    end_write_line(rt, rt.standard_output);
    EXPECT_TRUE(p.writes.empty());
    EXPECT_EQ(rt.standard_output.buffer_pos, 3);
    close_stream(rt, rt.standard_output);
    EXPECT_EQ(p.writes, (Strings{"old"}));
    // The close succeeds in writing, yet leaves the earlier number for the program to find.
    EXPECT_EQ(rt.io_result, 106);
  }
}

TEST_F(Streams, LaterSuccessNeverClearsAnError) {
  platform.script_write(0, {WriteStep::Kind::error, 5});
  start(true);
  write("a");
  end_write(runtime, out());
  ASSERT_EQ(runtime.io_result, 5);
  // The transfer function reports through its return value; its 0 here must not be stored over the
  // pending 5.
  EXPECT_EQ(write_device_chunk(runtime, out()), 0);
  close_stream(runtime, out());
  EXPECT_EQ(runtime.io_result, 5);
}

// The CR LF of end_write_line goes through write_bytes; when the buffer fills on it, the flush
// still runs after a failed transfer.
TEST_F(Streams, EndWriteLineFlushesAfterAFailedTransfer) {
  platform.script_write(0, {WriteStep::Kind::error, 7});
  start(true);
  write(std::string(127, 'x'));
  end_write_line(runtime, out());
  EXPECT_EQ(runtime.io_result, 7);
  // The 127 letters and the CR make 128 bytes, so that write fails with 7 and empties the buffer.
  // The LF then goes in alone and is sent by the flush.
  EXPECT_EQ(platform.writes, (Strings{std::string(127, 'x') + "\r", "\n"}));
}

TEST_F(Streams, MisuseErrors) {
  start(true);
  // An empty text with no padding writes nothing, so it does not meet the mode test.
  write_text(runtime, in(), "", 0);
  write_text(runtime, in(), "", -3);
  EXPECT_EQ(runtime.io_result, 0);
  write_text(runtime, in(), "x", 0);
  EXPECT_EQ(runtime.io_result, error_not_open_for_output);

  // Cleared before each further misuse, because a pending error would make the scan return early
  // and leave its own number unexplained.
  runtime.io_result = 0;
  end_read_line(runtime, out());
  EXPECT_EQ(runtime.io_result, error_not_open_for_input);

  runtime.io_result = 0;
  close_stream(runtime, in());
  EXPECT_EQ(runtime.io_result, 0);
  // The first close succeeded and left the stream closed, so the repeated call is the error.
  close_stream(runtime, in());
  EXPECT_EQ(runtime.io_result, error_stream_not_open);

  runtime.io_result = 0;
  // A zeroed stream has mode 0, which open_output refuses, leaving the mode unchanged.
  TextStream zeroed{};
  open_output(runtime, zeroed);
  EXPECT_EQ(runtime.io_result, error_stream_not_initialised);
  EXPECT_EQ(static_cast<std::uint16_t>(zeroed.mode), 0);
  // Misuse is caught before any transfer, so the platform sees no call.
  EXPECT_EQ(platform.reads + platform.writes.size(), 0u);
}

TEST_F(Streams, OpeningAnOpenStreamClosesItFirst) {
  start(false);
  runtime.io_result = 106;  // not consulted by open
  write_text(runtime, out(), "lost", 0);
  // With 106 pending, "lost" was not buffered; clearing it lets the next write through.
  runtime.io_result = 0;
  write("kept");
  // The waiting text is written by the close inside the open. The stream then changes direction,
  // so it must also take the input handle and start with an empty buffer.
  open_input(runtime, out());
  EXPECT_EQ(platform.writes, (Strings{"kept"}));
  EXPECT_EQ(out().mode, StreamMode::input);
  EXPECT_EQ(out().handle, handle_input);
  EXPECT_EQ(out().buffer_pos, 0);
}

// ---- the line-end scanner ------------------------------------------------------------------

struct LineCase {
  const char* name;
  std::vector<std::string> chunks;  // what successive reads deliver; then end of input
  std::string unread;               // what stays in the buffer after end_read_line
  // Includes a read that delivers nothing, so input ending in mid-line takes one read more than it
  // has chunks.
  std::size_t reads;
};

TEST_F(Streams, EndReadLine) {
  const std::string z = "\x1A";
  // A CR ends the line, and a directly following LF is taken with it; another byte after the CR
  // stays unread. A CR at the end of a chunk therefore needs one more read to look for the LF.
  // 0x1A stops the scan and is left in the buffer, even straight after a CR.
  const std::vector<LineCase> cases = {
      {"cr lf", {"abc\r\nxyz"}, "xyz", 1},
      {"lone lf is no line end", {"abc\nxyz\r\n!"}, "!", 1},
      {"stops at 0x1A", {"ab" + z + "cd"}, z + "cd", 1},
      {"cr then other byte", {"ab\rcd"}, "cd", 1},
      {"cr lf split over two reads", {"abc\r", "\nxyz"}, "xyz", 2},
      {"cr at end of one read, other byte next", {"abc\r", "xyz"}, "xyz", 2},
      {"cr then end of input", {"abc\r"}, "", 2},
      {"end of input mid-line", {"abc"}, "", 2},
      {"empty input", {}, "", 1},
      {"line over several refills",
       {std::string(128, 'a'), std::string(128, 'b'), "cc\r\nd"},
       "d",
       3},
      {"0x1A right after cr", {"a\r" + z}, z, 1},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartedRuntime row;
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    p.queue_inputs(c.chunks);
    end_read_line(rt, rt.standard_input);
    EXPECT_EQ(rt.io_result, 0);
    EXPECT_EQ(p.reads, c.reads);
    const TextStream& s = rt.standard_input;
    EXPECT_EQ(test::unread(s), c.unread);
  }
}

TEST_F(Streams, LongLineIsReadInBufferSizedChunks) {
  start(true);
  platform.queue_input(std::string(300, 'a') + "\r\nrest");
  end_read_line(runtime, in());
  // The input is 300 + 2 + 4 = 306 bytes, and the third read brings the line end together with
  // "rest".
  EXPECT_EQ(platform.reads, 3u);  // 128 + 128 + 50
  EXPECT_EQ(unread(), "rest");
}

TEST_F(Streams, EndOfTextStopsEveryLaterScanWithoutAskingThePlatform) {
  start(true);
  platform.queue_input(
      "ab\x1A"
      "cd\r\n");
  // A second chunk is ready, so a scan that went past 0x1A to the platform would show in the read
  // count.
  platform.queue_input("never");
  end_read_line(runtime, in());
  // 0x1A was left unread, so each repeated scan meets it again at once and moves nothing.
  end_read_line(runtime, in());
  end_read_line(runtime, in());
  EXPECT_EQ(platform.reads, 1u);
  EXPECT_EQ(unread(),
            "\x1A"
            "cd\r\n");
}

TEST_F(Streams, EveryScanAtEndOfInputAsksAgain) {
  start(true);
  end_read_line(runtime, in());
  EXPECT_EQ(platform.reads, 1u);
  // The end of input is not remembered: a later scan on the empty buffer reads again and picks up
  // data that has arrived since.
  platform.queue_input("x\r\n");
  end_read_line(runtime, in());
  EXPECT_EQ(platform.reads, 2u);
  EXPECT_EQ(runtime.io_result, 0);
  EXPECT_EQ(unread(), "");
}

TEST_F(Streams, ReadFailureLeavesItsNumberAndAnEmptyBuffer) {
  start(true);
  platform.queue_input(std::string(128, 'a'));
  platform.queue_read_error(5);
  platform.queue_input("never\r\n");
  end_read_line(runtime, in());
  EXPECT_EQ(runtime.io_result, 5);
  EXPECT_EQ(in().buffer_pos, 0);
  EXPECT_EQ(in().buffer_end, 0);
  // The pending 5 keeps this scan from reading, so the count stays at the full chunk plus the
  // failed read, and "never" remains queued.
  end_read_line(runtime, in());
  EXPECT_EQ(platform.reads, 2u);
}

TEST_F(Streams, PendingErrorStopsScans) {
  start(true);
  platform.queue_input("abc\r\n");
  runtime.io_result = 106;
  end_read_line(runtime, in());
  // The error is tested before the first refill, so the queued line is not touched.
  EXPECT_EQ(platform.reads, 0u);
  EXPECT_EQ(runtime.io_result, 106);
}

TEST_F(Streams, ReadDeviceFaultGivesItsNumber) {
  start(true);
  // Only the low five bits of the fault code count: 41 leaves 9, and 150 + 9 gives 159.
  platform.queue_read_device_fault(9 + 32);
  end_read_line(runtime, in());
  EXPECT_EQ(runtime.io_result, 159);
}

}  // namespace
}  // namespace mcpi::test
