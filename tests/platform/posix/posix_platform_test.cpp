// The POSIX platform for real: the probe runs with standard output a pipe, a regular file,
// /dev/null or a pseudo-terminal, and reports its findings on standard error. Every wait is
// bounded, and a probe that outlives its bound is killed.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp866.hpp"
#include "platform/posix/posix_platform.hpp"
#include "probe_text.hpp"
#include "support/emulator.hpp"
#include "support/expected_prompt.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string& prompt_bytes = mcpi::test::prompt_cp866;
using mcpi::test::prompt_cp1251;
using mcpi::test::prompt_iso_8859_5;
using mcpi::test::prompt_koi8_r;
using mcpi::test::prompt_latin;
using mcpi::test::prompt_utf8;

enum class Out { pipe, file, dev_null, closed, broken_pipe, terminal };

struct Options {
  std::vector<std::string> args;
  Out out = Out::pipe;
  std::string locale = "C";
  bool terminal_input = false;  // with Out::terminal: standard input is the terminal too
  bool input_pipe = false;      // otherwise standard input is /dev/null
};

struct Exit {
  bool exited = false;
  int status = -1;
  int signal = 0;
  bool timed_out = false;
};

// Reads what is available on fd within `wait`; returns false at end of file.
bool drain(int fd, std::string& into, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return true;
  std::array<char, 4096> chunk{};
  const ssize_t got = ::read(fd, chunk.data(), chunk.size());
  if (got <= 0) return false;
  into.append(chunk.data(), static_cast<std::size_t>(got));
  return true;
}

