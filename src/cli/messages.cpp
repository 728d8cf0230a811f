#include "cli/messages.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "platform/message_text.hpp"
#include "platform/system.hpp"

#if MCPI_SYSTEM_GETTEXT
#include <libintl.h>
#include <locale.h>
#include <unistd.h>
#endif

namespace mcpi {

namespace {

#if MCPI_SYSTEM_GETTEXT
constexpr const char* text_domain = "mcpi";

/*----------------------------------------------------------------------------------------------
| The catalogues lie beside the program as they are installed: MCPI_LOCALE_FROM_PROGRAM is the
| way from the program's folder to share/locale ("../share/locale"), so that a package, a
| plain installation under any prefix and the build tree each find their own. Where the
| program's path cannot be read, the installed folder MCPI_LOCALE_DIR. Beyond the buffer's
| room, the installed folder too.
*----------------------------------------------------------------------------------------------*/
void bind_catalogues() {
  std::array<char, 4096> path{};
  const std::string_view way = MCPI_LOCALE_FROM_PROGRAM;
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  const char* folder = MCPI_LOCALE_DIR;
  if (length > 0 && static_cast<std::size_t>(length) + way.size() + 1 < path.size()) {
    std::string_view program(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash != std::string_view::npos) {
      std::memcpy(path.data() + slash + 1, way.data(), way.size());
      path[slash + 1 + way.size()] = '\0';
      folder = path.data();
    }
  }
  bindtextdomain(text_domain, folder);
  bind_textdomain_codeset(text_domain, "UTF-8");
  // The C library's own messages (strerror's) in UTF-8 too, so that they convert as ours do.
  bind_textdomain_codeset("libc", "UTF-8");
}

// `english` in the domain `domain` through the user's locale of messages.
const char* look_up(void* locale, const char* domain, const char* english) {
  if (locale == nullptr) return english;
  const locale_t previous = uselocale(static_cast<locale_t>(locale));
  const char* const translated = dgettext(domain, english);
  uselocale(previous);
  return translated;
}
#else
// The built-in catalogue of the first language of the user's list that has one; none when an
// English name, C or POSIX comes first. A name is tried whole, without its character set and
// modifier ("pt_BR.UTF-8@x" as "pt_BR"), then as its language alone ("pt").
std::span<const std::uint8_t> chosen_catalogue() {
  const UserLanguages languages = user_languages();
  std::string_view list = languages.list();
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    std::string_view name = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (name == "C" || name == "POSIX") break;
    name = name.substr(0, name.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find('_'));
    if (language == "en") break;
    for (const std::string_view wanted : {name, language}) {
      for (const BuiltInCatalogue& catalogue : built_in_catalogues())
        if (catalogue.language == wanted) return catalogue.image;
    }
  }
  return {};
}
#endif

// Writes `text` to `form`, with `write_argument` in place of each "%s" and `number` of each
// "%d"; whether the text went out.
template <class WriteArgument>
bool write_around(MessageText& form, std::string_view text, WriteArgument write_argument,
                  std::int64_t number = 0) {
  bool written = true;
  for (std::size_t mark = text.find('%'); mark != std::string_view::npos; mark = text.find('%')) {
    written = form.write(text.substr(0, mark)) && written;
    const char kind = mark + 1 < text.size() ? text[mark + 1] : '%';
    if (kind == 's') {
      write_argument();
    } else if (kind == 'd') {
      std::array<char, 24> digits{};
      const auto end = std::to_chars(digits.begin(), digits.end(), number).ptr;
      written = form.write(std::string_view(digits.data(),
                                            static_cast<std::size_t>(end - digits.begin()))) &&
                written;
    } else {
      written = form.write(text.substr(mark, 2)) && written;
    }
    text.remove_prefix(std::min(text.size(), mark + 2));
  }
  return form.write(text) && written;
}

}  // namespace

#if MCPI_SYSTEM_GETTEXT
Messages::Messages() noexcept {
  const locale_t locale = newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return;  // a locale not installed: English
  locale_ = locale;
  bind_catalogues();
}

Messages::~Messages() {
  if (locale_ != nullptr) freelocale(static_cast<locale_t>(locale_));
}

std::string_view Messages::translate(const char* english) const noexcept {
  return look_up(locale_, text_domain, english);
}
#else
Messages::Messages() noexcept : catalogue_(chosen_catalogue()) {}

Messages::~Messages() = default;

std::string_view Messages::translate(const char* english) const noexcept {
  const std::string_view translated = catalogue_.find(english);
  return translated.empty() ? std::string_view(english) : translated;
}
#endif

bool Messages::say(std::FILE* stream, const char* english, std::string_view argument,
                   ArgumentWriter write_argument, std::int64_t number) const noexcept {
  MessageText form(stream);
  std::string_view text = translate(english);
  if (!form.shows(text)) text = english;
  return write_around(
      form, text,
      [&] {
        if (write_argument != nullptr) {
          write_argument(stream, argument);
        } else {
          static_cast<void>(write_command_text(stream, argument));
        }
      },
      number);
}

bool Messages::say_error(std::FILE* stream, const char* english, int error) const noexcept {
  MessageText form(stream);
  std::string_view text = translate(english);
  // The process's locale is C, so this is the C library's English; strerror's buffer is safe
  // here: the program has one thread.
  const char* const system_english = std::strerror(error);  // NOLINT(concurrency-mt-unsafe)
#if MCPI_SYSTEM_GETTEXT
  std::string_view system = look_up(locale_, "libc", system_english);
#else
  std::string_view system = system_english;
#endif
  if (!form.shows(text)) {
    text = english;
    system = system_english;
  } else if (!form.shows(system)) {
    system = system_english;
  }
  return write_around(form, text, [&] { form.write(system); });
}

void Messages::report_error(std::FILE* stream, const char* english, int error) const noexcept {
  static_cast<void>(write_command_text(stream, "mcpi: "));
  static_cast<void>(say_error(stream, english, error));
  static_cast<void>(write_command_text(stream, "\n"));
}

}  // namespace mcpi
