// mcpi: the estimator on this operating system. Reads no environment of its own and no files:
// only standard input and the clock. Of the command line it answers only --help (-h) and
// --version as the first argument; every other argument is ignored, so the dialogue stays the
// same byte for byte.
#include <cstdio>
#include <cstring>

#include "estimator/estimator.hpp"
#ifdef _WIN32
#include "platform/win32_platform.hpp"
#elif defined(__EMSCRIPTEN__)
#include "platform/browser_platform.hpp"
#else
#include "platform/posix_platform.hpp"
#endif

#ifndef MCPI_VERSION
#define MCPI_VERSION "unknown"
#endif

namespace {
#ifdef _WIN32
mcpi::Win32Platform platform;
#elif defined(__EMSCRIPTEN__)
mcpi::BrowserPlatform platform;
#else
mcpi::PosixPlatform platform;
#endif
mcpi::Runtime runtime{platform};
mcpi::EstimatorVariables variables;

constexpr const char* usage =
    "Usage: mcpi [--help | --version]\n"
    "\n"
    "Asks (in Russian) for a number of points N, draws N pseudo-random points from the square\n"
    "[0,2) x [0,2), and prints 4 x (points inside or on the circle of radius 1 around (1,1)) / N\n"
    "as \"PI=  d.ddddddddddd\"; then it waits for one more line (Enter).\n"
    "\n"
    "N is a whole number from -2147483648 to 2147483647: an optional sign, then decimal digits,\n"
    "or $ and hexadecimal digits ($FF is 255; $80000000 to $FFFFFFFF are negative). Blanks and\n"
    "blank lines before it are skipped, only its first 32 characters are read, and the rest of\n"
    "its line is ignored (\"1 000\" is 1). A negative N gives 0. In redirected input a line ends\n"
    "at CR, so prepare it with CR LF; redirected output, prompt included, appears only when the\n"
    "program ends.\n"
    "\n"
    "Exit status: 0 the result was written; 106 N is not a whole number in range; 200 N is 0 or\n"
    "the input ended first; 101 a short write; 162 a hardware I/O error; 255 interrupted\n"
    "(Ctrl-C); any other: the system's error number of a refused read or write. After an error\n"
    "the program writes \"Runtime error NNN at 0000:XXXX.\".\n"
    "\n"
    "Other arguments are ignored. The manual: man mcpi\n";

// Writes text to standard output; status 0, or 1 with a line on standard error when the text
// cannot be written.
int answer(const char* text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::perror("mcpi: standard output");
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2) {
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
      return answer(usage);
    if (std::strcmp(argv[1], "--version") == 0) return answer("mcpi " MCPI_VERSION "\n");
  }
  mcpi::run_estimator(runtime, variables);
}
