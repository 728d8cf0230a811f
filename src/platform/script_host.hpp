// What a run for scripts asks of the system besides its streams: whether a person watches its
// standard error, and how many threads it may spread work over. Defined by each platform's
// folder (script_host.cpp).
#pragma once

#include <cstdint>

namespace mcpi {

// Whether standard error is a terminal (a console on Windows), where a progress line can be
// drawn and erased; false for a file, a pipe or a device such as /dev/null or NUL.
bool standard_error_is_terminal();

// The cores this process may run on: those of its CPU affinity where the system says, else
// those online; at least 1.
std::int32_t usable_cores();

// The most threads a run can start: 1 where the program runs without threads (a web page),
// otherwise a bound no machine reaches.
std::int32_t thread_limit();

}  // namespace mcpi
