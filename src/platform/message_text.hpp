// Message text: what the program says for itself (its help, its refusals, its errors) in the
// user's language and character set. The catalogue of translations is the program's (cli/);
// the platform says which languages the user reads, for a catalogue the program holds itself,
// and in what form a message can go out on a stream.
#pragma once

#include <array>
#include <cstdio>
#include <string_view>

namespace mcpi {

// The user's languages, most preferred first, in gettext's form: names such as "ru" or
// "ru_RU.UTF-8" separated by colons. Empty when the user reads the program's own English.
struct UserLanguages {
  std::array<char, 128> text{};
  std::string_view list() const { return text.data(); }
};

/*----------------------------------------------------------------------------------------------
| POSIX systems and a page: the locale of messages is LC_ALL, else LC_MESSAGES, else LANG, the
| first one set and not empty; when it is none, C or POSIX the list is empty, LANGUAGE and all;
| otherwise it is LANGUAGE when that is set and not empty, else that locale. This is the rule
| of gettext. Windows: the user's interface language ("ru_RU"). A list longer than the text's
| room is cut at its last whole name.
*----------------------------------------------------------------------------------------------*/
UserLanguages user_languages() noexcept;

// The form in which a message goes out on one stream. Messages are given in UTF-8.
// POSIX: the character set of the locale that the environment selects for LC_CTYPE, through
// iconv(3) (the process's own locale stays C). Windows: UTF-16 on a console, and the console's
// code page on a file or a pipe, as write_command_text writes it. A page: UTF-8.
class MessageText {
 public:
  explicit MessageText(std::FILE* stream) noexcept;
  ~MessageText();
  MessageText(const MessageText&) = delete;
  MessageText& operator=(const MessageText&) = delete;

  // Whether every character of `text` has its own form on the stream: no question mark or
  // near spelling stands in for any of them.
  bool shows(std::string_view text) noexcept;
  // Writes `text` after what the stream holds, in the stream's form (a character that has none
  // as '?', which a caller that asked `shows` never meets); whether all of it went out.
  bool write(std::string_view text) noexcept;

 private:
  std::FILE* stream_;
  // POSIX only: the iconv descriptor, when the set is not UTF-8; whether no conversion to the
  // set could be opened.
  [[maybe_unused]] void* conversion_ = nullptr;
  [[maybe_unused]] bool ascii_only_ = false;
};

}  // namespace mcpi
