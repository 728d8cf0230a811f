// syscall_shim: a library preloaded into the program under test that puts a keyboard break or a
// failing write at one exact system call, so that an instant a user can hit only by chance is
// the same on every run. MCPI_SHIM chooses the instant:
//   break_after_read        SIGINT raised as the first read(2) with bytes returns
//   discard_before_read     as the first read(2) of a terminal starts, after the wait found the
//                           typed line, the line is discarded and SIGINT raised, as a Ctrl-C
//                           just then does
//   short_then_errno=K,E    the first write(2) of more than K bytes takes K, the next one fails
//                           with errno E; later ones go through
//   short_then_break=K      the first write(2) of more than K bytes takes K, and SIGINT is
//                           raised as it returns
//   zero_writes             every write(2) takes nothing and reports no error
// Standard error (descriptor 2) is never touched, so the report that reaches it is the
// program's.
#include <dlfcn.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

enum class Instant {
  none,
  break_after_read,
  discard_before_read,
  short_then_errno,
  short_then_break,
  zero_writes
};

struct Script {
  Instant instant = Instant::none;
  std::size_t short_count = 0;
  int error_number = 0;
  bool done = false;        // the instant has passed
  bool short_made = false;  // short_then_errno: the short write is made
};

Script& script() {
  static Script s = [] {
    Script made;
    const char* text = std::getenv("MCPI_SHIM");
    if (text == nullptr) return made;
    if (std::strcmp(text, "break_after_read") == 0) made.instant = Instant::break_after_read;
    if (std::strcmp(text, "discard_before_read") == 0) made.instant = Instant::discard_before_read;
    if (std::strcmp(text, "zero_writes") == 0) made.instant = Instant::zero_writes;
    const char* prefix = "short_then_errno=";
    if (std::strncmp(text, prefix, std::strlen(prefix)) == 0) {
      char* rest = nullptr;
      made.instant = Instant::short_then_errno;
      made.short_count = std::strtoul(text + std::strlen(prefix), &rest, 10);
      made.error_number = static_cast<int>(std::strtol(rest + 1, nullptr, 10));
    }
    const char* break_prefix = "short_then_break=";
    if (std::strncmp(text, break_prefix, std::strlen(break_prefix)) == 0) {
      made.instant = Instant::short_then_break;
      made.short_count = std::strtoul(text + std::strlen(break_prefix), nullptr, 10);
    }
    return made;
  }();
  return s;
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  Script& s = script();
  if (s.instant == Instant::discard_before_read && !s.done && isatty(fd) == 1) {
    s.done = true;
    tcflush(fd, TCIFLUSH);
    kill(getpid(), SIGINT);
  }
  const ssize_t got = real(fd, buffer, count);
  if (s.instant == Instant::break_after_read && !s.done && got > 0) {
    s.done = true;
    kill(getpid(), SIGINT);
  }
  return got;
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  Script& s = script();
  if (fd != STDERR_FILENO && s.instant == Instant::zero_writes) return 0;
  if (fd != STDERR_FILENO && s.instant == Instant::short_then_errno && !s.done) {
    if (s.short_made) {
      s.done = true;
      errno = s.error_number;
      return -1;
    }
    if (count > s.short_count) {
      s.short_made = true;
      return real(fd, buffer, s.short_count);
    }
  }
  if (fd != STDERR_FILENO && s.instant == Instant::short_then_break && !s.done &&
      count > s.short_count) {
    s.done = true;
    const ssize_t put = real(fd, buffer, s.short_count);
    kill(getpid(), SIGINT);
    return put;
  }
  return real(fd, buffer, count);
}
