#include "platform/posix/terminal_text.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <string_view>

#include "platform/cp866.hpp"

namespace mcpi {

namespace {

using Form = TerminalText::Form;

// What iconv_open returns when it cannot convert, as POSIX defines it.
const iconv_t no_conversion = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

Form form_of(std::string_view text) {
  Form form;
  const std::size_t length = std::min(text.size(), TerminalText::max_form);
  // Over the whole array, not `length` bytes: with a variable count g++ 12 for 32-bit x86 warns
  // of a write past the array that cannot happen.
  for (std::size_t i = 0; i < form.bytes.size(); ++i)
    form.bytes[i] = i < length ? static_cast<std::uint8_t>(text[i]) : 0;
  form.length = static_cast<std::uint8_t>(length);
  return form;
}

/*----------------------------------------------------------------------------------------------
| Converts `character` with `cd` (from UCS-4, big-endian) into `form`, from the initial shift
| state back to it, so that every form stands alone. False when iconv refuses the character,
| converts it only approximately (a non-zero count of irreversible conversions), or gives more
| than max_form bytes.
*----------------------------------------------------------------------------------------------*/
bool convert(iconv_t cd, char16_t character, Form& form) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char ucs4[4] = {0, 0, static_cast<char>(character >> 8), static_cast<char>(character & 0xFF)};
  char* in = ucs4;
  std::size_t in_left = sizeof ucs4;
  char out[TerminalText::max_form];
  char* at = out;
  std::size_t out_left = sizeof out;
  if (iconv(cd, &in, &in_left, &at, &out_left) != 0 || in_left != 0) return false;
  if (iconv(cd, nullptr, nullptr, &at, &out_left) != 0) return false;
  form = form_of(std::string_view(out, sizeof out - out_left));
  return form.length > 0;
}

}  // namespace

TerminalText::TerminalText(const char* codeset) noexcept {
  std::array<Form, 256> converted{};
  std::array<bool, 256> converts{};
  const iconv_t cd = codeset != nullptr ? iconv_open(codeset, "UCS-4BE") : no_conversion;
  if (cd != no_conversion) {
    for (std::size_t byte = 0; byte < forms_.size(); ++byte)
      converts[byte] = convert(cd, cp866_to_unicode[byte], converted[byte]);
    iconv_close(cd);
  }
  // Decided by the Russian alphabet: the letters 0x80-0xAF and 0xE0-0xEF, Ё and ё. The
  // Ukrainian and Belarusian letters beside them are spelt one by one where they do not convert.
  shows_cyrillic_ = cd != no_conversion;
  for (std::size_t byte = 0x80; byte < 0xF2; ++byte) {
    if ((byte < 0xB0 || byte >= 0xE0) && !converts[byte]) shows_cyrillic_ = false;
  }
  for (std::size_t byte = 0; byte < forms_.size(); ++byte) {
    const std::string_view latin = latin_spelling(static_cast<std::uint8_t>(byte));
    if (converts[byte] && (shows_cyrillic_ || latin.empty())) {
      forms_[byte] = converted[byte];
    } else if (!latin.empty()) {
      forms_[byte] = form_of(latin);
    } else if (byte < 0x80) {
      const char ascii = static_cast<char>(byte);  // as it is
      forms_[byte] = form_of(std::string_view(&ascii, 1));
    } else {
      forms_[byte] = form_of("?");
    }
  }
}

/*----------------------------------------------------------------------------------------------
| The locale is loaded apart from the process's own (which stays C) and let go as soon as the
| name of its character set is copied, before iconv loads its conversion: the two are never
| resident together. A name too long for the copy is taken as a set iconv does not know.
*----------------------------------------------------------------------------------------------*/
TerminalText TerminalText::for_environment() noexcept {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return TerminalText(nullptr);
  std::array<char, 64> codeset{};
  const char* const given = nl_langinfo_l(CODESET, locale);
  const std::string_view name = given != nullptr ? given : "";
  const bool fits = given != nullptr && name.size() < codeset.size();
  if (fits) std::ranges::copy(name, codeset.begin());
  freelocale(locale);
  return TerminalText(fits ? codeset.data() : nullptr);
}

}  // namespace mcpi
