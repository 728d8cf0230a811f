// Command text: the program's arguments and what it says about them (its help, its version, a
// refused command line), as UTF-8, whatever form the system gives them in.
//
// On POSIX systems and in a page, the arguments are argv's bytes and a message goes out as its
// bytes. On Windows the arguments are read from the UTF-16 command line, split as the C
// run-time splits it, and converted to UTF-8; a message goes to a console as UTF-16 through
// WriteConsoleW, and to a file or a pipe in the console's output code page (the system's OEM
// code page for a process without a console), with '?' for a character that code page lacks;
// a text stream of the C run-time (standard output and error are) ends each line in CR LF.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#ifdef _WIN32
#include <string>
#include <vector>
#endif

namespace mcpi {

class CommandArguments {
 public:
  CommandArguments(int argc, char** argv);
  // The arguments after the program's name.
  std::span<const char* const> after_name() const { return after_name_; }

 private:
#ifdef _WIN32
  std::vector<std::string> text_;
  std::vector<const char*> pointers_;
#endif
  std::span<const char* const> after_name_;
};

// Writes `text` to `stream`, after what the stream holds already, and flushes it; whether all
// of it went out (errno then says why not).
bool write_command_text(std::FILE* stream, std::string_view text);

#ifndef _WIN32
inline CommandArguments::CommandArguments(int argc, char** argv)
    : after_name_(std::span<const char* const>(argv, static_cast<std::size_t>(argc))
                      .subspan(argc > 0 ? 1 : 0)) {}

inline bool write_command_text(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}
#endif

}  // namespace mcpi
