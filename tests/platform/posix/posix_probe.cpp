// posix_probe: drives PosixPlatform under the real run-time for the platform tests.
//
// Standard input and output are the objects under test; the probe reports what it found on
// standard error, one line per finding. Modes:
//   is-device             "device" or "file" for standard output
//   read SIZE COUNT       COUNT reads of up to SIZE bytes; each read as a line of hex bytes
//                         (empty for end of input) or "error N"
//   prompt                one write of the 27 prompt bytes: "wrote N" or "error N"
//   wait-for-n            the prompt statement, "ready", then waits for a line ("returned")
//   write-until-error     writes the prompt every 10 ms (SIGHUP ignored); "ready" after the
//                         first write; on a failure "write error N" and a run-time error N
//   pending               a SIGINT sent to itself while no call waits ("sent"), then a read
//   break-after-give-back the notifications given back, a SIGINT sent to itself ("sent"), then
//                         the process ends with status 7
//   write-large SIZE      standard output made non-blocking and filled with '#' until it
//                         refuses a byte ("full"), then one write of the first SIZE bytes of
//                         pattern_byte: "wrote N" or "error N"
//   report-when-full      as write-large, then a run-time error 106 and its report
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "estimator/estimator.hpp"
#include "platform/posix/posix_platform.hpp"
#include "probe_text.hpp"
#include "runtime/runtime.hpp"

// In a leak-checking build: the C library's newlocale loses the copy of LOCPATH that it makes
// (the terminal tests set LOCPATH to their compiled locales), a one-time loss that is not the
// platform's; the probe returns from main, so the leak check would report it on standard error.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

namespace {

void note(std::string_view line) {
  std::string text(line);
  text += '\n';
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(2, text.data() + done, text.size() - done);
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

// Makes standard output non-blocking and writes '#' to it until it takes no more.
void fill_output() {
  fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
  std::array<char, 4096> filler{};
  filler.fill('#');
  for (const std::size_t piece : {filler.size(), std::size_t{1}}) {
    while (::write(STDOUT_FILENO, filler.data(), piece) > 0) {
    }
  }
  note("full");
}

std::array<std::uint8_t, 0xFFFF> large{};

mcpi::PosixPlatform platform;
mcpi::Runtime runtime{platform};

int usage() {
  note(
      "usage: posix_probe is-device|read SIZE COUNT|prompt|wait-for-n|write-until-error|pending|"
      "break-after-give-back|write-large SIZE|report-when-full");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string_view mode = argv[1];

  if (mode == "is-device") {
    note(platform.is_device(mcpi::handle_output) ? "device" : "file");
    return 0;
  }
  if (mode == "write-until-error") signal(SIGHUP, SIG_IGN);

  mcpi::start_up(runtime);

  if (mode == "read" && argc == 4) {
    const auto size = static_cast<std::size_t>(std::atoi(argv[2]));
    const int count = std::atoi(argv[3]);
    std::array<std::uint8_t, 512> buffer{};
    for (int i = 0; i < count; ++i) {
      const auto got = platform.read(mcpi::handle_input, std::span(buffer).first(size));
      note(got.error != 0 ? "error " + std::to_string(got.error)
                          : mcpi::test::hex(std::span(buffer).first(got.count)));
    }
  } else if (mode == "prompt") {
    const auto put = platform.write(mcpi::handle_output, mcpi::estimator_prompt);
    note(put.error != 0 ? "error " + std::to_string(put.error)
                        : "wrote " + std::to_string(put.count));
  } else if (mode == "wait-for-n") {
    mcpi::prompt_statement(runtime);
    mcpi::check_io(runtime, mcpi::Location::prompt_statement);
    note("ready");
    mcpi::end_read_line(runtime, runtime.standard_input);
    note("returned");
  } else if (mode == "write-until-error") {
    for (int i = 0; i < 500; ++i) {
      const auto put = platform.write(mcpi::handle_output, mcpi::estimator_prompt);
      if (put.error != 0) {
        note("write error " + std::to_string(put.error));
        mcpi::run_error(runtime, put.error, mcpi::Location::prompt_statement);
      }
      if (i == 0) note("ready");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    note("no error");
  } else if (mode == "pending") {
    kill(getpid(), SIGINT);
    note("sent");
    std::array<std::uint8_t, 128> buffer{};
    platform.read(mcpi::handle_input, buffer);
    note("read returned");
  } else if (mode == "break-after-give-back") {
    platform.give_back_notifications();
    kill(getpid(), SIGINT);
    note("sent");
    platform.end_process(7);
  } else if (mode == "write-large" && argc == 3) {
    const auto size =
        std::min<std::size_t>(static_cast<std::size_t>(std::atoi(argv[2])), large.size());
    for (std::size_t i = 0; i < size; ++i)
      large[i] = mcpi::test::pattern_byte(i);
    fill_output();
    const auto put = platform.write(mcpi::handle_output, std::span(large).first(size));
    note(put.error != 0 ? "error " + std::to_string(put.error)
                        : "wrote " + std::to_string(put.count));
  } else if (mode == "report-when-full") {
    fill_output();
    mcpi::run_error(runtime, mcpi::error_invalid_number, mcpi::Location::input_statement);
  } else {
    return usage();
  }
  mcpi::halt(runtime, 0);
}
