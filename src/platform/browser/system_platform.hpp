// What a web page supplies (platform/system.hpp): its platform, and the arguments as argv holds
// them (the page hands the program UTF-8).
#pragma once

#include "platform/browser/browser_platform.hpp"
#include "platform/system.hpp"

namespace mcpi {

using SystemPlatform = BrowserPlatform;
// The page passes the arguments of its Seed field in argv, in UTF-8.
using CommandArguments = ArgvArguments;

}  // namespace mcpi
