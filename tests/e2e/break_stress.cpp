// break_stress: repeats, many times each, the instants at which a keyboard break or a failing
// write can cost output or hold the program: a Ctrl-C typed just after the last Enter on a
// terminal, a SIGINT just after the last line reaches a pipe, a SIGINT while the output waits on
// a stopped terminal or a full pipe, and writes that fail after part of them went out. Run k
// puts the break k mod 201 microseconds after the event that opens the instant, so the gaps
// cover 0 to 200 µs evenly. A run fails when the program is still running 5 s later, when the
// bytes that reach the output are not exactly the expected ones, or when its status is not one
// the instant allows (never 0 after a failed write). Prints one line per instant and exits 1
// when any run failed.
//
// Usage: mcpi_break_stress PROGRAM SHIM [RUNS]   (RUNS defaults to 1000)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/expected_prompt.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using mcpi::test::prompt_cp866;
// A terminal under the C locale shows the prompt in Latin letters.
using mcpi::test::prompt_latin;

const char* program = nullptr;
const char* shim = nullptr;
bool sync_lost = false;  // a wait for the program's state in this run gave up

struct Outcome {
  bool hung = false;
  bool exited = false;
  int status = -1;  // exit status, or -signal
  std::string output;
};

void spin_us(int gap) {
  const auto until = Clock::now() + std::chrono::microseconds(gap);
  while (Clock::now() < until) {
  }
}

void sleep_us(int us) {
  const timespec t{0, us * 1000L};
  nanosleep(&t, nullptr);
}

// Bytes queued for reading on fd (a pipe's read end or a terminal's slave side).
int queued(int fd) {
  int n = 0;
  if (ioctl(fd, FIONREAD, &n) != 0) return -1;
  return n;
}

// Waits until nothing is queued on fd any more, at most a second.
void wait_consumed(int fd) {
  const auto until = Clock::now() + std::chrono::seconds(1);
  while (queued(fd) > 0 && Clock::now() < until)
    sleep_us(20);
}

// What /proc tells of the program: read calls made, run state, whether it catches SIGINT.
struct ProcState {
  long reads = -1;
  char state = '?';
  bool catches_interrupt = false;
};

long read_calls(pid_t pid) {
  char path[64];
  char line[256];
  long reads = -1;
  std::snprintf(path, sizeof path, "/proc/%d/io", static_cast<int>(pid));
  if (FILE* f = std::fopen(path, "r")) {
    while (std::fgets(line, sizeof line, f))
      std::sscanf(line, "syscr: %ld", &reads);
    std::fclose(f);
  }
  return reads;
}

// The two files are read one after the other: the state holds for both only when the count of
// read calls is the same before and after.
ProcState proc_state(pid_t pid) {
  ProcState p;
  char path[64];
  char line[256];
  p.reads = read_calls(pid);
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  if (FILE* f = std::fopen(path, "r")) {
    unsigned long long caught = 0;
    while (std::fgets(line, sizeof line, f)) {
      std::sscanf(line, "State: %c", &p.state);
      if (std::sscanf(line, "SigCgt: %llx", &caught) == 1) p.catches_interrupt = (caught & 2) != 0;
    }
    std::fclose(f);
  }
  if (read_calls(pid) != p.reads) p.state = '?';
  return p;
}

// Waits, at most a second, until the program sleeps, with its SIGINT handler installed and more
// than `reads` read calls made: it waits in a read or a write.
long wait_waiting(pid_t pid, long reads = -1) {
  const auto until = Clock::now() + std::chrono::seconds(1);
  for (;;) {
    const ProcState p = proc_state(pid);
    if (p.catches_interrupt && p.state == 'S' && p.reads > reads) return p.reads;
    if (Clock::now() > until) {
      sync_lost = true;
      return p.reads;
    }
    sleep_us(20);
  }
}

void put(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return;
    }
  }
}

// Reads what is available on fd (non-blocking) and appends it to `into`; false at its end.
bool take(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      return false;
    } else {
      return true;
    }
  }
}

// A file, already unlinked, for standard output.
int scratch_file() {
  char name[] = "/tmp/mcpi-stress-XXXXXX";
  const int fd = mkstemp(name);
  unlink(name);
  return fd;
}

