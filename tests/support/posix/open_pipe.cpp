// The pipe of a POSIX system, and of a page's C library, which has the same calls.
#include <unistd.h>

#include "support/pipe_text.hpp"

namespace mcpi {

bool open_pipe(std::FILE*& reader, std::FILE*& writer) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  writer = fdopen(ends[1], "wb");
  reader = fdopen(ends[0], "rb");
  return writer != nullptr && reader != nullptr;
}

const bool pipe_keeps_utf8 = true;

}  // namespace mcpi
