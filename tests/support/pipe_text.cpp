/*
 * Captures stream output by writing it all into a pipe first and reading it back only afterwards.
 */
#include "support/pipe_text.hpp"

namespace mcpi {

std::string through_pipe(const std::function<std::string(std::FILE*)>& write) {
  std::FILE* reader = nullptr;
  std::FILE* writer = nullptr;
  if (!open_pipe(reader, writer)) {
    if (reader != nullptr) std::fclose(reader);
    if (writer != nullptr) std::fclose(writer);
    return "no pipe";
  }
  std::string text = write(writer);
  // The read loop meets EOF only once the write end is closed.
  std::fclose(writer);
  for (int c; (c = std::fgetc(reader)) != EOF;)
    text.push_back(static_cast<char>(c));
  std::fclose(reader);
  return text;
}

}  // namespace mcpi
