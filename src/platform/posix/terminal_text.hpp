// TerminalText: the program's CP866 bytes as a POSIX terminal shows them, in the character set
// of the locale.
//
// Every byte's form is worked out once, at start, with iconv(3): the byte's character
// (cp866_to_unicode) is converted from UCS-4 to the character set. Writing then only looks the
// bytes up; nothing is allocated and iconv is not called again.
//
// Where the character set cannot show the Russian alphabet (one of its letters does not
// convert, as in ASCII under the C locale or in ISO-8859-1), every letter is written in its
// Latin spelling (latin_spelling), so that a text never mixes the two alphabets; a character
// set that iconv does not know is treated alike. Otherwise only a letter that does not convert
// (the Ukrainian ones in KOI8-R) is spelt. Any other byte that does not convert (a box-drawing
// character in a Latin character set) is shown as '?'.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace mcpi {

class TerminalText {
 public:
  // The most bytes one program byte becomes: three in UTF-8, four in a Latin spelling.
  static constexpr std::size_t max_form = 4;

  // One program byte as the terminal receives it.
  struct Form {
    std::array<std::uint8_t, max_form> bytes{};
    std::uint8_t length = 0;

    std::span<const std::uint8_t> view() const { return std::span(bytes).first(length); }
  };

  // No forms: for an output that is no terminal, which receives the bytes as they are.
  TerminalText() = default;
  // The forms for the character set `codeset`, named as nl_langinfo(CODESET) names it; none
  // (nullptr) or one that iconv does not know gives the Latin spelling.
  explicit TerminalText(const char* codeset) noexcept;

  // The forms for the character set of the locale that the environment selects for LC_CTYPE.
  static TerminalText for_environment() noexcept;

  const Form& operator[](std::uint8_t byte) const { return forms_[byte]; }
  // Whether the Cyrillic letters are shown as such, not in their Latin spelling.
  bool shows_cyrillic() const { return shows_cyrillic_; }

 private:
  std::array<Form, 256> forms_{};
  bool shows_cyrillic_ = false;
};

}  // namespace mcpi
