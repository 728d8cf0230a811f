// TextStream: a buffered text stream on one platform handle.
//
// A record holds its handle, its mode, its own 128-byte buffer with a position and an end, and
// two operation slots chosen when the stream is opened (reading, writing to a character device,
// writing to a file). Fast paths touch only the buffer; a slot runs when the buffer is used up
// or full, at the end of a statement, and at close. No operation stops the program: a failure
// stores its error number in Runtime::io_result, and while that is non-zero reading and
// writing do nothing. The buffer is part of the record, so a copy of a record is a stream of
// its own.
//
// Both streams are bound to the process's standard handles, which closing a stream leaves
// open, so that the run-time error report still reaches standard output.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/platform.hpp"

namespace mcpi {

class Runtime;
struct TextStream;

// Any other value in TextStream::mode means that the record was never initialised.
enum class StreamMode : std::uint16_t {
  closed = 0xD7B0,
  input = 0xD7B1,
  output = 0xD7B2,
};

// An operation slot: takes the stream, returns an error number (0 = success). Every call of a
// slot stores a non-zero result in io_result and leaves io_result alone on success.
using StreamSlot = std::uint16_t (*)(Runtime& runtime, TextStream& stream);

inline constexpr std::uint16_t stream_buffer_size = transfer_piece;

// TextStream{} is a record that was never initialised: its mode is 0.
struct TextStream {
  Handle handle;
  StreamMode mode;
  std::uint16_t buffer_pos;  // input: next unread byte; output: bytes waiting
  std::uint16_t buffer_end;  // input: valid bytes in buffer
  StreamSlot transfer_fn;    // refills the buffer (input) or hands its bytes on (output)
  StreamSlot flush_fn;       // run at the end of a write statement; set only for a device
  std::array<std::uint8_t, stream_buffer_size> buffer;
};

// What a scanner reports after running over the unread bytes.
enum class ScanStatus : std::uint8_t { done, more };

// A resumable step over input bytes. scan() is given the unread bytes (never empty), consumes
// from the front and sets `consumed`; it reports done, or more after consuming every byte it
// was given, keeping in itself the state to resume in after a refill. A byte that ends a scan
// without belonging to it is not consumed. restart() puts it back in its first state.
class Scanner {
 public:
  virtual void restart() = 0;
  virtual ScanStatus scan(std::span<const std::uint8_t> unread, std::size_t& consumed) = 0;

 protected:
  Scanner() = default;
  Scanner(const Scanner&) = default;
  Scanner& operator=(const Scanner&) = default;
  ~Scanner() = default;
};

// Makes the record a closed stream with no slots.
void init_stream(TextStream& stream);
// Open the stream for input on handle_input, or for output on handle_output, choosing the
// slots; an open stream is closed first, and a record never initialised gets 102.
void open_input(Runtime& runtime, TextStream& stream);
void open_output(Runtime& runtime, TextStream& stream);
// Hands waiting output on and closes the stream; a stream not open gets 103.
void close_stream(Runtime& runtime, TextStream& stream);

// The slot operations.
std::uint16_t read_chunk(Runtime& runtime, TextStream& stream);
std::uint16_t write_file_chunk(Runtime& runtime, TextStream& stream);
std::uint16_t write_device_chunk(Runtime& runtime, TextStream& stream);

// Append to an output stream (105 for any other), running transfer_fn whenever the buffer
// fills: the bytes of source, or count spaces.
void write_bytes(Runtime& runtime, TextStream& stream, std::span<const std::uint8_t> source);
void write_spaces(Runtime& runtime, TextStream& stream, std::uint16_t count);
void write_text(Runtime& runtime, TextStream& stream, std::span<const std::uint8_t> text,
                std::int16_t width);
void write_text(Runtime& runtime, TextStream& stream, std::string_view text, std::int16_t width);
void end_write(Runtime& runtime, TextStream& stream);
void end_write_line(Runtime& runtime, TextStream& stream);

void scan_input(Runtime& runtime, TextStream& stream, Scanner& scanner);
void end_read_line(Runtime& runtime, TextStream& stream);

}  // namespace mcpi
