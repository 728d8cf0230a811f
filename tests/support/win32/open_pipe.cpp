// The pipe of the Windows C run-time, in binary mode so that LF stays LF.
#include <fcntl.h>
#include <io.h>

#include "support/pipe_text.hpp"

namespace mcpi {

bool open_pipe(std::FILE*& reader, std::FILE*& writer) {
  int ends[2];
  if (_pipe(ends, 4096, _O_BINARY) != 0) return false;
  writer = _fdopen(ends[1], "wb");
  reader = _fdopen(ends[0], "rb");
  return writer != nullptr && reader != nullptr;
}

const bool pipe_keeps_utf8 = false;

}  // namespace mcpi
