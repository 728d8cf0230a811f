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

#include "estimator/estimator.hpp"
#include "estimator/random_source.hpp"
#include "estimator/sampler.hpp"
#include "estimator/sampling_loop.hpp"
#include "memory_platform.hpp"
#include "platform/system.hpp"
#include "real/decimal_text.hpp"
#include "real/real_arith.hpp"
#include "runtime/int_input.hpp"
#include "runtime/write_real.hpp"

#ifndef MCPI_VERSION
// Stays a string literal, because main joins it to its neighbours at compile time: "mcpi-vectors "
// MCPI_VERSION "\n".
#define MCPI_VERSION "unknown"
#endif

namespace {

using namespace mcpi;

// Thrown by the parsers, by handlers and by answer(), and caught in main's loop one request at a
// time, so a malformed line costs only its own answer. The reason is the text that follows "bad
// request: ".
struct BadRequest {
  std::string reason;
};

// Splits at runs of blanks and tabs. The fields are views into the caller's line, so they hold
// only until that line changes; main is done with them before it reads the next one.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
      ++i;
    // Blanks at the end of a line leave start at line.size(), and no empty field is pushed. A line
    // of blanks alone thus gives an empty vector, which main skips.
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

// Turns pairs of hex digits into bytes, the high digit first; `what` names the operand in the
// complaint.
std::vector<std::uint8_t> parse_hex_bytes(std::string_view text, std::string_view what) {
  std::vector<std::uint8_t> bytes;
  // A field cannot be empty, so "-" stands for no bytes. It has to be tested before the length,
  // since one character would fail the even-number check.
  if (text == "-") return bytes;
  if (text.size() % 2 != 0)
    throw BadRequest{std::string(what) + " needs an even number of hex digits"};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = hex_value(text[i]);
    const int lo = hex_value(text[i + 1]);
    if (hi < 0 || lo < 0) throw BadRequest{std::string(what) + " is not hexadecimal"};
    // For "8F": 8 * 16 + 15 = 143.
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return bytes;
}

// The length check comes first because it guarantees the six elements indexed below; it also
// refuses "-", which parse_hex_bytes would turn into an empty vector.
Real6 parse_real(std::string_view text) {
  if (text.size() != 12) throw BadRequest{"a real is 12 hexadecimal digits"};
  const std::vector<std::uint8_t> b = parse_hex_bytes(text, "a real");
  return Real6::from_bytes({b[0], b[1], b[2], b[3], b[4], b[5]});
}

// Parses in long long, which holds the bounds of each type used here, and narrows to Int only
// after the range check. A leading '+' is removed by hand because std::from_chars does not accept
// one.
template <class Int>
Int parse_integer(std::string_view text, Int low, Int high, std::string_view what) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') digits = {};  // "+-5" is no integer
  }
  long long value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // end must reach the last character: in "12x" from_chars stops at the x with value 12 and no
  // error, and only this comparison refuses it. A number too large even for long long is caught by
  // ec.
  if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || value < low ||
      value > high) {
    // With an 8-bit Int, std::to_string promotes the bounds to int, so H is reported as "from 0 to
    // 23" and not as two characters.
    throw BadRequest{std::string(what) + " must be an integer from " + std::to_string(low) +
                     " to " + std::to_string(high)};
  }
  return static_cast<Int>(value);
}

// The sign is refused here because parse_integer would let "+5" and "-0" through.
std::uint32_t parse_seed(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    throw BadRequest{"a seed is an unsigned 32-bit integer"};
  return parse_integer<std::uint32_t>(text, 0, 4294967295u, "a seed");
}

// Writes the bytes in the order bytes() gives them, two uppercase digits each: 0x81 becomes "81".
// The result has the form parse_real reads, so an answer can serve as the operand of a later
// request.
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

// Runs a write statement's items on a memory stream and returns the bytes they produced.
template <class Items>
std::string write_statement(Items&& items) {
  // Each call has a platform and a runtime of its own, so nothing carries over from one request to
  // the next. The output is taken only after end_write has finished the statement.
  MemoryPlatform platform;
  Runtime runtime(platform);
  open_standard_streams(runtime);
  items(runtime, runtime.standard_output);
  end_write(runtime, runtime.standard_output);
  return platform.output;
}

