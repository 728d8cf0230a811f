// TerminalText: the form of every program byte in a character set, built with iconv. The
// expected bytes are written out from each set's code table.
#include "platform/posix/terminal_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/expected_prompt.hpp"

namespace mcpi {
namespace {

std::string shown(const TerminalText& text, const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto form = text[static_cast<std::uint8_t>(c)].view();
    out.append(form.begin(), form.end());
  }
  return out;
}

struct Case {
  const char* codeset;  // nullptr: none known
  bool shows_cyrillic;
  std::string prompt;
  std::string yo;              // CP866 0xF0, Ё
  std::string box;             // CP866 0xC4, a horizontal box-drawing line
  std::string no_break_space;  // CP866 0xFF
  std::string ye;              // CP866 0xF2, Є, which KOI8-R lacks
};

using test::prompt_cp1251;
using test::prompt_iso_8859_5;
using test::prompt_koi8_r;
using test::prompt_latin;
using test::prompt_utf8;

TEST(TerminalText, FormsOfThePromptAndOfBytesSomeSetsLack) {
  std::vector<Case> cases = {
      {"UTF-8", true, prompt_utf8, "\xD0\x81", "\xE2\x94\x80", "\xC2\xA0", "\xD0\x84"},
      {"ANSI_X3.4-1968", false, prompt_latin, "Yo", "?", "?", "Ye"},
      {"NO-SUCH-CHARACTER-SET", false, prompt_latin, "Yo", "?", "?", "Ye"},
      {nullptr, false, prompt_latin, "Yo", "?", "?", "Ye"},
  };
#if MCPI_HOST_CHARSETS
  // These need the C library's character-set modules, which an emulated target lacks.
  cases.insert(cases.end(),
               {
                   {"KOI8-R", true, prompt_koi8_r, "\xB3", "\x80", "\x9A", "Ye"},
                   {"CP1251", true, prompt_cp1251, "\xA8", "?", "\xA0", "\xAA"},
                   {"ISO-8859-5", true, prompt_iso_8859_5, "\xA1", "?", "\xA0", "\xA4"},
                   // Latin letters only: the Cyrillic ones are spelt, the no-break space converts.
                   {"ISO-8859-1", false, prompt_latin, "Yo", "?", "\xA0", "Ye"},
               });
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset != nullptr ? c.codeset : "none");
    const TerminalText text(c.codeset);
    EXPECT_EQ(text.shows_cyrillic(), c.shows_cyrillic);
    EXPECT_EQ(shown(text, test::prompt_cp866), c.prompt);
    EXPECT_EQ(shown(text, "\xF0"), c.yo);
    EXPECT_EQ(shown(text, "\xC4"), c.box);
    EXPECT_EQ(shown(text, "\xFF"), c.no_break_space);
    EXPECT_EQ(shown(text, "\xF2"), c.ye);
    // ASCII, the line end and the end-of-text byte included, stays as it is.
    for (int byte = 0; byte < 0x80; ++byte)
      EXPECT_EQ(shown(text, std::string(1, static_cast<char>(byte))),
                std::string(1, static_cast<char>(byte)))
          << byte;
  }
}

// Where a character set lacks any Russian letter, every letter is spelt, those it has too, so
// that no text mixes the alphabets: ASCII has none of them; KOI-8 and ISO_5427 have all but Ъ,
// Ё and ё.
TEST(TerminalText, LatinSpellingOfTheWholeAlphabet) {
  // а to п are 0xA0-0xAF, р to я 0xE0-0xEF; А to Я 0x80-0x9F.
  std::string lower;
  std::string upper;
  for (int byte = 0xA0; byte < 0xB0; ++byte)
    lower.push_back(static_cast<char>(byte));
  for (int byte = 0xE0; byte < 0xF0; ++byte)
    lower.push_back(static_cast<char>(byte));
  for (int byte = 0x80; byte < 0xA0; ++byte)
    upper.push_back(static_cast<char>(byte));
  std::vector<const char*> codesets = {"ANSI_X3.4-1968"};
#if MCPI_HOST_CHARSETS
  codesets.insert(codesets.end(), {"KOI-8", "ISO_5427"});
#endif
  for (const char* codeset : codesets) {
    SCOPED_TRACE(codeset);
    const TerminalText text(codeset);
    EXPECT_FALSE(text.shows_cyrillic());
    EXPECT_EQ(shown(text, lower), "abvgdezhziyklmnoprstufkhtschshshch\"y'eyuya");
    EXPECT_EQ(shown(text, upper), "ABVGDEZhZIYKLMNOPRSTUFKhTsChShShch\"Y'EYuYa");
    EXPECT_EQ(shown(text, "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7"), "YoyoYeyeYiyiUu");
  }
}

}  // namespace
}  // namespace mcpi
