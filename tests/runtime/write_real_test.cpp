/*
 * Checks write_real by the bytes that reach the fake platform or stay in the stream's buffer:
 * padding up to the width, text longer than the width, and calls that must write nothing.
 */
#include "runtime/write_real.hpp"

#include <gtest/gtest.h>

#include <string>

#include "real/decimal_text.hpp"
#include "support/console.hpp"

namespace mcpi::test {
namespace {

using WriteReal = Console;

const Real6 minus_two = Real6::from_fields(true, 130, 0);

TEST_F(WriteReal, ResultLineOfTheEstimator) {
  start(true);
  write("PI=");
  write_real(runtime, out(), real_four, 15, 11);
  end_write_line(runtime, out());
  EXPECT_EQ(platform.output, "PI=  4.00000000000\r\n");
}

struct FieldCase {
  Real6 x;
  std::int16_t width;
  std::int16_t decimals;
  // Blanks expected before the text, the width less its length but not below 0: "-2.00" has 5
  // characters, so width 6 gives 1 and width 3 gives 0.
  std::size_t spaces;
};

TEST_F(WriteReal, TextIsRightAlignedAndNeverCut) {
  for (const FieldCase& c : {FieldCase{real_four, 15, 11, 2}, FieldCase{minus_two, 3, 2, 0},
                             FieldCase{minus_two, 6, 2, 1}, FieldCase{real_one, 0, 0, 0},
                             FieldCase{real_one, -7, 3, 0}, FieldCase{real_two, 200, 11, 187}}) {
    StartedRuntime row{true};
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    write_real(rt, rt.standard_output, c.x, c.width, c.decimals);
    end_write(rt, rt.standard_output);
    EXPECT_EQ(p.output,
              std::string(c.spaces, ' ') + std::string(format_fixed(c.x, c.decimals).view()))
        << c.width << ' ' << c.decimals;
  }
}

TEST_F(WriteReal, StreamErrorsAsForAnyWrite) {
  start(true);
  runtime.io_result = 5;
  write_real(runtime, out(), real_four, 15, 11);
  EXPECT_EQ(out().buffer_pos, 0);
  // Cleared so that the number checked next can only come from writing to the input stream.
  runtime.io_result = 0;
  write_real(runtime, in(), real_four, 15, 11);
  EXPECT_EQ(runtime.io_result, error_not_open_for_output);
  EXPECT_TRUE(platform.writes.empty());
}

}  // namespace
}  // namespace mcpi::test
