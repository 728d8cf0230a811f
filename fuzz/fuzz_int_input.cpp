// Fuzz target: the input statement, read_int32 and then end_read_line, over arbitrary bytes that
// the platform hands out in arbitrary chunks and ends with end of input, a failed read, a device
// fault or a keyboard break. The value, io_result and the number of bytes consumed must equal
// those of the whole-string model; a keyboard break must end the process with 255.
//
// Input layout: a kind byte (bits 0-1: how the input ends; bit 2: an error is already pending on
// entry), a value byte (error number - 1, or fault code), a chunk count (mod 16) and that many
// chunk sizes (1 + byte each; the bytes left over form one more chunk), then the bytes read.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.hpp"
#include "runtime/int_input.hpp"
#include "runtime/runtime.hpp"
#include "support/fake_platform.hpp"
#include "support/int_input_model.hpp"

namespace {

using mcpi::fuzz::check;
using mcpi::fuzz::FuzzInput;
using mcpi::test::FakePlatform;
using mcpi::test::ModelOutcome;
using mcpi::test::ProcessEnded;

enum class InputEnd : std::uint8_t { end_of_input, read_error, device_fault, keyboard_break };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t kind = in.byte();
  const std::uint8_t value = in.byte();
  const unsigned chunk_count = in.byte() % 16u;
  std::array<std::size_t, 16> chunk_sizes{};
  for (unsigned k = 0; k < chunk_count; ++k)
    chunk_sizes[k] = 1u + in.byte();
  const std::string_view text = in.rest();

  FakePlatform platform;
  mcpi::Runtime runtime{platform};
  mcpi::start_up(runtime);

  std::size_t offset = 0;
  for (unsigned k = 0; k < chunk_count && offset < text.size(); ++k) {
    const std::size_t n = std::min(chunk_sizes[k], text.size() - offset);
    platform.queue_input(text.substr(offset, n));
    offset += n;
  }
  if (offset < text.size()) platform.queue_input(text.substr(offset));

  const auto end = static_cast<InputEnd>(kind & 3u);
  std::uint16_t failure = 0;  // the number the model sees when a read past the text fails
  switch (end) {
    case InputEnd::end_of_input:
      break;
    case InputEnd::read_error:
      failure = static_cast<std::uint16_t>(1 + value);
      platform.queue_read_error(failure);
      break;
    case InputEnd::device_fault:
      failure = static_cast<std::uint16_t>(150 + value % 32);
      platform.queue_read_device_fault(value);
      break;
    case InputEnd::keyboard_break:
      failure = 1;  // only marks where the break comes; the process ends there
      platform.queue_read_break();
      break;
  }
  const bool pending = (kind & 4u) != 0;
  const auto pending_error = static_cast<std::uint16_t>(1 + value);
  if (pending) runtime.io_result = pending_error;

  std::int32_t got = 0;
  bool ended = false;
  std::uint8_t status = 0;
  try {
    got = mcpi::read_int32(runtime, runtime.standard_input);
    mcpi::end_read_line(runtime, runtime.standard_input);
  } catch (const ProcessEnded& e) {
    ended = true;
    status = e.status;
  }
  const mcpi::TextStream& stream = runtime.standard_input;
  check(stream.buffer_pos <= stream.buffer_end && stream.buffer_end <= mcpi::stream_buffer_size,
        "buffer positions stay inside the buffer");
  const std::size_t consumed = platform.delivered - (stream.buffer_end - stream.buffer_pos);

  if (pending) {
    check(!ended && got == 0 && runtime.io_result == pending_error,
          "a pending error gives 0 and stays");
    check(platform.reads == 0 && consumed == 0, "a pending error reads nothing");
    return 0;
  }

  const ModelOutcome want = mcpi::test::model_statement(text, failure);
  if (end == InputEnd::keyboard_break && want.read_past_end) {
    check(ended && status == 255, "a keyboard break in a read ends the process with 255");
    check(platform.raw.empty(), "a keyboard break writes no report");
    check(consumed == want.consumed, "consumed up to the break");
    return 0;
  }
  check(!ended, "the statement returns");
  check(got == want.value, "value agrees with the model");
  check(runtime.io_result == want.io_result, "io_result agrees with the model");
  check(consumed == want.consumed, "consumed count agrees with the model");
  return 0;
}
