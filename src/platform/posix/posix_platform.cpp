#include "platform/posix/posix_platform.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <algorithm>
#include <csignal>

#include "platform/text_bytes.hpp"

namespace mcpi {

namespace {

// What the SIGINT handler reaches. A signal handler reaches no object, so this is the one piece
// of state at file scope; the handler only stores into it and calls dup2, which is
// async-signal-safe.
struct BreakRecord {
  volatile std::sig_atomic_t arrived = 0;
  // The program's own descriptor of standard input, and one at end of file to put in its place
  // (-1: none).
  volatile std::sig_atomic_t input = -1;
  volatile std::sig_atomic_t at_end = -1;
};
BreakRecord break_record;

/*----------------------------------------------------------------------------------------------
| Records the break and ends the input: the program's descriptor of standard input becomes one
| at end of file. A read or a wait on it that has not started yet ends at once; one under way
| ends with EINTR, as the handler is installed without SA_RESTART. Either way the call finds
| the record when it returns, so a break cannot slip in between the check and a read that then
| waits for a line. Standard input itself, and the open file that it shares with other
| processes, are left as they are.
*----------------------------------------------------------------------------------------------*/
void record_keyboard_break(int) {
  const int saved_errno = errno;
  break_record.arrived = 1;
  if (break_record.input >= 0) dup2(break_record.at_end, break_record.input);
  errno = saved_errno;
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

// Takes an instance of the signal that is pending and blocked, without running its action.
void discard_pending(int signal_number) {
  if (!is_pending(signal_number)) return;
  const sigset_t set = only(signal_number);
  int taken = 0;
  sigwait(&set, &taken);
}

// `fd` moved above the standard descriptors, so that a closed standard descriptor, which was the
// lowest free one, stays closed; close-on-exec. -1 when it cannot be.
int above_standard(int fd) {
  if (fd < 0) return -1;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

// The read end of a pipe without a writer: every read gives end of file at once.
int descriptor_at_end() {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  close(ends[1]);
  return above_standard(ends[0]);
}

}  // namespace

PosixPlatform::PosixPlatform() noexcept
    : input_is_terminal_(isatty(STDIN_FILENO) == 1),
      output_is_terminal_(isatty(STDOUT_FILENO) == 1),
      terminal_text_(output_is_terminal_ ? TerminalText::for_environment() : TerminalText()) {
  // The descriptor at end of file comes first: making it needs two descriptors for a moment
  // and keeps one, the program's copy below needs one, so where only two are free both fit.
  // Without it (no descriptor left), a break still ends a read under way with EINTR, but one
  // that comes just before a read starts is found only when the read returns.
  input_at_end_ = descriptor_at_end();
  // The program's own descriptor of standard input, on the same open file: the SIGINT handler
  // may replace it, never standard input itself. Without one (standard input closed, or no
  // descriptor left), reads go to descriptor 0.
  const int own = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (own >= 0) input_fd_ = own;
  // localtime_r reads the zone rules on first use; do it here so the clock read allocates nothing.
  tzset();
}

PosixPlatform::~PosixPlatform() {
  if (input_fd_ != STDIN_FILENO) close(input_fd_);
  if (input_at_end_ >= 0) close(input_at_end_);
}

/*----------------------------------------------------------------------------------------------
| Runs `call`, one read(2), write(2) or poll(2), with SIGINT let through unless `breaks` holds
| it, and gives its result with the errno it left. SIGINT is blocked again before anything else
| happens, so the record of a break is only ever set during such a call or at its edges, where
| the caller looks.
*----------------------------------------------------------------------------------------------*/
template <class Call>
auto PosixPlatform::breakable(Call call, Breaks breaks) {
  if (breaks == Breaks::held || !catches_interrupt_) return call();
  pthread_sigmask(SIG_SETMASK, &wait_mask_, nullptr);
  const auto result = call();
  const int saved_errno = errno;
  pthread_sigmask(SIG_SETMASK, &held_mask_, nullptr);
  errno = saved_errno;
  return result;
}

// Whether a break has come that no call has delivered yet. A SIGINT held pending since the last
// call (it came while none was under way) is let through to the handler first.
bool PosixPlatform::break_waiting() {
  if (!catches_interrupt_) return false;
  breakable([] { return 0; });
  return break_record.arrived != 0;
}

/*----------------------------------------------------------------------------------------------
| Delivers a break that no call has delivered yet. The record is cleared first, so the
| termination sequence's own writes go through unless another break comes. When the program
| declines the break (it is ending for one already), standard input is given back to the
| program's descriptor, and the call goes on.
*----------------------------------------------------------------------------------------------*/
void PosixPlatform::deliver_keyboard_break_if_recorded() {
  if (events_ == nullptr || !break_waiting()) return;
  break_record.arrived = 0;
  events_->on_keyboard_break();
  if (input_fd_ != STDIN_FILENO) dup2(STDIN_FILENO, input_fd_);
}

/*----------------------------------------------------------------------------------------------
| Waits until `fd` is ready for `events` (or in error, or hung up: the transfer that follows
| reports that), with breaks let through unless they are held.
*----------------------------------------------------------------------------------------------*/
void PosixPlatform::await_ready(int fd, short events, Breaks breaks) {
  pollfd descriptor{fd, events, 0};
  breakable([&] { return poll(&descriptor, 1, -1); }, breaks);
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
| Rewrites the `raw_count` bytes read into `destination` with a CR before every LF that does not
| follow a CR already (a raw terminal, or one set not to turn CR into LF, sends Enter as CR,
| and a CR LF typed or pasted there is one line end), also when the CR was the last byte of the
| previous read. It works from the back so that each byte moves only towards the end. Positions
| past the destination go to the carried bytes; their number is at most the number of LFs, so
| a raw read of at most carried_.size() bytes always fits. Returns the bytes now in the
| destination.
*----------------------------------------------------------------------------------------------*/
std::uint16_t PosixPlatform::present_line_ends(std::span<std::uint8_t> destination,
                                               std::size_t raw_count) {
  const std::span<const std::uint8_t> raw = destination.first(raw_count);
  // Whether the raw byte before raw[i] is a CR.
  const auto after_cr = [&, before = raw_ended_in_cr_](std::size_t i) {
    return i == 0 ? before : raw[i - 1] == byte_cr;
  };
  std::size_t line_feeds = 0;
  for (std::size_t i = 0; i < raw_count; ++i)
    if (raw[i] == byte_lf && !after_cr(i)) ++line_feeds;
  if (raw_count > 0) raw_ended_in_cr_ = raw.back() == byte_cr;
  const std::size_t total = raw_count + line_feeds;
  const std::size_t room = destination.size();
  auto put = [&](std::size_t at, std::uint8_t byte) {
    if (at < room) {
      destination[at] = byte;
    } else {
      carried_[at - room] = byte;
    }
  };
  // Byte i goes to i or later, and a CR put before it to i or later too, so the raw bytes before
  // it are still in place when it is looked at.
  std::size_t at = total;
  for (std::size_t i = raw_count; i-- > 0;) {
    const std::uint8_t byte = raw[i];
    const bool needs_cr = byte == byte_lf && !after_cr(i);
    put(--at, byte);
    if (needs_cr) put(--at, byte_cr);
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
  for (;;) {
    deliver_keyboard_break_if_recorded();
    // The read waits in read(2) itself, with breaks let through; a break ends it at once,
    // whenever it comes (see record_keyboard_break).
    const ssize_t got = breakable([&] { return ::read(fd, destination.data(), ask); });
    const int error = errno;
    // Bytes read are the program's; a break that came meanwhile waits for the next call. An
    // end of input or a failure may be the break's own doing: the break is delivered, and
    // when it is declined the read is made again.
    if (got <= 0 && break_waiting()) continue;
    if (got >= 0) {
      const auto count = static_cast<std::size_t>(got);
      if (terminal) return {present_line_ends(destination, count), 0};
      return {static_cast<std::uint16_t>(count), 0};
    }
    if (error == EAGAIN || error == EWOULDBLOCK) {
      await_ready(fd, POLLIN, Breaks::delivered);
    } else if (error != EINTR) {
      return failure(error);
    }
  }
}

/*----------------------------------------------------------------------------------------------
| Writes all of `bytes` to `fd`: a write(2) may take fewer bytes than offered (a terminal or a
| pipe with little room, a break during the write), so it is repeated for the rest. Each
| attempt first waits in poll(2) until the descriptor takes bytes, then writes, both with breaks
| let through unless they are held. Waiting in poll rather than in the write keeps a terminal's
| order: a write shows first the echo of what was typed while the output was stopped. With
| Breaks::delivered, a break is delivered only while no byte has gone out; after that, and with
| Breaks::end_wait, it ends the write, interrupted. A break that comes just before a wait or a
| write(2) starts lets it go on until the descriptor takes bytes, which the termination
| sequence would wait for anyway, and is found when it returns: the bytes written are counted,
| none is lost or written twice. Returns the bytes written and, when an attempt failed, its
| errno; a write(2) that takes nothing without an error ends it short.
*----------------------------------------------------------------------------------------------*/
PosixPlatform::Written PosixPlatform::write_all(int fd, std::span<const std::uint8_t> bytes,
                                                Breaks breaks) {
  Written result;
  // Whether a break ends the write here; one delivered and declined lets it go on.
  const auto ended_by_break = [&] {
    if (breaks == Breaks::held || !break_waiting()) return false;
    if (result.count > 0 || breaks == Breaks::end_wait) return result.interrupted = true;
    deliver_keyboard_break_if_recorded();
    return false;
  };
  while (result.count < bytes.size()) {
    if (ended_by_break()) break;
    await_ready(fd, POLLOUT, breaks);
    if (ended_by_break()) break;
    const ssize_t put = breakable(
        [&] { return ::write(fd, bytes.data() + result.count, bytes.size() - result.count); },
        breaks);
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
    const Written put = write_all(STDOUT_FILENO, std::span(text).first(length).subspan(already),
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
  return handle == handle_input ? input_fd_ : handle;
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
  return write_unsignalled(STDOUT_FILENO, form);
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
| through only during the program's reads, writes and waits. A SIGINT ignored at start (a job
| started to be immune to it) stays ignored. SIGPIPE and SIGXFSZ are ignored: a write to a
| closed pipe fails with EPIPE, and one past the file size limit with EFBIG, like any other
| refused write.
*----------------------------------------------------------------------------------------------*/
void PosixPlatform::take_notifications(PlatformEvents& events) {
  events_ = &events;

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous_broken_pipe_);
  sigaction(SIGXFSZ, &ignore, &previous_file_size_);

  sigaction(SIGINT, nullptr, &previous_interrupt_);
  if (previous_interrupt_.sa_handler == SIG_IGN) return;
  const sigset_t interrupt = only(SIGINT);
  sigset_t previous_mask;
  pthread_sigmask(SIG_BLOCK, &interrupt, &previous_mask);
  held_mask_ = previous_mask;
  sigaddset(&held_mask_, SIGINT);
  wait_mask_ = previous_mask;
  sigdelset(&wait_mask_, SIGINT);

  break_record.arrived = 0;
  break_record.at_end = input_at_end_;
  break_record.input = input_fd_ != STDIN_FILENO && input_at_end_ >= 0 ? input_fd_ : -1;
  struct sigaction catcher {};
  catcher.sa_handler = record_keyboard_break;
  sigemptyset(&catcher.sa_mask);
  catcher.sa_flags = 0;  // no SA_RESTART: a read or write under way must end when the break comes
  sigaction(SIGINT, &catcher, nullptr);
  catches_interrupt_ = true;
}

/*----------------------------------------------------------------------------------------------
| Restores the dispositions found by take_notifications. A break that came before and that no
| call delivered is delivered first, so that its status does not depend on whether a write was
| left to deliver it (a file's last bytes are written at the end, a terminal's were written
| already). SIGINT then stays blocked until the process ends, so a later one is never
| delivered: the program is ending with its own status, and a later Ctrl-C (a terminal's and a
| parent's often come together) must not end it by the signal instead. The mask is therefore
| not given back; only a process that was started with SIGINT blocked had it so already.
*----------------------------------------------------------------------------------------------*/
void PosixPlatform::give_back_notifications() {
  if (events_ == nullptr) return;
  if (catches_interrupt_) {
    deliver_keyboard_break_if_recorded();
    break_record.input = -1;
    sigaction(SIGINT, &previous_interrupt_, nullptr);
    catches_interrupt_ = false;
  }
  sigaction(SIGPIPE, &previous_broken_pipe_, nullptr);
  sigaction(SIGXFSZ, &previous_file_size_, nullptr);
  break_record.arrived = 0;
  events_ = nullptr;
}

void PosixPlatform::end_process(std::uint8_t status) {
  _exit(status);
}

}  // namespace mcpi
