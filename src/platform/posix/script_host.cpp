// What a run for scripts asks of the system besides its streams (platform/system.hpp).
#include "platform/system.hpp"

#include <sched.h>
#include <unistd.h>

namespace mcpi {

bool standard_error_is_terminal() {
  return isatty(STDERR_FILENO) == 1;
}

std::int32_t usable_cores() {
#ifdef CPU_COUNT
  // The affinity mask, as taskset and cgroups' cpusets set it (Linux's own interface).
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
#ifdef _SC_NPROCESSORS_ONLN
  // Not in POSIX.1-2008, but every system that has threads answers it.
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (online > 0) return static_cast<std::int32_t>(online < 1024 ? online : 1024);
#endif
  return 1;
}

std::int32_t thread_limit() {
  return 1024;
}

}  // namespace mcpi