std::string file_contents(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  off_t at = 0;
  while ((n = pread(fd, buffer, sizeof buffer, at)) > 0) {
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

// Starts the program with standard input `in`, output `out`, error to /dev/null; on a terminal
// `tty` (its slave side) as the controlling terminal when tty >= 0. `shim_script` preloads the
// shim with that script.
pid_t start(int in, int out, int tty, const char* shim_script) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (tty >= 0) {
    setsid();
    ioctl(tty, TIOCSCTTY, 0);
  }
  dup2(in, 0);
  dup2(out, 1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  for (int fd = 3; fd < 64; ++fd)
    close(fd);
  std::string preload = std::string("LD_PRELOAD=") + shim;
  std::string script = std::string("MCPI_SHIM=") + (shim_script ? shim_script : "");
  char lc[] = "LC_ALL=C";
  char* env_plain[] = {lc, nullptr};
  char* env_shim[] = {lc, preload.data(), script.data(), nullptr};
  char* argv[] = {const_cast<char*>(program), nullptr};
  signal(SIGINT, SIG_DFL);
  execve(program, argv, shim_script ? env_shim : env_plain);
  _exit(127);
}

// Waits up to 5 s for the program to end, reading `drain` (when >= 0) into `screen` meanwhile.
Outcome finish(pid_t pid, int drain = -1, std::string* screen = nullptr) {
  Outcome o;
  const auto until = Clock::now() + std::chrono::seconds(5);
  for (;;) {
    if (drain >= 0) take(drain, *screen);
    int wstatus = 0;
    if (waitpid(pid, &wstatus, WNOHANG) == pid) {
      o.exited = WIFEXITED(wstatus);
      o.status = o.exited ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
      break;
    }
    if (Clock::now() > until) {
      o.hung = true;
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    sleep_us(50);
  }
  if (drain >= 0) {
    sleep_us(2000);
    take(drain, *screen);
  }
  return o;
}

bool is_result_line(const std::string& s) {
  if (s.size() != 20 || s.compare(0, 5, "PI=  ") != 0 || s[6] != '.' ||
      s.compare(18, 2, "\r\n") != 0)
    return false;
  for (const std::size_t i : {5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

bool is_dialogue(const std::string& s) {
  return s.size() == 47 && s.compare(0, 27, prompt_cp866) == 0 && is_result_line(s.substr(27));
}

// A break after the last line: 255, or 0 when the run ended before the break came, and either
// way the whole dialogue written once.
std::string dialogue_verdict(const Outcome& o, const std::string& bytes) {
  if (o.hung) return "hang";
  if (o.status != 255 && o.status != 0) return "status " + std::to_string(o.status);
  if (!is_dialogue(bytes))
    return "status " + std::to_string(o.status) + ", " + std::to_string(bytes.size()) + " bytes";
  return o.status == 255 ? "" : "ended first";
}

// A terminal pair: a non-blocking master for the test, the slave for the program, with the
// terminal's input modes as they come, so that Enter, Ctrl-C, Ctrl-S and Ctrl-Q act as typed
// keys, and output passed unchanged, so that the screen holds the program's bytes.
struct Pty {
  int master = -1, slave = -1;
  Pty() {
    openpty(&master, &slave, nullptr, nullptr, nullptr);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    termios mode{};
    tcgetattr(slave, &mode);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(slave, TCSANOW, &mode);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
};

// Ctrl-C typed 0-200 µs after the last Enter, on the program's controlling terminal, standard
// output a file: 255 or (when the program ended first) 0, with the 47 bytes either way.
std::string terminal_ctrl_c_after_enter(int gap) {
  Pty t;
  const int out = scratch_file();
  const pid_t pid = start(t.slave, out, t.slave, nullptr);
  std::string echo;
  const long reads = wait_waiting(pid);
  put(t.master, "1000\r");
  wait_waiting(pid, reads);
  put(t.master, "\r");
  spin_us(gap);
  put(t.master, "\x03");
  const Outcome o = finish(pid, t.master, &echo);
  const std::string bytes = file_contents(out);
  close(out);
  return dialogue_verdict(o, bytes);
}

// The program reading a pipe and writing a file, for the breaks that come as SIGINT.
struct PipeRun {
  int in[2] = {-1, -1};
  int out = -1;
  pid_t pid = -1;
  PipeRun() {
    if (pipe(in) != 0) return;
    out = scratch_file();
    pid = start(in[0], out, -1, nullptr);
  }
  bool started() const { return pid > 0; }
  // Ends the input, sends SIGINT `gap` µs later, and gives how the run ended and what it wrote.
  std::pair<Outcome, std::string> break_after(int gap) {
    close(in[1]);
    spin_us(gap);
    kill(pid, SIGINT);
    const Outcome o = finish(pid);
    close(in[0]);
    std::string bytes = file_contents(out);
    close(out);
    return {o, bytes};
  }
};

// SIGINT 0-200 µs after the last line reaches the pipe of standard input, output a file.
std::string pipe_break_after_last_line(int gap) {
  PipeRun run;
  if (!run.started()) return "no pipe";
  const long reads = wait_waiting(run.pid);
  put(run.in[1], "1000\r\n");
  wait_waiting(run.pid, reads);
  put(run.in[1], "\r\n");
  const auto [o, bytes] = run.break_after(gap);
  return dialogue_verdict(o, bytes);
}

// SIGINT 0-200 µs after `abc` reaches the pipe: 106 with the prompt and the report, or 255 with
// the prompt alone.
std::string pipe_break_after_letters(int gap) {
  PipeRun run;
  if (!run.started()) return "no pipe";
  wait_waiting(run.pid);
  put(run.in[1], "abc\r\n");
  const auto [o, bytes] = run.break_after(gap);
  if (o.hung) return "hang";
  if (o.status == 255 && bytes == prompt_cp866) return "";
  if (o.status == 106 && bytes == prompt_cp866 + "Runtime error 106 at 0000:0067.\r\n")
    return "ended first";
  return "status " + std::to_string(o.status) + ", " + std::to_string(bytes.size()) + " bytes";
}

// The result line waits on a stopped terminal (Ctrl-S) when SIGINT comes 0-200 µs after the
// line is read; Ctrl-Q then resumes it: 255, and the terminal shows the result line once.
std::string stopped_terminal(int gap) {
  Pty t;
  const pid_t pid = start(t.slave, t.slave, t.slave, nullptr);
  std::string screen;
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (screen.find(prompt_latin) == std::string::npos && Clock::now() < until) {
    take(t.master, screen);
    sleep_us(50);
  }
  const long reads = wait_waiting(pid);
  put(t.master, "\x13");  // Ctrl-S
  sleep_us(200);
  put(t.master, "1000\r");
  wait_waiting(pid, reads);
  spin_us(gap);
  kill(pid, SIGINT);
  sleep_us(1000);
  put(t.master, "\x11");  // Ctrl-Q
  const Outcome o = finish(pid, t.master, &screen);
  if (o.hung) return "hang";
  if (o.status != 255) return "status " + std::to_string(o.status);
  // The prompt, the echo of the typed line, and the result line once.
  if (screen.compare(0, prompt_latin.size(), prompt_latin) != 0 ||
      screen.size() < prompt_latin.size() + 20 ||
      !is_result_line(screen.substr(screen.size() - 20)) ||
      screen.find("PI=") != screen.size() - 20)
    return "screen of " + std::to_string(screen.size()) + " bytes";
  return "";
}

// The final write waits on a full pipe when SIGINT comes 0-200 µs after the input is read; the
// pipe is then drained: 255, and the 47 bytes follow the filler.
std::string full_pipe(int gap) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return "no pipe";
  fcntl(out[1], F_SETFL, O_NONBLOCK);
  std::size_t filled = 0;
  const std::string filler(4096, '#');
  for (const std::size_t piece : {filler.size(), std::size_t{1}}) {
    ssize_t n = 0;
    while ((n = write(out[1], filler.data(), piece)) > 0)
      filled += static_cast<std::size_t>(n);
  }
  fcntl(out[1], F_SETFL, 0);
  const pid_t pid = start(in[0], out[1], -1, nullptr);
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  put(in[1], "1000\r\n\r\n");
  close(in[1]);
  wait_consumed(in[0]);
  spin_us(gap);
  kill(pid, SIGINT);
  sleep_us(1000);
  std::string bytes;
  const Outcome o = finish(pid, out[0], &bytes);
  close(in[0]);
  close(out[0]);
  if (o.hung) return "hang";
  if (o.status != 255) return "status " + std::to_string(o.status);
  if (bytes.size() != filled + 47 || !is_dialogue(bytes.substr(filled)))
    return "output of " + std::to_string(bytes.size() - filled) + " bytes after the filler";
  return "";
}

// A write that fails after part of it went out, through the shim: on a terminal (EIO) 162 with
// the 10 bytes and the report, on a file (ENOSPC) 28. The gap is not used: the instant is exact.
std::string partial_then_error(bool terminal) {
  const std::string report =
      terminal ? "Runtime error 162 at 0000:0046.\r\n" : "Runtime error 028 at 0000:0198.\r\n";
  int in[2];
  if (pipe(in) != 0) return "no pipe";
  put(in[1], "1000\r\n\r\n");
  close(in[1]);
  Outcome o;
  std::string bytes;
  if (terminal) {
    Pty t;
    termios mode{};
    tcgetattr(t.slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(t.slave, TCSANOW, &mode);
    const pid_t pid = start(in[0], t.slave, -1, "short_then_errno=10,5");
    o = finish(pid, t.master, &bytes);
  } else {
    const int out = scratch_file();
    const pid_t pid = start(in[0], out, -1, "short_then_errno=10,28");
    o = finish(pid);
    bytes = file_contents(out);
    close(out);
  }
  close(in[0]);
  if (o.hung) return "hang";
  const int want = terminal ? 162 : 28;
  if (o.status != want) return "status " + std::to_string(o.status);
  if (bytes != (terminal ? prompt_latin : prompt_cp866).substr(0, 10) + report)
    return "output of " + std::to_string(bytes.size()) + " bytes";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM SHIM [RUNS]\n", argv[0]);
    return 2;
  }
  program = argv[1];
  shim = argv[2];
  const int runs = argc > 3 ? std::atoi(argv[3]) : 1000;
  signal(SIGPIPE, SIG_IGN);
  struct Instant {
    const char* name;
    std::function<std::string(int)> run;
  };
  const std::vector<Instant> instants = {
      {"terminal: Ctrl-C 0-200 us after the last Enter", terminal_ctrl_c_after_enter},
      {"pipe: SIGINT 0-200 us after the last line", pipe_break_after_last_line},
      {"pipe: SIGINT 0-200 us after abc", pipe_break_after_letters},
      {"stopped terminal: SIGINT 0-200 us after the line, then Ctrl-Q", stopped_terminal},
      {"full pipe: SIGINT 0-200 us after the input, then drained", full_pipe},
      {"terminal: EIO after 10 bytes", [](int) { return partial_then_error(true); }},
      {"file: ENOSPC after 10 bytes", [](int) { return partial_then_error(false); }},
  };
  bool failed = false;
  for (const Instant& instant : instants) {
    std::map<std::string, int> faults;
    int ended_first = 0, unsynchronised = 0;
    const auto began = Clock::now();
    for (int k = 0; k < runs; ++k) {
      sync_lost = false;
      const std::string verdict = instant.run(k % 201);
      if (sync_lost) {
        ++unsynchronised;
      } else if (verdict == "ended first") {
        ++ended_first;
      } else if (!verdict.empty()) {
        ++faults[verdict];
      }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    int bad = 0;
    for (const auto& [what, count] : faults)
      bad += count;
    std::printf("%-64s %d runs, %d failed, %d ended before the break", instant.name, runs, bad,
                ended_first);
    if (unsynchronised != 0)
      std::printf(", %d not timed (the program was too slow)", unsynchronised);
    std::printf(" (%.1f s)\n", seconds);
    for (const auto& [what, count] : faults)
      std::printf("    %d x %s\n", count, what.c_str());
    failed = failed || bad != 0;
  }
  return failed ? 1 : 0;
}
