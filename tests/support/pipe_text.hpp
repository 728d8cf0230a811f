// What a piece of code writes to a C stream, taken through a pipe. A temporary file would do as
// well but for its name: the C library's tmpfile on Windows draws names that other test programs
// running at the same time draw too, and then fails.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace mcpi {

// Runs `write` on the writing end of a new pipe, closes it and gives what it wrote, after the
// text that `write` returns (empty, or a note such as "write failed: "); "no pipe" when none
// could be made. What is written must fit in the pipe's buffer (4096 bytes).
std::string through_pipe(const std::function<std::string(std::FILE*)>& write);

// The two ends of a new pipe as binary C streams; whether both opened. Defined for each system
// (posix/open_pipe.cpp, win32/open_pipe.cpp).
bool open_pipe(std::FILE*& reader, std::FILE*& writer);

// Whether a message that the program writes to a pipe keeps its UTF-8 bytes: everywhere but on
// Windows, where it goes out in the console's code page.
extern const bool pipe_keeps_utf8;

}  // namespace mcpi
