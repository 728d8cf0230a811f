// mcpi-vectors: the conformance driver. Reads requests from standard input, one a line, and
// writes one answer line for each, computed by the program's own code paths. A malformed
// request is answered "bad request: REASON"; the exit status is then 2, otherwise 0.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "estimator/estimator.hpp"
#include "estimator/random_source.hpp"
#include "estimator/sampler.hpp"
#include "estimator/sampling_loop.hpp"
#include "memory_platform.hpp"
#include "real/decimal_text.hpp"
#include "real/real_arith.hpp"
#include "runtime/int_input.hpp"
#include "runtime/write_real.hpp"

#ifndef MCPI_VERSION
#define MCPI_VERSION "unknown"
#endif

namespace {

using namespace mcpi;

struct BadRequest {
  std::string reason;
};

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
      ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::uint8_t> parse_hex_bytes(std::string_view text, std::string_view what) {
  std::vector<std::uint8_t> bytes;
  if (text == "-") return bytes;
  if (text.size() % 2 != 0)
    throw BadRequest{std::string(what) + " needs an even number of hex digits"};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = hex_value(text[i]);
    const int lo = hex_value(text[i + 1]);
    if (hi < 0 || lo < 0) throw BadRequest{std::string(what) + " is not hexadecimal"};
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return bytes;
}

Real6 parse_real(std::string_view text) {
  if (text.size() != 12) throw BadRequest{"a real is 12 hexadecimal digits"};
  const std::vector<std::uint8_t> b = parse_hex_bytes(text, "a real");
  return Real6::from_bytes({b[0], b[1], b[2], b[3], b[4], b[5]});
}

template <class Int>
Int parse_integer(std::string_view text, Int low, Int high, std::string_view what) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') digits = {};  // "+-5" is no integer
  }
  long long value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || value < low ||
      value > high) {
    throw BadRequest{std::string(what) + " must be an integer from " + std::to_string(low) +
                     " to " + std::to_string(high)};
  }
  return static_cast<Int>(value);
}

std::uint32_t parse_seed(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    throw BadRequest{"a seed is an unsigned 32-bit integer"};
  return parse_integer<std::uint32_t>(text, 0, 4294967295u, "a seed");
}

std::string hex_of(Real6 x) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string s;
  for (std::uint8_t b : x.bytes()) {
    s.push_back(digits[b >> 4]);
    s.push_back(digits[b & 15]);
  }
  return s;
}

std::string real_or_overflow(std::optional<Real6> r) {
  return r ? hex_of(*r) : "overflow";
}

void expect_fields(const std::vector<std::string_view>& f, std::size_t count) {
  if (f.size() != count + 1) {
    throw BadRequest{std::string(f[0]) + " takes " + std::to_string(count) +
                     (count == 1 ? " argument" : " arguments")};
  }
}

