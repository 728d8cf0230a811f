// syscall_shim: a library preloaded into the program under test that puts a keyboard break or a
// failing write at one exact system call, so that an instant a user can hit only by chance is
// the same on every run. MCPI_SHIM chooses the instant, and may add the words refuse_reopen,
// hold_read=N, descriptors=N and nonblocking_input, separated by spaces:
//   break_after_read[=K]    SIGINT raised as the K-th read(2) with bytes returns (K = 1)
//   break_after_write       SIGINT raised as the first write(2) with bytes returns
//   held_break_after_write  SIGINT raised, and left pending with SIGINT blocked, as the first
//                           write(2) with bytes returns: a break that comes just after the call,
//                           once the program holds breaks again
//   take_before_read        as the first read(2) of a pipe or socket starts, once bytes are
//                           there, they are taken, as another reader of it takes them; on a
//                           socket the shim then sends "taken" back through it
//   take_then_break         as take_before_read, then SIGINT raised before the read goes on
//   discard_before_read     as the first read(2) of a terminal starts, once the typed line is
//                           there, the line is discarded and SIGINT raised, as a Ctrl-C just
//                           then does
//   short_then_errno=K,E    the first write(2) of more than K bytes takes K, the next one fails
//                           with errno E; later ones go through
//   short_then_break=K      the first write(2) of more than K bytes takes K, and SIGINT is
//                           raised as it returns
//   zero_writes             every write(2) takes nothing and reports no error
//   refuse_reopen           opening /proc/self/fd/N fails with EACCES, as for another user's
//                           terminal
//   hold_read=N             the N-th read(2) of standard input's file, before it starts, waits
//                           until a SIGINT comes (at most a second), with SIGINT blocked
//                           meanwhile and the program's mask given back just before the read, so
//                           that a break sent at any time during the wait arrives at that
//                           instant. The program sleeps meanwhile, as in the read. When
//                           MCPI_SHIM_REPORT_FD names a descriptor, the shim writes to it 'B' when
//                           the break came during the wait, 'T' when not.
//   descriptors=N           before the program starts (the loader is done), at most N
//                           descriptors are allowed (RLIMIT_NOFILE), as prlimit --nofile=N
//   nonblocking_input       before the program starts, standard input's open file is made
//                           non-blocking, as a parent that shares it may leave it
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
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

enum class Instant {
  none,
  break_after_read,
  break_after_write,
  held_break_after_write,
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
  int reads_left = 1;       // break_after_read: reads with bytes until the break
  bool done = false;        // the instant has passed
  bool short_made = false;  // short_then_errno: the short write is made
  bool refuse_reopen = false;
  long hold_read = 0;    // the read of standard input's file that waits for a break; 0: none
  long input_reads = 0;  // reads of standard input's file so far
  int report_fd = -1;
  long descriptors = 0;  // the descriptor limit to set; 0: none
  bool nonblocking_input = false;
};

void parse_word(Script& made, const char* text) {
  const char* read_prefix = "break_after_read";
  if (std::strncmp(text, read_prefix, std::strlen(read_prefix)) == 0) {
    made.instant = Instant::break_after_read;
    if (text[std::strlen(read_prefix)] == '=')
      made.reads_left = std::atoi(text + std::strlen(read_prefix) + 1);
  }
  if (std::strcmp(text, "break_after_write") == 0) made.instant = Instant::break_after_write;
  if (std::strcmp(text, "held_break_after_write") == 0)
    made.instant = Instant::held_break_after_write;
  if (std::strcmp(text, "nonblocking_input") == 0) made.nonblocking_input = true;
  const char* descriptors_prefix = "descriptors=";
  if (std::strncmp(text, descriptors_prefix, std::strlen(descriptors_prefix)) == 0)
    made.descriptors = std::strtol(text + std::strlen(descriptors_prefix), nullptr, 10);
  if (std::strcmp(text, "take_before_read") == 0) made.instant = Instant::take_before_read;
  if (std::strcmp(text, "take_then_break") == 0) made.instant = Instant::take_then_break;
  if (std::strcmp(text, "discard_before_read") == 0) made.instant = Instant::discard_before_read;
  if (std::strcmp(text, "zero_writes") == 0) made.instant = Instant::zero_writes;
  if (std::strcmp(text, "refuse_reopen") == 0) made.refuse_reopen = true;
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
  const char* hold_prefix = "hold_read=";
  if (std::strncmp(text, hold_prefix, std::strlen(hold_prefix)) == 0)
    made.hold_read = std::strtol(text + std::strlen(hold_prefix), nullptr, 10);
}

