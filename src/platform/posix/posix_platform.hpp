// PosixPlatform: the program's operating system on a POSIX system.
//
// Handles 0 and 1 are the process's standard input and output; error numbers are errno values.
//
// - is_device: a character special file (a terminal, /dev/null, /dev/full) is a device; a regular
//   file, a pipe, a socket, or a handle fstat cannot describe is a file.
// - Waiting: a read waits in read(2) itself, a write in poll(2) and then in write(2), on
//   standard input and output as they are: nothing is opened anew, and the open file that they
//   share with other processes keeps its flags.
// - read: one read(2). From a terminal a typed line arrives ending in LF and is presented ending
//   in CR LF; one that arrives ending in CR LF (a raw terminal) or CR stays as it is. A byte
//   that no longer fits the caller's buffer is kept for the next read, so one read still gives
//   at most one typed line. Other input passes unchanged. Ctrl-D on a terminal gives 0 bytes,
//   the end of input.
// - write: write(2) until every byte is out, waiting for the descriptor between attempts, as a
//   terminal or a pipe with little room takes part of a write at a time. A failure, also after
//   some bytes went out, gives its error; a write(2) that takes no byte and reports no error ends
//   the call as a short write. When standard output is a terminal, the program's CP866 bytes are
//   shown in the locale's character set (TerminalText), and the count is in program bytes; a
//   break in the middle of a character's form leaves that character out of the count, and the
//   next write, which starts with it, leaves out the part of it already shown. A file or a pipe
//   receives the bytes as they are.
// - write_raw_byte and write_diagnostic: the same complete write to standard output or standard
//   error, without any break delivery, and without SIGPIPE or SIGXFSZ ending the process.
// - Keyboard break: SIGINT, from take_notifications to give_back_notifications, delivered as
//   platform.hpp says. SIGINT is let through only during the program's read(2), write(2) and
//   poll(2) calls, and its handler ends the input (record_keyboard_break and breakable in
//   posix_platform.cpp say how); docs/ending.md gives what a user sees. A process started
//   with SIGINT ignored keeps ignoring it.
// - Writing to a pipe whose reader is gone fails with EPIPE, and writing past the file size
//   limit with EFBIG, instead of ending the process.
// - Device fault: EIO from read or write calls on_device_fault with fault code 12 ("general
//   failure"), and the call fails with the number returned: 150 + 12 = 162.
// - time_of_day: the local time of the real-time clock.
// - end_process: _exit with the status; nothing is flushed behind the program's back.
//
// Only POSIX.1-2008 interfaces are used. One instance per process: the SIGINT handler has a
// single record to write into. Nothing is allocated after construction.
#pragma once

#include <signal.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/platform.hpp"
#include "platform/posix/terminal_text.hpp"

namespace mcpi {

inline constexpr std::uint8_t posix_device_fault_code = 12;

class PosixPlatform final : public Platform {
 public:
  // Finds out whether standard input and output are terminals, on a terminal works out how it
  // shows each program byte, and loads the time-zone rules.
  PosixPlatform() noexcept;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;
  ~PosixPlatform();

  TransferResult read(Handle handle, std::span<std::uint8_t> destination) override;
  TransferResult write(Handle handle, std::span<const std::uint8_t> source) override;
  bool is_device(Handle handle) override;
  bool write_raw_byte(std::uint8_t byte) override;
  void write_diagnostic(std::span<const std::uint8_t> bytes) override;
  TimeOfDay time_of_day() override;
  void take_notifications(PlatformEvents& events) override;
  void give_back_notifications() override;
  [[noreturn]] void end_process(std::uint8_t status) override;

 private:
  // What a call does with a keyboard break: nothing (the report's writes, after the
  // notifications are given back), deliver it (a read, a write before any of its bytes went
  // out), or end the write and leave the break to the next call (once part of it went out).
  enum class Breaks : std::uint8_t { held, delivered, end_wait };
  struct Written {
    std::size_t count = 0;
    int error = 0;             // errno of the attempt that failed; 0 when none failed
    bool interrupted = false;  // a break ended the write after `count` bytes
  };

  int descriptor_of(Handle handle) const;
  template <class Call>
  auto breakable(Call call, Breaks breaks = Breaks::delivered);
  bool break_waiting();
  void deliver_keyboard_break_if_recorded();
  void await_ready(int fd, short events, Breaks breaks);
  Written write_all(int fd, std::span<const std::uint8_t> bytes, Breaks breaks);
  bool write_unsignalled(int fd, std::span<const std::uint8_t> bytes);
  TransferResult failure(int error_number);
  TransferResult take_carried(std::span<std::uint8_t> destination);
  std::uint16_t present_line_ends(std::span<std::uint8_t> destination, std::size_t raw_count);
  TransferResult write_shown(std::span<const std::uint8_t> source);

  PlatformEvents* events_ = nullptr;
  // The descriptor that reads use: the program's own on standard input's open file, which the
  // SIGINT handler may replace by input_at_end_; descriptor 0 when standard input is closed.
  int input_fd_ = 0;
  int input_at_end_ = -1;  // a pipe's read end with no writer; -1: none
  bool input_is_terminal_ = false;
  bool output_is_terminal_ = false;
  // The forms of the program's bytes on the terminal; none for a file or a pipe.
  TerminalText terminal_text_;
  bool catches_interrupt_ = false;
  sigset_t wait_mask_{};  // the thread's mask with SIGINT let through, for the calls
  sigset_t held_mask_{};  // the thread's mask with SIGINT blocked, between them
  struct sigaction previous_interrupt_ {};
  struct sigaction previous_broken_pipe_ {};
  struct sigaction previous_file_size_ {};
  // Bytes of a terminal line that did not fit the previous read.
  std::array<std::uint8_t, transfer_piece> carried_{};
  std::uint16_t carried_count_ = 0;
  // Whether the last byte a terminal gave was a CR, so that an LF first in the next read is
  // its line end's.
  bool raw_ended_in_cr_ = false;
  // Bytes of the form of the next write's first character that an interrupted write showed.
  std::uint8_t shown_ = 0;
};

}  // namespace mcpi
