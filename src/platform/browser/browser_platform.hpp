// BrowserPlatform: the program's operating system in a web page, compiled to WebAssembly.
//
// The page's console is the terminal. The platform reaches it through one JavaScript object,
// the host, given to the module as Module.mcpiHost (web/page.js implements it):
//
//   readLine(capacity)   a promise of the next typed line, at most `capacity` UTF-16 units of it,
//                        ending in "\r\n"; what does not fit is kept for the next call, which then
//                        does not wait. null when a keyboard break ended the wait.
//   write(text)          shows the text.
//   takeBreak()          whether a break came that no call has taken yet; clears it.
//   catchBreaks(on)      from now on Ctrl-C is a keyboard break (on) or is dropped (off).
//   clock()              the local time of day: [hours, minutes, seconds, hundredths].
//   diagnostic(text)     a line for the developer's console.
//   exit(status)         the program has ended with the status.
//
// - read: one typed line per read, ending in CR LF; its UTF-16 text reaches the program as CP866
//   bytes, one byte per unit, with '?' for a character CP866 lacks. Ctrl-Z is the byte 0x1A. The
//   program waits in the read without blocking the page: the WebAssembly stack is unwound to the
//   page's event loop and rewound when the line comes (the build's asynchronous calls).
// - write: the CP866 bytes are shown as Unicode. The page takes every byte, so a write is never
//   short and never fails, and standard output is a device: each statement appears at once.
// - time_of_day: the browser's local clock; hundredths are milliseconds / 10.
// - Keyboard break: Ctrl-C in the console, from take_notifications to give_back_notifications,
//   delivered as platform.hpp says. A break ends a pending read; declined, the read waits on.
//   Outside that span Ctrl-C is dropped.
// - Device fault: none; the page's console has no hardware to fail.
// - end_process: tells the page the status, then waits for ever, so that nothing after it runs
//   and the page keeps what the program wrote.
#pragma once

#include <cstdint>
#include <span>

#include "platform/platform.hpp"

namespace mcpi {

class BrowserPlatform final : public Platform {
 public:
  BrowserPlatform() noexcept = default;
  BrowserPlatform(const BrowserPlatform&) = delete;
  BrowserPlatform& operator=(const BrowserPlatform&) = delete;
  ~BrowserPlatform() = default;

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
  void deliver_keyboard_break_if_recorded();

  PlatformEvents* events_ = nullptr;
};

}  // namespace mcpi
