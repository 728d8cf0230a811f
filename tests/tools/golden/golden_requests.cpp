// Writes the requests of the golden file: every mcpi-vectors request kind, with operands drawn
// from a fixed seed so that the same requests come out on every run and every machine. Reals
// are chosen near the corners of the arithmetic (exponents at both ends of the range and at the
// alignment distances of addition, fractions of all ones, single bits, short significands), as
// well as at random; seeds and N cover their whole range. The answers are not computed here:
// make_golden.cmake asks mcpi-vectors for them.
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// SplitMix64: a fixed, fully specified sequence (the standard distributions are not).
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : state_(seed) {}
  std::uint64_t bits(int n) { return n == 0 ? 0 : next() >> (64 - n); }
  // A value from 0 to count - 1; count is small, so the bias is negligible.
  std::uint64_t below(std::uint64_t count) { return next() % count; }
  bool one_in(std::uint64_t count) { return below(count) == 0; }
  template <typename T>
  T pick(std::initializer_list<T> choices) {
    return *(choices.begin() + below(choices.size()));
  }

 private:
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
};

constexpr std::uint64_t all_fraction = (std::uint64_t{1} << 39) - 1;

std::uint64_t fraction(Draw& d) {
  switch (d.below(9)) {
    case 0:
      return 0;
    case 1:
      return all_fraction;
    case 2:
      return all_fraction - d.bits(3);
    case 3:
      return std::uint64_t{1} << d.below(39);
    case 4: {  // a short significand: only the top bits used
      const std::uint64_t f = d.bits(39);
      return f & ~((std::uint64_t{1} << d.below(39)) - 1);
    }
    case 5: {  // a low part that rounding looks at
      const std::uint64_t f = d.bits(39) & ~std::uint64_t{0xFF};
      return f | d.pick<std::uint64_t>({0x7F, 0x80, 0x81, 0xFF});
    }
    case 6:
      return 0x2AAAAAAAAAu ^ (d.bits(1) != 0 ? all_fraction : 0);
    default:
      return d.bits(39);
  }
}

int exponent(Draw& d) {
  if (d.one_in(3)) return static_cast<int>(d.bits(8));
  return d.pick({0,    1,    2,    3,    0x40, 0x41, 0x58, 0x59, 0x5A, 0x7E, 0x7F, 0x80,
                 0x81, 0x82, 0x83, 0x84, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xFD, 0xFE, 0xFF});
}

std::uint64_t pattern(bool negative, int e, std::uint64_t f) {
  return (negative ? std::uint64_t{1} << 47 : 0) | (f << 8) | static_cast<std::uint64_t>(e);
}

std::uint64_t real(Draw& d) {
  if (d.one_in(12)) return d.bits(48);  // any pattern, a zero with other bits set among them
  const bool negative = d.one_in(2);
  const int e = exponent(d);
  return pattern(negative, e, fraction(d));
}

// A second operand near the first: exponents at the distances where alignment and rounding
// change, or a value that cancels it.
std::uint64_t partner(Draw& d, std::uint64_t a) {
  if (d.one_in(3)) return real(d);
  const int ea = static_cast<int>(a & 0xFF);
  int e = ea + d.pick({0, 0, 1, -1, 2, -2, 8, -8, 38, -38, 39, -39, 40, -40, 41, -41});
  e = e < 0 ? 0 : (e > 0xFF ? 0xFF : e);
  std::uint64_t f = fraction(d);
  if (d.one_in(4)) f = ((a >> 8) & all_fraction) ^ d.bits(2);
  return pattern(d.one_in(2), e, f);
}

std::string hex_real(std::uint64_t bits) {
  std::string text;
  char pair[3];
  for (int i = 0; i < 6; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned>((bits >> (8 * i)) & 0xFF));
    text += pair;
  }
  return text;
}

std::string hex_bytes(const std::string& bytes) {
  if (bytes.empty()) return "-";
  std::string text;
  char pair[3];
  for (const char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    text += pair;
  }
  return text;
}

std::uint32_t seed(Draw& d) {
  if (d.one_in(4))
    return d.pick<std::uint32_t>(
        {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFE, 0xFFFFFFFF});
  return static_cast<std::uint32_t>(d.bits(32));
}

// N across the whole range: the ends, small counts, powers of two and their neighbours, and
// random sizes at every scale.
std::int32_t points(Draw& d) {
  switch (d.below(6)) {
    case 0:
      return d.pick<std::int32_t>(
          {0, -1, INT32_MIN, 1, 2, 3, INT32_MAX, INT32_MAX, INT32_MAX - 1, INT32_MAX / 2});
    case 1:
      return static_cast<std::int32_t>(d.below(1000));
    case 2: {
      const int k = static_cast<int>(d.below(31));
      return static_cast<std::int32_t>((std::int64_t{1} << k) + d.pick<std::int64_t>({-1, 0, 1}));
    }
    case 3:
      return -static_cast<std::int32_t>(d.bits(31));
    default:
      return static_cast<std::int32_t>(d.bits(1 + static_cast<int>(d.below(31))));
  }
}

std::string decimal(Draw& d, int max_digits) {
  std::string digits;
  const std::uint64_t n = 1 + d.below(static_cast<std::uint64_t>(max_digits));
  for (std::uint64_t i = 0; i < n; ++i)
    digits += static_cast<char>('0' + d.below(10));
  return digits;
}

