// The user's languages from the environment by gettext's rule (message_text.hpp says it), for
// the systems whose users name them there: POSIX systems and a page.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "platform/message_text.hpp"

namespace mcpi {

inline UserLanguages languages_from_environment() noexcept {
  const auto variable = [](const char* name) -> std::string_view {
    const char* const value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): one thread
    return value != nullptr ? value : "";
  };
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = variable(name);
    if (!locale.empty()) break;
  }
  UserLanguages languages;
  if (locale.empty() || locale == "C" || locale == "POSIX") return languages;
  std::string_view list = variable("LANGUAGE");
  if (list.empty()) list = locale;
  if (list.size() >= languages.text.size()) {
    list = list.substr(0, languages.text.size() - 1);
    list = list.substr(0, std::min(list.size(), list.rfind(':')));
  }
  std::copy(list.begin(), list.end(), languages.text.begin());
  return languages;
}

}  // namespace mcpi
