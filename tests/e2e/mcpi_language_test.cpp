// The built mcpi in the user's language: --help and a refusal under each locale and choice of
// language, on a pipe and on a terminal. The Russian that is expected is the catalogue's
// (po/ru.po) put in the place of the English answer's messages, then converted here by
// iconv(3) into the locale's character set: none of it comes from the program.
#include <iconv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "program_output.hpp"
#include "support/emulator.hpp"
#include "support/po_catalogue.hpp"

namespace mcpi::e2e {
namespace {

const std::string mcpi = MCPI_PROGRAM;
using I = Input::Kind;
using O = Output::Kind;
using test::on_terminal;

// `text` (UTF-8) in `charset`, or a note of what failed.
std::string in_charset(const std::string& text, const char* charset) {
  const iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string("<no iconv to ") + charset + ">";
  std::string converted(text.size() * 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out = converted.data();
  std::size_t out_left = converted.size();
  const std::size_t result = iconv(cd, &in, &in_left, &out, &out_left);
  iconv_close(cd);
  if (result != 0) return std::string("<not all of it converts to ") + charset + ">";
  converted.resize(converted.size() - out_left);
  return converted;
}

struct Language {
  const char* name;
  std::vector<std::string> environment;
  const char* charset;  // the set Russian comes in; null: English
};

void PrintTo(const Language& l, std::ostream* os) {
  *os << l.name;
}

std::vector<std::string> with_locales(std::vector<std::string> environment) {
#if MCPI_TEST_LOCALES_MADE
  environment.push_back("LOCPATH=" MCPI_TEST_LOCALES);
#endif
  environment.push_back("TERM=dumb");
  return environment;
}

// mcpi with `arguments` on pipes under exactly `environment`.
Result run_under(const std::vector<std::string>& environment,
                 const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/usr/bin/env", "-i"};
  argv.insert(argv.end(), environment.begin(), environment.end());
  for (const std::string& word : test::program_command(mcpi))
    argv.push_back(word);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run(argv, {I::held_open, ""}, {O::pipe, ""});
}

// What a terminal shows of mcpi with `arguments` under `environment`, once `expected` has
// appeared or the wait has ended.
std::string screen_of(const std::vector<std::string>& environment,
                      const std::vector<std::string>& arguments, const std::string& expected) {
  std::vector<std::string> argv = test::program_command(mcpi);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Terminal t(argv, environment);
  t.wait_for(expected);
  const Exit e = t.wait();
  EXPECT_TRUE(e.exited);
  return t.screen();
}

class McpiInTheUsersLanguage : public ::testing::TestWithParam<Language> {};

TEST_P(McpiInTheUsersLanguage, AnswersHelpAndRefusesInItsLanguageAndCharacterSet) {
  const Language& language = GetParam();
  const std::vector<std::string> english_environment = with_locales({"LC_ALL=C"});
  const std::string english_help = run_under(english_environment, {"--help"}).output;
  const std::string english_refusal = run_under(english_environment, {"--bad"}).error_output;
  ASSERT_TRUE(english_help.starts_with("Usage: mcpi")) << english_help;
  ASSERT_TRUE(english_refusal.starts_with("mcpi: unrecognized option '--bad'")) << english_refusal;

  std::string help = english_help;
  std::string refusal = english_refusal;
  if (language.charset != nullptr) {
    const std::vector<test::Translation> russian = test::read_po(MCPI_SOURCE_DIR "/po/ru.po");
    ASSERT_FALSE(russian.empty());
    help = in_charset(test::translated(english_help, russian), language.charset);
    refusal = in_charset(test::translated(english_refusal, russian, "--bad"), language.charset);
  }

  const std::vector<std::string> environment = with_locales(language.environment);
  const Result answered = run_under(environment, {"--help"});
  EXPECT_EQ(answered.exit.status, 0);
  EXPECT_EQ(answered.output, help);
  const Result refused = run_under(environment, {"--bad"});
  EXPECT_EQ(refused.exit.status, 2);
  EXPECT_EQ(refused.error_output, refusal);

  EXPECT_EQ(screen_of(environment, {"--help"}, on_terminal(help)), on_terminal(help));
  EXPECT_EQ(screen_of(environment, {"--bad"}, on_terminal(refusal)), on_terminal(refusal));
}

std::vector<Language> languages() {
  std::vector<Language> cases = {
      {"C", {"LC_ALL=C"}, nullptr},
      {"C_UTF_8", {"LANG=C.UTF-8"}, nullptr},
      // gettext reads LANGUAGE only where the locale is not C.
      {"C_with_LANGUAGE_ru", {"LANG=C", "LANGUAGE=ru"}, nullptr},
  };
#if MCPI_TEST_LOCALES_MADE
  // Compiled by the test set-up (LOCPATH); a cross build's emulated C library cannot load
  // them, so they run on the host's own build.
  cases.insert(
      cases.end(),
      {
          {"en_US_UTF_8", {"LANG=en_US.UTF-8"}, nullptr},
          {"ru_RU_UTF_8", {"LANG=ru_RU.UTF-8"}, "UTF-8"},
          {"ru_RU_KOI8_R", {"LC_ALL=ru_RU.KOI8-R", "LANG=C"}, "KOI8-R"},
          {"ru_RU_CP1251", {"LC_MESSAGES=ru_RU.CP1251", "LC_CTYPE=ru_RU.CP1251"}, "CP1251"},
          // A set without Cyrillic: English, never question marks.
          {"LANGUAGE_ru_in_ISO_8859_1", {"LANG=en_US.ISO-8859-1", "LANGUAGE=ru"}, nullptr},
          {"LANGUAGE_ru_en_in_en_US_UTF_8", {"LANG=en_US.UTF-8", "LANGUAGE=ru:en"}, "UTF-8"},
      });
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Locales, McpiInTheUsersLanguage, ::testing::ValuesIn(languages()),
                         [](const auto& info) { return std::string(info.param.name); });

// The Russian help keeps to 80 columns, as the English one does: each character of it takes
// one column.
TEST(McpiHelpInRussian, FitsEightyColumns) {
#if !MCPI_TEST_LOCALES_MADE
  GTEST_SKIP() << "needs the test locales";
#endif
  const Result r = run_under(with_locales({"LANG=ru_RU.UTF-8"}), {"--help"});
  ASSERT_EQ(r.exit.status, 0);
  ASSERT_TRUE(r.output.starts_with("Запуск:")) << r.output;
  std::size_t columns = 0;
  for (const char c : r.output) {
    if (c == '\n') {
      columns = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      EXPECT_LE(++columns, 80u) << r.output;
    }
  }
}

// The search's progress line and summary on a terminal in Russian: the words are the
// catalogue's, and the blanks that erase the line cover it character for character, not byte
// for byte (each Cyrillic letter is two bytes in UTF-8).
TEST(McpiSearchInRussian, ErasesItsProgressLineAndSumsUpInTheCataloguesWords) {
#if !MCPI_TEST_LOCALES_MADE
  GTEST_SKIP() << "needs the test locales";
#endif
  const std::vector<test::Translation> russian = test::read_po(MCPI_SOURCE_DIR "/po/ru.po");
  const std::string label = test::translated("searching the day ", russian);
  const std::string matches =
      test::translated("matches: %lld of the day's %d times (%.5f %%), in %.1f s\n", russian);
  ASSERT_NE(label, "searching the day ");
  const std::string summary_start = matches.substr(0, matches.find('%'));
  std::vector<std::string> argv = test::program_command(mcpi);
  // No run of 100 points gives 4: no match comes between the lines.
  argv.insert(argv.end(), {"-n", "100", "--find-clock=4.00000000000", "--jobs=2"});
  Terminal t(argv, with_locales({"LANG=ru_RU.UTF-8"}));
  ASSERT_TRUE(t.wait_for(" с\r\n", std::chrono::seconds(60))) << t.screen();
  t.wait();
  const std::string& screen = t.screen();
  std::size_t widest = 0;
  std::size_t blanks = 0;
  for (std::size_t at = 0; at < screen.size();) {
    const std::size_t end = std::min(screen.find('\r', at + 1), screen.size());
    const std::string piece = screen.substr(at + 1, end - at - 1);
    if (piece.starts_with(label)) {
      std::size_t characters = 0;
      for (const char c : piece)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
      widest = std::max(widest, characters);
    } else if (!piece.empty() && piece.find_first_not_of(' ') == std::string::npos) {
      blanks = piece.size();
    }
    at = end;
  }
  EXPECT_GT(widest, label.size() / 2) << screen;
  EXPECT_EQ(blanks, widest) << screen;
  EXPECT_NE(screen.find("\r" + summary_start), std::string::npos) << screen;
}

}  // namespace
}  // namespace mcpi::e2e
