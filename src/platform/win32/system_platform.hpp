// What Windows supplies (platform/system.hpp): its platform, and the arguments read from the
// UTF-16 command line.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/system.hpp"
#include "platform/win32/win32_platform.hpp"

namespace mcpi {

using SystemPlatform = Win32Platform;

// The arguments after the program's name, split from the UTF-16 command line as the C run-time
// splits it, each converted to UTF-8 (argv holds the ANSI code page's lossy copy).
class CommandArguments {
 public:
  CommandArguments(int argc, char** argv);
  std::span<const char* const> after_name() const { return after_name_; }

 private:
  std::vector<std::string> text_;
  std::vector<const char*> pointers_;
  std::span<const char* const> after_name_;
};

}  // namespace mcpi
