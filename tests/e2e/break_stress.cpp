// break_stress: repeats, many times each, the instants at which a keyboard break or a failing
// write can cost output or hold the program: Enter and Ctrl-C typed together or 0, 20 or 100 µs
// apart as the program waits for the last Enter on a terminal, a SIGINT 0 to 200 µs after the
// last line or after `abc` reaches a pipe, a SIGINT while the output waits on a stopped terminal
// or a full pipe, and writes that fail after part of them went out. Each case runs in three
// setups: normal, every open of /proc/self/fd refused (as for another user's terminal) and no
// /proc at all (a user and mount namespace of its own with an empty /proc; skipped, with the
// reason, where the kernel refuses one), so that the program's break handling is seen not to
// depend on reaching its descriptors through /proc.
//
// The break is aimed inside the window: the syscall shim holds the program's read of the line
// the break races with, just before it starts, until the break has arrived (at most a second),
// so that a break typed or sent after the program woke for the line arrives between its wait and
// its read, however late the harness runs under load. A run took the break when the break came
// before the program's last read: it ended the wait, or arrived while the read was held. Each
// case prints the share of runs that took it.
//
// A run fails when the program is still running 2 s after the break, when the bytes that reach
// the output are not exactly the expected ones, or when its status is not one the instant allows
// (never 0 after a failed write). Every run counts, whatever its timing. Exits 1 when any run
// failed.
//
// Usage: mcpi_break_stress PROGRAM SHIM [RUNS]   (RUNS defaults to 1000)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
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

// What the program finds of its descriptors in /proc: all of them, an open of one refused by
// the shim, or no /proc.
struct Setup {
  const char* name;
  bool refuse_reopen;
  bool no_proc;
};

const char* program = nullptr;
const char* shim = nullptr;
const Setup* setup = nullptr;

// The descriptor on which the shim reports whether the break came while it held a read.
constexpr int report_descriptor = 10;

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
// than `reads` read calls made: it waits in a read or a write. A program too slow for that is
// still run on; the run counts either way.
long wait_waiting(pid_t pid, long reads = -1) {
  const auto until = Clock::now() + std::chrono::seconds(1);
  for (;;) {
    const ProcState p = proc_state(pid);
    if (p.catches_interrupt && p.state == 'S' && p.reads > reads) return p.reads;
    if (Clock::now() > until) return p.reads;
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

// Enters a user and a mount namespace of its own and covers /proc with an empty file system, as
// `unshare -rm` and a tmpfs mounted over /proc do. Returns the step that failed, with errno set,
// or nullptr.
const char* hide_proc() {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "unshare";
  const auto put_file = [](const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return whole;
  };
  put_file("/proc/self/setgroups", "deny");  // absent on older kernels, which need no denial
  if (!put_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")) return "uid_map";
  if (!put_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) return "gid_map";
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "private mounts";
  if (mount("none", "/proc", "tmpfs", 0, nullptr) != 0) return "tmpfs over /proc";
  return nullptr;
}

// Why the no-/proc setup cannot run here, or empty when it can.
std::string no_proc_refused() {
  int channel[2];
  if (pipe(channel) != 0) return "pipe: " + std::string(std::strerror(errno));
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    std::string reason;
    if (const char* step = hide_proc()) {
      reason = std::string(step) + ": " + std::strerror(errno);
    } else if (access("/proc/self/fd/0", F_OK) == 0) {
      reason = "/proc/self/fd is still there";
    }
    put(channel[1], reason);
    _exit(0);
  }
  close(channel[1]);
  std::string reason;
  char buffer[256];
  ssize_t n = 0;
  while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
    reason.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return reason;
}

// How to start one run: standard input and output, the controlling terminal (its slave side)
// when tty >= 0, the shim's words beside the setup's own, and the pipe end on which the shim
// reports a held read when report >= 0.
struct Launch {
  int in = -1;
  int out = -1;
  int tty = -1;
  std::string shim_words;
  int report = -1;
};

// Starts the program in the current setup, error to /dev/null.
pid_t start(const Launch& l) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (l.tty >= 0) {
    setsid();
    ioctl(l.tty, TIOCSCTTY, 0);
  }
  dup2(l.in, 0);
  dup2(l.out, 1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  if (l.report >= 0) dup2(l.report, report_descriptor);
  for (int fd = 3; fd < 64; ++fd)
    if (fd != report_descriptor || l.report < 0) close(fd);
  if (setup->no_proc && hide_proc() != nullptr) _exit(126);
  std::string words = setup->refuse_reopen ? "refuse_reopen" : "";
  if (!l.shim_words.empty()) words += (words.empty() ? "" : " ") + l.shim_words;
  std::string preload = std::string("LD_PRELOAD=") + shim;
  std::string script = "MCPI_SHIM=" + words;
  std::string report = "MCPI_SHIM_REPORT_FD=" + std::to_string(report_descriptor);
  char lc[] = "LC_ALL=C";
  std::vector<char*> env = {lc};
  if (!words.empty()) {
    env.push_back(preload.data());
    env.push_back(script.data());
    if (l.report >= 0) env.push_back(report.data());
  }
  env.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program), nullptr};
  signal(SIGINT, SIG_DFL);
  execve(program, argv, env.data());
  _exit(127);
}

