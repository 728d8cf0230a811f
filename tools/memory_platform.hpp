// MemoryPlatform: a platform over memory, for running the program's own stream and statement
// code on given bytes (mcpi-vectors does). Input comes from a byte string in reads of at most
// the size asked; output is collected. Ending the process throws MemoryPlatform::Ended for the
// caller to catch, so code that uses it is built with exceptions (mcpi-vectors is, in the
// WebAssembly build too).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace mcpi {

class MemoryPlatform final : public Platform {
 public:
  struct Ended {
    std::uint8_t status;
  };

  explicit MemoryPlatform(std::string_view input = {}) : input_(input) {}

  TransferResult read(Handle, std::span<std::uint8_t> destination) override {
    const std::size_t k = std::min(destination.size(), input_.size() - delivered_);
    std::copy_n(input_.begin() + static_cast<std::ptrdiff_t>(delivered_), k, destination.begin());
    delivered_ += k;
    return {static_cast<std::uint16_t>(k), 0};
  }
  TransferResult write(Handle, std::span<const std::uint8_t> source) override {
    output.append(source.begin(), source.end());
    return {static_cast<std::uint16_t>(source.size()), 0};
  }
  bool is_device(Handle) override { return true; }
  bool write_raw_byte(std::uint8_t byte) override {
    output.push_back(static_cast<char>(byte));
    return true;
  }
  void write_diagnostic(std::span<const std::uint8_t>) override {}
  TimeOfDay time_of_day() override { return {}; }
  void take_notifications(PlatformEvents&) override {}
  void give_back_notifications() override {}
  [[noreturn]] void end_process(std::uint8_t status) override { throw Ended{status}; }

  // Bytes handed out by reads so far.
  std::size_t delivered() const { return delivered_; }

  std::string output;

 private:
  std::string input_;
  std::size_t delivered_ = 0;
};

}  // namespace mcpi
