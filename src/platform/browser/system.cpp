// What a web page supplies beside its platform (platform/system.hpp).
#include "platform/system.hpp"

namespace mcpi {

bool write_command_text(std::FILE* stream, std::string_view text) {
  return write_bytes_and_flush(stream, text);
}

// Nothing to prepare: the page has no signals, and its streams take bytes as they are.
void prepare_script_streams() {}

void write_standard_output_as_bytes() {}

const ManualPlace manual_place = ManualPlace::man_page;

}  // namespace mcpi
