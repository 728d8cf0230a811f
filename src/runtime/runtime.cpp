#include "runtime/runtime.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

namespace mcpi {

namespace {

// ---------------------------------------------------------------------------------------------
// write_report: the run-time error report (report_length bytes), one raw byte at a time to standard
// output:
//   "Runtime error " nnn " at " ssss ":" oooo "." CR LF
// nnn is the number mod 256 in three decimal digits; ssss and oooo are the location's segment
// and offset parts in four upper-case hexadecimal digits each. When standard output refuses a
// byte (a full device, a closed descriptor, a pipe whose reader is gone), it gets no more, and
// the whole report goes to standard error instead, so that the user still sees why the program
// stopped. Neither outcome changes the exit status.
// ---------------------------------------------------------------------------------------------
void write_report(Platform& platform, std::uint16_t number, ErrorLocation location) {
  std::array<std::uint8_t, report_length> report{};
  std::size_t at = 0;
  const auto put = [&](char c) { report[at++] = static_cast<std::uint8_t>(c); };
  const auto put_text = [&](std::string_view text) {
    for (const char c : text)
      put(c);
  };
  const auto put_hex = [&](std::uint16_t value) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
      put(hex_digits[(value >> shift) & 0xF]);
  };
  const unsigned n = number % 256u;
  put_text("Runtime error ");
  put(static_cast<char>('0' + n / 100));
  put(static_cast<char>('0' + n % 100 / 10));
  put(static_cast<char>('0' + n % 10));
  put_text(" at ");
  put_hex(location.segment);
  put_text(":");
  put_hex(location.offset);
  put_text(".\r\n");

  for (const std::uint8_t byte : report) {
    if (!platform.write_raw_byte(byte)) {
      platform.write_diagnostic(report);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// terminate_program: the one termination sequence.
//   1. exit_code and error_location are set.
//   2. standard_input, then standard_output are closed; pending output is handed on whatever
//      io_result holds, and what the closes report is ignored, except on the normal end: there a
//      close of standard_output that fails where nothing had failed before becomes the exit
//      status, reported at output_close, so that lost output never ends with status 0.
//   3. The platform's notifications are given back.
//   4. The report is written when there is a location.
//   5. The process ends with exit_code mod 256.
// A keyboard break during step 2 of a normal end or of a run-time error enters again from step 1
// with 255 and no location. The platform delivers it only where no byte of the write under way
// has gone out, and the bytes that did go out have left the buffer, so that second pass hands on
// exactly the bytes still waiting, once, and writes no report. While the sequence already ends
// the run with 255 and no location, a break is declined (see on_keyboard_break).
// ---------------------------------------------------------------------------------------------
[[noreturn]] void terminate_program(Runtime& runtime, std::uint16_t number, ErrorLocation location,
                                    bool normal_end) {
  runtime.exit_code = number;
  runtime.error_location = location;

  close_stream(runtime, runtime.standard_input);
  const std::uint16_t pending_before_close = runtime.io_result;
  close_stream(runtime, runtime.standard_output);
  if (normal_end && pending_before_close == 0 && runtime.io_result != 0) {
    runtime.exit_code = runtime.io_result;
    runtime.error_location = error_location_of(Location::output_close);
  }

  runtime.platform->give_back_notifications();
  if (runtime.error_location != ErrorLocation{}) {
    write_report(*runtime.platform, runtime.exit_code, runtime.error_location);
  }
  runtime.platform->end_process(static_cast<std::uint8_t>(runtime.exit_code % 256u));
  std::abort();  // end_process does not return
}

}  // namespace

void start_up(Runtime& runtime) {
  runtime.platform->take_notifications(runtime);
  open_standard_streams(runtime);
}

void open_standard_streams(Runtime& runtime) {
  init_stream(runtime.standard_input);
  open_input(runtime, runtime.standard_input);
  init_stream(runtime.standard_output);
  open_output(runtime, runtime.standard_output);
}

void halt(Runtime& runtime, std::uint16_t code) {
  terminate_program(runtime, code, ErrorLocation{}, code == 0);
}

void run_error(Runtime& runtime, std::uint16_t number, Location site) {
  terminate_program(runtime, number, error_location_of(site), false);
}

void check_io(Runtime& runtime, Location site) {
  if (runtime.io_result != 0) run_error(runtime, runtime.io_result, site);
}

// Once the termination sequence ends the run with 255 and no report, entering it again would
// change nothing: the break is declined, and the interrupted call goes on.
// Before the sequence, exit_code is 0.
void Runtime::on_keyboard_break() {
  if (exit_code == exit_keyboard_break && error_location == ErrorLocation{}) return;
  terminate_program(*this, exit_keyboard_break, ErrorLocation{}, false);
}

std::uint16_t Runtime::on_device_fault(std::uint8_t fault_code) {
  return static_cast<std::uint16_t>(error_device_fault_base + fault_code % 32u);
}

}  // namespace mcpi
