// A platform for the sampler's tests: a fixed clock and a keyboard break that arrives after a
// given number of polls. Nothing else of it is used.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "runtime/platform.hpp"

namespace mcpi::testing {

class SamplerTestPlatform final : public Platform {
 public:
  TimeOfDay clock{};
  long break_after_polls = -1;  // -1: never
  mutable std::atomic<long> polls{0};

  TransferResult read(Handle, std::span<std::uint8_t>) override { std::abort(); }
  TransferResult write(Handle, std::span<const std::uint8_t>) override { std::abort(); }
  bool is_device(Handle) override { return true; }
  void write_raw_byte(std::uint8_t) override { std::abort(); }
  TimeOfDay time_of_day() override { return clock; }
  void take_notifications(Runtime&) override {}
  void give_back_notifications() override {}
  bool keyboard_break_pending() const override {
    const long poll = polls.fetch_add(1) + 1;
    return break_after_polls >= 0 && poll > break_after_polls;
  }
  void deliver_pending_break() override { std::abort(); }
  [[noreturn]] void end_process(std::uint8_t) override { std::abort(); }
};

}  // namespace mcpi::testing