// An integer token as a user might type it, right or wrong.
std::string token(Draw& d) {
  static const char* const fixed[] = {"0",
                                      "-0",
                                      "+0",
                                      "2147483647",
                                      "2147483648",
                                      "-2147483648",
                                      "-2147483649",
                                      "$7FFFFFFF",
                                      "$80000000",
                                      "$FFFFFFFF",
                                      "$100000000",
                                      "$ff",
                                      "$",
                                      "-",
                                      "+",
                                      "--1",
                                      "+-1",
                                      "-$10",
                                      "$-10",
                                      "1.5",
                                      "1e3",
                                      "12x",
                                      "$G",
                                      "00000000000000000000000000000001",
                                      "99999999999999999999",
                                      "$0000000000000000000000000000001"};
  switch (d.below(5)) {
    case 0:
      return fixed[d.below(sizeof fixed / sizeof fixed[0])];
    case 1: {
      const std::string sign = d.pick<const char*>({"", "-", "+"});
      return sign + decimal(d, 12);
    }
    case 2: {
      std::string t = d.pick<const char*>({"$", "-$", "+$"});
      const std::uint64_t n = 1 + d.below(10);
      for (std::uint64_t i = 0; i < n; ++i)
        t += "0123456789ABCDEFabcdef"[d.below(22)];
      return t;
    }
    case 3: {
      std::string t;
      const std::uint64_t n = 1 + d.below(32);
      for (std::uint64_t i = 0; i < n; ++i)
        t += static_cast<char>(
            d.pick<int>({'0', '5', '9', '$', '-', '+', 'a', 'F', '.', 0x80, 0xFF}));
      return t;
    }
    default:
      return decimal(d, 32);
  }
}

// A whole standard input for the input statement: blanks and line ends around a token, what
// follows it on its line, and further lines.
std::string input(Draw& d) {
  std::string text;
  const std::uint64_t pieces = d.below(6);
  for (std::uint64_t i = 0; i < pieces; ++i)
    text += d.pick<std::string>({" ", "\t", "\r\n", "\n", "\r", std::string(1, '\0')});
  if (d.one_in(10)) text += '\x1A';
  if (!d.one_in(8)) text += token(d);
  if (d.one_in(3)) text += d.pick<const char*>({" abc", "x", "\t9", ";", " 1 2"});
  if (!d.one_in(5)) text += d.pick<const char*>({"\r\n", "\n", "\r", "\r\n\r\n", "\r\nrest\r\n"});
  if (d.one_in(10)) text += std::string(d.below(300), ' ') + "7";
  return text;
}

void line(const std::string& request) {
  std::fputs(request.c_str(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int main() {
  Draw d(20261222);
  for (const char* op : {"add", "sub", "mul", "div"}) {
    for (int i = 0; i < 450; ++i) {
      const std::uint64_t a = real(d);
      line(std::string(op) + " " + hex_real(a) + " " + hex_real(partner(d, a)));
    }
  }
  for (int i = 0; i < 250; ++i)
    line("sqr " + hex_real(real(d)));
  for (int i = 0; i < 300; ++i) {
    const std::uint64_t a = real(d);
    line("cmp " + hex_real(a) + " " + hex_real(d.one_in(4) ? a ^ d.bits(1) << 47 : partner(d, a)));
  }
  for (int i = 0; i < 200; ++i)
    line("from_int32 " + std::to_string(points(d)));
  for (int i = 0; i < 200; ++i)
    line("times_ten " + hex_real(real(d) & ~(std::uint64_t{1} << 47)));
  for (int i = 0; i < 250; ++i) {
    const int k = d.one_in(10) ? d.pick({-39, 39, -1000, 1000, INT32_MIN, INT32_MAX})
                               : static_cast<int>(d.below(77)) - 38;
    line("scale " + hex_real(real(d)) + " " + std::to_string(k));
  }
  for (int i = 0; i < 300; ++i)
    line("digits " + hex_real(real(d)));
  for (int i = 0; i < 400; ++i) {
    const int width = d.pick({-32768, -1, 0, 0, 1, 5, 10, 12, 17, 18, 19, 20, 25, 40, 80, 255});
    const int decimals = d.one_in(3) ? static_cast<int>(d.below(14))
                                     : d.pick({0, 1, 2, 5, 10, 11, 12, 20, 40, 32767});
    line("format " + hex_real(real(d)) + " " + std::to_string(width) + " " +
         std::to_string(decimals));
  }
  for (int i = 0; i < 300; ++i) {
    std::string t = token(d);
    if (t.empty() || t.size() > 32) t = t.empty() ? "0" : t.substr(0, 32);
    line("parse " + hex_bytes(t));
  }
  for (int i = 0; i < 250; ++i)
    line("read " + hex_bytes(input(d)));
  for (int i = 0; i < 150; ++i) {
    const std::uint64_t h = d.below(24), m = d.below(60), s = d.below(60), cs = d.below(100);
    line("seed_from_clock " + std::to_string(h) + " " + std::to_string(m) + " " +
         std::to_string(s) + " " + std::to_string(cs));
  }
  line("seed_from_clock 0 0 0 0");
  line("seed_from_clock 23 59 59 99");
  for (int i = 0; i < 200; ++i)
    line("next_seed " + std::to_string(seed(d)));
  for (int i = 0; i < 200; ++i)
    line("random_unit " + std::to_string(seed(d)));
  // The plain loop takes every point one at a time: small N keep it quick under emulation.
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t s = seed(d);
    line("hits_reference " + std::to_string(s) + " " +
         std::to_string(static_cast<std::int32_t>(d.below(2000)) - 10));
  }
  for (const char* op : {"hits", "estimate"}) {
    for (int i = 0; i < 200; ++i) {
      const std::uint32_t s = seed(d);
      line(std::string(op) + " " + std::to_string(s) + " " + std::to_string(points(d)));
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
