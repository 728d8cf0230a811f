// The program's real operations: the cores of the six-byte arithmetic with the run-time's answer
// to their failures. A result too large stops the program with run-time error 205, a zero
// divisor with 200, each located at the call site that the caller passes. real_cmp and
// real_from_int32 cannot fail and come with the cores.
#pragma once

#include "real/real6.hpp"
#include "real/real_arith.hpp"
#include "runtime/location.hpp"
#include "runtime/runtime.hpp"

namespace mcpi {

Real6 real_add(Runtime& runtime, Real6 a, Real6 b, Location site);
Real6 real_sub(Runtime& runtime, Real6 a, Real6 b, Location site);
Real6 real_mul(Runtime& runtime, Real6 a, Real6 b, Location site);
Real6 real_sqr(Runtime& runtime, Real6 a, Location site);
// a / b; a zero b (exponent byte 0) stops with 200 before any division is tried.
Real6 real_div(Runtime& runtime, Real6 a, Real6 b, Location site);

}  // namespace mcpi