Script& script() {
  static Script s = [] {
    Script made;
    const char* text = std::getenv("MCPI_SHIM");
    if (text == nullptr) return made;
    char word[64];
    while (*text != '\0') {
      const std::size_t length = std::strcspn(text, " ");
      if (length > 0 && length < sizeof word) {
        std::memcpy(word, text, length);
        word[length] = '\0';
        parse_word(made, word);
      }
      text += length;
      text += std::strspn(text, " ");
    }
    if (const char* fd = std::getenv("MCPI_SHIM_REPORT_FD"))
      made.report_fd = static_cast<int>(std::strtol(fd, nullptr, 10));
    return made;
  }();
  return s;
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool same_file(int fd, int other) {
  struct stat a {
  }, b{};
  return fstat(fd, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// hold_read: sleeps with SIGINT blocked until one comes, at most a second, and leaves it
// pending again; reports whether it came and gives the program's mask back, which lets the
// break in where the program takes it there.
void hold_for_break(const Script& s) {
  sigset_t interrupt, before;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, &before);
  const timespec second{1, 0};
  int got = -1;
  while ((got = sigtimedwait(&interrupt, nullptr, &second)) < 0 && errno == EINTR) {
  }
  const bool came = got == SIGINT;
  if (came) kill(getpid(), SIGINT);
  if (s.report_fd >= 0) {
    static const auto real_write = next<ssize_t (*)(int, const void*, size_t)>("write");
    static_cast<void>(real_write(s.report_fd, came ? "B" : "T", 1));
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Waits until bytes are there in the pipe or socket `fd`, then takes them all, as another
// reader of it would.
void take_waiting(int fd, ssize_t (*real_read)(int, void*, size_t)) {
  pollfd there{fd, POLLIN, 0};
  poll(&there, 1, -1);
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
  const char* reopen = "/proc/self/fd/";
  if (!script().refuse_reopen || std::strncmp(path, reopen, std::strlen(reopen)) != 0) return false;
  errno = EACCES;
  return true;
}

// The limit and the flag that the program finds at start. A preloaded library's constructor runs
// after the loader has opened every library and before the program's own constructors.
__attribute__((constructor)) void prepare_start() {
  const Script& s = script();
  if (s.descriptors > 0) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(s.descriptors);
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (s.nonblocking_input) {
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags >= 0) fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK);
  }
}

}  // namespace

// The mode argument, there only when the flags create a file.
mode_t mode_of(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

extern "C" int open(const char* path, int flags, ...) {
  static const auto real = next<int (*)(const char*, int, ...)>("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return refused(path) ? -1 : real(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  static const auto real = next<int (*)(const char*, int, ...)>("open64");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return refused(path) ? -1 : real(path, flags, mode);
}

extern "C" int openat(int at, const char* path, int flags, ...) {
  static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return refused(path) ? -1 : real(at, path, flags, mode);
}

extern "C" int openat64(int at, const char* path, int flags, ...) {
  static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return refused(path) ? -1 : real(at, path, flags, mode);
}

// The checked forms that fortified headers call when the flags are not known at compile time.
extern "C" int __open_2(const char* path, int flags) {
  static const auto real = next<int (*)(const char*, int)>("__open_2");
  return refused(path) ? -1 : real(path, flags);
}

extern "C" int __open64_2(const char* path, int flags) {
  static const auto real = next<int (*)(const char*, int)>("__open64_2");
  return refused(path) ? -1 : real(path, flags);
}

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
  if (s.hold_read > 0 && s.input_reads < s.hold_read && same_file(fd, STDIN_FILENO) &&
      ++s.input_reads == s.hold_read)
    hold_for_break(s);
  const ssize_t got = real(fd, buffer, count);
  if (s.instant == Instant::break_after_read && !s.done && got > 0 && --s.reads_left == 0) {
    s.done = true;
    kill(getpid(), SIGINT);
  }
  return got;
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
  if (fd != STDERR_FILENO && s.instant == Instant::held_break_after_write && !s.done && count > 0) {
    const ssize_t put = real(fd, buffer, count);
    if (put > 0) {
      // The program sets its own mask as the call returns, with SIGINT blocked again.
      s.done = true;
      sigset_t interrupt;
      sigemptyset(&interrupt);
      sigaddset(&interrupt, SIGINT);
      pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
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
