// Compiles only when the target may see the system of the build.
#include "platform/system_platform.hpp"
