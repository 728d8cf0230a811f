// The program's character set (CP866, Cyrillic): the character of every byte, and the Latin
// spelling of its letters.
//
// The program stores and writes its text as CP866 bytes. A terminal shows them correctly only
// after conversion to its own character set; files and pipes receive the bytes as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mcpi {

/*----------------------------------------------------------------------------------------------
| The Unicode code point of every CP866 byte. 0x00-0x7F are ASCII (control codes included, so
| CR, LF and the end-of-text byte keep their meaning); 0x80-0xAF and 0xE0-0xEF are the Cyrillic
| letters, 0xB0-0xDF the block and box-drawing characters, 0xF0-0xFF the remaining letters and
| signs, 0xFF being the no-break space.
*----------------------------------------------------------------------------------------------*/
inline constexpr std::array<char16_t, 256> cp866_to_unicode = [] {
  std::array<char16_t, 256> table{};
  for (std::size_t i = 0; i < 0x80; ++i)
    table[i] = static_cast<char16_t>(i);
  for (std::size_t i = 0; i < 0x30; ++i)
    table[0x80 + i] = static_cast<char16_t>(0x0410 + i);
  for (std::size_t i = 0; i < 0x10; ++i)
    table[0xE0 + i] = static_cast<char16_t>(0x0440 + i);
  constexpr std::array<char16_t, 48> graphics = {
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
  };
  std::size_t at = 0xB0;
  for (const char16_t c : graphics)
    table[at++] = c;
  constexpr std::array<char16_t, 16> signs = {
      0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8
  };
  at = 0xF0;
  for (const char16_t c : signs)
    table[at++] = c;
  return table;
}();

/*----------------------------------------------------------------------------------------------
| The Latin spelling of a CP866 letter, for a terminal whose character set has no Cyrillic:
| "Введите количество точек N=" reads "Vvedite kolichestvo tochek N=". One letter becomes one
| to four Latin letters (щ is "shch"), a capital letter a capitalised spelling; the hard and
| the soft sign become " and '. Empty for a byte that is no letter. The C library's
| transliteration turns Cyrillic into question marks, so the spelling is the program's own.
*----------------------------------------------------------------------------------------------*/
constexpr std::string_view latin_spelling(std::uint8_t byte) {
  constexpr std::array<std::string_view, 32> lower = {
      "a", "b", "v", "g", "d", "e",  "zh", "z",  "i",  "y",    "k",  "l", "m", "n", "o",  "p",
      "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "\"", "y", "'", "e", "yu", "ya"};
  constexpr std::array<std::string_view, 32> upper = {
      "A", "B", "V", "G", "D", "E",  "Zh", "Z",  "I",  "Y",    "K",  "L", "M", "N", "O",  "P",
      "R", "S", "T", "U", "F", "Kh", "Ts", "Ch", "Sh", "Shch", "\"", "Y", "'", "E", "Yu", "Ya"};
  constexpr std::array<std::string_view, 8> others = {"Yo", "yo", "Ye", "ye", "Yi", "yi", "U", "u"};
  const char16_t c = cp866_to_unicode[byte];
  if (c >= 0x0410 && c < 0x0430) return upper[c - 0x0410];
  if (c >= 0x0430 && c < 0x0450) return lower[c - 0x0430];
  if (byte >= 0xF0 && byte < 0xF8) return others[byte - 0xF0];
  return {};
}

}  // namespace mcpi
