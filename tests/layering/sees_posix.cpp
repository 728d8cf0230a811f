// Compiles only when the target may see the POSIX system's folder.
#include "platform/posix/posix_platform.hpp"
