// Fuzz target: the whole program in-process on the fake platform, with arbitrary input and
// injected faults: short and failed writes, failed reads, device faults and keyboard breaks at
// any platform call, standard output a terminal or a file. Every run must end through the
// termination sequence with a status from the defined set; the offers must run in order
// through prompt and result line (a break at the start of a write offers the same bytes again),
// and unless a write fails or is short, the bytes accepted must be exactly those offered, once
// and in order, a break or not; the 33-byte report must come exactly when the status calls for
// one; a normal end must carry the hit count and final seed of the sampler's count_hits, which
// the `exhaustive` label proves equal to the six-byte loop for every seed and N (the loop itself
// would cost up to 2^31 points a run).
//
// Input layout: flags; a range byte (>= 0x80: N from all 32 bits of its field, else from the low
// ones mod 10^5 shifted right by the top four, so most runs are short); hours, minutes, seconds,
// hundredths; a notation byte (bit 0: N written as "$" and hexadecimal digits); N (32 bits);
// leading blanks; the byte after the number; up to three read faults and up to three write faults
// (three bytes each: where, what, value); chunk sizes; then further input bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "estimator/estimator.hpp"
#include "estimator/sampler.hpp"
#include "fuzz_check.hpp"
#include "real/decimal_text.hpp"
#include "real/real_arith.hpp"
#include "runtime/runtime.hpp"
#include "support/expected_prompt.hpp"
#include "support/fake_platform.hpp"

