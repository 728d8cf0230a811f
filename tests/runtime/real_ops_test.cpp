/*
 * Checks that the runtime's real operations return plain results and turn a failure into a
 * run-time error at the location passed in. Each failing case starts its own runtime, leaves text
 * waiting in the output buffer, and runs the operation until the program ends. The exit status and
 * the console text are then compared, so the order of output and report is tested as well.
 */
#include "runtime/real_ops.hpp"

#include <gtest/gtest.h>

#include "support/console.hpp"

namespace mcpi::test {
namespace {

using RealOps = Console;

// The exponent field is 255 and the 39 fraction bits are all ones, so doubling or squaring it
// overflows.
const Real6 largest = Real6::from_fields(false, 255, (std::uint64_t{1} << 39) - 1);

TEST_F(RealOps, ResultsPassThrough) {
  start(true);
  EXPECT_EQ(real_add(runtime, real_one, real_one, Location::hits_scale), real_two);
  EXPECT_EQ(real_sub(runtime, real_four, real_two, Location::hits_scale), real_two);
  EXPECT_EQ(real_mul(runtime, real_two, real_two, Location::hits_scale), real_four);
  EXPECT_EQ(real_sqr(runtime, real_two, Location::hits_scale), real_four);
  EXPECT_EQ(real_div(runtime, real_four, real_two, Location::estimate_division), real_two);
  // A zero dividend is an ordinary case; only a zero divisor stops the program.
  EXPECT_EQ(real_div(runtime, real_zero, real_two, Location::estimate_division), real_zero);
  EXPECT_FALSE(platform.status.has_value());
}

struct FailureCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and take the runtime as
  // their argument.
  Real6 (*operation)(Runtime&);
  const char* report;
  std::uint8_t status;
};

TEST_F(RealOps, FailuresStopAtTheCallSite) {
  const FailureCase cases[] = {
      {"zero divisor",
       [](Runtime& rt) { return real_div(rt, real_four, real_zero, Location::estimate_division); },
       "Runtime error 200 at 0000:0131.\r\n", 200},
      {"zero divisor with stray bits",
       [](Runtime& rt) {
         // The sign bit and other bits are set, yet this divisor still counts as zero. The
         // dividend is zero too, which shows that the divisor is tested before a zero dividend can
         // give a zero result.
         return real_div(rt, real_zero, Real6{Real6::sign_mask | 0x1200},
                         Location::estimate_division);
       },
       "Runtime error 200 at 0000:0131.\r\n", 200},
      {"mul overflow",
       [](Runtime& rt) { return real_mul(rt, largest, real_two, Location::hits_scale); },
       "Runtime error 205 at 0000:0110.\r\n", 205},
      {"sqr overflow", [](Runtime& rt) { return real_sqr(rt, largest, Location::hits_scale); },
       "Runtime error 205 at 0000:0110.\r\n", 205},
      {"add overflow",
       [](Runtime& rt) { return real_add(rt, largest, largest, Location::hits_scale); },
       "Runtime error 205 at 0000:0110.\r\n", 205},
      {"div overflow",
       [](Runtime& rt) {
         // The divisor is below one, so the quotient exceeds the largest value.
         return real_div(rt, largest, Real6::from_fields(false, 128, 0),
                         Location::estimate_division);
       },
       "Runtime error 205 at 0000:0131.\r\n", 205},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartedRuntime row;
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    // Three bytes do not fill the buffer, so they reach the console only if the termination
    // sequence writes them, and it must do so ahead of the report.
    write_text(rt, rt.standard_output, "PI=", 0);
    EXPECT_EQ(run_until_end([&] { c.operation(rt); }), c.status);
    EXPECT_EQ(p.console(), std::string("PI=") + c.report);
  }
}

}  // namespace
}  // namespace mcpi::test
