#include "platform/posix_platform.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <algorithm>
#include <atomic>

#include "platform/script_streams.hpp"
#include "platform/text_bytes.hpp"

namespace mcpi {

namespace {

// The SIGINT handler's only effect. A signal handler reaches no object, so the record of a
// break is the one piece of state at file scope; a lock-free atomic is safe in the handler. It
// is a word, not a bool: some targets (64-bit RISC-V) have no lock-free atomic byte.
std::atomic<int> keyboard_break_recorded{0};
static_assert(std::atomic<int>::is_always_lock_free);

void record_keyboard_break(int) {
  keyboard_break_recorded.store(1);
}

sigset_t only(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  return set;
}

bool is_pending(int signal_number) {
  sigset_t pending;
  sigemptyset(&pending);
  return sigpending(&pending) == 0 && sigismember(&pending, signal_number) == 1;
}

// Discards an instance of the signal that is pending and blocked, without running its action.
void discard_pending(int signal_number) {
  const sigset_t set = only(signal_number);
  const timespec no_wait{};
  if (!is_pending(signal_number)) return;
  while (sigtimedwait(&set, nullptr, &no_wait) < 0 && errno == EINTR) {
  }
}

// A non-blocking descriptor of the program's own on the terminal or pipe that `fd` refers to,
// opened with `access` through /proc; `fd` itself for anything else (a regular file or a device
// never makes a transfer wait, a socket cannot be opened anew) or when the open fails. Opening a
// pipe's write end requires a reader; without one the writes fail on `fd` as they would anyway.
int own_non_blocking(int fd, int access) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return fd;
  if (!S_ISFIFO(status.st_mode) && !(S_ISCHR(status.st_mode) && isatty(fd) == 1)) return fd;
  char path[32];
  static_cast<void>(std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd));  // always fits
  int own = open(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own >= 0 && own <= STDERR_FILENO) {
    // A closed standard descriptor was the lowest free one; it must stay closed.
    const int moved = fcntl(own, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(own);
    own = moved;
  }
  if (own < 0) return fd;
  struct stat opened {};
  if (fstat(own, &opened) != 0 || opened.st_dev != status.st_dev ||
      opened.st_ino != status.st_ino) {
    close(own);
    return fd;
  }
  return own;
}

}  // namespace

PosixPlatform::PosixPlatform() noexcept
    : input_is_terminal_(isatty(STDIN_FILENO) == 1),
      output_is_terminal_(isatty(STDOUT_FILENO) == 1),
      terminal_text_(output_is_terminal_ ? TerminalText::for_environment() : TerminalText()) {
  input_fd_ = own_non_blocking(STDIN_FILENO, O_RDONLY);
  output_fd_ = own_non_blocking(STDOUT_FILENO, O_WRONLY);
  // localtime_r reads the zone rules on first use; do it here so the clock read allocates nothing.
  tzset();
}

PosixPlatform::~PosixPlatform() {
  if (input_fd_ != STDIN_FILENO) close(input_fd_);
  if (output_fd_ != STDOUT_FILENO) close(output_fd_);
}

/*----------------------------------------------------------------------------------------------
| Delivers a break that no call has delivered yet: one the SIGINT handler recorded, or a SIGINT
| held pending because it came while no call waited. The record and the pending signal are
| cleared first, so the termination sequence's own writes go through unless another break comes.
*----------------------------------------------------------------------------------------------*/
void PosixPlatform::deliver_keyboard_break_if_recorded() {
  if (events_ == nullptr || !catches_interrupt_) return;
  bool arrived = keyboard_break_recorded.exchange(0) != 0;
  if (is_pending(SIGINT)) {
    discard_pending(SIGINT);
    arrived = true;
  }
  if (arrived) events_->on_keyboard_break();
}

// Whether a break has come that no call has delivered yet.
bool PosixPlatform::break_waiting() const {
  return catches_interrupt_ && (keyboard_break_recorded.load() != 0 || is_pending(SIGINT));
}

