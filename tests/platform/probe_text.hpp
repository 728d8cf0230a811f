// What the platform probes share: the text of their findings.
#pragma once

#include <array>
#include <cstddef>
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

// Byte i of a long write: printable ASCII other than '#' (the filler written before it) and
// four Cyrillic letters, in a cycle of 97 bytes, a prime, so that a byte sent twice or from the
// wrong place shows.
inline std::uint8_t pattern_byte(std::size_t i) {
  static constexpr std::array<std::uint8_t, 4> letters{0x80, 0xA0, 0xAF, 0xE0};
  const std::size_t k = i % 97;
  if (k < letters.size()) return letters[k];
  const auto c = static_cast<std::uint8_t>(0x21 + (k - letters.size()));  // 0x21 to 0x7D
  return c >= '#' ? static_cast<std::uint8_t>(c + 1) : c;
}

}  // namespace mcpi::test