std::string quoted(std::string_view text) {
  // The quotes make leading blanks, such as those of a padded number, visible in the answer. The
  // text between them is not escaped.
  std::string q(1, '"');
  q.append(text).push_back('"');
  return q;
}

std::string order_name(RealOrder order) {
  switch (order) {
    case RealOrder::less:
      return "lt";
    case RealOrder::equal:
      return "eq";
    case RealOrder::greater:
      return "gt";
  }
  // Reached only by a value that is none of the three enumerators.
  return "";
}

using Fields = std::vector<std::string_view>;

// ---- one handler per request; f[0] is the request's name, its operands follow -------------

struct TwoReals {
  Real6 a, b;
};

// The operands of a two-operand request, the first one first, so its error is the one reported.
TwoReals parse_two_reals(const Fields& f) {
  const Real6 a = parse_real(f[1]);
  return {a, parse_real(f[2])};
}

std::string answer_add(const Fields& f) {
  const auto [a, b] = parse_two_reals(f);
  return real_or_overflow(real_add_core(a, b));
}

std::string answer_sub(const Fields& f) {
  const auto [a, b] = parse_two_reals(f);
  return real_or_overflow(real_sub_core(a, b));
}

std::string answer_mul(const Fields& f) {
  const auto [a, b] = parse_two_reals(f);
  return real_or_overflow(real_mul_core(a, b));
}

std::string answer_div(const Fields& f) {
  const auto [a, b] = parse_two_reals(f);
  // The divisor is tested first, so real_div_core is not called with zero, and the two failures
  // keep separate answers.
  return b.is_zero() ? "zero-divisor" : real_or_overflow(real_div_core(a, b));
}

std::string answer_cmp(const Fields& f) {
  const auto [a, b] = parse_two_reals(f);
  return order_name(real_cmp(a, b));
}

std::string answer_sqr(const Fields& f) {
  return real_or_overflow(real_sqr_core(parse_real(f[1])));
}

std::string answer_from_int32(const Fields& f) {
  return hex_of(real_from_int32(parse_integer<std::int32_t>(f[1], INT32_MIN, INT32_MAX, "INT")));
}

std::string answer_times_ten(const Fields& f) {
  const Real6 a = parse_real(f[1]);
  // A negative operand is a malformed request, not an answer, so it counts towards exit status 2.
  if (a.negative()) throw BadRequest{"times_ten takes a value that is not negative"};
  return real_or_overflow(real_times_ten(a));
}

std::string answer_scale(const Fields& f) {
  const Real6 a = parse_real(f[1]);
  const int k = parse_integer<std::int32_t>(f[2], INT32_MIN, INT32_MAX, "k");
  // The two ways to fail have words of their own, "fail" and "overflow"; r.value is used only when
  // neither applies.
  const ScaleResult r = scale_by_power_of_ten(a, k);
  if (r.status == ScaleStatus::failure) return "fail";
  if (r.status == ScaleStatus::overflow) return "overflow";
  return hex_of(r.value);
}

std::string answer_digits(const Fields& f) {
  DigitBuffer buffer{};
  const std::int16_t n = real_to_digits(parse_real(f[1]), buffer);
  // The 12 characters are taken by count, so the buffer needs no terminating zero.
  return std::string(buffer.data(), 12) + " " + std::to_string(n);
}

std::string answer_format(const Fields& f) {
  const Real6 a = parse_real(f[1]);
  const auto width = parse_integer<std::int16_t>(f[2], -32768, 32767, "WIDTH");
  // WIDTH may be any 16-bit value, negative ones included, while DECIMALS starts at 0.
  const auto decimals = parse_integer<std::int16_t>(f[3], 0, 32767, "DECIMALS");
  return quoted(write_statement(
      [&](Runtime& rt, TextStream& out) { write_real(rt, out, a, width, decimals); }));
}

