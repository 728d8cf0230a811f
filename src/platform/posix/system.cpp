// What POSIX systems supply beside their platform (platform/system.hpp).
#include <csignal>
#include <cstdio>
#include <string_view>

#include "platform/system.hpp"

namespace mcpi {

bool write_command_text(std::FILE* stream, std::string_view text) {
  return write_bytes_and_flush(stream, text);
}

// A write past the file size limit fails with EFBIG instead of ending the process, so that the
// program can report it. SIGPIPE, SIGINT and SIGTERM keep the action they had at start: by
// default a pipe whose reader has gone ends the process by SIGPIPE, silently, as it ends the
// system's own tools, and where the parent ignores SIGPIPE the write fails with EPIPE, reported
// as other failed writes are.
void prepare_script_streams() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void write_standard_output_as_bytes() {}

const ManualPlace manual_place = ManualPlace::man_page;

}  // namespace mcpi
