// What a web page supplies beside its platform (platform/system.hpp).
#include "platform/system.hpp"

#include "platform/environment_languages.hpp"
#include "platform/message_text.hpp"

namespace mcpi {

bool write_command_text(std::FILE* stream, std::string_view text) {
  return write_bytes_and_flush(stream, text);
}

// Nothing to prepare: the page has no signals, and its streams take bytes as they are.
void prepare_script_streams() {}

void write_standard_output_as_bytes() {}

const ManualPlace manual_place = ManualPlace::man_page;

// The page names the visitor's language in the program's environment, as a POSIX user does.
UserLanguages user_languages() noexcept {
  return languages_from_environment();
}

// The page reads its streams as UTF-8.
MessageText::MessageText(std::FILE* stream) noexcept : stream_(stream) {}

MessageText::~MessageText() = default;

bool MessageText::shows(std::string_view) noexcept {
  return true;
}

bool MessageText::write(std::string_view text) noexcept {
  return write_command_text(stream_, text);
}

}  // namespace mcpi
