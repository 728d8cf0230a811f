// What a run for scripts asks of the system besides its streams (platform/system.hpp).
#include "platform/system.hpp"

#include <windows.h>

#include <thread>

namespace mcpi {

bool standard_error_is_terminal() {
  // A console handle takes GetConsoleMode; NUL, which the C run-time calls a character device
  // too, does not.
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::int32_t usable_cores() {
  const unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? static_cast<std::int32_t>(online) : 1;
}

std::int32_t thread_limit() {
  return 1024;
}

}  // namespace mcpi
