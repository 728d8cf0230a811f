// Shared pieces of the fuzz targets: a check that reports and aborts (so the fuzzer records the
// input and the replay main stops on it), and a reader that takes the fields of a fuzz input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace mcpi::fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// Takes fields from the front of the input; past its end every field reads as zero.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

  std::uint8_t byte() { return position_ < bytes_.size() ? bytes_[position_++] : 0; }
  // Little-endian fields; the low part is taken first.
  std::uint16_t u16() {
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
  }
  std::uint32_t u32() {
    const std::uint32_t low = u16();
    return low | static_cast<std::uint32_t>(u16()) << 16;
  }
  std::uint64_t u48() {
    const std::uint64_t low = u32();
    return low | static_cast<std::uint64_t>(u16()) << 32;
  }
  // The bytes not taken yet.
  std::string_view rest() {
    const auto* first = reinterpret_cast<const char*>(bytes_.data() + position_);
    const std::size_t left = bytes_.size() - position_;
    position_ = bytes_.size();
    return {first, left};
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace mcpi::fuzz
