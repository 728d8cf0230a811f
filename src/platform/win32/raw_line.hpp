// RawLine: bytes written one at a time to a console, held until their line is complete, so that
// the console receives the line in one call and shows it at once instead of a character at a
// time. A line is complete when it ends in CR LF, or when it fills the capacity, which is no
// less than the run-time error report's length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/platform.hpp"
#include "platform/text_bytes.hpp"

namespace mcpi {

class RawLine {
 public:
  static constexpr std::size_t capacity = 64;
  static_assert(capacity >= report_length, "the report goes out whole, in one write");

  // Holds `byte` after the bytes held; whether the line is now complete and is to be written.
  // A complete line is taken before the next byte is held.
  constexpr bool hold(std::uint8_t byte) noexcept {
    bytes_[size_++] = byte;
    return size_ == capacity || (size_ >= 2 && bytes_[size_ - 2] == byte_cr && byte == byte_lf);
  }

  // The bytes held, which are no longer held afterwards. The span stays valid until the next
  // hold.
  constexpr std::span<const std::uint8_t> take() noexcept {
    const std::size_t size = size_;
    size_ = 0;
    return std::span<const std::uint8_t>(bytes_).first(size);
  }

 private:
  std::array<std::uint8_t, capacity> bytes_{};
  std::size_t size_ = 0;
};

}  // namespace mcpi