/*----------------------------------------------------------------------------------------------
| Waits until `fd` is ready for `events` (or in error, or hung up: the transfer that follows
| reports that). With Breaks::delivered, a keyboard break that arrives meanwhile is delivered; a
| break the program declines lets the wait go on. With Breaks::end_wait, a break ends the wait
| undelivered: returns false. Otherwise returns true.
|
| Why ppoll: SIGINT stays blocked in the program's thread except inside ppoll, whose mask lets it
| through atomically with the start of the wait. A SIGINT arriving after the check for a break
| and before the wait stays pending and interrupts ppoll at once unless the descriptor is ready
| already, so no break can be missed by a wait that then lasts forever. The transfer itself runs
| with SIGINT blocked and never waits (the descriptors of a terminal or a pipe are
| non-blocking); a SIGINT held meanwhile is taken by the next wait or call. A self-pipe would
| need a descriptor beside the program's and a write in the handler, and still the check of the
| next call. With Breaks::held, or without notifications taken, it simply waits.
*----------------------------------------------------------------------------------------------*/
bool PosixPlatform::await_ready(int fd, short events, Breaks breaks) {
  pollfd descriptor{fd, events, 0};
  if (breaks == Breaks::held || !catches_interrupt_) {
    // No break to wait for; a non-blocking descriptor still must not be polled in a busy loop.
    while (poll(&descriptor, 1, -1) < 0 && errno == EINTR) {
    }
    return true;
  }
  const auto take_break = [&] {
    if (breaks == Breaks::end_wait) return !break_waiting();
    deliver_keyboard_break_if_recorded();
    return true;
  };
  for (;;) {
    if (!take_break()) return false;
    if (ppoll(&descriptor, 1, nullptr, &wait_mask_) >= 0) break;
    if (errno != EINTR) return true;
  }
  // ppoll does not let a pending SIGINT in when the descriptor is ready at once: a break that
  // came with the input (Ctrl-C and Enter together) is taken here, before the transfer.
  return take_break();
}

TransferResult PosixPlatform::failure(int error_number) {
  if (error_number == EIO && events_ != nullptr) {
    return {0, events_->on_device_fault(posix_device_fault_code)};
  }
  return {0, static_cast<std::uint16_t>(error_number)};
}

TransferResult PosixPlatform::take_carried(std::span<std::uint8_t> destination) {
  const std::uint16_t count =
      static_cast<std::uint16_t>(std::min<std::size_t>(destination.size(), carried_count_));
  std::copy_n(carried_.begin(), count, destination.begin());
  std::copy(carried_.begin() + count, carried_.begin() + carried_count_, carried_.begin());
  carried_count_ = static_cast<std::uint16_t>(carried_count_ - count);
  return {count, 0};
}

/*----------------------------------------------------------------------------------------------
| Rewrites the `raw_count` bytes read into `destination` with every LF preceded by CR, working
| from the back so that each byte moves only towards the end. Positions past the destination go
| to the carried bytes; their number is at most the number of LFs, so a raw read of at most
| carried_.size() bytes always fits. Returns the bytes now in the destination.
*----------------------------------------------------------------------------------------------*/
std::uint16_t PosixPlatform::present_line_ends(std::span<std::uint8_t> destination,
                                               std::size_t raw_count) {
  const std::size_t line_feeds =
      static_cast<std::size_t>(std::ranges::count(destination.first(raw_count), byte_lf));
  const std::size_t total = raw_count + line_feeds;
  const std::size_t room = destination.size();
  auto put = [&](std::size_t at, std::uint8_t byte) {
    if (at < room) {
      destination[at] = byte;
    } else {
      carried_[at - room] = byte;
    }
  };
  std::size_t at = total;
  for (std::size_t i = raw_count; i-- > 0;) {
    const std::uint8_t byte = destination[i];
    put(--at, byte);
    if (byte == byte_lf) put(--at, byte_cr);
  }
  carried_count_ = static_cast<std::uint16_t>(total > room ? total - room : 0);
  return static_cast<std::uint16_t>(std::min(total, room));
}

TransferResult PosixPlatform::read(Handle handle, std::span<std::uint8_t> destination) {
  const int fd = descriptor_of(handle);
  destination = destination.first(std::min(destination.size(), max_transfer));
  const bool terminal = handle == handle_input && input_is_terminal_;
  std::size_t ask = destination.size();
  if (terminal) {
    deliver_keyboard_break_if_recorded();
    if (carried_count_ > 0) return take_carried(destination);
    ask = std::min(ask, carried_.size());
  }
  if (ask == 0) return {};
  // Input that ppoll found may be gone by the read (a line that Ctrl-C discarded, bytes another
  // reader took): the non-blocking read then gives EAGAIN, and the wait starts again.
  for (;;) {
    await_ready(fd, POLLIN, Breaks::delivered);
    const ssize_t got = ::read(fd, destination.data(), ask);
    if (got >= 0) {
      const auto count = static_cast<std::size_t>(got);
      if (terminal) return {present_line_ends(destination, count), 0};
      return {static_cast<std::uint16_t>(count), 0};
    }
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return failure(errno);
  }
}