// The pipe on which the shim reports whether the break came while it held the program's read.
struct HoldReport {
  int ends[2] = {-1, -1};
  HoldReport() {
    if (pipe(ends) == 0) fcntl(ends[0], F_SETFL, O_NONBLOCK);
  }
  ~HoldReport() {
    close(ends[0]);
    close(ends[1]);
  }
  int write_end() const { return ends[1]; }
  // After the run: whether the shim saw the break arrive while it held the read.
  bool break_came_in_hold() const {
    char c = 0;
    return read(ends[0], &c, 1) == 1 && c == 'B';
  }
};

// Waits up to 2 s for the program to end, reading `drain` (when >= 0) into `screen` meanwhile.
Outcome finish(pid_t pid, int drain = -1, std::string* screen = nullptr) {
  Outcome o;
  const auto until = Clock::now() + std::chrono::seconds(2);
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

// How a run went: empty `fault` when it passed; `took_break` when the break came in time.
struct Verdict {
  std::string fault;
  bool took_break = false;
};

// A break after the last line: 255, or 0 when the run ended before the break came, and either
// way the whole dialogue written once. The break came in time when it ended the run or arrived
// while the last read was held, also in a run that then failed.
Verdict dialogue_verdict(const Outcome& o, const std::string& bytes, bool came_in_hold) {
  const bool took = came_in_hold || (o.exited && o.status == 255);
  if (o.hung) return {"hang", took};
  if (o.status != 255 && o.status != 0) return {"status " + std::to_string(o.status), took};
  if (!is_dialogue(bytes))
    return {"status " + std::to_string(o.status) + ", " + std::to_string(bytes.size()) + " bytes",
            took};
  return {"", took};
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

// The gap that stands for Enter and Ctrl-C in one write.
constexpr int one_write = -1;

// Enter then Ctrl-C `gap` µs later (or in one write) as the program waits for the last Enter on
// its controlling terminal, standard output a file: 255 or (when the program ended first) 0,
// with the 47 bytes either way. The read of that Enter is held until the break has come.
Verdict terminal_enter_then_ctrl_c(int gap) {
  Pty t;
  const int out = scratch_file();
  HoldReport report;
  const pid_t pid = start({t.slave, out, t.slave, "hold_read=2", report.write_end()});
  std::string echo;
  const long reads = wait_waiting(pid);
  put(t.master, "1000\r");
  wait_waiting(pid, reads);
  if (gap == one_write) {
    put(t.master, "\r\x03");
  } else {
    put(t.master, "\r");
    spin_us(gap);
    put(t.master, "\x03");
  }
  const Outcome o = finish(pid, t.master, &echo);
  const std::string bytes = file_contents(out);
  close(out);
  return dialogue_verdict(o, bytes, report.break_came_in_hold());
}

// The program reading a pipe and writing a file, for the breaks that come as SIGINT, with the
// read of standard input numbered `held` held until the break has come.
struct PipeRun {
  int in[2] = {-1, -1};
  int out = -1;
  pid_t pid = -1;
  HoldReport report;
  explicit PipeRun(int held) {
    if (pipe(in) != 0) return;
    out = scratch_file();
    // Appended rather than "hold_read=" + ..., which 32-bit g++ 12 takes for an overlapping
    // copy (-Wrestrict).
    std::string hold = "hold_read=";
    hold += std::to_string(held);
    pid = start({in[0], out, -1, hold, report.write_end()});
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
Verdict pipe_break_after_last_line(int gap) {
  PipeRun run(2);
  if (!run.started()) return {"no pipe"};
  const long reads = wait_waiting(run.pid);
  put(run.in[1], "1000\r\n");
  wait_waiting(run.pid, reads);
  put(run.in[1], "\r\n");
  const auto [o, bytes] = run.break_after(gap);
  return dialogue_verdict(o, bytes, run.report.break_came_in_hold());
}

// SIGINT 0-200 µs after `abc` reaches the pipe: 106 with the prompt and the report, or 255 with
// the prompt alone.
Verdict pipe_break_after_letters(int gap) {
  PipeRun run(1);
  if (!run.started()) return {"no pipe"};
  wait_waiting(run.pid);
  put(run.in[1], "abc\r\n");
  const auto [o, bytes] = run.break_after(gap);
  const bool took = run.report.break_came_in_hold() || (o.exited && o.status == 255);
  if (o.hung) return {"hang", took};
  if (o.status == 255 && bytes == prompt_cp866) return {"", took};
  if (o.status == 106 && bytes == prompt_cp866 + "Runtime error 106 at 0000:0067.\r\n")
    return {"", took};
  return {"status " + std::to_string(o.status) + ", " + std::to_string(bytes.size()) + " bytes",
          took};
}

// The result line waits on a stopped terminal (Ctrl-S) when SIGINT comes 0-200 µs after the
// line is read; Ctrl-Q then resumes it: 255, and the terminal shows the result line once.
Verdict stopped_terminal(int gap) {
  Pty t;
  const pid_t pid = start({t.slave, t.slave, t.slave, "", -1});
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
  if (o.hung) return {"hang"};
  if (o.status != 255) return {"status " + std::to_string(o.status)};
  // The prompt, the echo of the typed line, and the result line once.
  if (screen.compare(0, prompt_latin.size(), prompt_latin) != 0 ||
      screen.size() < prompt_latin.size() + 20 ||
      !is_result_line(screen.substr(screen.size() - 20)) ||
      screen.find("PI=") != screen.size() - 20)
    return {"screen of " + std::to_string(screen.size()) + " bytes"};
  return {"", true};
}

// The final write waits on a full pipe when SIGINT comes 0-200 µs after the input is read; the
// pipe is then drained: 255, and the 47 bytes follow the filler.
Verdict full_pipe(int gap) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {"no pipe"};
  fcntl(out[1], F_SETFL, O_NONBLOCK);
  std::size_t filled = 0;
  const std::string filler(4096, '#');
  for (const std::size_t piece : {filler.size(), std::size_t{1}}) {
    ssize_t n = 0;
    while ((n = write(out[1], filler.data(), piece)) > 0)
      filled += static_cast<std::size_t>(n);
  }
  fcntl(out[1], F_SETFL, 0);
  const pid_t pid = start({in[0], out[1], -1, "", -1});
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
  if (o.hung) return {"hang"};
  if (o.status != 255) return {"status " + std::to_string(o.status)};
  if (bytes.size() != filled + 47 || !is_dialogue(bytes.substr(filled)))
    return {"output of " + std::to_string(bytes.size() - filled) + " bytes after the filler"};
  return {"", true};
}

// A write that fails after part of it went out, through the shim: on a terminal (EIO) 162 with
// the 10 bytes and the report, on a file (ENOSPC) 28. No break; the instant is exact.
Verdict partial_then_error(bool terminal) {
  const std::string report =
      terminal ? "Runtime error 162 at 0000:0046.\r\n" : "Runtime error 028 at 0000:0198.\r\n";
  int in[2];
  if (pipe(in) != 0) return {"no pipe"};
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
    const pid_t pid = start({in[0], t.slave, -1, "short_then_errno=10,5", -1});
    o = finish(pid, t.master, &bytes);
  } else {
    const int out = scratch_file();
    const pid_t pid = start({in[0], out, -1, "short_then_errno=10,28", -1});
    o = finish(pid);
    bytes = file_contents(out);
    close(out);
  }
  close(in[0]);
  if (o.hung) return {"hang"};
  const int want = terminal ? 162 : 28;
  if (o.status != want) return {"status " + std::to_string(o.status)};
  if (bytes != (terminal ? prompt_latin : prompt_cp866).substr(0, 10) + report)
    return {"output of " + std::to_string(bytes.size()) + " bytes"};
  return {};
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
  struct Case {
    const char* name;
    std::function<Verdict(int)> run;  // given the run's number
    bool breaks;                      // whether the case sends a break
  };
  const auto spread = [](Verdict (*c)(int)) { return [c](int k) { return c(k % 201); }; };
  const auto at = [](int gap) { return [gap](int) { return terminal_enter_then_ctrl_c(gap); }; };
  const std::vector<Case> cases = {
      {"terminal: Enter and Ctrl-C in one write", at(one_write), true},
      {"terminal: Ctrl-C 0 us after the last Enter", at(0), true},
      {"terminal: Ctrl-C 20 us after the last Enter", at(20), true},
      {"terminal: Ctrl-C 100 us after the last Enter", at(100), true},
      {"pipe: SIGINT 0-200 us after the last line", spread(pipe_break_after_last_line), true},
      {"pipe: SIGINT 0-200 us after abc", spread(pipe_break_after_letters), true},
      {"stopped terminal: SIGINT 0-200 us after the line, then Ctrl-Q", spread(stopped_terminal),
       true},
      {"full pipe: SIGINT 0-200 us after the input, then drained", spread(full_pipe), true},
      {"terminal: EIO after 10 bytes", [](int) { return partial_then_error(true); }, false},
      {"file: ENOSPC after 10 bytes", [](int) { return partial_then_error(false); }, false},
  };
  const Setup setups[] = {
      {"normal", false, false},
      {"reopen refused", true, false},
      {"no /proc", false, true},
  };
  bool failed = false;
  for (const Setup& s : setups) {
    setup = &s;
    if (s.no_proc) {
      const std::string reason = no_proc_refused();
      if (!reason.empty()) {
        std::printf("setup %s: skipped (%s)\n", s.name, reason.c_str());
        continue;
      }
    }
    std::printf("setup %s:\n", s.name);
    for (const Case& c : cases) {
      std::map<std::string, int> faults;
      int took = 0;
      const auto began = Clock::now();
      for (int k = 0; k < runs; ++k) {
        const Verdict v = c.run(k);
        if (!v.fault.empty()) ++faults[v.fault];
        if (v.took_break) ++took;
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
      int bad = 0;
      for (const auto& [what, count] : faults)
        bad += count;
      std::printf("  %-62s %d runs, %d failed", c.name, runs, bad);
      if (c.breaks) {
        const double share = runs > 0 ? 100.0 * took / runs : 0.0;
        std::printf(", %.1f %% took the break%s", share, share < 90.0 ? " (under 90 %)" : "");
      }
      std::printf(" (%.1f s)\n", seconds);
      for (const auto& [what, count] : faults)
        std::printf("      %d x %s\n", count, what.c_str());
      std::fflush(stdout);
      failed = failed || bad != 0;
    }
  }
  return failed ? 1 : 0;
}
