// What a run for scripts asks of the system besides its streams (platform/system.hpp).
#include "platform/system.hpp"

namespace mcpi {

// The page shows its own progress; its program has no terminal and runs on one thread (the
// page spreads work over workers, each with an instance of its own).
bool standard_error_is_terminal() {
  return false;
}

std::int32_t usable_cores() {
  return 1;
}

std::int32_t thread_limit() {
  return 1;
}

}  // namespace mcpi
