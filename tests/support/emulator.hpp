// How a test starts one of this build's programs. A cross build's programs run under the
// emulator that ctest runs the tests under (MCPI_EMULATOR, its words separated by spaces); the
// system does not start them by itself, so a test puts the emulator's words before the path.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace mcpi::test {

inline std::vector<std::string> program_command(const std::string& path) {
  std::vector<std::string> words;
  const std::string emulator = MCPI_EMULATOR;
  std::size_t at = 0;
  while (at < emulator.size()) {
    const std::size_t end = std::min(emulator.find(' ', at), emulator.size());
    if (end > at) words.push_back(emulator.substr(at, end - at));
    at = end + 1;
  }
  words.push_back(path);
  return words;
}

// How much longer the emulator may take to start a program than the system does: a test that
// signals a program a while after starting it waits this much more, so that the signal still
// finds the program running its own code.
inline std::chrono::milliseconds start_allowance() {
  return std::chrono::milliseconds(std::string_view(MCPI_EMULATOR).empty() ? 0 : 1000);
}

}  // namespace mcpi::test
