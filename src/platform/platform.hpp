// Platform: what the program asks of its operating system.
//
// The streams and the run-time talk to the operating system only through this interface. The
// program runs on PosixPlatform, Win32Platform or, in a web page, BrowserPlatform; mcpi-vectors
// runs statements on MemoryPlatform, and tests on a scripted fake of the same interface.
// A keyboard break or a device fault is delivered from inside read or write: the platform
// calls on_keyboard_break (returns only when the program declines the break; the call then goes
// on as if none had come) or on_device_fault (gives the call's error number) of the
// PlatformEvents it was handed by take_notifications.
// A write delivers a break only before the first of its bytes goes out, so that the caller's
// bytes that did not go out are still the caller's to write. A break that comes once part of
// them went out ends the write at once, with that count and `interrupted`; the next call
// delivers it before it moves any byte. A break that comes while no call is under way waits
// for the next call. Each system's header says how it does so; docs/ending.md gives what a user
// sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "platform/platform_events.hpp"

namespace mcpi {

using Handle = std::uint16_t;
inline constexpr Handle handle_input = 0;
inline constexpr Handle handle_output = 1;

// A platform call's outcome: error 0 means success with count bytes moved;
// a nonzero error is the platform's error number and count is then 0.
struct TransferResult {
  std::uint16_t count = 0;
  std::uint16_t error = 0;
  // A write that a keyboard break ended after `count` bytes (fewer than asked); the rest did
  // not go out, and the break waits for the next call.
  bool interrupted = false;
};

// The most bytes one read or write moves: as many as TransferResult's count holds.
inline constexpr std::size_t max_transfer =
    std::numeric_limits<decltype(TransferResult::count)>::max();
// The bytes a platform takes at a time where it carries or converts them: a terminal read asks
// the system for no more, and text converted for a terminal or a console goes a piece of this
// many program bytes at a time, in a buffer on the stack. It is the size of the program's
// stream buffers, so a terminal read gives the streams whole reads of a line.
inline constexpr std::size_t transfer_piece = 128;

// The length of the run-time error report, "Runtime error nnn at ssss:oooo." CR LF, the one
// text that goes out through write_raw_byte, byte by byte.
inline constexpr std::size_t report_length = 33;

struct TimeOfDay {
  std::uint8_t hours = 0;       // 0-23
  std::uint8_t minutes = 0;     // 0-59
  std::uint8_t seconds = 0;     // 0-59
  std::uint8_t hundredths = 0;  // 0-99
};

class Platform {
 public:
  // Reads up to destination.size() bytes; count 0 means end of input.
  virtual TransferResult read(Handle handle, std::span<std::uint8_t> destination) = 0;
  // Writes the bytes; the count written may be smaller than asked. A write that fails after
  // part of the bytes went out fails with its error.
  virtual TransferResult write(Handle handle, std::span<const std::uint8_t> source) = 0;
  // Whether the handle is a character device (terminal, printer, null device) and not a file.
  virtual bool is_device(Handle handle) = 0;
  // One byte to standard output, unbuffered; whether it was written.
  virtual bool write_raw_byte(std::uint8_t byte) = 0;
  // The bytes to standard error, unbuffered; for a report that standard output refused. Its
  // outcome is not reported.
  virtual void write_diagnostic(std::span<const std::uint8_t> bytes) = 0;
  virtual TimeOfDay time_of_day() = 0;
  // From now on a keyboard break calls events.on_keyboard_break() and a device fault during a
  // read or write calls events.on_device_fault(code).
  virtual void take_notifications(PlatformEvents& events) = 0;
  // Restores the handling that was in force before take_notifications.
  virtual void give_back_notifications() = 0;
  // Ends the process with the status. Never returns.
  [[noreturn]] virtual void end_process(std::uint8_t status) = 0;

 protected:
  Platform() = default;
  Platform(const Platform&) = default;
  Platform& operator=(const Platform&) = default;
  ~Platform() = default;
};

}  // namespace mcpi