namespace {

using mcpi::fuzz::check;
using mcpi::test::FakePlatform;
using mcpi::test::WriteStep;

struct ReadStep {
  enum class Kind : std::uint8_t { bytes, end_of_input, error, device_fault, keyboard_break } kind;
  std::string bytes;
  std::uint8_t value = 0;
};

// A decimal or hexadecimal digit.
bool is_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool allowed_status(std::uint8_t status, const std::vector<std::uint8_t>& injected) {
  if (status == 0 || status == 255 || status == 101 || status == 106 || status == 200) return true;
  if (status >= 150 && status <= 181) return true;
  return std::find(injected.begin(), injected.end(), status) != injected.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mcpi::fuzz::FuzzInput in(data, size);
  const std::uint8_t flags = in.byte();
  const std::uint8_t range = in.byte();
  mcpi::TimeOfDay clock;
  clock.hours = static_cast<std::uint8_t>(in.byte() % 24);
  clock.minutes = static_cast<std::uint8_t>(in.byte() % 60);
  clock.seconds = static_cast<std::uint8_t>(in.byte() % 60);
  clock.hundredths = static_cast<std::uint8_t>(in.byte() % 100);
  const std::uint8_t notation = in.byte();
  const std::uint32_t number_field = in.u32();
  const std::uint32_t number =
      range >= 0x80 ? number_field : number_field % 100000u >> (number_field >> 28);
  const bool hexadecimal = (notation & 1u) != 0;
  const unsigned blanks = in.byte() % 4u;
  const std::uint8_t after_number = in.byte();
  struct Fault {
    std::uint8_t where, what, value;
  };
  std::vector<Fault> read_faults(in.byte() % 4u);
  for (Fault& f : read_faults)
    f = {in.byte(), in.byte(), in.byte()};
  std::vector<Fault> write_faults(in.byte() % 4u);
  for (Fault& f : write_faults)
    f = {in.byte(), in.byte(), in.byte()};
  std::vector<std::size_t> chunk_sizes(in.byte() % 8u);
  for (std::size_t& c : chunk_sizes)
    c = 1u + in.byte();
  const std::string_view extra = in.rest();

  // Standard input: "N" with blanks and a following byte, or the raw bytes alone (bit 2).
  std::string text;
  if ((flags & 4u) == 0) {
    text.append(blanks, blanks % 2 != 0 ? '\t' : ' ');
    if ((flags & 8u) != 0) text += '-';
    if (hexadecimal) {
      char digits[12];
      std::snprintf(digits, sizeof digits, "$%X", static_cast<unsigned>(number));
      text += digits;
    } else {
      text += std::to_string(number);
    }
    // A digit or "$" right after the number would lengthen it: such a byte becomes "x".
    const char c = static_cast<char>(after_number);
    text += c == '$' || is_digit(c) ? 'x' : c;
  }
  text += extra;

  std::vector<ReadStep> steps;
  for (std::size_t offset = 0, k = 0; offset < text.size(); ++k) {
    const std::size_t n = k < chunk_sizes.size() ? chunk_sizes[k] : text.size() - offset;
    steps.push_back({ReadStep::Kind::bytes, text.substr(offset, n), 0});
    offset += std::min(n, text.size() - offset);
  }
  std::vector<std::uint8_t> injected;
  for (const Fault& f : read_faults) {
    const auto kind = static_cast<ReadStep::Kind>(1 + f.what % 4);
    if (kind == ReadStep::Kind::error)
      injected.push_back(static_cast<std::uint8_t>(1 + f.value % 100));
    const auto at = steps.begin() + static_cast<std::ptrdiff_t>(f.where % (steps.size() + 1));
    steps.insert(at, {kind, {}, f.value});
  }

  FakePlatform platform;
  platform.output_is_device = (flags & 1u) != 0;
  platform.break_in_time_of_day = (flags & 0x10u) != 0 && (flags & 0x20u) != 0;
  platform.clock = clock;
  for (const ReadStep& step : steps) {
    switch (step.kind) {
      case ReadStep::Kind::bytes:
        platform.queue_input(step.bytes);
        break;
      case ReadStep::Kind::end_of_input:
        platform.queue_end_of_input();
        break;
      case ReadStep::Kind::error:
        platform.queue_read_error(static_cast<std::uint16_t>(1 + step.value % 100));
        break;
      case ReadStep::Kind::device_fault:
        platform.queue_read_device_fault(step.value);
        break;
      case ReadStep::Kind::keyboard_break:
        platform.queue_read_break();
        break;
    }
  }
  for (const Fault& f : write_faults) {
    WriteStep step;
    step.kind = static_cast<WriteStep::Kind>(f.what % 6);
    step.value = f.value;
    if (step.kind == WriteStep::Kind::error) {
      step.value = static_cast<std::uint16_t>(1 + f.value % 100);
      injected.push_back(static_cast<std::uint8_t>(step.value));
    }
    platform.script_write(f.where % 4u, step);
  }

  mcpi::Runtime runtime{platform};
  mcpi::EstimatorVariables variables{};
  bool ended = false;
  std::uint8_t status = 0;
  try {
    mcpi::run_estimator(runtime, variables);
  } catch (const mcpi::test::ProcessEnded& e) {
    ended = true;
    status = e.status;
  }
  check(ended && platform.status == status, "the run ends through end_process");
  check(allowed_status(status, injected), "the status is one of the defined set");
  check(platform.notifications_taken && platform.notifications_given_back,
        "the notifications are taken and given back");

  // What the program would write with every byte accepted.
  std::string full = mcpi::test::prompt_cp866;
  const std::int32_t n = variables.n;
  const std::uint32_t seed = std::uint32_t{clock.seconds} << 24 |
                             std::uint32_t{clock.hundredths} << 16 |
                             std::uint32_t{clock.hours} << 8 | clock.minutes;
  const mcpi::HitCount expected = mcpi::count_hits(seed, n);
  if (n != 0) {
    const mcpi::Real6 estimate = *mcpi::real_div_core(
        *mcpi::real_mul_core(mcpi::real_from_int32(expected.hits), mcpi::real_four),
        mcpi::real_from_int32(n));
    const std::string digits(mcpi::format_fixed(estimate, 11).view());
    check(digits.size() == 13, "the estimate is 13 characters");
    full += "PI=  " + digits + "\r\n";
  }

  // Each offer continues what went before, or, after a break at the start of a write, offers
  // the same waiting bytes again: the offers start in order within prompt and result line.
  bool lossy = false;  // a write step that drops bytes by design
  for (const Fault& f : write_faults) {
    const auto kind = static_cast<WriteStep::Kind>(f.what % 6);
    lossy = lossy || kind == WriteStep::Kind::short_count || kind == WriteStep::Kind::error ||
            kind == WriteStep::Kind::device_fault;
  }
  std::size_t start = 0, reach = 0;  // where the last offer started; how far the offers went
  for (const std::string& piece : platform.writes) {
    start = full.find(piece, start);
    check(start != std::string::npos, "every offer is a part of prompt and result line");
    reach = std::max(reach, start + piece.size());
  }
  const std::string& accepted = platform.output;
  check(accepted.size() <= reach, "the platform accepts no more than offered");
  if (!lossy) {
    check(full.compare(0, accepted.size(), accepted) == 0,
          "the bytes accepted are a prefix of prompt and result line, none twice");
    check(accepted.size() == reach, "every byte offered is accepted");
  }
  if (status == 0) {
    check(reach == full.size(), "a normal end offers the prompt and the result line");
    check(variables.hits == expected.hits && variables.rand_seed == expected.final_seed,
          "a normal end counts the sampler's hits");
  }
  if (status == 106 || status == 200) {
    check(accepted.find("PI=") == std::string::npos, "no result line after 106 or 200");
  }
  if (status == 200) check(n == 0, "200 comes only from N = 0");

  const bool report = status != 0 && status != 255;
  if (report) {
    check(platform.raw.size() == 33, "the report is 33 bytes");
    const std::string digits = {static_cast<char>('0' + status / 100),
                                static_cast<char>('0' + status / 10 % 10),
                                static_cast<char>('0' + status % 10)};
    check(platform.raw.compare(0, 17, "Runtime error " + digits) == 0, "the report's number");
    check(platform.raw.compare(17, 9, " at 0000:") == 0 && platform.raw.ends_with(".\r\n"),
          "the report's location");
  } else {
    check(platform.raw.empty(), "no report for 0 or 255");
  }
  return 0;
}