// A running probe: its standard error, its terminal if it has one, its output pipe or file.
class Probe {
 public:
  explicit Probe(const Options& options) : options_(options) {
    int err[2];
    EXPECT_EQ(pipe(err), 0);
    int in[2] = {-1, -1};
    if (options.input_pipe) {
      EXPECT_EQ(pipe(in), 0);
    }
    int out[2] = {-1, -1};
    if (options.out == Out::pipe || options.out == Out::broken_pipe) {
      EXPECT_EQ(pipe(out), 0);
    }
    if (options.out == Out::broken_pipe) {
      close(out[0]);
      out[0] = -1;
    }
    if (options.out == Out::file) {
      char name[] = "/tmp/posix_probe_out_XXXXXX";
      file_ = mkstemp(name);
      EXPECT_GE(file_, 0);
      unlink(name);
    }
    const int dev_null = open("/dev/null", O_RDWR);

    std::vector<std::string> environment = {"LC_ALL=" + options.locale, "PATH=/usr/bin:/bin"};
#if MCPI_TEST_LOCALES_MADE
    environment.push_back("LOCPATH=" MCPI_TEST_LOCALES);
#endif
    std::vector<char*> envp;
    for (auto& e : environment)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = mcpi::test::program_command(MCPI_POSIX_PROBE);
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = options.out == Out::terminal ? forkpty(&master_, nullptr, nullptr, nullptr) : fork();
    if (pid_ == 0) {
      // The child: only async-signal-safe calls up to exec.
      if (options.out != Out::terminal || !options.terminal_input) {
        dup2(options.input_pipe ? in[0] : dev_null, 0);
      }
      switch (options.out) {
        case Out::pipe:
        case Out::broken_pipe:
          dup2(out[1], 1);
          break;
        case Out::file:
          dup2(file_, 1);
          break;
        case Out::dev_null:
          dup2(dev_null, 1);
          break;
        case Out::closed:
          close(1);
          break;
        case Out::terminal:
          break;
      }
      dup2(err[1], 2);
      for (int fd = 3; fd < 64; ++fd)
        close(fd);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      signal(SIGINT, SIG_DFL);
      signal(SIGPIPE, SIG_DFL);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    EXPECT_GT(pid_, 0);
    close(err[1]);
    err_ = err[0];
    if (options.input_pipe) {
      close(in[0]);
      input_ = in[1];
    }
    if (out[1] >= 0) close(out[1]);
    out_ = out[0];
    close(dev_null);
  }

  ~Probe() {
    if (!reaped_ && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {err_, master_, input_, out_, file_}) {
      if (fd >= 0) close(fd);
    }
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  // Waits until standard error has shown `text`.
  // Reads the terminal meanwhile, so that a probe never blocks on it; a probe that fills its
  // terminal without blocking is waited for with `read_screen` false, since a reader that keeps
  // up with a slow writer would keep the terminal from ever filling.
  bool wait_for_report(const std::string& text, std::chrono::milliseconds bound = 5s,
                       bool read_screen = true) {
    const auto end = Clock::now() + bound;
    while (report_.find(text) == std::string::npos && Clock::now() < end) {
      if (!drain(err_, report_, 20ms)) break;
      if (master_ >= 0 && read_screen) drain(master_, screen_, 0ms);
    }
    return report_.find(text) != std::string::npos;
  }

  void type(const std::string& keys) {
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // A probe that ended before reading (a break delivered by its first read) leaves no reader:
  // the write then fails with EPIPE, which is no failure of the test.
  void feed(const std::string& bytes) {
    ASSERT_GE(input_, 0);
    signal(SIGPIPE, SIG_IGN);  // the probe's children set their own
    const ssize_t put = ::write(input_, bytes.data(), bytes.size());
    if (put < 0 && errno == EPIPE) return;
    ASSERT_EQ(put, static_cast<ssize_t>(bytes.size()));
  }
  void close_input() {
    close(input_);
    input_ = -1;
  }
  void hang_up() {
    close(master_);
    master_ = -1;
  }
  void interrupt() {
    kill(pid_, SIGINT);
  }

  // Waits for the end, collecting standard error and the terminal's screen meanwhile.
  Exit wait(std::chrono::milliseconds bound = 5s) {
    const auto end = Clock::now() + bound;
    Exit result;
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        reaped_ = true;
        result.exited = WIFEXITED(status);
        result.status = result.exited ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        break;
      }
      if (Clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
        result.timed_out = true;
        break;
      }
      drain(err_, report_, 5ms);
      if (master_ >= 0) drain(master_, screen_, 5ms);
      if (out_ >= 0) drain(out_, piped_, 5ms);
    }
    // The probe has ended: read what it left until end of file (the terminal gives EIO).
    const auto tail = Clock::now() + 1s;
    while (drain(err_, report_, 100ms) && Clock::now() < tail) {
    }
    while (master_ >= 0 && drain(master_, screen_, 100ms) && Clock::now() < tail) {
    }
    return result;
  }

  // What reached the output pipe or file, after the end.
  std::string output() {
    std::string text = piped_;
    if (out_ >= 0) {
      while (drain(out_, text, 100ms)) {
      }
    }
    if (file_ >= 0) {
      lseek(file_, 0, SEEK_SET);
      while (drain(file_, text, 100ms)) {
      }
    }
    return text;
  }

  const std::string& report() const {
    return report_;
  }
  const std::string& screen() const {
    return screen_;
  }

 private:
  Options options_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int err_ = -1, master_ = -1, input_ = -1, out_ = -1, file_ = -1;
  std::string report_, screen_, piped_;
};

TEST(Cp866, EveryByteHasItsOwnCharacter) {
  std::set<char16_t> seen(mcpi::cp866_to_unicode.begin(), mcpi::cp866_to_unicode.end());
  EXPECT_EQ(seen.size(), 256u);
  struct Anchor {
    std::uint8_t byte;
    char16_t code;
  };
  for (const Anchor a :
       {Anchor{0x0A, 0x000A}, Anchor{0x1A, 0x001A}, Anchor{0x7F, 0x007F}, Anchor{0x80, 0x0410},
        Anchor{0x9F, 0x042F}, Anchor{0xA0, 0x0430}, Anchor{0xAF, 0x043F}, Anchor{0xB0, 0x2591},
        Anchor{0xC4, 0x2500}, Anchor{0xDB, 0x2588}, Anchor{0xDF, 0x2580}, Anchor{0xE0, 0x0440},
        Anchor{0xEF, 0x044F}, Anchor{0xF0, 0x0401}, Anchor{0xF1, 0x0451}, Anchor{0xFC, 0x2116},
        Anchor{0xFF, 0x00A0}}) {
    EXPECT_EQ(mcpi::cp866_to_unicode[a.byte], a.code) << std::hex << int{a.byte};
  }
}

// The local time of day in hundredths of a second since midnight, from the system clock.
long hundredths_of_day(const timespec& t) {
  tm local{};
  localtime_r(&t.tv_sec, &local);
  return ((local.tm_hour * 60L + local.tm_min) * 60 + local.tm_sec) * 100 + t.tv_nsec / 10'000'000;
}

#ifdef MCPI_TARGET_TIME_BITS
// The clock test below reads the time through the target's time_t: on the 32-bit targets it
// must be the 32-bit one, which a C library's change of default would silently replace.
static_assert(sizeof(std::time_t) * CHAR_BIT == MCPI_TARGET_TIME_BITS,
              "time_t is not of the width that the toolchain file states");
#endif

// time_of_day against the system clock read just before and just after it, in a zone 5:30 east
// of UTC so that the hours and minutes of the local time differ from those of UTC.
TEST(PosixPlatform, TimeOfDayIsTheLocalClockInHundredths) {
  setenv("TZ", "MCPI-5:30", 1);
  tzset();
  mcpi::PosixPlatform platform;
  int compared = 0;
  for (int i = 0; i < 40; ++i) {
    timespec before{};
    timespec after{};
    clock_gettime(CLOCK_REALTIME, &before);
    const mcpi::TimeOfDay t = platform.time_of_day();
    clock_gettime(CLOCK_REALTIME, &after);
    const long low = hundredths_of_day(before);
    const long high = hundredths_of_day(after);
    std::this_thread::sleep_for(std::chrono::microseconds(3000 + 300 * i));
    if (high < low) continue;  // midnight came between the reads
    ++compared;
    const long got = ((t.hours * 60L + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
    EXPECT_TRUE(t.minutes < 60 && t.seconds < 60 && t.hundredths < 100) << got;
    EXPECT_TRUE(low <= got && got <= high)
        << int{t.hours} << ":" << int{t.minutes} << ":" << int{t.seconds} << "."
        << int{t.hundredths} << " is not between " << low << " and " << high
        << " hundredths of the day";
  }
  EXPECT_GT(compared, 0);
  unsetenv("TZ");
  tzset();
}

TEST(PosixPlatform, DeviceOrFileDecidedByWhatStandardOutputIs) {
  struct Case {
    Out out;
    const char* answer;
  };
  for (const Case c :
       {Case{Out::pipe, "file"}, Case{Out::file, "file"}, Case{Out::dev_null, "device"},
        Case{Out::terminal, "device"}, Case{Out::closed, "file"}}) {
    Probe probe({.args = {"is-device"}, .out = c.out});
    const Exit exit = probe.wait();
    EXPECT_TRUE(exit.exited && exit.status == 0) << static_cast<int>(c.out);
    EXPECT_EQ(probe.report(), std::string(c.answer) + "\n") << static_cast<int>(c.out);
  }
}

TEST(PosixPlatform, TerminalLinesEndInCrLfAndOneReadGivesAtMostOneLine) {
  Probe probe({.args = {"read", "4", "4"}, .out = Out::terminal, .terminal_input = true});
  probe.type("abc\nde\n\x04");
  const Exit exit = probe.wait();
  EXPECT_TRUE(exit.exited && exit.status == 0);
  EXPECT_EQ(probe.report(), "61 62 63 0d\n0a\n64 65 0d 0a\n\n");
}

TEST(PosixPlatform, TerminalLineInOneRead) {
  Probe probe({.args = {"read", "128", "2"}, .out = Out::terminal, .terminal_input = true});
  probe.type("12\n\x04");
  const Exit exit = probe.wait();
  EXPECT_TRUE(exit.exited && exit.status == 0);
  EXPECT_EQ(probe.report(), "31 32 0d 0a\n\n");
}

TEST(PosixPlatform, PipedInputPassesUnchanged) {
  Probe probe({.args = {"read", "128", "2"}, .input_pipe = true});
  probe.feed("ab\ncd\r\n");
  probe.close_input();
  const Exit exit = probe.wait();
  EXPECT_TRUE(exit.exited && exit.status == 0);
  EXPECT_EQ(probe.report(), "61 62 0a 63 64 0d 0a\n\n");
}

// The prompt in each locale's character set on a terminal, as it is in a file or a pipe.
TEST(PosixPlatform, TerminalShowsThePromptInTheLocalesCharacterSetFilesGetTheBytes) {
  struct Case {
    Out out;
    const char* locale;
    std::string shown;
  };
  std::vector<Case> cases = {
      {Out::terminal, "C", prompt_latin},
      {Out::terminal, "POSIX", prompt_latin},
      {Out::terminal, "C.UTF-8", prompt_utf8},
      {Out::terminal, "no_SUCH.locale", prompt_latin},  // not installed: the C locale's set
      {Out::pipe, "C.UTF-8", prompt_bytes},
      {Out::file, "C", prompt_bytes},
  };
#if MCPI_TEST_LOCALES_MADE
  // The locales that the test set-up compiled (LOCPATH). Under an emulator the target's C
  // library has only its built-in conversions, to UTF-8 and ASCII, so these run natively.
  cases.insert(cases.end(), {
                                {Out::terminal, "ru_RU.UTF-8", prompt_utf8},
                                {Out::terminal, "ru_RU.KOI8-R", prompt_koi8_r},
                                {Out::terminal, "ru_RU.CP1251", prompt_cp1251},
                                {Out::terminal, "ru_RU.ISO-8859-5", prompt_iso_8859_5},
                                {Out::pipe, "ru_RU.KOI8-R", prompt_bytes},
                                {Out::file, "ru_RU.CP1251", prompt_bytes},
                            });
#endif
  for (const Case& c : cases) {
    Probe probe({.args = {"prompt"}, .out = c.out, .locale = c.locale});
    const Exit exit = probe.wait();
    const std::string what = std::to_string(static_cast<int>(c.out)) + " " + c.locale;
    EXPECT_TRUE(exit.exited && exit.status == 0) << what;
    EXPECT_EQ(probe.report(), "wrote 27\n") << what;
    EXPECT_EQ(c.out == Out::terminal ? probe.screen() : probe.output(), c.shown) << what;
  }
}

TEST(PosixPlatform, KeyboardBreakEndsABlockedReadWithStatus255AndNoReport) {
  // At once after "ready" the SIGINT may come before the read waits; later it comes during the
  // wait. Either way the waiting read ends, and the prompt waiting in the file's buffer is
  // written by the termination sequence.
  for (const auto delay : {0ms, 200ms}) {
    Probe probe({.args = {"wait-for-n"}, .input_pipe = true});
    ASSERT_TRUE(probe.wait_for_report("ready\n"));
    std::this_thread::sleep_for(delay);
    probe.interrupt();
    const Exit exit = probe.wait();
    EXPECT_TRUE(exit.exited) << "signal " << exit.signal << " timed out " << exit.timed_out;
    EXPECT_EQ(exit.status, 255);
    EXPECT_EQ(probe.report(), "ready\n");
    EXPECT_EQ(probe.output(), prompt_bytes);
  }
}

TEST(PosixPlatform, CtrlCOnTheTerminalEndsTheWaitForN) {
  Probe probe({.args = {"wait-for-n"}, .out = Out::terminal, .terminal_input = true});
  ASSERT_TRUE(probe.wait_for_report("ready\n"));
  probe.type("\x03");
  const Exit exit = probe.wait();
  EXPECT_TRUE(exit.exited && exit.status == 255) << exit.status << " " << exit.signal;
  EXPECT_EQ(probe.report(), "ready\n");
  EXPECT_EQ(probe.screen().find("Runtime"), std::string::npos);
  EXPECT_EQ(probe.screen().substr(0, prompt_latin.size()), prompt_latin);
}

TEST(PosixPlatform, BreakPendingOutsideAnyWaitIsDeliveredByTheNextRead) {
  Probe probe({.args = {"pending"}, .input_pipe = true});
  probe.feed("x");
  const Exit exit = probe.wait();
  EXPECT_TRUE(exit.exited && exit.status == 255) << exit.status << " " << exit.signal;
  EXPECT_EQ(probe.report(), "sent\n");
}

// The report that standard output refuses reaches standard error.
TEST(PosixPlatform, WriteToAClosedPipeFailsWithEpipeInsteadOfEndingTheProcess) {
  Probe probe({.args = {"write-until-error"}, .out = Out::broken_pipe});
  const Exit exit = probe.wait();
  EXPECT_TRUE(exit.exited) << "signal " << exit.signal;
  EXPECT_EQ(exit.status, 32);
  EXPECT_EQ(probe.report(), "write error 32\nRuntime error 032 at 0000:0046.\r\n");
}

TEST(PosixPlatform, HungUpTerminalIsADeviceFault) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    Probe probe({.args = {"write-until-error"}, .out = Out::terminal, .locale = locale});
    ASSERT_TRUE(probe.wait_for_report("ready\n")) << locale;
    probe.hang_up();
    const Exit exit = probe.wait();
    EXPECT_TRUE(exit.exited) << locale << " signal " << exit.signal;
    EXPECT_EQ(exit.status, 162) << locale;
    EXPECT_EQ(probe.report(), "ready\nwrite error 162\nRuntime error 162 at 0000:0046.\r\n")
        << locale;
  }
}

TEST(PosixPlatform, BreakAfterTheNotificationsAreGivenBackDoesNotEndTheProcess) {
  Probe probe({.args = {"break-after-give-back"}});
  const Exit exit = probe.wait();
  EXPECT_TRUE(exit.exited) << "signal " << exit.signal;
  EXPECT_EQ(exit.status, 7);
  EXPECT_EQ(probe.report(), "sent\n");
}

// The text a write of the first `size` pattern bytes shows: the bytes themselves, or on a UTF-8
// terminal their UTF-8 forms (the four letters are U+0410, U+0430, U+043F and U+0440).
// How a terminal or a pipe shows the first `size` bytes of pattern_byte: the bytes as they are,
// their UTF-8 forms, or the Latin spelling of a terminal with no Cyrillic. The pattern's bytes
// above 0x7F are the letters А, а, п and р.
enum class Shown { bytes, utf8, latin };

std::string pattern_shown(std::size_t size, Shown shown) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = mcpi::test::pattern_byte(i);
    if (shown == Shown::bytes || b < 0x80) {
      text += static_cast<char>(b);
    } else if (shown == Shown::utf8) {
      text += b == 0x80 ? "\xD0\x90" : b == 0xA0 ? "\xD0\xB0" : b == 0xAF ? "\xD0\xBF" : "\xD1\x80";
    } else {
      text += b == 0x80 ? "A" : b == 0xA0 ? "a" : b == 0xAF ? "p" : "r";
    }
  }
  return text;
}

