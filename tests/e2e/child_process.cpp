#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "support/emulator.hpp"

namespace mcpi::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The harness never dies of SIGPIPE: a program may end before it has read all the input meant
// for it, and the harness's writes to its standard input or terminal then fail with EPIPE,
// which is no failure of the test. Set for the whole test process, before its first child;
// every child gets the default action back before exec, as a shell would give it.
void ignore_broken_pipe() {
  static const bool ignored = [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGPIPE, &ignore, nullptr) == 0;
  }();
  if (!ignored) throw std::runtime_error("sigaction");
}

// Exit code 3 gives exited with status 3; death by SIGKILL gives signal 9 and leaves exited at its
// default.
Exit decode(int wstatus) {
  Exit e;
  if (WIFEXITED(wstatus)) {
    e.exited = true;
    e.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    e.signal = WTERMSIG(wstatus);
    e.core_dumped = WCOREDUMP(wstatus);
  }
  return e;
}

// Polls, because a blocking waitpid could not keep the deadline. The status is looked at before
// the clock, so a program that has already ended is not marked timed_out even when the deadline is
// past. The blocking waitpid after the kill leaves no zombie.
Exit reap(int pid, Clock::time_point deadline) {
  for (;;) {
    int wstatus = 0;
    const int r = waitpid(pid, &wstatus, WNOHANG);
    if (r == pid) return decode(wstatus);
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      Exit e = decode(wstatus);
      e.timed_out = true;
      return e;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The argument or environment array of an exec call over `words`.
std::vector<char*> null_terminated(std::vector<std::string>& words) {
  // The pointers lead into the strings of `words`, which must stay alive and unchanged until exec.
  std::vector<char*> pointers;
  for (std::string& w : words)
    pointers.push_back(w.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Waits `gap` without sleeping, which would take much longer than a few microseconds.
void spin(std::chrono::microseconds gap) {
  const auto until = Clock::now() + gap;
  while (Clock::now() < until) {
  }
}

// Writes '#' to fd, made non-blocking, until it takes no more; returns the number of bytes
// written. With `stays_non_blocking` false, fd is then made blocking again, as the program gets a
// pipe.
std::size_t fill(int fd, bool stays_non_blocking) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string filler(4096, '#');
  std::size_t filled = 0;
  // Single bytes take up the room left when a whole piece no longer fits, so that the program's
  // first write finds none.
  for (const std::size_t piece : {filler.size(), std::size_t{1}}) {
    for (;;) {
      const ssize_t w = write(fd, filler.data(), piece);
      if (w <= 0) break;
      filled += static_cast<std::size_t>(w);
    }
  }
  // The flag belongs to the open file description, which fork and dup2 share, so the program would
  // see it too.
  if (!stays_non_blocking) fcntl(fd, F_SETFL, flags);
  return filled;
}

// Makes the terminal raw and non-blocking and fills it.
std::size_t fill_terminal(int terminal) {
  termios mode{};
  tcgetattr(terminal, &mode);
  cfmakeraw(&mode);
  tcsetattr(terminal, TCSANOW, &mode);
  return fill(terminal, true);
}

// Makes the slave side of a pseudo-terminal raw, so that bytes pass it unchanged both ways.
void make_raw(int slave) {
  termios mode{};
  tcgetattr(slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(slave, TCSANOW, &mode);
}

// Reads from fd until `text` has arrived or the deadline has passed; whether it arrived.
bool wait_for_text(int fd, const std::string& text, Clock::time_point deadline) {
  std::string seen;
  char buffer[256];
  while (seen.find(text) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t r = read(fd, buffer, sizeof buffer);
    if (r <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(r));
  }
  return true;
}

// Reads what arrives on fd until end of file or the deadline; with a step, at most that many
// bytes a millisecond.
void collect(int fd, std::string& into, Clock::time_point deadline, std::size_t step = 4096) {
  char buffer[4096];
  for (;;) {
    // Recomputed each turn, so a steady trickle of output cannot stretch the deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t r = read(fd, buffer, std::min(step, sizeof buffer));
    if (r <= 0) break;  // end of file; a terminal whose program has gone gives EIO
    into.append(buffer, static_cast<std::size_t>(r));
    if (step < sizeof buffer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The file is left in place, empty, because the child opens it without O_CREAT; run() removes it
// after reading.
std::string temp_path() {
  char name[] = "/tmp/mcpi-e2e-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp");
  close(fd);
  return name;
}

}  // namespace

Result run(const std::vector<std::string>& argv, const Input& input, const Output& output,
           std::chrono::milliseconds bound, Signal send) {
  ignore_broken_pipe();
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  int terminal[2] = {-1, -1};  // master, slave
  std::size_t filled = 0;
  std::string out_file;
  if (pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  if ((input.kind == Input::Kind::bytes || input.kind == Input::Kind::held_open) &&
      pipe(in_pipe) != 0)
    throw std::runtime_error("pipe");
  // For a socket: the program's end, then the harness's; for a terminal: master, then slave.
  int in_pair[2] = {-1, -1};
  int out_pair[2] = {-1, -1};
  if (input.kind == Input::Kind::socket && socketpair(AF_UNIX, SOCK_STREAM, 0, in_pair) != 0)
    throw std::runtime_error("socketpair");
  if (input.kind == Input::Kind::terminal_master) {
    if (openpty(&in_pair[0], &in_pair[1], nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    make_raw(in_pair[1]);
  }
  if (output.kind == Output::Kind::terminal_master) {
    if (openpty(&out_pair[0], &out_pair[1], nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    make_raw(out_pair[1]);
  }
  const bool output_pipe = output.kind == Output::Kind::pipe ||
                           output.kind == Output::Kind::broken_pipe ||
                           output.kind == Output::Kind::full_pipe;
  if (output_pipe && pipe(out_pipe) != 0) throw std::runtime_error("pipe");
  if (output.kind == Output::Kind::full_pipe) filled = fill(out_pipe[1], false);
  if (output.kind == Output::Kind::file) out_file = temp_path();
  if (output.kind == Output::Kind::slow_terminal) {
    if (openpty(&terminal[0], &terminal[1], nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    filled = fill_terminal(terminal[1]);
  }
  if (output.kind == Output::Kind::broken_pipe) {
    close(out_pipe[0]);
    out_pipe[0] = -1;
  }

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    switch (input.kind) {
      case Input::Kind::bytes:
      case Input::Kind::held_open:
        dup2(in_pipe[0], 0);
        break;
      case Input::Kind::path: {
        const int fd = open(input.value.c_str(), O_RDONLY);
        dup2(fd, 0);
        break;
      }
      case Input::Kind::closed:
        close(0);
        break;
      case Input::Kind::socket:
      case Input::Kind::terminal_master:
        dup2(in_pair[0], 0);
        break;
    }
    switch (output.kind) {
      case Output::Kind::pipe:
      case Output::Kind::broken_pipe:
      case Output::Kind::full_pipe:
        dup2(out_pipe[1], 1);
        break;
      case Output::Kind::file: {
        const int fd = open(out_file.c_str(), O_WRONLY | O_TRUNC);
        dup2(fd, 1);
        break;
      }
      case Output::Kind::path: {
        const int fd = open(output.value.c_str(), O_WRONLY);
        dup2(fd, 1);
        break;
      }
      case Output::Kind::closed:
        close(1);
        break;
      case Output::Kind::slow_terminal:
        dup2(terminal[1], 1);
        setenv("LC_ALL", "C", 1);
        break;
      case Output::Kind::terminal_master:
        dup2(out_pair[0], 1);
        setenv("LC_ALL", "C", 1);
        break;
    }
    dup2(err_pipe[1], 2);
    for (int fd = 3; fd < 256; ++fd)
      close(fd);
    signal(SIGPIPE, SIG_DFL);
    std::vector<std::string> words = argv;
    const std::vector<char*> pointers = null_terminated(words);
    execv(pointers[0], pointers.data());
    _exit(127);
  }

  const auto deadline = Clock::now() + bound;
  Result result;
  if (in_pipe[0] >= 0) {
    close(in_pipe[0]);
    // The program may never read all of it.
    std::size_t done = 0;
    while (done < input.value.size()) {
      const ssize_t w = write(in_pipe[1], input.value.data() + done, input.value.size() - done);
      if (w <= 0) break;
      done += static_cast<std::size_t>(w);
    }
    if (input.kind != Input::Kind::held_open) {
      close(in_pipe[1]);
      in_pipe[1] = -1;
    }
  }
  // The harness keeps its side of a socket or a terminal, and the master of the terminal that
  // the program writes to, until the program has ended: a terminal whose master closes hangs up.
  if (in_pair[0] >= 0) close(in_pair[0]);
  if (in_pair[1] >= 0) {
    const ssize_t w = write(in_pair[1], input.value.data(), input.value.size());
    (void)w;
  }
  close(err_pipe[1]);
  if (terminal[1] >= 0) close(terminal[1]);
  Clock::time_point signalled{};
  if (send.number != 0) {
    if (!send.after_reply.empty()) {
      if (!wait_for_text(in_pair[1], send.after_reply, deadline))
        throw std::runtime_error("no reply on the socket");
    } else {
      std::this_thread::sleep_for(send.after + test::start_allowance());
    }
    for (int i = 0; i < send.count; ++i) {
      if (i > 0) spin(send.gap);
      kill(pid, send.number);
    }
    signalled = Clock::now();
    if (in_pipe[1] >= 0 && !send.then_input.empty()) {
      const ssize_t w = write(in_pipe[1], send.then_input.data(), send.then_input.size());
      (void)w;
      close(in_pipe[1]);
      in_pipe[1] = -1;
    }
  }
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  if (out_pipe[0] >= 0) {
    collect(out_pipe[0], result.output, deadline);
    close(out_pipe[0]);
    result.output.erase(0, std::min(filled, result.output.size()));
  }
  if (terminal[0] >= 0) {
    collect(terminal[0], result.output, deadline, 64);
    close(terminal[0]);
    result.output.erase(0, std::min(filled, result.output.size()));
  }
  result.exit = reap(pid, deadline);
  if (send.number != 0) {
    result.signal_to_end =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
  }
  if (out_pair[1] >= 0) {
    // The slave holds all that the program wrote; the master is still open, so no end of file.
    collect(out_pair[1], result.output,
            std::min(deadline, Clock::now() + std::chrono::milliseconds(200)));
  }
  for (const int fd : {out_pair[0], out_pair[1], in_pair[1]})
    if (fd >= 0) close(fd);
  collect(err_pipe[0], result.error_output, deadline);
  close(err_pipe[0]);
  if (in_pipe[1] >= 0) close(in_pipe[1]);
  if (!out_file.empty()) {
    std::ifstream f(out_file, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(f), {});
    std::remove(out_file.c_str());
  }
  return result;
}

// forkpty makes the slave side the child's standard streams and controlling terminal.
// `environment` replaces the inherited one entirely.
Terminal::Terminal(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment) {
  ignore_broken_pipe();
  winsize size{24, 80, 0, 0};
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty");
  if (pid_ == 0) {
    signal(SIGPIPE, SIG_DFL);
    std::vector<std::string> env_copy = environment;
    std::vector<std::string> words = argv;
    const std::vector<char*> pointers = null_terminated(words);
    execve(pointers[0], pointers.data(), null_terminated(env_copy).data());
    _exit(127);
  }
}

// Once exit_ is set the pid may belong to another process, so it must not be signalled.
Terminal::~Terminal() {
  if (!exit_) {
    kill(pid_, SIGKILL);
    int wstatus = 0;
    waitpid(pid_, &wstatus, 0);
  }
  close(master_);
}

// The keys pass through the terminal's input handling, so in its usual modes "\x03" raises SIGINT
// and text is echoed to the screen.
void Terminal::type(const std::string& keys) {
  const ssize_t w = write(master_, keys.data(), keys.size());
  (void)w;
}

void Terminal::interrupt() {
  kill(pid_, SIGINT);
}

// Makes at most one read of up to 1024 bytes; a timeout, end of file or error leaves the screen as
// it was.
void Terminal::drain(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return;
  char buffer[1024];
  const ssize_t r = read(master_, buffer, sizeof buffer);
  if (r > 0) screen_.append(buffer, static_cast<std::size_t>(r));
}

// Searches everything shown since the start, so text that appeared earlier matches at once, and
// text split over two reads is still found.
bool Terminal::wait_for(const std::string& text, std::chrono::milliseconds bound) {
  const auto deadline = Clock::now() + bound;
  while (screen_.find(text) == std::string::npos) {
    if (Clock::now() > deadline) return false;
    drain(20);
  }
  return true;
}

// Finding the program ended also reaps it, which works only once, so the result is kept in exit_.
bool Terminal::running() {
  if (exit_) return false;
  int wstatus = 0;
  if (waitpid(pid_, &wstatus, WNOHANG) == pid_) {
    exit_ = decode(wstatus);
    return false;
  }
  return true;
}

Exit Terminal::wait(std::chrono::milliseconds bound) {
  if (exit_) return *exit_;
  const auto deadline = Clock::now() + bound;
  while (running()) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      int wstatus = 0;
      waitpid(pid_, &wstatus, 0);
      Exit e = decode(wstatus);
      e.timed_out = true;
      exit_ = e;
      return e;
    }
    drain(10);
  }
  drain_to_end(bound);
  return *exit_;
}

// The terminal hands what the program wrote on after the write returned, so some of it may
// still be on its way when the program has ended: the screen is read until the master reads
// end of output (EIO, once the program's side is closed and empty), within the bound.
void Terminal::drain_to_end(std::chrono::milliseconds bound) {
  const auto deadline = Clock::now() + bound;
  char buffer[1024];
  while (Clock::now() < deadline) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 50) < 0) return;
    if (p.revents == 0) continue;
    const ssize_t r = read(master_, buffer, sizeof buffer);
    if (r <= 0) return;
    screen_.append(buffer, static_cast<std::size_t>(r));
  }
}

}  // namespace mcpi::e2e
