// Compiles only when the target may see the run-time.
#include "runtime/runtime.hpp"
