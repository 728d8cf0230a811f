// syscall_shim: a library preloaded into the program under test that puts a keyboard break or a
// failing write at one exact system call, so that an instant a user can hit only by chance is
// the same on every run. MCPI_SHIM chooses the instant:
//   break_after_read[=K]    SIGINT raised as the K-th read(2) with bytes returns (K = 1)
//   break_after_write       SIGINT raised as the first write(2) with bytes returns
//   take_before_read        as the first read(2) of a pipe or socket starts, the bytes waiting
//                           there are taken, as another reader of it takes them; on a socket
//                           the shim then sends "taken" back through it
//   take_then_break         as take_before_read, then SIGINT raised before the read goes on
//   discard_before_read     as the first read(2) of a terminal starts, once the typed line is
//                           there, the line is discarded and SIGINT raised, as a Ctrl-C just
//                           then does
//   short_then_errno=K,E    the first write(2) of more than K bytes takes K, the next one fails
//                           with errno E; later ones go through
//   short_then_break=K      the first write(2) of more than K bytes takes K, and SIGINT is
//                           raised as it returns
//   zero_writes             every write(2) takes nothing and reports no error
// MCPI_SHIM_PROC=refused makes every open(2) of a path under /proc fail with EACCES, as the
// descriptors of another user's terminal do.
// Standard error (descriptor 2) is never touched, so the report that reaches it is the
// program's.
//
// The shim defines read and write itself, which the C library's checked inline wrappers
// (_FORTIFY_SOURCE, on in hardened builds) would define again.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

enum class Instant {
  none,
  break_after_read,
  break_after_write,
  take_before_read,
  take_then_break,
  discard_before_read,
  short_then_errno,
  short_then_break,
  zero_writes
};

struct Script {
  Instant instant = Instant::none;
  std::size_t short_count = 0;
  int error_number = 0;
  int reads_left = 1;  // break_after_read: reads with bytes until the break
  bool refuse_proc = false;
  bool done = false;        // the instant has passed
  bool short_made = false;  // short_then_errno: the short write is made
};

Script& script() {
  static Script s = [] {
    Script made;
    const char* proc = std::getenv("MCPI_SHIM_PROC");
    made.refuse_proc = proc != nullptr && std::strcmp(proc, "refused") == 0;
    const char* text = std::getenv("MCPI_SHIM");
    if (text == nullptr) return made;
    const char* read_prefix = "break_after_read";
    if (std::strncmp(text, read_prefix, std::strlen(read_prefix)) == 0) {
      made.instant = Instant::break_after_read;
      if (text[std::strlen(read_prefix)] == '=')
        made.reads_left = std::atoi(text + std::strlen(read_prefix) + 1);
    }
    if (std::strcmp(text, "break_after_write") == 0) made.instant = Instant::break_after_write;
    if (std::strcmp(text, "take_before_read") == 0) made.instant = Instant::take_before_read;
    if (std::strcmp(text, "take_then_break") == 0) made.instant = Instant::take_then_break;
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

// Takes the bytes waiting in the pipe or socket `fd`, as another reader of it would.
void take_waiting(int fd, ssize_t (*real_read)(int, void*, size_t)) {
  int waiting = 0;
  if (ioctl(fd, FIONREAD, &waiting) != 0) return;
  char taken[4096];
  while (waiting > 0) {
    const ssize_t got = real_read(fd, taken, std::min<size_t>(sizeof taken, waiting));
    if (got <= 0) return;
    waiting -= static_cast<int>(got);
  }
}

bool is_pipe_or_socket(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

bool refused(const char* path) {
  if (!script().refuse_proc || std::strncmp(path, "/proc/", 6) != 0) return false;
  errno = EACCES;
  return true;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  Script& s = script();
  if (s.instant == Instant::discard_before_read && !s.done && isatty(fd) == 1) {
    s.done = true;
    pollfd typed{fd, POLLIN, 0};
    poll(&typed, 1, -1);
    tcflush(fd, TCIFLUSH);
    kill(getpid(), SIGINT);
  }
  if ((s.instant == Instant::take_before_read || s.instant == Instant::take_then_break) &&
      !s.done && is_pipe_or_socket(fd)) {
    s.done = true;
    take_waiting(fd, real);
    struct stat status {};
    if (s.instant == Instant::take_before_read && fstat(fd, &status) == 0 &&
        S_ISSOCK(status.st_mode)) {
      static const auto real_send = next<ssize_t (*)(int, const void*, size_t, int)>("send");
      real_send(fd, "taken", 5, MSG_NOSIGNAL);
    }
    if (s.instant == Instant::take_then_break) kill(getpid(), SIGINT);
  }
  const ssize_t got = real(fd, buffer, count);
  if (s.instant == Instant::break_after_read && !s.done && got > 0 && --s.reads_left == 0) {
    s.done = true;
    kill(getpid(), SIGINT);
  }
  return got;
}

// The opens that /proc could be reached through, refused with MCPI_SHIM_PROC=refused.
extern "C" int open(const char* path, int flags, ...) {
  static const auto real = next<int (*)(const char*, int, ...)>("open");
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return refused(path) ? -1 : real(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  static const auto real = next<int (*)(const char*, int, ...)>("open64");
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return refused(path) ? -1 : real(path, flags, mode);
}

// A checked open of the C library's fortified headers.
extern "C" int __open_2(const char* path, int flags) {
  static const auto real = next<int (*)(const char*, int)>("__open_2");
  return refused(path) ? -1 : real(path, flags);
}

extern "C" int openat(int directory, const char* path, int flags, ...) {
  static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return refused(path) ? -1 : real(directory, path, flags, mode);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  Script& s = script();
  if (fd != STDERR_FILENO && s.instant == Instant::zero_writes) return 0;
  if (fd != STDERR_FILENO && s.instant == Instant::break_after_write && !s.done && count > 0) {
    const ssize_t put = real(fd, buffer, count);
    if (put > 0) {
      s.done = true;
      kill(getpid(), SIGINT);
    }
    return put;
  }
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
