// What the platform probes share: the text of their findings.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace mcpi::test {

// The bytes as two-digit lower-case hexadecimal numbers, separated by spaces.
inline std::string hex(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) {
    std::array<char, 4> digits{};
    std::snprintf(digits.data(), digits.size(), "%02x", b);
    if (!text.empty()) text += ' ';
    text += digits.data();
  }
  return text;
}

}  // namespace mcpi::test
