#include "runtime/text_stream.hpp"

#include <algorithm>

#include "platform/text_bytes.hpp"
#include "runtime/runtime.hpp"

namespace mcpi {

namespace {

// ---------------------------------------------------------------------------------------------
// run_slot: calls one operation slot of the stream. A non-zero result is stored in io_result; a
// zero result leaves io_result alone, so a later success never clears an earlier error. An empty
// slot does nothing and succeeds.
// ---------------------------------------------------------------------------------------------
void run_slot(Runtime& runtime, TextStream& stream, StreamSlot slot) {
  if (slot == nullptr) return;
  const std::uint16_t result = slot(runtime, stream);
  if (result != 0) runtime.io_result = result;
}

// ---------------------------------------------------------------------------------------------
// bind_standard: binds an opening stream to its standard handle and fills its slots. Output asks
// the platform whether standard output is a character device: a device is flushed at the end of
// every statement and takes a short write, a file only hands on full buffers and at close.
// ---------------------------------------------------------------------------------------------
void bind_standard(Runtime& runtime, TextStream& stream) {
  if (stream.mode == StreamMode::input) {
    stream.handle = handle_input;
    stream.transfer_fn = read_chunk;
    stream.flush_fn = nullptr;
  } else if (runtime.platform->is_device(handle_output)) {
    stream.handle = handle_output;
    stream.transfer_fn = write_device_chunk;
    stream.flush_fn = write_device_chunk;
  } else {
    stream.handle = handle_output;
    stream.transfer_fn = write_file_chunk;
    stream.flush_fn = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// open_stream: the common body of open_input and open_output. An open stream is closed first; a
// record in no known mode gets 102. Binding a standard stream cannot fail. io_result is not
// consulted.
// ---------------------------------------------------------------------------------------------
void open_stream(Runtime& runtime, TextStream& stream, StreamMode requested) {
  if (stream.mode == StreamMode::input || stream.mode == StreamMode::output) {
    close_stream(runtime, stream);
  } else if (stream.mode != StreamMode::closed) {
    runtime.io_result = error_stream_not_initialised;
    return;
  }
  stream.mode = requested;
  stream.buffer_pos = 0;
  stream.buffer_end = 0;
  bind_standard(runtime, stream);
}

// ---------------------------------------------------------------------------------------------
// append: the body of write_bytes and write_spaces. fill(destination) puts the next
// destination.size() bytes of what is appended into the buffer. Returns false when it stopped
// before touching the buffer (an error already pending, or the stream not open for output: 105).
// Every time the buffer fills, transfer_fn runs at once; a failing transfer does not stop the
// remaining bytes from going into the emptied buffer.
// ---------------------------------------------------------------------------------------------
template <class Fill>
bool append(Runtime& runtime, TextStream& stream, std::size_t count, Fill fill) {
  if (runtime.io_result != 0) return false;
  if (stream.mode != StreamMode::output) {
    runtime.io_result = error_not_open_for_output;
    return false;
  }
  while (count > 0) {
    const std::size_t k = std::min(count, stream.buffer.size() - stream.buffer_pos);
    fill(std::span(stream.buffer).subspan(stream.buffer_pos, k));
    stream.buffer_pos = static_cast<std::uint16_t>(stream.buffer_pos + k);
    count -= k;
    if (stream.buffer_pos >= stream.buffer.size()) run_slot(runtime, stream, stream.transfer_fn);
  }
  return true;
}

bool append_bytes(Runtime& runtime, TextStream& stream, std::span<const std::uint8_t> source) {
  return append(runtime, stream, source.size(), [&source](std::span<std::uint8_t> destination) {
    std::copy_n(source.begin(), destination.size(), destination.begin());
    source = source.subspan(destination.size());
  });
}

// ---------------------------------------------------------------------------------------------
// write_chunk: hands the waiting bytes to the platform. They stay in the buffer during the call,
// and the platform delivers a keyboard break only before any of them went out, so the
// termination sequence that the break runs finds exactly the bytes still to be written. A break
// that comes after part of them went out ends the call with `interrupted`: those bytes leave
// the buffer, and the next call, for the rest, delivers the break. When the call returns
// otherwise, every byte leaves the buffer, so a failed or short write does not offer them again.
// No byte waiting: no platform call. A short count is 101 only when short_is_error (a file).
// ---------------------------------------------------------------------------------------------
std::uint16_t write_chunk(Runtime& runtime, TextStream& stream, bool short_is_error) {
  for (;;) {
    const std::uint16_t n = stream.buffer_pos;
    if (n == 0) return 0;
    const TransferResult result =
        runtime.platform->write(stream.handle, std::span(stream.buffer).first(n));
    if (result.interrupted) {
      const std::uint16_t written = std::min(result.count, n);
      std::copy(stream.buffer.begin() + written, stream.buffer.begin() + n, stream.buffer.begin());
      stream.buffer_pos = static_cast<std::uint16_t>(n - written);
      continue;
    }
    stream.buffer_pos = 0;
    if (result.error != 0) return result.error;
    if (short_is_error && result.count < n) return error_short_file_write;
    return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// LineEndScanner: discards input up to and including the next line end. A line ends at CR,
// optionally followed by LF, also when the LF arrives with the next refill; a lone LF is an
// ordinary byte. 0x1A is never consumed: it ends this and every later scan in front of it.
// ---------------------------------------------------------------------------------------------
class LineEndScanner final : public Scanner {
 public:
  void restart() override { after_cr_ = false; }

  ScanStatus scan(std::span<const std::uint8_t> unread, std::size_t& consumed) override {
    std::size_t i = 0;
    if (after_cr_) {
      if (unread[0] == byte_lf) ++i;
      consumed = i;
      return ScanStatus::done;
    }
    for (; i < unread.size(); ++i) {
      const std::uint8_t byte = unread[i];
      if (byte == byte_end_of_text) {
        consumed = i;
        return ScanStatus::done;
      }
      if (byte == byte_cr) {
        if (i + 1 == unread.size()) {
          after_cr_ = true;
          consumed = unread.size();
          return ScanStatus::more;
        }
        consumed = unread[i + 1] == byte_lf ? i + 2 : i + 1;
        return ScanStatus::done;
      }
    }
    consumed = unread.size();
    return ScanStatus::more;
  }

 private:
  bool after_cr_ = false;
};

}  // namespace

void init_stream(TextStream& stream) {
  stream.handle = 0;
  stream.mode = StreamMode::closed;
  stream.buffer_pos = 0;
  stream.buffer_end = 0;
  stream.transfer_fn = nullptr;
  stream.flush_fn = nullptr;
}

void open_input(Runtime& runtime, TextStream& stream) {
  open_stream(runtime, stream, StreamMode::input);
}

void open_output(Runtime& runtime, TextStream& stream) {
  open_stream(runtime, stream, StreamMode::output);
}

void close_stream(Runtime& runtime, TextStream& stream) {
  if (stream.mode == StreamMode::output) {
    run_slot(runtime, stream, stream.transfer_fn);
  } else if (stream.mode != StreamMode::input) {
    runtime.io_result = error_stream_not_open;
    return;
  }
  stream.mode = StreamMode::closed;
}

std::uint16_t read_chunk(Runtime& runtime, TextStream& stream) {
  const TransferResult result = runtime.platform->read(stream.handle, stream.buffer);
  stream.buffer_pos = 0;
  if (result.error != 0) {
    stream.buffer_end = 0;
    return result.error;
  }
  stream.buffer_end = std::min<std::uint16_t>(result.count, stream_buffer_size);
  return 0;
}

std::uint16_t write_file_chunk(Runtime& runtime, TextStream& stream) {
  return write_chunk(runtime, stream, true);
}

std::uint16_t write_device_chunk(Runtime& runtime, TextStream& stream) {
  return write_chunk(runtime, stream, false);
}

void write_bytes(Runtime& runtime, TextStream& stream, std::span<const std::uint8_t> source) {
  append_bytes(runtime, stream, source);
}

void write_spaces(Runtime& runtime, TextStream& stream, std::uint16_t count) {
  append(runtime, stream, count, [](std::span<std::uint8_t> destination) {
    std::fill(destination.begin(), destination.end(), byte_space);
  });
}

void write_text(Runtime& runtime, TextStream& stream, std::span<const std::uint8_t> text,
                std::int16_t width) {
  const std::int64_t padding = std::int64_t{width} - static_cast<std::int64_t>(text.size());
  if (padding > 0) write_spaces(runtime, stream, static_cast<std::uint16_t>(padding));
  if (!text.empty()) write_bytes(runtime, stream, text);
}

void write_text(Runtime& runtime, TextStream& stream, std::string_view text, std::int16_t width) {
  write_text(runtime, stream,
             std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                           text.size()),
             width);
}

void end_write(Runtime& runtime, TextStream& stream) {
  if (runtime.io_result == 0) run_slot(runtime, stream, stream.flush_fn);
}

void end_write_line(Runtime& runtime, TextStream& stream) {
  static constexpr std::array<std::uint8_t, 2> line_end = {byte_cr, byte_lf};
  if (!append_bytes(runtime, stream, line_end)) return;
  run_slot(runtime, stream, stream.flush_fn);
}

void scan_input(Runtime& runtime, TextStream& stream, Scanner& scanner) {
  if (runtime.io_result != 0) return;
  if (stream.mode != StreamMode::input) {
    runtime.io_result = error_not_open_for_input;
    return;
  }
  scanner.restart();
  for (;;) {
    if (stream.buffer_pos >= stream.buffer_end) {
      run_slot(runtime, stream, stream.transfer_fn);
      if (stream.buffer_pos >= stream.buffer_end) return;
    }
    const std::size_t unread_count = stream.buffer_end - stream.buffer_pos;
    std::size_t consumed = 0;
    const ScanStatus status = scanner.scan(
        std::span<const std::uint8_t>(stream.buffer).subspan(stream.buffer_pos, unread_count),
        consumed);
    stream.buffer_pos =
        static_cast<std::uint16_t>(stream.buffer_pos + std::min(consumed, unread_count));
    if (status == ScanStatus::done) return;
  }
}

void end_read_line(Runtime& runtime, TextStream& stream) {
  LineEndScanner scanner;
  scan_input(runtime, stream, scanner);
}

}  // namespace mcpi
