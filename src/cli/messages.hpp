// The program's own messages in the user's language: its help, its version's notice, its
// refusals and its errors. The dialogue says nothing through here: its bytes are the same in
// every language.
//
// A message is marked in the source as N_("English text"); xgettext collects the marks into
// po/mcpi.pot, and po/<language>.po holds a language's translations. Where the C library has
// gettext (glibc), the catalogue is the installed share/locale/<language>/LC_MESSAGES/mcpi.mo
// and gettext chooses it by LANGUAGE, LC_ALL, LC_MESSAGES and LANG; elsewhere (Windows, a
// page, other C libraries) the same catalogues are built into the program and chosen from the
// languages the platform names (platform/message_text.hpp). Either way a translation goes out
// only where the stream's character set shows every character of it; otherwise the English.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "cli/catalogue.hpp"

namespace mcpi {

// Marks a message for the catalogue; the text itself.
constexpr const char* N_(const char* english) {
  return english;
}

class Messages {
 public:
  // Reads the user's language from the environment (or the system). Builds nothing the
  // dialogue needs: made only where a message is written.
  Messages() noexcept;
  ~Messages();
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  // The translation of `english` in UTF-8; `english` itself when there is none.
  std::string_view translate(const char* english) const noexcept;

  // Writes the message `english` to `stream`, as its translation where the stream shows every
  // character of that, else as it is. Each "%s" in it stands for `argument`, which
  // `write_argument` writes as it is given (the bytes of a command line), and each "%d" for
  // `number` in decimal. Whether the message's own text all went out.
  using ArgumentWriter = void (*)(std::FILE*, std::string_view);
  bool say(std::FILE* stream, const char* english, std::string_view argument = {},
           ArgumentWriter write_argument = nullptr, std::int64_t number = 0) const noexcept;
  // The same with the C library's text for the error number `error` in place of "%s", in the
  // user's language where the C library has one and the stream shows it.
  bool say_error(std::FILE* stream, const char* english, int error) const noexcept;
  // A line of the program's own about a failure: "mcpi: ", the message as say_error writes it,
  // and a line end. A line that `stream` refuses is not reported further: the status says it.
  void report_error(std::FILE* stream, const char* english, int error) const noexcept;

 private:
  // glibc: the locale of messages that the user asks for; elsewhere: the built-in catalogue
  // of the user's language.
  [[maybe_unused]] void* locale_ = nullptr;
  [[maybe_unused]] Catalogue catalogue_{{}};
};

}  // namespace mcpi
