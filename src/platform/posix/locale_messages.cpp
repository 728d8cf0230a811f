// Message text on POSIX systems: the user's languages by gettext's rule, and a message in the
// character set of the environment's LC_CTYPE through iconv(3).
#include "platform/message_text.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/environment_languages.hpp"
#include "platform/system.hpp"

namespace mcpi {

namespace {

// What iconv_open returns when it cannot convert, as POSIX defines it.
const iconv_t no_conversion = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

/*----------------------------------------------------------------------------------------------
| Converts `text` (UTF-8) through `cd` into pieces of a small buffer, each handed to `take`,
| from the initial shift state back to it. False as soon as a character does not convert, or
| converts only approximately (iconv counts it as irreversible), or `take` refuses a piece.
*----------------------------------------------------------------------------------------------*/
template <class Take>
bool convert_all(iconv_t cd, std::string_view text, Take take) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // iconv does not write through its input pointer; POSIX declares it without const.
  char* in = const_cast<char*>(text.data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  std::size_t in_left = text.size();
  std::array<char, 256> out;
  for (;;) {
    char* at = out.data();
    std::size_t out_left = out.size();
    const bool finishing = in_left == 0;
    errno = 0;
    const std::size_t result = finishing ? iconv(cd, nullptr, nullptr, &at, &out_left)
                                         : iconv(cd, &in, &in_left, &at, &out_left);
    const bool full = result == static_cast<std::size_t>(-1) && errno == E2BIG;
    if (result != 0 && !full) return false;
    if (!take(std::string_view(out.data(), out.size() - out_left))) return false;
    if (finishing && !full) return true;
  }
}

}  // namespace

UserLanguages user_languages() noexcept {
  return languages_from_environment();
}

/*----------------------------------------------------------------------------------------------
| The locale is loaded apart from the process's own, which stays C, and let go once iconv has
| the name of its character set. A set that is UTF-8 needs no conversion; one that iconv does
| not know shows ASCII alone.
*----------------------------------------------------------------------------------------------*/
MessageText::MessageText(std::FILE* stream) noexcept : stream_(stream) {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  const char* const codeset =
      locale != static_cast<locale_t>(nullptr) ? nl_langinfo_l(CODESET, locale) : "";
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    const iconv_t cd = iconv_open(codeset != nullptr ? codeset : "", "UTF-8");
    if (cd == no_conversion) {
      ascii_only_ = true;
    } else {
      conversion_ = cd;
    }
  }
  if (locale != static_cast<locale_t>(nullptr)) freelocale(locale);
}

MessageText::~MessageText() {
  if (conversion_ != nullptr) iconv_close(static_cast<iconv_t>(conversion_));
}

bool MessageText::shows(std::string_view text) noexcept {
  if (ascii_only_) return std::ranges::all_of(text, [](char c) { return (c & 0x80) == 0; });
  if (conversion_ == nullptr) return true;
  return convert_all(static_cast<iconv_t>(conversion_), text,
                     [](std::string_view) { return true; });
}

bool MessageText::write(std::string_view text) noexcept {
  if (conversion_ == nullptr) return write_command_text(stream_, text);
  return convert_all(static_cast<iconv_t>(conversion_), text,
                     [this](std::string_view piece) { return write_command_text(stream_, piece); });
}

}  // namespace mcpi
