// win32_probe: drives Win32Platform under the real run-time for the platform tests.
//
// Standard input and output are the objects under test; the probe reports what it found on
// standard error, one line per finding. Modes:
//   is-device             "device" or "file" for standard output
//   read SIZE COUNT       COUNT reads of up to SIZE bytes; each read as a line of hex bytes
//                         (empty for end of input) or "error N"
//   prompt                one write of the 27 prompt bytes: "wrote N" or "error N"
//   report N              the prompt statement, then a run-time error N
//   clock                 "clock agrees" when time_of_day matches GetLocalTime
//   break c|break         Ctrl-C or Ctrl-Break sent to itself while no call waits ("sent"),
//                         then a read ("read returned" if it comes back); Ctrl-Break needs
//                         the probe to lead its process group
//   break-after-give-back the notifications given back, Ctrl-C sent to itself ("sent"), then
//                         the process ends with status 7
//   declined-break        the notifications taken by events that decline every break, Ctrl-C
//                         sent to itself ("sent"), then one read: "declined N" for the breaks
//                         seen, then the bytes read
//   scripted-write SCRIPT one write of the 27 prompt bytes through a platform whose handle does
//                         what SCRIPT says, call by call: TAKEN/ERROR,... (the bytes each
//                         WriteFile takes, and its GetLastError, 0 for success); "wrote N" or
//                         "error N", then "calls N"
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "estimator/estimator.hpp"
#include "platform/win32/win32_platform.hpp"
#include "probe_text.hpp"
#include "runtime/runtime.hpp"

namespace {

void note(std::string_view line) {
  std::string text(line);
  text += '\n';
  DWORD put = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &put,
            nullptr);
}

// Whether time_of_day gives the local time: read between two GetLocalTime calls that agree to
// the hundredth, it must agree with them.
bool clock_agrees(mcpi::Win32Platform& platform) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    SYSTEMTIME before{};
    SYSTEMTIME after{};
    GetLocalTime(&before);
    const mcpi::TimeOfDay now = platform.time_of_day();
    GetLocalTime(&after);
    if (before.wHour != after.wHour || before.wMinute != after.wMinute ||
        before.wSecond != after.wSecond || before.wMilliseconds / 10 != after.wMilliseconds / 10) {
      continue;
    }
    return now.hours == before.wHour && now.minutes == before.wMinute &&
           now.seconds == before.wSecond && now.hundredths == before.wMilliseconds / 10;
  }
  return false;
}

mcpi::Win32Platform platform;
mcpi::Runtime runtime{platform};

// The script of the handle that scripted-write writes to: the calls' outcomes, and the calls made.
std::array<mcpi::Win32Platform::FileWrite, 8> script{};
std::size_t script_length = 0;
std::size_t calls = 0;

mcpi::Win32Platform::FileWrite scripted_write(void*, std::span<const std::uint8_t> bytes) {
  if (calls == script_length) return {0, ERROR_INVALID_FUNCTION};
  mcpi::Win32Platform::FileWrite outcome = script[calls++];
  outcome.taken = std::min<unsigned long>(outcome.taken, bytes.size());
  return outcome;
}

// Reads TAKEN/ERROR,... into the script.
bool read_script(std::string_view text) {
  while (!text.empty() && script_length < script.size()) {
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string call(text.substr(0, comma));
    const std::size_t slash = call.find('/');
    if (slash == std::string::npos) return false;
    script[script_length++] = {std::stoul(call.substr(0, slash)),
                               std::stoul(call.substr(slash + 1))};
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  return text.empty();
}

// Events of a program that declines every break, as the run-time does while it ends for one.
class DecliningEvents final : public mcpi::PlatformEvents {
 public:
  void on_keyboard_break() override { ++breaks; }
  std::uint16_t on_device_fault(std::uint8_t fault_code) override {
    return static_cast<std::uint16_t>(150 + fault_code);
  }
  int breaks = 0;
};

// Sends Ctrl-C to every process of the console and gives the handler's thread time to record it.
bool send_ctrl_c() {
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    note("no console: " + std::to_string(GetLastError()));
    return false;
  }
  note("sent");
  Sleep(300);
  return true;
}

int usage() {
  note(
      "usage: win32_probe is-device|read SIZE COUNT|prompt|report N|clock|break c|break|"
      "break-after-give-back|declined-break|scripted-write SCRIPT");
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
  if (mode == "clock") {
    note(clock_agrees(platform) ? "clock agrees" : "clock disagrees");
    return 0;
  }

  if (mode == "scripted-write" && argc == 3) {
    if (!read_script(argv[2])) return usage();
    mcpi::Win32Platform scripted(scripted_write);
    const auto put = scripted.write(mcpi::handle_output, mcpi::estimator_prompt);
    note(put.error != 0 ? "error " + std::to_string(put.error)
                        : "wrote " + std::to_string(put.count));
    note("calls " + std::to_string(calls));
    return 0;
  }

  if (mode == "declined-break") {
    DecliningEvents events;
    platform.take_notifications(events);
    if (!send_ctrl_c()) return 3;
    std::array<std::uint8_t, 128> buffer{};
    const auto got = platform.read(mcpi::handle_input, buffer);
    note("declined " + std::to_string(events.breaks));
    note(got.error != 0 ? "error " + std::to_string(got.error)
                        : mcpi::test::hex(std::span(buffer).first(got.count)));
    platform.give_back_notifications();
    return 0;
  }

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
  } else if (mode == "report" && argc == 3) {
    mcpi::prompt_statement(runtime);
    mcpi::run_error(runtime, static_cast<std::uint16_t>(std::atoi(argv[2])),
                    mcpi::Location::prompt_statement);
  } else if (mode == "break" && argc == 3) {
    // Ctrl-C goes to every process of the console; Ctrl-Break to the probe's own group, which
    // the probe leads when it was started as a new process group.
    const bool ctrl_c = std::string_view(argv[2]) == "c";
    if (!GenerateConsoleCtrlEvent(ctrl_c ? CTRL_C_EVENT : CTRL_BREAK_EVENT,
                                  ctrl_c ? 0 : GetCurrentProcessId())) {
      note("no console: " + std::to_string(GetLastError()));
      return 3;
    }
    note("sent");
    // The handler runs on a thread of its own; give it time to record the break.
    Sleep(300);
    std::array<std::uint8_t, 128> buffer{};
    platform.read(mcpi::handle_input, buffer);
    note("read returned");
  } else if (mode == "break-after-give-back") {
    platform.give_back_notifications();
    if (!send_ctrl_c()) return 3;
    platform.end_process(7);
  } else {
    return usage();
  }
  mcpi::halt(runtime, 0);
}
