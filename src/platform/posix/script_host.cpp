// What a run for scripts asks of the system besides its streams (platform/system.hpp).
#include "platform/system.hpp"

#include <sched.h>
#include <unistd.h>

#include <thread>

namespace mcpi {

bool standard_error_is_terminal() {
  return isatty(STDERR_FILENO) == 1;
}

std::int32_t usable_cores() {
#ifdef CPU_COUNT
  // The affinity mask, as taskset and cgroups' cpusets set it (Linux with the GNU interfaces).
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  const unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? static_cast<std::int32_t>(online) : 1;
}

std::int32_t thread_limit() {
  return 1024;
}

}  // namespace mcpi