// Where two texts first differ, for a failure message.
std::string first_difference(const std::string& got, const std::string& want) {
  const auto [g, w] = std::ranges::mismatch(got, want);
  const auto at = static_cast<std::size_t>(g - got.begin());
  if (g == got.end() && w == want.end()) return "equal";
  return "first difference at byte " + std::to_string(at) + " of " + std::to_string(got.size()) +
         " (expected " + std::to_string(want.size()) + ")";
}

// A full non-blocking output whose reader takes a little at a time: the write waits and goes on
// until every byte is out, each once and in order.
TEST(PosixPlatform, WriteToASlowReaderIsCompleted) {
  struct Case {
    Out out;
    const char* locale;
  };
  for (const Case c :
       {Case{Out::terminal, "C"}, Case{Out::terminal, "C.UTF-8"}, Case{Out::pipe, "C"}}) {
    const std::string what = std::to_string(static_cast<int>(c.out)) + " " + c.locale;
    Probe probe({.args = {"write-large", "16384"}, .out = c.out, .locale = c.locale});
    ASSERT_TRUE(probe.wait_for_report("full\n", 5s, false)) << what;
    const Exit exit = probe.wait(20s);
    EXPECT_TRUE(exit.exited && exit.status == 0) << what;
    EXPECT_EQ(probe.report(), "full\nwrote 16384\n") << what;
    const std::string shown = c.out == Out::terminal ? probe.screen() : probe.output();
    const std::string written = shown.substr(std::min(shown.size(), shown.find_first_not_of('#')));
    const Shown form = c.out == Out::pipe                   ? Shown::bytes
                       : std::string(c.locale) == "C.UTF-8" ? Shown::utf8
                                                            : Shown::latin;
    const std::string expected = pattern_shown(16384, form);
    EXPECT_TRUE(written == expected) << what << ": " << first_difference(written, expected);
  }
}

TEST(PosixPlatform, ReportWaitsUntilANonBlockingOutputTakesIt) {
  Probe probe({.args = {"report-when-full"}});
  ASSERT_TRUE(probe.wait_for_report("full\n"));
  std::this_thread::sleep_for(200ms);  // the report meets the full pipe
  const Exit exit = probe.wait();
  EXPECT_TRUE(exit.exited) << "signal " << exit.signal;
  EXPECT_EQ(exit.status, 106);
  EXPECT_EQ(probe.report(), "full\n");
  const std::string output = probe.output();
  EXPECT_TRUE(output.ends_with("#Runtime error 106 at 0000:0067.\r\n"))
      << output.substr(output.size() - std::min<std::size_t>(output.size(), 40));
}

}  // namespace
