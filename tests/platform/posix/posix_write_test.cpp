// PosixPlatform's writes against a scripted descriptor. This program is linked with write(2),
// poll(2) and isatty(3) wrapped (the linker's --wrap), so while a test runs, every call the
// platform makes on standard output is answered from the test's script: a descriptor that takes
// part of a write, answers EAGAIN or EINTR, takes nothing, or fails partway. Calls on other
// descriptors, and all calls outside the tests, go to the system.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/posix_platform.hpp"

namespace {

// How the descriptor answers one write(2): it takes up to `take` bytes, or, with an error, fails
// with that errno and takes none. A write without an answer left takes every byte.
struct Answer {
  std::size_t take = 0;
  int error = 0;
};

struct Script {
  bool active = false;
  bool terminal = false;  // what isatty(1) answers
  std::deque<Answer> answers;
  std::string taken;  // the bytes the descriptor took, in order
  int writes = 0;
  int polls = 0;
};

Script script;

bool scripted(int fd) {
  return script.active && fd == STDOUT_FILENO;
}

}  // namespace

extern "C" {
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_poll(pollfd* fds, nfds_t count, int timeout);
int __real_isatty(int fd);

ssize_t __wrap_write(int fd, const void* data, size_t size) {
  if (!scripted(fd)) return __real_write(fd, data, size);
  ++script.writes;
  Answer answer{size, 0};
  if (!script.answers.empty()) {
    answer = script.answers.front();
    script.answers.pop_front();
  }
  if (answer.error != 0) {
    errno = answer.error;
    return -1;
  }
  const std::size_t n = std::min(size, answer.take);
  script.taken.append(static_cast<const char*>(data), n);
  return static_cast<ssize_t>(n);
}

// Standard output is always ready.
int __wrap_poll(pollfd* fds, nfds_t count, int timeout) {
  if (count != 1 || !scripted(fds[0].fd)) return __real_poll(fds, count, timeout);
  ++script.polls;
  fds[0].revents = fds[0].events;
  return 1;
}

int __wrap_isatty(int fd) {
  if (!scripted(fd)) return __real_isatty(fd);
  return script.terminal ? 1 : 0;
}
}

namespace {

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A platform made while the script answers for standard output: a terminal in a UTF-8 locale,
// or a file or pipe.
class ScriptedOutput : public ::testing::Test {
 protected:
  void make_platform(bool utf8_terminal, std::vector<Answer> answers) {
    script = Script{};
    script.active = true;
    script.terminal = utf8_terminal;
    script.answers.assign(answers.begin(), answers.end());
    setenv("LC_ALL", utf8_terminal ? "C.UTF-8" : "C", 1);
    platform_.emplace();
  }
  void TearDown() override {
    script.active = false;
    unsetenv("LC_ALL");
  }
  mcpi::PosixPlatform& platform() { return *platform_; }

 private:
  std::optional<mcpi::PosixPlatform> platform_;
};

// A descriptor that says EAGAIN (someone made it non-blocking), or a write interrupted by a
// signal that is no break, after poll called it ready, is waited on again and given the rest:
// every byte goes out once, in order, and each attempt follows a wait.
TEST_F(ScriptedOutput, RefusalAfterReadyIsWaitedOnAgain) {
  const std::string text = "0123456789";
  for (const int refusal : {EAGAIN, EINTR}) {
    SCOPED_TRACE(std::strerror(refusal));
    make_platform(false, {{4, 0}, {0, refusal}, {3, 0}, {0, refusal}});
    const mcpi::TransferResult r = platform().write(mcpi::handle_output, bytes_of(text));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.count, text.size());
    EXPECT_EQ(script.taken, text);
    EXPECT_EQ(script.writes, 5);
    EXPECT_EQ(script.polls, script.writes);
  }
}

// A write cut short (the descriptor takes nothing more, without an error) counts the program
// bytes whose whole UTF-8 form went out: a character cut in two is not counted. A failure after
// part of the text went out gives the error. A, B and C take one byte each, 0x80 (U+0410) two,
// 0xB0 (U+2591) three.
TEST_F(ScriptedOutput, Utf8WriteCutShortCountsOnlyWholeCharacters) {
  const std::string text =
      "A\x80"
      "B\xB0"
      "C";
  const std::string shown =
      "A\xD0\x90"
      "B\xE2\x96\x91"
      "C";
  struct Case {
    std::size_t taken;  // text bytes taken before the cut
    std::uint16_t count;
  };
  for (const Case c :
       {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{5, 3}, Case{6, 3}, Case{7, 4}}) {
    SCOPED_TRACE(c.taken);
    make_platform(true, {{c.taken, 0}, {0, 0}});
    mcpi::TransferResult r = platform().write(mcpi::handle_output, bytes_of(text));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(script.taken, shown.substr(0, c.taken));
    make_platform(true, {{c.taken, 0}, {0, ENOSPC}});
    r = platform().write(mcpi::handle_output, bytes_of(text));
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(script.taken, shown.substr(0, c.taken));
  }
}

// The text goes out in pieces of 128 program bytes; a cut in the second piece counts the whole
// first piece and the whole characters of the second.
TEST_F(ScriptedOutput, Utf8WriteCutShortInALaterPieceCountsEveryEarlierPiece) {
  const std::string text(130, '\x80');
  make_platform(true, {{256, 0}, {3, 0}, {0, 0}});
  const mcpi::TransferResult r = platform().write(mcpi::handle_output, bytes_of(text));
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.count, 129);
  std::string shown;
  for (int i = 0; i < 130; ++i)
    shown += "\xD0\x90";
  EXPECT_EQ(script.taken, shown.substr(0, 259));
}

}  // namespace
