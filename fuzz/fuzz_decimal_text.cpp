// Fuzz target: the decimal text of arbitrary reals with arbitrary widths and decimals. The digit
// string and the text of format_fixed must equal the model (the digits of the scaled value from
// exact integers, rounded on strings); the text is at most 52 characters of "-", digits and
// "."; write_real must hand on exactly the padding and the text, on a terminal or a file, and
// nothing while an error is pending.
//
// Input layout: x (six bytes in storage order), width and decimals (16-bit little-endian), a
// flag byte (bit 0: standard output is a terminal; bit 1: an error is pending).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "real/decimal_model.hpp"
#include "real/decimal_text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/write_real.hpp"
#include "support/fake_platform.hpp"

using mcpi::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mcpi::fuzz::FuzzInput in(data, size);
  const mcpi::Real6 x{in.u48()};
  const auto width = static_cast<std::int16_t>(in.u16());
  const auto decimals = static_cast<std::int16_t>(in.u16());
  const std::uint8_t flags = in.byte();

  mcpi::DigitBuffer buffer;
  buffer.fill('x');
  const int n = mcpi::real_to_digits(x, buffer);
  int model_n = 0;
  const std::string model_digits = mcpi::test::model_digits(x, model_n);
  check(buffer[12] == 0, "the digit string is terminated");
  check(std::string_view(buffer.data(), 12) == model_digits && n == model_n,
        "digits and exponent agree with the scaled value");
  check(x.is_zero() || (buffer[0] >= '1' && buffer[0] <= '9'), "a nonzero value leads with 1-9");

  const mcpi::FixedText fixed = mcpi::format_fixed(x, decimals);
  const std::string_view text = fixed.view();
  check(text.size() <= 52, "the text is at most 52 characters");
  check(text.find_first_not_of("-0123456789.") == std::string_view::npos,
        "the text holds only '-', digits and '.'");
  check(text == mcpi::test::model_text(x.negative(), model_digits, n, decimals),
        "the text agrees with the model");
  const int d = decimals < 0 ? 0 : (decimals > 11 ? 11 : decimals);
  const std::size_t point = text.find('.');
  check(d == 0 ? point == std::string_view::npos : point == text.size() - 1 - d,
        "d decimals after one point");
  check((text.find('-') == 0) == x.negative() && text.rfind('-') == text.find('-'),
        "a sign exactly for a set sign bit");

  mcpi::test::FakePlatform platform;
  platform.output_is_device = (flags & 1u) != 0;
  const bool pending = (flags & 2u) != 0;
  mcpi::Runtime runtime{platform};
  mcpi::start_up(runtime);
  if (pending) runtime.io_result = 7;
  try {
    mcpi::write_real(runtime, runtime.standard_output, x, width, decimals);
    mcpi::end_write(runtime, runtime.standard_output);
    mcpi::halt(runtime, 0);
  } catch (const mcpi::test::ProcessEnded& ended) {
    check(ended.status == 0, "the run ends with 0");
  }
  const int padding = width - static_cast<int>(text.size());
  const std::string expected =
      pending ? std::string()
              : std::string(padding > 0 ? static_cast<std::size_t>(padding) : 0, ' ') +
                    std::string(text);
  check(platform.output == expected, "write_real hands on the padding and the text");
  for (const std::string& piece : platform.writes)
    check(piece.size() <= 128, "writes of at most 128 bytes");
  return 0;
}