std::string answer_parse(const Fields& f) {
  const std::vector<std::uint8_t> token = parse_hex_bytes(f[1], "BYTES");
  // A token of the wrong length is a bad request. One of 1 to 32 bytes that is not a number is a
  // valid request whose answer is "error", and it leaves the exit status alone.
  if (token.empty() || token.size() > 32) throw BadRequest{"a token is 1 to 32 bytes"};
  const std::optional<std::int32_t> value = parse_int32(token);
  return value ? std::to_string(*value) : "error";
}

// The program's input statement over the bytes: the value, io_result and the bytes consumed.
std::string answer_read(const Fields& f) {
  const std::vector<std::uint8_t> bytes = parse_hex_bytes(f[1], "BYTES");
  MemoryPlatform platform(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  Runtime runtime(platform);
  open_standard_streams(runtime);
  const std::int32_t value = input_statement(runtime);
  const TextStream& input = runtime.standard_input;
  // Bytes delivered to the stream's buffer but not yet taken from it do not count as consumed:
  // with 10 delivered and 7 between buffer_pos and buffer_end, the answer is 3.
  const std::size_t consumed = platform.delivered() - (input.buffer_end - input.buffer_pos);
  return std::to_string(value) + " " + std::to_string(runtime.io_result) + " " +
         std::to_string(consumed);
}

std::string answer_seed_from_clock(const Fields& f) {
  // Braced initializers are evaluated from left to right, so when both H and CS are out of range
  // the complaint is about H.
  const TimeOfDay t{parse_integer<std::uint8_t>(f[1], 0, 23, "H"),
                    parse_integer<std::uint8_t>(f[2], 0, 59, "M"),
                    parse_integer<std::uint8_t>(f[3], 0, 59, "S"),
                    parse_integer<std::uint8_t>(f[4], 0, 99, "CS")};  // parsed in this order
  return std::to_string(seed_from_time(t.hours, t.minutes, t.seconds, t.hundredths));
}

std::string answer_next_seed(const Fields& f) {
  std::uint32_t seed = parse_seed(f[1]);
  return std::to_string(next_seed(seed));
}

std::string answer_random_unit(const Fields& f) {
  std::uint32_t seed = parse_seed(f[1]);
  // The draw is a statement of its own, so it is complete before seed is turned into text; inside
  // one + expression the order would be unspecified.
  const Real6 u = random_unit(seed);
  return std::to_string(seed) + " " + hex_of(u);
}

struct SeedAndCount {
  std::uint32_t seed;
  std::int32_t n;
};

SeedAndCount parse_seed_and_count(const Fields& f) {
  // The seed is parsed before N, so its error is the one reported when both are wrong.
  const std::uint32_t seed = parse_seed(f[1]);
  return {seed, parse_integer<std::int32_t>(f[2], INT32_MIN, INT32_MAX, "N")};
}

std::string answer_hits(const Fields& f) {
  const auto [seed, n] = parse_seed_and_count(f);
  return std::to_string(count_hits(seed, n).hits);
}

// Takes the operands of "hits" and answers in the same form, but counts with count_hits_plain, so
// the two counts can be compared for one seed and N.
std::string answer_hits_reference(const Fields& f) {
  const auto [seed, n] = parse_seed_and_count(f);
  return std::to_string(count_hits_plain(seed, n).hits);
}

// The hits, the estimate's bytes and the program's result line without its CR LF.
std::string answer_estimate(const Fields& f) {
  const auto [seed, n] = parse_seed_and_count(f);
  const HitCount count = count_hits(seed, n);
  MemoryPlatform platform;
  Runtime runtime(platform);
  open_standard_streams(runtime);
  Real6 estimate;
  // A runtime error in estimate_pi ends the process through the platform, which here means that
  // MemoryPlatform throws Ended. The catch turns that into an answer, and runtime.exit_code tells
  // division by zero from the rest.
  try {
    estimate = estimate_pi(runtime, count.hits, n);
  } catch (const MemoryPlatform::Ended&) {
    return runtime.exit_code == error_division_by_zero ? "zero-divisor" : "overflow";
  }
  result_statement(runtime, estimate);
  // A view of platform.output: removing the CR LF shortens the view and leaves the collected bytes
  // as they are.
  std::string_view line = platform.output;
  if (line.ends_with("\r\n")) line.remove_suffix(2);
  return std::to_string(count.hits) + " " + hex_of(estimate) + " " + quoted(line);
}

// operands does not count the name itself. Handlers index f without checking its size and rely on
// answer() having compared it with this number.
struct Request {
  std::string_view name;
  std::size_t operands;
  std::string (*handler)(const Fields& f);
};

// An entry's count must cover the highest index its handler reads: "format" reads f[1] to f[3],
// hence 3. The usage text lists the requests separately, so a new entry needs a mention there too.
constexpr Request requests[] = {
    {"add", 2, answer_add},
    {"sub", 2, answer_sub},
    {"mul", 2, answer_mul},
    {"div", 2, answer_div},
    {"cmp", 2, answer_cmp},
    {"sqr", 1, answer_sqr},
    {"from_int32", 1, answer_from_int32},
    {"times_ten", 1, answer_times_ten},
    {"scale", 2, answer_scale},
    {"digits", 1, answer_digits},
    {"format", 3, answer_format},
    {"parse", 1, answer_parse},
    {"read", 1, answer_read},
    {"seed_from_clock", 4, answer_seed_from_clock},
    {"next_seed", 1, answer_next_seed},
    {"random_unit", 1, answer_random_unit},
    {"hits", 2, answer_hits},
    {"hits_reference", 2, answer_hits_reference},
    {"estimate", 2, answer_estimate},
};

// Needs at least one field, since f[0] is read at once; main passes no empty list. The operand
// count is checked before the handler runs: "add" needs three fields, its name and two reals.
std::string answer(const Fields& f) {
  for (const Request& request : requests) {
    if (request.name != f[0]) continue;
    if (f.size() != request.operands + 1) {
      throw BadRequest{std::string(f[0]) + " takes " + std::to_string(request.operands) +
                       (request.operands == 1 ? " argument" : " arguments")};
    }
    return request.handler(f);
  }
  throw BadRequest{"unknown request '" + std::string(f[0]) + "'"};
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
    "\"bad request: REASON\") or an argument is unknown; 1 the answers, or the answer to --help\n"
    "or --version, could not be written.\n"
    "\n"
    "The manual: man mcpi-vectors\n";

// Writes text to standard output; status 0, or 1 when it cannot be written.
int answer_option(std::string_view text) {
  // The flush comes before the test, so that a write that fails only when the buffer is emptied
  // still gives status 1.
  std::cout << text << std::flush;
  if (std::cout) return 0;
  std::perror("mcpi-vectors: standard output");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Answers end in LF alone on every system, so that one golden file fits them all.
  mcpi::write_standard_output_as_bytes();
  // An option counts only as the sole argument; "--help" followed by anything else falls through
  // to the refusal below, with status 2.
  if (argc == 2 && std::string_view(argv[1]) == "--version")
    return answer_option("mcpi-vectors " MCPI_VERSION "\n");
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))
    return answer_option(usage);
  if (argc > 1) {
    std::cerr << "usage: mcpi-vectors [--help | --version] < requests\n";
    return 2;
  }
  // Has to precede the first read or write on the standard streams; the paths above that do write
  // have already returned.
  std::ios::sync_with_stdio(false);
  bool any_bad = false;
  std::string line;
  while (std::getline(std::cin, line)) {
    // getline removes only the LF, so a CR LF line still ends in CR, which would otherwise become
    // part of the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a # in the first column marks a comment. " # x" is split into fields and answered as an
    // unknown request.
    if (!line.empty() && line.front() == '#') continue;
    const std::vector<std::string_view> fields = split_fields(line);
    if (fields.empty()) continue;
    try {
      // answer() returns its whole string before anything of it is written, so a request that
      // throws leaves no partial line ahead of its "bad request".
      std::cout << answer(fields) << '\n';
    } catch (const BadRequest& bad) {
      any_bad = true;
      std::cout << "bad request: " << bad.reason << '\n';
    }
    if (!std::cout) break;  // answers that cannot be written make the rest pointless
  }
  // Answers that never arrived must not look like a run that passed.
  if (!std::cout.flush()) {
    std::perror("mcpi-vectors: standard output");
    return 1;
  }
  // A failed write has already returned 1, so it takes precedence over malformed requests.
  return any_bad ? 2 : 0;
}
