// What POSIX systems supply (platform/system.hpp): their platform, and the arguments as argv
// holds them.
#pragma once

#include "platform/posix/posix_platform.hpp"
#include "platform/system.hpp"

namespace mcpi {

using SystemPlatform = PosixPlatform;
using CommandArguments = ArgvArguments;
static_assert(SystemSupply<SystemPlatform, CommandArguments>);

}  // namespace mcpi
