// FakePlatform: a scripted Platform for tests.
//
// Reads are answered from a queue, one step per read call; writes are accepted unless a call is
// scripted otherwise. A keyboard break inside a read or write calls on_keyboard_break of the
// events (the Runtime) that took the notifications; when they decline it, the call goes on as if
// no break had come (a read answers with the next step, a write accepts). A device fault makes
// the call fail with the number their on_device_fault gives, so the termination sequence runs
// nested inside the platform call as it does on the real platform. A break that ended a write is
// delivered by the next read, write or clock read before anything else. end_process throws
// ProcessEnded, which run_until_end catches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace mcpi::test {

struct ProcessEnded {  // thrown by end_process
  std::uint8_t status;
};

// How the platform answers one write call. keyboard_break comes before any byte goes out (a
// declined one lets the write accept everything); break_after_part comes once `value` bytes went
// out, which ends the write as interrupted and leaves the break to the next call. An error or a
// device fault comes after `written` bytes went out.
struct WriteStep {
  enum class Kind {
    accept,
    short_count,
    error,
    device_fault,
    keyboard_break,
    break_after_part
  } kind = Kind::accept;
  std::uint16_t value = 0;    // count for short_count and break_after_part, errno, fault code
  std::uint16_t written = 0;  // error and device_fault: the bytes accepted before the failure
};

class FakePlatform final : public Platform {
 public:
  FakePlatform() = default;
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;
  ~FakePlatform() = default;

  // Reads, answered in order, one step per read call; when the queue is empty every read gives
  // end of input.
  void queue_input(std::string_view bytes);  // one read delivers these bytes; if the read asks
                                             // for fewer, the rest stays queued as the next step
  void queue_inputs(const std::vector<std::string>& chunks);  // queue_input for each, in order
  void queue_end_of_input();                                  // one read that returns 0 bytes
  void queue_read_error(std::uint16_t error);
  void queue_read_device_fault(std::uint8_t code);  // calls on_device_fault, the read fails with it
  void queue_read_break();                          // calls on_keyboard_break inside the read

  // Writes: call k (0-based, counting every write call on any handle) answers as scripted;
  // others accept all.
  void script_write(std::size_t call, WriteStep step);

  bool output_is_device = false;  // is_device(1); is_device(0) answers true
  TimeOfDay clock{};
  bool break_in_time_of_day = false;  // time_of_day calls on_keyboard_break
  bool clock_forbidden = false;       // time_of_day fails the test

  // What reached the platform.
  std::vector<std::string> writes;  // the bytes offered by each write call
  std::string output;               // the bytes the platform accepted (all write calls)
  std::string raw;                  // bytes written with write_raw_byte
  std::string diagnostic;           // bytes written with write_diagnostic (standard error)
  // write_raw_byte call k (0-based) and every later one is refused; none when unset.
  std::optional<std::size_t> refuse_raw_from;
  std::size_t reads = 0;      // read calls made
  std::size_t delivered = 0;  // input bytes handed out by reads
  bool notifications_taken = false, notifications_given_back = false;
  std::optional<std::uint8_t> status;  // set by end_process

  // Everything standard output received, in order: the accepted bytes and the raw bytes. Valid
  // when raw bytes come only after the last write, as in the termination sequence.
  std::string console() const { return output + raw; }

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
  struct ReadStep {
    enum class Kind { bytes, end_of_input, error, device_fault, keyboard_break } kind;
    std::string bytes;
    std::uint16_t value = 0;
  };
  // The events whose handlers are in force, or nullptr.
  PlatformEvents* handlers_ = nullptr;
  void deliver_break();
  void deliver_held_break();
  TransferResult device_fault(std::uint16_t code);

  std::deque<ReadStep> read_steps_;
  std::map<std::size_t, WriteStep> write_script_;
  std::size_t write_calls_ = 0;
  std::size_t raw_calls_ = 0;
  bool break_held_ = false;  // a break that ended a write, for the next call to deliver
};

// Runs body, which must end the process; returns the status passed to end_process.
std::uint8_t run_until_end(const std::function<void()>& body);

}  // namespace mcpi::test