/*----------------------------------------------------------------------------------------------
| Writes all of `bytes` to `fd`: a write(2) may take fewer bytes than offered (a terminal or a
| pipe with little room), so it is repeated for the rest, waiting until the descriptor is ready
| before each attempt. With Breaks::delivered, a break is delivered only while no byte has gone
| out; after that it ends the write, interrupted. Returns the bytes written and, when an attempt
| failed, its errno; a write(2) that takes nothing without an error ends it short.
*----------------------------------------------------------------------------------------------*/
PosixPlatform::Written PosixPlatform::write_all(int fd, std::span<const std::uint8_t> bytes,
                                                Breaks breaks) {
  Written result;
  while (result.count < bytes.size()) {
    const bool started = result.count > 0 && breaks == Breaks::delivered;
    if (!await_ready(fd, POLLOUT, started ? Breaks::end_wait : breaks)) {
      result.interrupted = true;
      break;
    }
    const ssize_t put = ::write(fd, bytes.data() + result.count, bytes.size() - result.count);
    if (put > 0) {
      result.count += static_cast<std::size_t>(put);
    } else if (put == 0) {
      break;
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      result.error = errno;
      break;
    }
  }
  return result;
}

/*----------------------------------------------------------------------------------------------
| Writes the terminal's form of `source` (terminal_text_) to standard output completely, a piece
| at a time. The count is in program bytes: those whose whole form was written. A failure gives
| its error; a short or interrupted write gives the count. When a break interrupts the write in
| the middle of a character's form, shown_ keeps how much of it went out, and the next write,
| which starts with that character, leaves that part out.
*----------------------------------------------------------------------------------------------*/
TransferResult PosixPlatform::write_shown(std::span<const std::uint8_t> source) {
  std::size_t done = 0;
  while (done < source.size()) {
    std::array<std::uint8_t, TerminalText::max_form * transfer_piece> text;
    std::array<std::uint16_t, transfer_piece> ends{};  // last text byte of each program byte
    std::size_t taken = 0;
    std::size_t length = 0;
    while (done + taken < source.size() && taken < ends.size()) {
      // Every form on a terminal has at least one byte.
      const std::span<const std::uint8_t> form = terminal_text_[source[done + taken]].view();
      std::ranges::copy(form, text.begin() + length);
      length += form.size();
      ends[taken++] = static_cast<std::uint16_t>(length - 1);
    }
    const std::size_t already = done == 0 ? std::min<std::size_t>(shown_, ends[0]) : 0;
    const Written put = write_all(output_fd_, std::span(text).first(length).subspan(already),
                                  done == 0 ? Breaks::delivered : Breaks::end_wait);
    if (done == 0) shown_ = 0;
    const std::size_t out = already + put.count;
    if (put.error != 0) return failure(put.error);
    if (out < length) {
      std::size_t whole = 0;
      while (whole < taken && ends[whole] < out)
        ++whole;
      if (put.interrupted) {
        shown_ =
            static_cast<std::uint8_t>(out - (whole == 0 ? 0 : ends[whole - 1] + std::size_t{1}));
      }
      done += whole;
      return {static_cast<std::uint16_t>(done), 0, put.interrupted};
    }
    done += taken;
  }
  return {static_cast<std::uint16_t>(done), 0};
}

TransferResult PosixPlatform::write(Handle handle, std::span<const std::uint8_t> source) {
  source = source.first(std::min(source.size(), max_transfer));
  if (source.empty()) return {};
  if (handle == handle_output && output_is_terminal_) return write_shown(source);
  const Written put = write_all(descriptor_of(handle), source, Breaks::delivered);
  if (put.error != 0) return failure(put.error);
  return {static_cast<std::uint16_t>(put.count), 0, put.interrupted};
}

int PosixPlatform::descriptor_of(Handle handle) const {
  if (handle == handle_input) return input_fd_;
  if (handle == handle_output) return output_fd_;
  return handle;
}