// Runs a write statement's items on a memory stream and returns the bytes they produced.
template <class Items>
std::string write_statement(Items&& items) {
  MemoryPlatform platform;
  Runtime runtime(platform);
  init_stream(runtime.standard_output);
  open_output(runtime, runtime.standard_output);
  items(runtime, runtime.standard_output);
  end_write(runtime, runtime.standard_output);
  return platform.output;
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string answer_read(const std::vector<std::uint8_t>& bytes) {
  MemoryPlatform platform(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  Runtime runtime(platform);
  TextStream& input = runtime.standard_input;
  init_stream(input);
  open_input(runtime, input);
  const std::int32_t value = read_int32(runtime, input);
  end_read_line(runtime, input);
  const std::size_t consumed = platform.delivered() - (input.buffer_end - input.buffer_pos);
  return std::to_string(value) + " " + std::to_string(runtime.io_result) + " " +
         std::to_string(consumed);
}

std::string answer_estimate(std::uint32_t seed, std::int32_t n) {
  const HitCount count = count_hits(seed, n);
  MemoryPlatform platform;
  Runtime runtime(platform);
  Real6 estimate;
  try {
    estimate = estimate_pi(runtime, count.hits, n);
  } catch (const MemoryPlatform::Ended&) {
    return runtime.exit_code == error_division_by_zero ? "zero-divisor" : "overflow";
  }
  std::string line = write_statement([&](Runtime& rt, TextStream& out) {
    write_text(rt, out, "PI=", 0);
    write_real(rt, out, estimate, estimate_width, estimate_decimals);
  });
  return std::to_string(count.hits) + " " + hex_of(estimate) + " " + quoted(line);
}

std::string answer(const std::vector<std::string_view>& f) {
  const std::string_view op = f[0];
  if (op == "add" || op == "sub" || op == "mul" || op == "div" || op == "cmp") {
    expect_fields(f, 2);
    const Real6 a = parse_real(f[1]);
    const Real6 b = parse_real(f[2]);
    if (op == "add") return real_or_overflow(real_add_core(a, b));
    if (op == "sub") return real_or_overflow(real_sub_core(a, b));
    if (op == "mul") return real_or_overflow(real_mul_core(a, b));
    if (op == "div") return b.is_zero() ? "zero-divisor" : real_or_overflow(real_div_core(a, b));
    switch (real_cmp(a, b)) {
      case RealOrder::less:
        return "lt";
      case RealOrder::equal:
        return "eq";
      case RealOrder::greater:
        return "gt";
    }
  }
  if (op == "sqr") {
    expect_fields(f, 1);
    return real_or_overflow(real_sqr_core(parse_real(f[1])));
  }
  if (op == "from_int32") {
    expect_fields(f, 1);
    return hex_of(real_from_int32(parse_integer<std::int32_t>(f[1], INT32_MIN, INT32_MAX, "INT")));
  }
  if (op == "times_ten") {
    expect_fields(f, 1);
    const Real6 a = parse_real(f[1]);
    if (a.negative()) throw BadRequest{"times_ten takes a value that is not negative"};
    return real_or_overflow(real_times_ten(a));
  }
  if (op == "scale") {
    expect_fields(f, 2);
    const Real6 a = parse_real(f[1]);
    const int k = parse_integer<std::int32_t>(f[2], INT32_MIN, INT32_MAX, "k");
    const ScaleResult r = scale_by_power_of_ten(a, k);
    if (r.status == ScaleStatus::failure) return "fail";
    if (r.status == ScaleStatus::overflow) return "overflow";
    return hex_of(r.value);
  }
  if (op == "digits") {
    expect_fields(f, 1);
    DigitBuffer buffer{};
    const std::int16_t n = real_to_digits(parse_real(f[1]), buffer);
    return std::string(buffer.data(), 12) + " " + std::to_string(n);
  }
  if (op == "format") {
    expect_fields(f, 3);
    const Real6 a = parse_real(f[1]);
    const auto width = parse_integer<std::int16_t>(f[2], -32768, 32767, "WIDTH");
    const auto decimals = parse_integer<std::int16_t>(f[3], 0, 32767, "DECIMALS");
    return quoted(write_statement(
        [&](Runtime& rt, TextStream& out) { write_real(rt, out, a, width, decimals); }));
  }
  if (op == "parse") {
    expect_fields(f, 1);
    const std::vector<std::uint8_t> token = parse_hex_bytes(f[1], "BYTES");
    if (token.empty() || token.size() > 32) throw BadRequest{"a token is 1 to 32 bytes"};
    const std::optional<std::int32_t> value = parse_int32(token);
    return value ? std::to_string(*value) : "error";
  }
  if (op == "read") {
    expect_fields(f, 1);
    return answer_read(parse_hex_bytes(f[1], "BYTES"));
  }
  if (op == "seed_from_clock") {
    expect_fields(f, 4);
    const TimeOfDay t{parse_integer<std::uint8_t>(f[1], 0, 23, "H"),
                      parse_integer<std::uint8_t>(f[2], 0, 59, "M"),
                      parse_integer<std::uint8_t>(f[3], 0, 59, "S"),
                      parse_integer<std::uint8_t>(f[4], 0, 99, "CS")};
    return std::to_string(seed_from_time(t));
  }
  if (op == "next_seed") {
    expect_fields(f, 1);
    std::uint32_t seed = parse_seed(f[1]);
    return std::to_string(next_seed(seed));
  }
  if (op == "random_unit") {
    expect_fields(f, 1);
    std::uint32_t seed = parse_seed(f[1]);
    const Real6 u = random_unit(seed);
    return std::to_string(seed) + " " + hex_of(u);
  }
  if (op == "hits" || op == "hits_reference" || op == "estimate") {
    expect_fields(f, 2);
    const std::uint32_t seed = parse_seed(f[1]);
    const auto n = parse_integer<std::int32_t>(f[2], INT32_MIN, INT32_MAX, "N");
    if (op == "hits") return std::to_string(count_hits(seed, n).hits);
    if (op == "hits_reference") return std::to_string(count_hits_plain(seed, n).hits);
    return answer_estimate(seed, n);
  }
  throw BadRequest{"unknown request '" + std::string(op) + "'"};
}

}  // namespace

namespace {

constexpr const char* usage =
    "Usage: mcpi-vectors [--help | --version] < requests\n"
    "\n"
    "Answers test requests, one a line, with the arithmetic of mcpi: one answer line for each\n"
    "request line, in order. Blank lines and lines starting with # get no answer; fields are\n"
    "separated by blanks or tabs; lines end with LF (a CR before it is ignored).\n"
    "\n"
    "Values: REAL, 12 hexadecimal digits of the six bytes in storage order (810000000000 is 1.0);\n"
    "INT, a signed decimal integer; SEED, an unsigned 32-bit decimal integer; BYTES, hexadecimal\n"
    "pairs, or - for none.\n"
    "\n"
    "Requests: add|sub|mul|div A B, sqr A, cmp A B, from_int32 INT, times_ten A, scale A INT,\n"
    "digits A, format A WIDTH DECIMALS, parse BYTES, read BYTES, seed_from_clock H M S CS,\n"
    "next_seed SEED, random_unit SEED, hits|hits_reference|estimate SEED N.\n"
    "\n"
    "Exit status: 0 every request was answered; 2 a request was malformed (answered\n"
    "\"bad request: REASON\") or an argument is unknown; 1 the answer to --help or --version\n"
    "could not be written.\n"
    "\n"
    "The manual: man mcpi-vectors\n";

// Writes text to standard output; status 0, or 1 when it cannot be written.
int answer_option(std::string_view text) {
  std::cout << text << std::flush;
  if (std::cout) return 0;
  std::perror("mcpi-vectors: standard output");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Answers end in LF alone on every system, so that one golden file fits them all.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (argc == 2 && std::string_view(argv[1]) == "--version")
    return answer_option("mcpi-vectors " MCPI_VERSION "\n");
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))
    return answer_option(usage);
  if (argc > 1) {
    std::cerr << "usage: mcpi-vectors [--help | --version] < requests\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  bool any_bad = false;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '#') continue;
    const std::vector<std::string_view> fields = split_fields(line);
    if (fields.empty()) continue;
    try {
      std::cout << answer(fields) << '\n';
    } catch (const BadRequest& bad) {
      any_bad = true;
      std::cout << "bad request: " << bad.reason << '\n';
    }
  }
  std::cout.flush();
  return any_bad ? 2 : 0;
}
