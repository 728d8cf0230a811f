// The bytes with a meaning of their own in the program's console text: a line ends with CR LF
// (a typed line reaches the program so), 0x1A ends the input, and fields are padded with spaces.
#pragma once

#include <cstdint>

namespace mcpi {

inline constexpr std::uint8_t byte_lf = 0x0A;
inline constexpr std::uint8_t byte_cr = 0x0D;
inline constexpr std::uint8_t byte_end_of_text = 0x1A;
inline constexpr std::uint8_t byte_space = 0x20;

}  // namespace mcpi
