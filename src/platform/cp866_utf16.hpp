// Typed text from a console that speaks UTF-16, turned into the program's CP866 bytes.
//
// The other direction is cp866_to_unicode itself: every CP866 byte is one UTF-16 unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/cp866.hpp"

namespace mcpi {

// The byte that stands for a typed character CP866 has no place for.
inline constexpr std::uint8_t cp866_replacement = 0x3F;  // '?'

/*----------------------------------------------------------------------------------------------
| The CP866 byte of UTF-16 unit `unit`, or cp866_replacement when CP866 has no such character.
| ASCII, control codes included, maps to itself. A character outside the basic plane arrives as
| two surrogate units, and each of them becomes a replacement byte: the count of bytes stays the
| count of units, so a read of k units always gives k bytes and never looks like end of input.
*----------------------------------------------------------------------------------------------*/
constexpr std::uint8_t cp866_from_utf16(char16_t unit) {
  if (unit < 0x80) return static_cast<std::uint8_t>(unit);
  for (std::size_t byte = 0x80; byte < cp866_to_unicode.size(); ++byte) {
    if (cp866_to_unicode[byte] == unit) return static_cast<std::uint8_t>(byte);
  }
  return cp866_replacement;
}

// Converts units to bytes one for one; `bytes` holds at least units.size() bytes.
constexpr void utf16_to_cp866(std::span<const char16_t> units, std::span<std::uint8_t> bytes) {
  for (std::size_t i = 0; i < units.size(); ++i)
    bytes[i] = cp866_from_utf16(units[i]);
}

}  // namespace mcpi
