/*----------------------------------------------------------------------------------------------
| What each system supplies. Every system is a folder here (posix/, win32/, browser/) and one
| library, and the build links the one that src/platform/CMakeLists.txt chooses. Its header
| "platform/system_platform.hpp" includes this one and defines
| - SystemPlatform: the system's Platform, of which the program holds one static instance;
| - CommandArguments: the program's arguments in UTF-8, made from main's argc and argv, whatever
|   form the system gives them in (ArgvArguments below where argv holds them so);
| and its library defines the functions and the constant declared below, and what
| message_text.hpp declares for the program's messages. The program names these alone, so it
| holds no choice of system of its own.
*----------------------------------------------------------------------------------------------*/
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "platform/platform.hpp"

namespace mcpi {

// Writes `text`, UTF-8, to `stream` after what the stream holds already, and flushes it, in
// the form the system shows text in (on Windows: UTF-16 to a console, the console's code page
// to a file or a pipe, each LF as CR LF in a text stream); whether all of it went out (errno
// then says why not).
bool write_command_text(std::FILE* stream, std::string_view text);

// Prepares the C library's stdout and stderr for a run that writes for scripts through them,
// as the system's own command-line tools write (each system's definition says how).
void prepare_script_streams();

// Makes stdout take bytes as they are, so that its lines end in LF alone on every system (on
// Windows the C library's text mode would write CR LF).
void write_standard_output_as_bytes();

// Whether standard error is a terminal (a console on Windows), where a progress line can be
// drawn and erased; false for a file, a pipe or a device such as /dev/null or NUL.
bool standard_error_is_terminal();

// The cores this process may run on: those of its CPU affinity where the system says, else
// those online; at least 1.
std::int32_t usable_cores();

// The most threads a run can start: 1 where the program runs without threads (a web page),
// otherwise a bound no machine reaches.
std::int32_t thread_limit();

// Where the system's users find the manual, which the last line of --help names.
enum class ManualPlace {
  man_page,               // `man mcpi`
  readme_beside_program,  // README.md in the program's ZIP package
};
extern const ManualPlace manual_place;

// The arguments after the program's name, as argv holds them (where they are UTF-8 already).
class ArgvArguments {
 public:
  ArgvArguments(int argc, char** argv)
      : after_name_(std::span<const char* const>(argv, static_cast<std::size_t>(argc))
                        .subspan(argc > 0 ? 1 : 0)) {}
  std::span<const char* const> after_name() const { return after_name_; }

 private:
  std::span<const char* const> after_name_;
};

// write_command_text where the C library's streams take bytes as they are.
inline bool write_bytes_and_flush(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

// What the program checks of the system's two types.
template <class SystemPlatform, class CommandArguments>
concept SystemSupply = std::derived_from<SystemPlatform, Platform> &&
    std::default_initializable<SystemPlatform> &&
    std::constructible_from<CommandArguments, int, char**> &&
    requires(const CommandArguments& arguments) {
  { arguments.after_name() } -> std::same_as<std::span<const char* const>>;
};

}  // namespace mcpi
