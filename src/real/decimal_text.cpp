#include "real/decimal_text.hpp"

namespace mcpi {

namespace {

constexpr int digit_count = 12;
constexpr char terminator = 0;

/*----------------------------------------------------------------------------
| Rounds the digit string at position k (0 <= k <= 11): the digit there
| decides, half up, and becomes the terminator. A carry runs back through
| nines, turning each into a terminator; one that passes position 0 leaves
| "1" alone and raises the decimal exponent n by one.
*----------------------------------------------------------------------------*/
void round_digits(DigitBuffer& buffer, int k, int& n) {
  const char rounding_digit = buffer[static_cast<std::size_t>(k)];
  buffer[static_cast<std::size_t>(k)] = terminator;
  if (rounding_digit < '5') return;
  for (int j = k - 1; j >= 0; --j) {
    char& digit = buffer[static_cast<std::size_t>(j)];
    if (++digit <= '9') return;
    digit = terminator;
  }
  buffer[0] = '1';
  buffer[1] = terminator;
  ++n;
}

/*----------------------------------------------------------------------------
| Reads the digit string from the start. next_digit returns the digit at the
| read position and advances; at a terminator it returns "0" and stays.
*----------------------------------------------------------------------------*/
class DigitReader {
 public:
  explicit DigitReader(const DigitBuffer& buffer) : buffer_(buffer) {}
  char next_digit() {
    const char c = buffer_[position_];
    if (c == terminator) return '0';
    ++position_;
    return c;
  }

 private:
  const DigitBuffer& buffer_;
  std::size_t position_ = 0;
};

}  // namespace

std::int16_t real_to_digits(Real6 x, DigitBuffer& buffer) {
  if (x.is_zero()) {
    buffer.fill('0');
    buffer[digit_count] = terminator;
    return 0;
  }
  const Real6 magnitude{x.bits & ~Real6::sign_mask};
  // 77/256 stands for log10(2); >> on a negative value rounds toward minus infinity.
  int t = ((magnitude.exponent() - 128) * 77 + 5) >> 8;
  if (t == -39) t = -38;
  Real6 v = scale_by_power_of_ten(magnitude, -t).value;
  int n = t;
  if (v.exponent() < 129) {
    v = *real_times_ten(v);
    n = t - 1;
  }
  // v * 2^44: v < 10 as a fixed-point number with 44 fraction bits (exponent byte 129 to 132).
  std::uint64_t f = v.significand() << (v.exponent() - 124);
  constexpr std::uint64_t unit = std::uint64_t{1} << 44;
  for (int i = 0; i < digit_count; ++i) {
    buffer[static_cast<std::size_t>(i)] = static_cast<char>('0' + (f >> 44));
    f &= unit - 1;
    f = ((f << 2) + f) << 1;
  }
  buffer[digit_count] = terminator;
  return static_cast<std::int16_t>(n);
}

FixedText format_fixed(Real6 x, std::int16_t decimals) {
  const int d = decimals < 0 ? 0 : (decimals > 11 ? 11 : decimals);
  DigitBuffer buffer;
  int n = real_to_digits(x, buffer);
  const int k = d + n + 1;
  if (k < 0) {
    buffer[0] = terminator;
  } else {
    round_digits(buffer, k >= digit_count ? digit_count - 1 : k, n);
  }

  FixedText text{};
  std::size_t length = 0;
  const auto put = [&](char c) { text.chars[length++] = c; };
  DigitReader reader(buffer);
  if (x.negative()) put('-');
  if (n < 0) {
    put('0');
  } else {
    for (int i = 0; i <= n; ++i)
      put(reader.next_digit());
  }
  if (d > 0) {
    put('.');
    const int z = n < 0 ? (-n - 1 < d ? -n - 1 : d) : 0;
    for (int i = 0; i < z; ++i)
      put('0');
    for (int i = z; i < d; ++i)
      put(reader.next_digit());
  }
  text.length = static_cast<std::uint8_t>(length);
  return text;
}

}  // namespace mcpi