bool PosixPlatform::is_device(Handle handle) {
  struct stat status {};
  return fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

/*----------------------------------------------------------------------------------------------
| One byte to standard output, waiting while the descriptor is not ready but never for a
| keyboard break. It runs after the notifications are given back, so SIGPIPE and SIGXFSZ are
| blocked around the write and the signal that a closed pipe or a file size limit raises is
| discarded: a failed report byte must not end the process by a signal.
*----------------------------------------------------------------------------------------------*/
bool PosixPlatform::write_raw_byte(std::uint8_t byte) {
  const std::span<const std::uint8_t> form =
      output_is_terminal_ ? terminal_text_[byte].view() : std::span<const std::uint8_t>(&byte, 1);
  return write_unsignalled(output_fd_, form);
}

void PosixPlatform::write_diagnostic(std::span<const std::uint8_t> bytes) {
  write_unsignalled(STDERR_FILENO, bytes);
}

bool PosixPlatform::write_unsignalled(int fd, std::span<const std::uint8_t> bytes) {
  sigset_t refused_write = only(SIGPIPE);
  sigaddset(&refused_write, SIGXFSZ);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &refused_write, &previous);
  const bool pipe_was_pending = is_pending(SIGPIPE);
  const bool size_was_pending = is_pending(SIGXFSZ);
  const Written put = write_all(fd, bytes, Breaks::held);
  if (!pipe_was_pending) discard_pending(SIGPIPE);
  if (!size_was_pending) discard_pending(SIGXFSZ);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return put.count == bytes.size();
}

TimeOfDay PosixPlatform::time_of_day() {
  deliver_keyboard_break_if_recorded();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{static_cast<std::uint8_t>(local.tm_hour),
                   static_cast<std::uint8_t>(local.tm_min),
                   static_cast<std::uint8_t>(std::min(local.tm_sec, 59)),  // a leap second
                   static_cast<std::uint8_t>(now.tv_nsec / 10'000'000)};
}

/*----------------------------------------------------------------------------------------------
| Takes over SIGINT, SIGPIPE and SIGXFSZ for `events`. SIGINT is blocked from now on and let
| through only inside the waits. A SIGINT ignored at start (a job started to be immune to it)
| stays ignored. SIGPIPE and SIGXFSZ are ignored: a write to a closed pipe fails with EPIPE,
| and one past the file size limit with EFBIG, like any other refused write.
*----------------------------------------------------------------------------------------------*/
void PosixPlatform::take_notifications(PlatformEvents& events) {
  events_ = &events;
  keyboard_break_recorded.store(0);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous_broken_pipe_);
  sigaction(SIGXFSZ, &ignore, &previous_file_size_);

  sigaction(SIGINT, nullptr, &previous_interrupt_);
  catches_interrupt_ = previous_interrupt_.sa_handler != SIG_IGN;
  if (!catches_interrupt_) return;
  const sigset_t interrupt = only(SIGINT);
  sigset_t previous_mask;
  pthread_sigmask(SIG_BLOCK, &interrupt, &previous_mask);
  wait_mask_ = previous_mask;
  sigdelset(&wait_mask_, SIGINT);

  struct sigaction catcher {};
  catcher.sa_handler = record_keyboard_break;
  sigemptyset(&catcher.sa_mask);
  catcher.sa_flags = 0;  // no SA_RESTART: the wait must end when the break comes
  sigaction(SIGINT, &catcher, nullptr);
}

/*----------------------------------------------------------------------------------------------
| Restores the dispositions found by take_notifications. SIGINT stays blocked from now until the
| process ends, and a break already pending is dropped: the program is ending with its own
| status, and a later Ctrl-C (a terminal's and a parent's often come together) must not end it
| by the signal instead. The mask is therefore not given back; only a process that was started
| with SIGINT blocked had it so already.
*----------------------------------------------------------------------------------------------*/
void PosixPlatform::give_back_notifications() {
  if (events_ == nullptr) return;
  if (catches_interrupt_) {
    discard_pending(SIGINT);
    sigaction(SIGINT, &previous_interrupt_, nullptr);
    catches_interrupt_ = false;
  }
  sigaction(SIGPIPE, &previous_broken_pipe_, nullptr);
  sigaction(SIGXFSZ, &previous_file_size_, nullptr);
  keyboard_break_recorded.store(0);
  events_ = nullptr;
}

void PosixPlatform::end_process(std::uint8_t status) {
  _exit(status);
}

void prepare_script_streams() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace mcpi
