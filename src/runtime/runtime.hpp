// The run-time context: the state that decides how the program ends, the pending I/O error,
// the two standard streams and the platform in use.
//
// The program has one static instance; each test builds its own over a fake platform.
// Every way out of the program passes through one termination sequence: halt (normal end),
// run_error (a run-time error, with its report), Runtime::on_keyboard_break (status 255).
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "runtime/location.hpp"
#include "runtime/text_stream.hpp"

namespace mcpi {

// Run-time error numbers raised by the run-time itself and the real arithmetic.
inline constexpr std::uint16_t error_short_file_write = 101;
inline constexpr std::uint16_t error_stream_not_initialised = 102;
inline constexpr std::uint16_t error_stream_not_open = 103;
inline constexpr std::uint16_t error_not_open_for_input = 104;
inline constexpr std::uint16_t error_not_open_for_output = 105;
inline constexpr std::uint16_t error_invalid_number = 106;
inline constexpr std::uint16_t error_device_fault_base = 150;
inline constexpr std::uint16_t error_division_by_zero = 200;
inline constexpr std::uint16_t error_overflow = 205;
inline constexpr std::uint16_t exit_keyboard_break = 255;

// The platform's notifications arrive here: a keyboard break ends the program with status 255
// and no report (and is declined once it is ending so); a device fault makes the call fail with 150
// + the fault code mod 32.
class Runtime final : public PlatformEvents {
 public:
  explicit Runtime(Platform& platform) noexcept : platform(&platform) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime() = default;

  void on_keyboard_break() override;
  std::uint16_t on_device_fault(std::uint8_t fault_code) override;

  Platform* platform;
  std::uint16_t io_result = 0;
  std::uint16_t exit_code = 0;
  ErrorLocation error_location{};
  TextStream standard_input{};
  TextStream standard_output{};
};

// Takes over the platform's notifications, then opens the standard streams.
void start_up(Runtime& runtime);
// Initialises and opens standard_input for input, then standard_output for output.
void open_standard_streams(Runtime& runtime);

[[noreturn]] void halt(Runtime& runtime, std::uint16_t code);
[[noreturn]] void run_error(Runtime& runtime, std::uint16_t number, Location site);
// Stops the program with io_result when it is non-zero; leaves io_result as it is.
void check_io(Runtime& runtime, Location site);

}  // namespace mcpi
