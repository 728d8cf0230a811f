// Helpers shared by the Real6 tests: hexadecimal byte strings and outcome text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "real/real6.hpp"

namespace mcpi::test {

// "82 00 00 00 00 40" (bytes in storage order, spaces optional) to a Real6.
inline Real6 real_hex(std::string_view text) {
  std::array<std::uint8_t, 6> bytes{};
  std::size_t n = 0;
  int nibbles = 0;
  unsigned value = 0;
  for (char c : text) {
    if (c == ' ') continue;
    const unsigned digit =
        c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
    value = value * 16 + digit;
    if (++nibbles == 2) {
      bytes.at(n++) = static_cast<std::uint8_t>(value);
      nibbles = 0;
      value = 0;
    }
  }
  return Real6::from_bytes(bytes);
}

// Storage-order bytes as "82 00 00 00 00 40".
inline std::string hex(Real6 r) {
  std::string s;
  char part[4];
  for (std::uint8_t b : r.bytes()) {
    std::snprintf(part, sizeof part, "%02X", b);
    if (!s.empty()) s += ' ';
    s += part;
  }
  return s;
}

inline std::string hex(std::optional<Real6> r) {
  return r ? hex(*r) : std::string("overflow");
}

inline constexpr Real6 largest{0x7FFFFFFFFFFF};
inline constexpr Real6 smallest{0x000000000001};

}  // namespace mcpi::test
