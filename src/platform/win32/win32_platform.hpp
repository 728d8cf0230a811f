// Win32Platform: the program's operating system on Windows.
//
// Handles 0 and 1 are the process's standard input and output, as GetStdHandle gives them;
// error numbers are GetLastError values (win32_error.hpp says which are device faults).
//
// - is_device: a handle GetFileType calls FILE_TYPE_CHAR (a console, NUL, a serial port) is a
//   device; a disk file, a pipe, or a handle GetFileType cannot describe (none) is a file.
// - read: from a console, one ReadConsoleW: a typed line arrives ending in CR LF, as the console
//   gives it, and its UTF-16 text reaches the program as CP866 bytes, one byte per unit, with '?'
//   for a character CP866 lacks. Ctrl-Z is the byte 0x1A. Otherwise one ReadFile, bytes
//   unchanged; a pipe whose writer has gone (ERROR_BROKEN_PIPE) is the end of input.
// - write: to a console, the CP866 bytes are shown through WriteConsoleW as UTF-16, whatever the
//   console's code page; otherwise WriteFile, bytes unchanged. Either is repeated until every
//   byte is out; a failure, also after part of the text went out, gives the error, and a call
//   that takes nothing without failing ends the write short.
// - write_raw_byte and write_diagnostic: the same complete write to standard output or standard
//   error, without any break delivery. Raw bytes for a console are held until their line ends
//   in CR LF (raw_line.hpp), then written in one WriteConsoleW, so that the run-time error report
//   appears as one line; a refusal is then known at the line's last byte. Held bytes go out
//   before any other write to standard output and before the process ends. To a file or pipe,
//   each raw byte is its own WriteFile.
// - Keyboard break: Ctrl-C and Ctrl-Break, from take_notifications to give_back_notifications,
//   through SetConsoleCtrlHandler. The handler runs on a thread of its own; it records the break
//   and sets an event. A console read is made by a reader thread of the platform's own, while the
//   calling thread waits for either the read's end or that event, so a break ends the wait at
//   once, whether the console ends its read for it or not, and is delivered there as
//   platform.hpp says; declined, the wait goes on for the same read. A read from a pipe is made by
//   the same reader thread, so a break ends its wait at once too, as at the console. A read from a
//   file does not wait; the break is delivered when it returns. A write is not interrupted either;
//   a break that comes during it is delivered by the next call, since the bytes it wrote must not
//   be offered again. From give_back_notifications until the process ends, Ctrl-C and Ctrl-Break
//   are dropped. A process started with Ctrl-C ignored keeps ignoring it; Ctrl-Break still arrives.
// - Device fault: a Win32 device-fault number from a read or write calls on_device_fault with
//   its fault code, and the call fails with the number returned (ERROR_GEN_FAILURE: 162).
// - time_of_day: GetLocalTime; hundredths are milliseconds / 10.
// - end_process: ExitProcess with the status.
//
// One instance per process: the control handler has a single record to write into. Nothing is
// allocated after construction; the reader thread, for a console input, is started there.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "platform/platform.hpp"
#include "platform/win32/raw_line.hpp"

namespace mcpi {

class Win32Platform final : public Platform {
 public:
  // What one WriteFile to a file handle did: the bytes it took, and GetLastError when it failed
  // (0 when it did not).
  struct FileWrite {
    unsigned long taken = 0;
    unsigned long error = 0;
  };
  using FileWriter = FileWrite (*)(void* handle, std::span<const std::uint8_t> bytes);

  // Takes the standard handles and finds out which are consoles.
  Win32Platform() noexcept;
  // The same, with every WriteFile to a file, pipe or device made by `writer` instead: the
  // tests script with it what a handle takes and how it fails.
  explicit Win32Platform(FileWriter writer) noexcept;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;
  ~Win32Platform() = default;

  TransferResult read(Handle handle, std::span<std::uint8_t> destination) override;
  TransferResult write(Handle handle, std::span<const std::uint8_t> source) override;
  bool is_device(Handle handle) override;
  bool write_raw_byte(std::uint8_t byte) override;
  void write_diagnostic(std::span<const std::uint8_t> bytes) override;
  TimeOfDay time_of_day() override;
  void take_notifications(PlatformEvents& events) override;
  void give_back_notifications() override;
  [[noreturn]] void end_process(std::uint8_t status) override;

  // What the control handler writes: the break, and an event for a console read to wait on.
  struct BreakRecord {
    std::atomic<bool> recorded{false};
    void* arrived = nullptr;  // manual-reset event, set with `recorded`
  };

  // One read of a console or a pipe handed to the reader thread: asked by `requested`, answered
  // by `finished` (auto-reset events); the fields between are written by one side at a time.
  struct InputRead {
    void* input = nullptr;  // the standard input handle
    bool console = false;   // ReadConsoleW into `units`; otherwise ReadFile into `bytes`
    void* requested = nullptr;
    void* finished = nullptr;
    std::array<wchar_t, transfer_piece> units{};
    std::array<std::uint8_t, transfer_piece> bytes{};
    unsigned long asked = 0;
    unsigned long got = 0;
    unsigned long error = 0;  // GetLastError of a failed read, else 0
  };

 private:
  void deliver_keyboard_break_if_recorded();
  TransferResult failure(unsigned long error);
  TransferResult read_console(std::span<std::uint8_t> destination);
  bool wait_for_input_read();
  bool write_held_raw_bytes();
  void* handle_of(Handle handle) const;

  FileWriter file_writer_;
  PlatformEvents* events_ = nullptr;
  void* input_ = nullptr;  // the standard handles (HANDLE)
  void* output_ = nullptr;
  void* error_ = nullptr;
  bool input_is_console_ = false;
  bool output_is_console_ = false;
  bool error_is_console_ = false;
  BreakRecord break_{};
  InputRead input_read_{};  // its events are made only for a console or pipe input
  RawLine raw_line_{};      // raw bytes for the console, not yet written
};

}  // namespace mcpi
