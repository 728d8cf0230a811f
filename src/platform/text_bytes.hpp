// The bytes with a meaning of their own in the program's console text.
#pragma once

#include <cstdint>

namespace mcpi {

// Unscoped, so that each value compares with and converts to a text byte as it is.
enum TextByte : std::uint8_t {
  byte_cr = 0x0D,  // a line ends with CR LF; a typed line reaches the program so
  byte_lf = 0x0A,
  byte_end_of_text = 0x1A,  // ends the input: no read consumes it
  byte_space = 0x20,        // pads a field to its width
};

// This byte and those below it are blanks: they separate the tokens of the input.
inline constexpr std::uint8_t byte_blank_limit = byte_space;

}  // namespace mcpi
