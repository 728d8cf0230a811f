// What POSIX systems supply (platform/system.hpp): their platform, and the arguments as argv
// holds them.
#pragma once

#include "platform/posix/posix_platform.hpp"
#include "platform/system.hpp"

namespace mcpi {

using SystemPlatform = PosixPlatform;
// argv holds the arguments as the shell passed them.
using CommandArguments = ArgvArguments;

}  // namespace mcpi
